#pragma once

#include "engine/scene/Behaviour.h"

#include <string>
#include <vector>

namespace pp {

class FieldList;
class PickUpArea;
class PumpMachineController;
class SceneObject;
class Transform;

// The first-run guide: arrows above the stations, hands on buttons, camera
// tours and the objects that exist only for the tutorial.
class TutorialController : public Behaviour {
  public:
    static inline TutorialController* instance = nullptr;

    SceneObject* arrowAboveVaccum = nullptr;
    SceneObject* arrowAboveTrashHolder = nullptr;
    SceneObject* arrowAboveShredder = nullptr;
    SceneObject* arrowAboveMoneyCollector = nullptr;
    SceneObject* arrowAbovePlayerUpgrades = nullptr;
    SceneObject* arrowAboveRobotUpgrades = nullptr;
    SceneObject* arrowAboveUnlockPool = nullptr;
    SceneObject* arrowAboveVacuumPoolOne = nullptr;
    PumpMachineController* tutorialPumpMachineController = nullptr;
    PickUpArea* tutorialPickUpArea = nullptr;
    SceneObject* handAnimationForGoButton = nullptr;
    SceneObject* handAnimUpgradeTutorial = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    void ToggleTutorialArrows(const std::string& name, bool enable);
    void StartTutorial();
    void ShowWaterPark();
    void ShowPoolOne();
    void MoveCamAboveVaccum();
    void MoveCamAboveUpgrades();
    void WaterParkDeskShow();
    void HideObjectForPoolTutorial(bool afterTut);

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
