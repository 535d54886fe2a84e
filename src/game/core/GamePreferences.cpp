#include "game/core/GamePreferences.h"
#include "engine/math/FloatChars.h"

#include "engine/math/Saturating.h"
#include "engine/services/DateTimeText.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/Services.h"
#include "game/meta/CharacterControl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace pp {

namespace {

KeyValueStore& Store() {
    return Services::Store();
}

// Unity-style DeltaAngle: the signed shortest difference, in [-180, 180].
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float NearerBound(float angle, float min, float max) {
    return std::abs(DeltaAngle(angle, min)) < std::abs(DeltaAngle(angle, max)) ? min : max;
}

// Fixed-point text with at most `digits` fractional digits, no trailing
// zeros; halves round away from zero, as the game's number labels expect.
std::string Compact(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    const double rounded = std::round(value * scale) / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, rounded);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

int GamePreferences::GetGameCoins() {
    return Store().GetInt(coins, 0);
}
void GamePreferences::AddGameCoins(int Coins) {
    // A purse at the limit stays full: the money collected there is lost, never wrapped.
    Store().SetInt(coins, SaturatingAdd(GetGameCoins(), Coins));
}
void GamePreferences::SubtractGameCoins(int Coins) {
    // A negative price (a hand-edited save or configuration) would pay the player.
    const int held = GetGameCoins();
    if (Coins >= 0 && held >= Coins) Store().SetInt(coins, held - Coins);
}

int GamePreferences::GetTutorial() {
    return Store().GetInt(tutorial, 0);
}
void GamePreferences::TutorialDone() {
    Store().SetInt(tutorial, 1);
    if (CharacterControl::Instance) CharacterControl::Instance->CheckTutorialColliders();
}
int GamePreferences::GetLevel() {
    return Store().GetInt(level, 0);
}
void GamePreferences::SetLevel(int Level) {
    Store().SetInt(level, Level);
}
int GamePreferences::GetLevelRetry() {
    return Store().GetInt(levelRetry, 0);
}
void GamePreferences::SetLevelRetry(int Level) {
    Store().SetInt(levelRetry, Level);
}

int GamePreferences::GetPlayerSpeedLevel() {
    return Store().GetInt(playerSpeed, 8);
}
void GamePreferences::SetPlayerSpeedLevel() {
    Store().SetInt(playerSpeed, SaturatingAdd(GetPlayerSpeedLevel(), 1));
}
float GamePreferences::GetPlayerSpeedPriceGrowth() {
    return static_cast<float>(std::max(0, SaturatingMul(SaturatingAdd(GetPlayerSpeedLevel(), 1), 25)));
}
int GamePreferences::GetPlayerCapacityLevel() {
    return Store().GetInt(playerCapacity, 8);
}
void GamePreferences::SetPlayerCapacityLevel() {
    Store().SetInt(playerCapacity, SaturatingAdd(GetPlayerCapacityLevel(), 1));
}
float GamePreferences::GetPlayerCapacityPriceGrowth() {
    return static_cast<float>(std::max(0, SaturatingMul(SaturatingAdd(GetPlayerCapacityLevel(), 1), 25)));
}

bool GamePreferences::IsVibrationOn() {
    return Store().GetInt(vibration, 1) == 1;
}
void GamePreferences::SetVibration(bool Vibration) {
    Store().SetInt(vibration, Vibration ? 1 : 0);
}
bool GamePreferences::IsSoundOn() {
    return Store().GetInt(sound, 1) == 1;
}
void GamePreferences::SetSounds(bool Sound) {
    Store().SetInt(sound, Sound ? 1 : 0);
}
float GamePreferences::GetSFxVolume() {
    return Store().GetFloat(sfxVolume, 1.0f);
}
void GamePreferences::SetSFxVolume(float v) {
    Store().SetFloat(sfxVolume, v);
}
float GamePreferences::GetMusicVolume() {
    return Store().GetFloat(musicVolume, 1.0f);
}
void GamePreferences::SetMusicVolume(float v) {
    Store().SetFloat(musicVolume, v);
}
bool GamePreferences::IsFullscreenOn() {
    return Store().GetInt(fullscreen, 0) == 1;
}
void GamePreferences::SetFullscreen(bool Fullscreen) {
    Store().SetInt(fullscreen, Fullscreen ? 1 : 0);
}
std::string GamePreferences::GetQuality() {
    const std::string q = Store().GetString(quality, "auto");
    return q == "low" || q == "high" ? q : "auto";
}
void GamePreferences::SetQuality(const std::string& Quality) {
    Store().SetString(quality, Quality);
}

std::string GamePreferences::StationKey(const std::string& key, int buildingId) {
    return key + "-" + std::to_string(buildingId);
}

int GamePreferences::GetLockerItemMoneyRequired(int id) {
    return Store().GetInt(StationKey(lockerItemMoneyRequired, id), 0);
}
void GamePreferences::SetLockerItemMoneyRequired(int id, int status) {
    Store().SetInt(StationKey(lockerItemMoneyRequired, id), status);
}
bool GamePreferences::GetLockerItemMoneyRequiredHasKey(int id) {
    return Store().HasKey(StationKey(lockerItemMoneyRequired, id));
}
int GamePreferences::GetFirstOpenStatus(int id) {
    return Store().GetInt(StationKey(lockFirstOpen, id), 0);
}
void GamePreferences::SetFirstOpenStatus(int id, int status) {
    Store().SetInt(StationKey(lockFirstOpen, id), status);
}
bool GamePreferences::GetLockerItemEventSent(int id) {
    return Store().HasKey(StationKey(eventSent, id));
}
void GamePreferences::SetLockerItemEventSent(int id) {
    Store().SetInt(StationKey(eventSent, id), 1);
}

void GamePreferences::SetFirstTimeEntry(int Value) {
    Store().SetInt(firstTimeEntry, Value);
}
int GamePreferences::GetFirstTimeEntry() {
    return Store().GetInt(firstTimeEntry, 0);
}

DateTime GamePreferences::GetDate(const std::string& key) {
    const DateTime now = Services::Clock().Now();
    if (!Store().HasKey(key)) return now;
    const std::string text = Store().GetString(key, "");
    if (auto parsed = ParseLocalDateTime(text)) return *parsed;
    // Only this facade writes dates, so this means a hand-edited save.
    Log::Warning("GamePreferences: \"" + key + "\" holds \"" + text +
                 "\", not a date; using the current time");
    return now;
}

void GamePreferences::SetFirstLoginDate(DateTime t) {
    Store().SetString(firstLoginDate, FormatLocalDateTime(t));
}
DateTime GamePreferences::GetFirstLoginDate() {
    return GetDate(firstLoginDate);
}
void GamePreferences::SetLoginDate(DateTime t) {
    Store().SetString(loginDate, FormatLocalDateTime(t));
}
DateTime GamePreferences::GetLoginDate() {
    return GetDate(loginDate);
}
void GamePreferences::SetPlayTimeSeconds(int Seconds) {
    Store().SetInt(playTimeSeconds, Seconds);
}
int GamePreferences::GetPlayTimeSeconds() {
    return Store().GetInt(playTimeSeconds, 0);
}
void GamePreferences::SetTrackTimer(int timer) {
    Store().SetInt(trackTimer, timer);
}
int GamePreferences::GetTrackTimer() {
    return Store().GetInt(trackTimer, 0);
}

std::string GamePreferences::FormatNumberText(int Value) {
    if (Value <= 999) return std::to_string(Value);
    const double v = static_cast<double>(static_cast<float>(Value));
    if (Value <= 999999) return Compact(v / 1000.0, 1) + "K";
    if (Value <= 999999999) return Compact(v / 1000000.0, 1) + "M";
    return Compact(v / 1000000000.0, 1) + "B";
}

std::string GamePreferences::FormatNumberText(float Value) {
    if (Value < 1000.0f) {
        char buf[32];
        auto [end, ec] = FloatChars::ToChars(buf, buf + sizeof buf, Value);
        return ec == std::errc() ? std::string(buf, end) : std::to_string(Value);
    }
    const double v = Value;
    if (Value < 1000000.0f) return Compact(v / 1000.0, 2) + "K";
    if (Value < 1000000000.0f) return Compact(v / 1000000.0, 2) + "M";
    return Compact(v / 1000000000.0, 2) + "B";
}

template <class T>
static std::vector<T>& Shuffle(std::vector<T>& items) {
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        const int r = Random::Range(i, n);
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(r)]);
    }
    return items;
}

std::vector<std::string>& GamePreferences::ReshuffleStringArray(std::vector<std::string>& texts) {
    return Shuffle(texts);
}
std::vector<SceneObject*>& GamePreferences::ReshuffleObjectArray(std::vector<SceneObject*>& objs) {
    return Shuffle(objs);
}

float GamePreferences::ClampAngle(float angle, float min, float max) {
    auto outside = [&](float a) { return a < min || a > max; };
    if (min < 0 && max > 0 && outside(angle)) {
        angle -= 360.0f;
        if (outside(angle)) return NearerBound(angle, min, max);
    } else if (min > 0 && outside(angle)) {
        angle += 360.0f;
        if (outside(angle)) return NearerBound(angle, min, max);
    }
    return std::clamp(angle, min, max);
}

}  // namespace pp
