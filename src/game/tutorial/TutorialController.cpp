#include "game/tutorial/TutorialController.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void TutorialController::OnCreate() {}
void TutorialController::OnDestroy() {}
void TutorialController::ToggleTutorialArrows(const std::string& /*name*/, bool /*enable*/) {}
void TutorialController::StartTutorial() {}
void TutorialController::ShowWaterPark() {}
void TutorialController::ShowPoolOne() {}
void TutorialController::MoveCamAboveVaccum() {}
void TutorialController::MoveCamAboveUpgrades() {}
void TutorialController::WaterParkDeskShow() {}
void TutorialController::HideObjectForPoolTutorial(bool /*afterTut*/) {}
void TutorialController::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
