#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

#include <functional>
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

    // The camera transform that the tours move.
    Transform* _camController = nullptr;
    // Anchor of the tours over the vacuum and over the upgrades.
    Transform* tutorialParentCam = nullptr;
    // The camera transform's parent in the meta gameplay; tours end there.
    Transform* metaParentCam = nullptr;
    Transform* camAboveQueueTransform = nullptr;
    Transform* camAbovePoolOneTransform = nullptr;
    Transform* camAboveTutorialPool = nullptr;
    Transform* camAboveTrashholder = nullptr;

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
    // Shown only during a first run, until the end of the pool-one tour.
    std::vector<SceneObject*> poolTutorialObjectsList;
    SceneObject* handAnimationForGoButton = nullptr;
    SceneObject* handAnimUpgradeTutorial = nullptr;
    // The water-park desk, popped in by the water-park tour.
    std::vector<SceneObject*> waterParkList;

    void OnCreate() override;
    // Hides the tutorial-only objects once the tutorial is done, else hides the desk.
    void OnStart() override;
    void OnDestroy() override;

    void ToggleTutorialArrows(const std::string& name, bool enable);
    // Whether the arrow of that name (as ToggleTutorialArrows names them) shows now.
    bool IsArrowShowing(const std::string& name) const;
    void StartTutorial();
    void ShowWaterPark();
    void ShowPoolOne();
    void MoveCamAboveVaccum();
    void MoveCamAboveUpgrades();
    void WaterParkDeskShow();
    void HideObjectForPoolTutorial(bool afterTut);

    // The camera's parent remembered by the vacuum or upgrades tour; null
    // after the pool-one tour.
    Transform* CurrentCamControllerParentTransform() const { return currentCamControllerParentTransform; }

    static void RegisterFields(FieldList& f);

  private:
    Routine StartTutorialCor();
    Routine CamAboveWaterPark();
    Routine CamAbovePoolOneCor();
    Routine CamAboveVaccumCor();
    Routine CamAboveUpgrades();

    // Parents the camera to `anchor` and tweens it to the anchor's origin;
    // `onArrive` runs when the rotation tween completes.
    void MoveCamTo(Transform* anchor, float duration, std::function<void()> onArrive = {});
    static void SetCharacterInput(bool enabled);

    Transform* currentCamControllerParentTransform = nullptr;
};

}  // namespace pp
