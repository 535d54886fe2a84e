#pragma once

#include "engine/services/Clock.h"
#include "game/core/SaveSchema.h"

#include <string>
#include <vector>

namespace pp {

class SceneObject;

// The global keys of the save (declared in SaveSchema), with typed getters
// and setters. Every setter writes the store at once and every getter reads
// it: nothing is cached, so a crash loses nothing and two writers never
// disagree. The coins and the tutorial go through the Park, which announces them.
class GamePreferences {
  public:
    GamePreferences() = delete;

    static inline const std::string coins{SaveSchema::coins.text};
    static inline const std::string tutorial{SaveSchema::tutorial.text};
    static inline const std::string level{SaveSchema::level.text};
    static inline const std::string levelRetry{SaveSchema::levelRetry.text};
    static inline const std::string playerSpeed{SaveSchema::playerSpeed.text};
    static inline const std::string playerCapacity{SaveSchema::playerCapacity.text};
    static inline const std::string vibration{SaveSchema::vibration.text};
    static inline const std::string sound{SaveSchema::sound.text};
    static inline const std::string sfxVolume{SaveSchema::sfxVolume.text};
    static inline const std::string musicVolume{SaveSchema::musicVolume.text};
    // The window's settings (desktop and browser).
    static inline const std::string fullscreen{SaveSchema::fullscreen.text};
    static inline const std::string quality{SaveSchema::quality.text};
    static inline const std::string firstTimeEntry{SaveSchema::firstTimeEntry.text};
    static inline const std::string firstLoginDate{SaveSchema::firstLoginDate.text};
    static inline const std::string loginDate{SaveSchema::loginDate.text};
    static inline const std::string playTimeSeconds{SaveSchema::playTimeSeconds.text};
    static inline const std::string trackTimer{SaveSchema::trackTimer.text};
    static inline const std::string lockerItemMoneyRequired{SaveSchema::lockerItemMoneyRequired.Stem()};
    static inline const std::string lockFirstOpen{SaveSchema::lockFirstOpen.Stem()};
    static inline const std::string eventSent{SaveSchema::eventSent.Stem()};

    // Coins and progress.
    static int GetGameCoins();
    static void AddGameCoins(int Coins);
    // Does nothing when fewer coins are stored than asked for.
    static void SubtractGameCoins(int Coins);
    static int GetTutorial();
    static void TutorialDone();
    static int GetLevel();
    static void SetLevel(int Level);
    static int GetLevelRetry();
    static void SetLevelRetry(int Level);

    // Player upgrades.
    static int GetPlayerSpeedLevel();
    static void SetPlayerSpeedLevel();
    static float GetPlayerSpeedPriceGrowth();
    static int GetPlayerCapacityLevel();
    static void SetPlayerCapacityLevel();
    static float GetPlayerCapacityPriceGrowth();

    // Settings.
    static bool IsVibrationOn();
    static void SetVibration(bool Vibration);
    static bool IsSoundOn();
    static void SetSounds(bool Sound);
    static float GetSFxVolume();
    static void SetSFxVolume(float level);
    static float GetMusicVolume();
    static void SetMusicVolume(float level);
    static bool IsFullscreenOn();
    static void SetFullscreen(bool Fullscreen);
    // "auto" when absent or not one of the three.
    static std::string GetQuality();
    static void SetQuality(const std::string& Quality);

    // Stations.
    static int GetLockerItemMoneyRequired(int buildingId);
    static void SetLockerItemMoneyRequired(int buildingId, int status);
    static bool GetLockerItemMoneyRequiredHasKey(int buildingId);
    static int GetFirstOpenStatus(int buildingId);
    static void SetFirstOpenStatus(int buildingId, int status);
    static bool GetLockerItemEventSent(int buildingId);
    static void SetLockerItemEventSent(int buildingId);

    // Dates and play time. A date getter whose key is absent answers the
    // current moment and stores nothing.
    static void SetFirstTimeEntry(int Value);
    static int GetFirstTimeEntry();
    static void SetFirstLoginDate(DateTime CurrentTime);
    static DateTime GetFirstLoginDate();
    static void SetLoginDate(DateTime CurrentTime);
    static DateTime GetLoginDate();
    static void SetPlayTimeSeconds(int Seconds);
    static int GetPlayTimeSeconds();
    static void SetTrackTimer(int timer);
    static int GetTrackTimer();

    // Compact labels: 1500 -> "1.5K", 1234567 -> "1.2M".
    static std::string FormatNumberText(int Value);
    // Two fractional digits: 1234.0 -> "1.23K".
    static std::string FormatNumberText(float Value);
    static std::vector<std::string>& ReshuffleStringArray(std::vector<std::string>& texts);
    static std::vector<SceneObject*>& ReshuffleObjectArray(std::vector<SceneObject*>& objs);
    // Degrees; brings a wrapped angle back into [min, max].
    static float ClampAngle(float angle, float min, float max);

  private:
    static DateTime GetDate(const std::string& key);
};

}  // namespace pp
