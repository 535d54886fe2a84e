/*
 * Carries the game from the park to a pool's cleaning and back. Run reads the tutorial flag once,
 * switches the music and hands over to one of two step lists, which move the single main camera
 * between two rigs and bring the clock, robot, level, HUD, queue and ads in line. Each list looks
 * up the scene's controllers anew and skips the steps of those that are absent, so a partial scene
 * can still switch. The order of the steps counts, since some read what earlier ones set or later
 * ones clear.
 */
#include "game/flow/ModeSwitch.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/scene/SceneObject.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFollower.h"
#include "game/core/DVR.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/QueueController.h"
#include "game/monetisation/VantroAdsManager.h"
#include "game/poolclean/LevelManager.h"
#include "game/poolclean/PlayerController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIController.h"

namespace pp {

namespace {

// Set before main runs, so every program and test that links the game has it.
const bool modeSwitchInstalled [[maybe_unused]] = (GameManager::modeSwitch = &ModeSwitch::Run, true);

// Leaves the camera exactly in the rig's pose, whatever offset it had under the former parent.
// With either one missing, the camera stays where it is.
void AttachMainCamera(SceneObject* camera, Behaviour* rig) {
    if (!camera || !rig) return;
    Transform& t = camera->GetTransform();
    t.SetParent(&rig->GetTransform(), false);
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void ShowModeSwitchObject(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void ModeSwitch::Run(GameManager& gm, bool metaGamePlay, int poolID) {
    const bool tutorialDone = GamePreferences::GetTutorial() != 0;
    GameAudio::SwitchMusic(!metaGamePlay);
    if (metaGamePlay)
        BackToPark(gm, tutorialDone);
    else
        EnterCleaning(gm, poolID, tutorialDone);
}

void ModeSwitch::EnterCleaning(GameManager& gm, int poolID, bool tutorialDone) {
    UIController* ui = UIController::Instance;
    QueueController* queue = QueueController::instance;
    PlayerController* player = PlayerController::Instance;
    LevelManager* levels = LevelManager::instance;
    CharacterControl* character = CharacterControl::Instance;
    TutorialController* tutorial = TutorialController::instance;
    VantroAdsManager* ads = VantroAdsManager::Instance;

    gm.StopParkClock();
    if (queue) queue->ToggleCheckBotEnterPool(false);
    if (ui && ui->floatingJoystick) ui->floatingJoystick->SetEnabled(true);
    if (levels) levels->BuildPool(poolID);
    // The robot is the pool's that is entered, also on a first run, when
    // the character has not entered any pump machine yet.
    if (character) character->SetCurrentVaccum(poolID);
    // Uses the ID the character was given just above, so this has to follow that call; without a
    // character the pool's ID picks the robot.
    if (player) player->GenerateRobot(character ? character->_currentVaccumID : poolID, false);
    AttachMainCamera(gm.mainCam, gm.normalCamController);
    if (gm.metaCamFollower) gm.metaCamFollower->SetEnabled(false);
    if (gm.normalCamController) gm.normalCamController->SetEnabled(true);
    if (ui) {
        ui->ToggleUI(true, "normalGP");
        ui->ToggleUI(false, "poolIsClean");
    }
    if (player) player->allowNormalPlayMovement = true;
    // After the tutorial the home button and the progress display appear; during it both stay
    // hidden and the arrow to the vacuum goes away.
    if (tutorialDone) {
        if (ui) {
            ui->ToggleHomeButtonAnim(true);
            ShowModeSwitchObject(ui->goHomeTutorialHand, false);
            ShowModeSwitchObject(ui->progressImageParent, true);
        }
    } else {
        if (tutorial) tutorial->ToggleTutorialArrows("vaccum", false);
        if (ui) {
            ui->ToggleHomeButtonAnim(false);
            ShowModeSwitchObject(ui->progressImageParent, false);
        }
    }
    // The switch named "exit" governs entering the cleaning, and "go"
    // leaving it: the remote configuration's keys are named that way round.
    if (DVR::INTERSTITIAL_POOL_EXIT() && ads) ads->ShowInterstitialAd("Enter Vacuum");
}

void ModeSwitch::BackToPark(GameManager& gm, bool tutorialDone) {
    UIController* ui = UIController::Instance;
    QueueController* queue = QueueController::instance;
    PlayerController* player = PlayerController::Instance;
    LevelManager* levels = LevelManager::instance;
    CharacterControl* character = CharacterControl::Instance;
    TutorialController* tutorial = TutorialController::instance;
    VantroAdsManager* ads = VantroAdsManager::Instance;

    // Taken before the robot is removed, because the clock here and the money bag at the end both
    // need the pool that was left. Without a player it is -1, which the money bag's check turns
    // down.
    const int p = player ? player->currentPoolID : -1;
    gm.StopCleaningClock(p);
    if (player) {
        // Handed over and then cleared, so the next cleaning does not count the same items again.
        gm.noOfCollectedItems = player->valueOfCollected;
        player->valueOfCollected = 0;
    }
    if (tutorialDone) {
        AttachMainCamera(gm.mainCam, gm.metaCamFollower);
    } else {
        if (tutorial) {
            tutorial->StartTutorial();
            tutorial->ToggleTutorialArrows("vaccum", false);
        }
        // Opened by hand because CharacterControl::CheckTutorialColliders opens nothing until the
        // tutorial is done.
        if (character) character->canColliderWithTrashHolder = true;
    }
    if (gm.normalCamController) gm.normalCamController->SetEnabled(false);
    if (gm.metaCamFollower) gm.metaCamFollower->SetEnabled(true);
    if (levels) levels->DestroyLevel();
    if (ui) ui->ToggleUI(false, "normalGP");
    if (character) character->BackToMeta();
    if (ui) ui->ToggleHomeButtonAnim(false);
    if (player) player->RemoveCurrentRobot();
    if (queue) {
        // The dirty pools are looked at before the bots' entry check is turned on again.
        queue->CheckPoolDirtyObject();
        queue->ToggleCheckBotEnterPool(true);
        // Pool 0 has no money bag.
        if (p >= 1 && SaveManager::IsPoolClean(p)) queue->TurnOnMoneyBag(p);
    }
    if (DVR::INTERSTITIAL_POOL_GO() && ads) ads->ShowInterstitialAd("Exit Vacuum");
    // Not tied to the switch above, which governs the interstitial alone.
    if (ads) ads->ShowBannerAd();
}

}  // namespace pp
