#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/services/Haptics.h"
#include "engine/time/Routine.h"

namespace pp {

class CameraController;
class CameraFollower;
class FieldList;
class SceneObject;

// The central controller of the game scene: frame rate and input mode,
// money, haptics behind a cooldown, slow motion, restart, and the play-time
// counters of the current mode.
class GameManager : public Behaviour {
  public:
    static inline GameManager* instance = nullptr;

    // A pool-cleaning run is in progress.
    bool isGameOn = false;
    // The pool camera rig's controller; enabled only in the normal gameplay.
    CameraController* normalCamController = nullptr;
    // The meta camera rig's follower; enabled only in the meta gameplay.
    CameraFollower* metaCamFollower = nullptr;
    // The main camera; re-parented by the mode switch.
    SceneObject* mainCam = nullptr;
    // Dirt value of the last cleaning run, turned into bags by the pickup areas.
    int noOfCollectedItems = 0;
    // Length of the haptic cooldown.
    float vibrationDelay = 0.3f;
    // The pool whose level may offer a free rewarded item.
    int levelIDFreeRVFish = 2;
    bool comingFromCleanPool = false;

    // Publishes itself; 60 frames per second, one finger.
    void OnCreate() override;
    // Zeroes the counters; the meta counter runs once the tutorial is done.
    void OnStart() override;
    // Advances the running play-time counters.
    void OnUpdate() override;
    void OnDestroy() override;

    void AddMoneyInGame(int _itemValue);

    // Switches between the gameplays: true returns to the park (poolID is
    // not used; callers pass -1), false enters the cleaning of pool poolID.
    // The steps are modeSwitch's (game/flow/ModeSwitch).
    void ToggleGamePlays(bool metaGamePlay, int poolID);
    using ModeSwitchSteps = void (*)(GameManager& gm, bool metaGamePlay, int poolID);
    static inline ModeSwitchSteps modeSwitch = nullptr;
    // The switch's own counters: the park's stops and is reported, the cleaning's starts.
    void StopParkClock();
    // The cleaning's counter of pool poolID stops and is reported, the park's starts.
    void StopCleaningClock(int poolID);

    void VibrateLight();
    void VibrateMedium();
    void VibrateHeavy();
    void VibrateFailure();
    void VibrateSucess();
    void VibrateWarning();
    // Ends the haptic cooldown; run only as the delayed call "AllowVibration".
    void AllowVibration();

    void PlaySlowMotion(float SlowDuration, float SlowValue);
    void RestartLevel(float Delay);
    void NextLevel(float Delay);
    void ResetEventTimes();

    bool IsVibrationCooldownRunning() const { return vibrationOn; }
    float MetaSpentTime() const { return metaSpentTime; }
    float NormalPlaySpentTime() const { return normalPlaySpentTime; }
    bool IsMetaTimerRunning() const { return startMetaTimer; }
    bool IsNormalPlayTimerRunning() const { return startNormalPlayTimer; }

    static void RegisterFields(FieldList& f);

  private:
    void Vibrate(HapticKind kind);
    Routine SlowMotion(float SlowTime, float SlowValue);
    Routine RestartGame(float Delay);

    bool vibrationOn = false;
    int multipleValue = 1;
    bool startMetaTimer = false;
    float metaSpentTime = 0.0f;
    bool startNormalPlayTimer = false;
    float normalPlaySpentTime = 0.0f;
};

}  // namespace pp
