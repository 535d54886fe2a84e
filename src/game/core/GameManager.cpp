/*
 * Keeps the session-wide state of play: the published instance, two play clocks, the vibration
 * cooldown, slow motion and level reloads. Each frame adds to whichever clocks are running;
 * stopping one reports its total, zeroes both and starts the other, so park and cleaning time
 * alternate. Delayed work runs as named calls and routines on this component.
 */
#include "game/core/GameManager.h"
#include "engine/math/Saturating.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFollower.h"
#include "game/core/GamePreferences.h"
#include "game/core/PlayEvents.h"
#include "game/monetisation/Analytics.h"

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
    // With no tutorial progress saved, the park clock stays off until StopCleaningClock starts it.
    if (GamePreferences::GetTutorial() > 0) startMetaTimer = true;
}

void GameManager::OnUpdate() {
    if (startMetaTimer) metaSpentTime += Time::deltaTime;
    if (startNormalPlayTimer) normalPlaySpentTime += Time::deltaTime;
}

void GameManager::OnDestroy() {
    // Another manager may have published itself already; its pointer must survive this one's end.
    if (instance == this) instance = nullptr;
}

void GameManager::AddMoneyInGame(int _itemValue) {
    // The coins are added before the event goes out, so listeners that read the balance see the
    // new amount.
    GamePreferences::AddGameCoins(_itemValue * multipleValue);
    PlayEvents::Current().CoinsMoved.Emit();
}

void GameManager::Vibrate(HapticKind kind) {
    if (GamePreferences::IsVibrationOn() && !vibrationOn) {
        vibrationOn = true;
        Services::Haptic().Play(kind);
    }
    // Every request restarts the cooldown, so a burst plays once.
    if (IsInvoking("AllowVibration")) CancelInvoke("AllowVibration");
    // With a delay of 0.5 s, requests at 0, 0.3 and 0.6 s play only the first, and the next can
    // play from about 1.1 s. A stronger kind does not break through.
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
    // The physics step shrinks with the time scale: a SlowValue of 0.2 gives 0.001 s.
    Time::fixedDeltaTime = Time::timeScale * 0.005f;
    Log::Info("Slow Start");
    // Waits in real time, so the slowed clock does not stretch the effect.
    co_await Wait::RealSeconds(SlowTime);
    Log::Info("Slow End");
    Time::timeScale = 1.0f;
    Time::fixedDeltaTime = 0.02f;
}

void GameManager::RestartLevel(float Delay) {
    StartRoutine("RestartGame", RestartGame(Delay));
}

void GameManager::NextLevel(float Delay) {
    // Saved before the delay, so the reloaded scene finds the new level; the sum stops at the
    // integer limit instead of wrapping.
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

void GameManager::ToggleGamePlays(bool metaGamePlay, int poolID) {
    if (modeSwitch) modeSwitch(*this, metaGamePlay, poolID);
}

void GameManager::StopParkClock() {
    startMetaTimer = false;
    // Must come before the reset, which clears the total being reported.
    Analytics::TrackEvent("TimeSpentInMeta", metaSpentTime);
    ResetEventTimes();
    startNormalPlayTimer = true;
}

void GameManager::StopCleaningClock(int poolID) {
    startNormalPlayTimer = false;
    Analytics::TrackEvent("CleaningPool:Pool_" + std::to_string(poolID), normalPlaySpentTime);
    ResetEventTimes();
    startMetaTimer = true;
}

}  // namespace pp
