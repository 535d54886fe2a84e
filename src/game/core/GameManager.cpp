#include "game/core/GameManager.h"
#include "engine/math/Saturating.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFollower.h"
#include "game/core/DVR.h"
#include "game/core/GameAudio.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/QueueController.h"
#include "game/monetisation/Analytics.h"
#include "game/monetisation/VantroAdsManager.h"
#include "game/poolclean/LevelManager.h"
#include "game/poolclean/PlayerController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIController.h"

#include <string>

namespace pp {

void GameManager::RegisterFields(FieldList& f) {
    f.Add("normalCamController", &GameManager::normalCamController)
        .Add("metaCamFollower", &GameManager::metaCamFollower)
        .Add("mainCam", &GameManager::mainCam)
        .Add("vibrationDelay", &GameManager::vibrationDelay, "s")
        .Add("levelIDFreeRVFish", &GameManager::levelIDFreeRVFish)
        .Add("isGameOn", &GameManager::isGameOn);
}
PP_REGISTER_COMPONENT(GameManager);

void GameManager::OnCreate() {
    instance = this;
    Time::targetFrameRate = 60;
    Input::multiTouchEnabled = false;
}

void GameManager::OnStart() {
    ResetEventTimes();
    if (GamePreferences::GetTutorial() > 0) startMetaTimer = true;
}

void GameManager::OnUpdate() {
    if (startMetaTimer) metaSpentTime += Time::deltaTime;
    if (startNormalPlayTimer) normalPlaySpentTime += Time::deltaTime;
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::AddMoneyInGame(int _itemValue) {
    GamePreferences::AddGameCoins(_itemValue * multipleValue);
    if (UIController* ui = UIController::Instance) ui->RefreshAllButtonUI();
}

void GameManager::Vibrate(HapticKind kind) {
    if (GamePreferences::IsVibrationOn() && !vibrationOn) {
        vibrationOn = true;
        Services::Haptic().Play(kind);
    }
    // Every request restarts the cooldown, so a burst plays once.
    if (IsInvoking("AllowVibration")) CancelInvoke("AllowVibration");
    Invoke("AllowVibration", vibrationDelay, [this] { AllowVibration(); });
}

void GameManager::VibrateLight() {
    Vibrate(HapticKind::LightImpact);
}
void GameManager::VibrateMedium() {
    Vibrate(HapticKind::MediumImpact);
}
void GameManager::VibrateHeavy() {
    Vibrate(HapticKind::HeavyImpact);
}
void GameManager::VibrateFailure() {
    Vibrate(HapticKind::Failure);
}
void GameManager::VibrateSucess() {
    Vibrate(HapticKind::Success);
}
void GameManager::VibrateWarning() {
    Vibrate(HapticKind::Warning);
}
void GameManager::AllowVibration() {
    vibrationOn = false;
}

void GameManager::PlaySlowMotion(float SlowDuration, float SlowValue) {
    StartRoutine("SlowMotion", SlowMotion(SlowDuration, SlowValue));
}

Routine GameManager::SlowMotion(float SlowTime, float SlowValue) {
    Time::timeScale = SlowValue;
    Time::fixedDeltaTime = Time::timeScale * 0.005f;
    Log::Info("Slow Start");
    co_await Wait::RealSeconds(SlowTime);
    Log::Info("Slow End");
    Time::timeScale = 1.0f;
    Time::fixedDeltaTime = 0.02f;
}

void GameManager::RestartLevel(float Delay) {
    StartRoutine("RestartGame", RestartGame(Delay));
}

void GameManager::NextLevel(float Delay) {
    GamePreferences::SetLevel(SaturatingAdd(GamePreferences::GetLevel(), 1));
    StartRoutine("RestartGame", RestartGame(Delay));
}

Routine GameManager::RestartGame(float Delay) {
    co_await Wait::Seconds(Delay);
    Object().GetScene().Reload();
}

void GameManager::ResetEventTimes() {
    metaSpentTime = 0.0f;
    normalPlaySpentTime = 0.0f;
}

namespace {

void AttachCamera(SceneObject* camera, Behaviour* rig) {
    if (!camera || !rig) return;
    Transform& t = camera->GetTransform();
    t.SetParent(&rig->GetTransform(), false);
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void ShowJoystick(bool enable) {
    UIController* ui = UIController::Instance;
    if (ui && ui->floatingJoystick) ui->floatingJoystick->SetEnabled(enable);
}

void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void GameManager::ToggleGamePlays(bool metaGamePlay, int poolID) {
    UIController* ui = UIController::Instance;
    QueueController* queue = QueueController::instance;
    PlayerController* player = PlayerController::Instance;
    LevelManager* levels = LevelManager::instance;
    CharacterControl* character = CharacterControl::Instance;
    TutorialController* tutorial = TutorialController::instance;
    VantroAdsManager* ads = VantroAdsManager::Instance;
    const bool tutorialDone = GamePreferences::GetTutorial() != 0;

    GameAudio::SwitchMusic(!metaGamePlay);
    if (!metaGamePlay) {
        startMetaTimer = false;
        Analytics::TrackEvent("TimeSpentInMeta", metaSpentTime);
        ResetEventTimes();
        startNormalPlayTimer = true;
        if (queue) queue->ToggleCheckBotEnterPool(false);
        ShowJoystick(true);
        if (levels) levels->BuildPool(poolID);
        // The robot is the pool's that is entered, also on a first run, when
        // the character has not entered any pump machine yet.
        if (character) character->SetCurrentVaccum(poolID);
        if (player) player->GenerateRobot(character ? character->_currentVaccumID : poolID, false);
        AttachCamera(mainCam, normalCamController);
        if (metaCamFollower) metaCamFollower->SetEnabled(false);
        if (normalCamController) normalCamController->SetEnabled(true);
        if (ui) {
            ui->ToggleUI(true, "normalGP");
            ui->ToggleUI(false, "poolIsClean");
        }
        if (player) player->allowNormalPlayMovement = true;
        if (tutorialDone) {
            if (ui) {
                ui->ToggleHomeButtonAnim(true);
                Show(ui->goHomeTutorialHand, false);
                Show(ui->progressImageParent, true);
            }
        } else {
            if (tutorial) tutorial->ToggleTutorialArrows("vaccum", false);
            if (ui) {
                ui->ToggleHomeButtonAnim(false);
                Show(ui->progressImageParent, false);
            }
        }
        // The switch named "exit" governs entering the cleaning, and "go"
        // leaving it: the remote configuration's keys are named that way round.
        if (DVR::INTERSTITIAL_POOL_EXIT() && ads) ads->ShowInterstitialAd("Enter Vacuum");
        return;
    }

    const int p = player ? player->currentPoolID : -1;
    startNormalPlayTimer = false;
    Analytics::TrackEvent("CleaningPool:Pool_" + std::to_string(p), normalPlaySpentTime);
    ResetEventTimes();
    startMetaTimer = true;
    if (player) {
        noOfCollectedItems = player->valueOfCollected;
        player->valueOfCollected = 0;
    }
    if (tutorialDone) {
        AttachCamera(mainCam, metaCamFollower);
    } else {
        if (tutorial) {
            tutorial->StartTutorial();
            tutorial->ToggleTutorialArrows("vaccum", false);
        }
        if (character) character->canColliderWithTrashHolder = true;
    }
    if (normalCamController) normalCamController->SetEnabled(false);
    if (metaCamFollower) metaCamFollower->SetEnabled(true);
    if (levels) levels->DestroyLevel();
    if (ui) ui->ToggleUI(false, "normalGP");
    if (character) character->BackToMeta();
    if (ui) ui->ToggleHomeButtonAnim(false);
    if (player) player->RemoveCurrentRobot();
    if (queue) {
        queue->CheckPoolDirtyObject();
        queue->ToggleCheckBotEnterPool(true);
        // Pool 0 has no money bag.
        if (p >= 1 && SaveManager::IsPoolClean(p)) queue->TurnOnMoneyBag(p);
    }
    if (DVR::INTERSTITIAL_POOL_GO() && ads) ads->ShowInterstitialAd("Exit Vacuum");
    if (ads) ads->ShowBannerAd();
}

}  // namespace pp
