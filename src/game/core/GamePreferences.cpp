/*
 * Reads and writes the game's saved settings, counters and dates through static calls, and adds
 * helpers for number labels, shuffling and angles. Coins, the tutorial and the two player upgrades
 * go to Park::Current(), whose signals then fire; the other values go straight to the game's store
 * through their SaveSchema keys, with no signal. On/off settings are kept as 1 or 0, and the two
 * login dates as text that GetDate parses back. The price getters only compute: taking the coins
 * and raising the level are separate calls.
 */
#include "game/core/GamePreferences.h"
#include "engine/math/FloatChars.h"

#include "engine/math/Saturating.h"
#include "engine/services/DateTimeText.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/Services.h"
#include "game/core/Park.h"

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
    // fmod keeps the sign of the difference, so it is first moved into [0, 360) and then folded:
    // from 10 to -360 gives -370, then -10, 350 and finally -10.
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// Compares distances around the circle rather than along the number line; a tie goes to max.
float NearerBound(float angle, float min, float max) {
    return std::abs(DeltaAngle(angle, min)) < std::abs(DeltaAngle(angle, max)) ? min : max;
}

// Fixed-point text with at most `digits` fractional digits, no trailing
// zeros; halves round away from zero, as the game's number labels expect.
std::string Compact(double value, int digits) {
    // Rounding happens here, before printing, because printf would round the binary value by its
    // own rule. With one digit, 1.25 becomes 12.5, then 13, then 1.3.
    const double scale = std::pow(10.0, digits);
    const double rounded = std::round(value * scale) / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, rounded);
    std::string s = buf;
    // Zeros are stripped only after a decimal point; without this check "100" printed with no
    // digits would shrink to "1". "2.0" loses its zero and then its point.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative value rounds to minus zero, which would otherwise show its sign.
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

using S = SaveSchema;

int GamePreferences::GetGameCoins() {
    return Park::Current().Coins();
}
void GamePreferences::AddGameCoins(int Coins) {
    Park::Current().Credit(Coins);
}
// Spend's answer is dropped here, so a caller that must know whether the coins were taken has to
// use Park::Spend itself.
void GamePreferences::SubtractGameCoins(int Coins) {
    Park::Current().Spend(Coins);
}

int GamePreferences::GetTutorial() {
    return Park::Current().TutorialStage();
}
void GamePreferences::TutorialDone() {
    Park::Current().FinishTutorial();
}
int GamePreferences::GetLevel() {
    return S::level.Get(Store());
}
void GamePreferences::SetLevel(int Level) {
    S::level.Set(Store(), Level);
}
int GamePreferences::GetLevelRetry() {
    return S::levelRetry.Get(Store());
}
void GamePreferences::SetLevelRetry(int Level) {
    S::levelRetry.Set(Store(), Level);
}

int GamePreferences::GetPlayerSpeedLevel() {
    return Park::Current().UpgradeLevel(Upgrade::PlayerSpeed);
}
// Takes no level: it raises the stored one by a single step and charges nothing.
void GamePreferences::SetPlayerSpeedLevel() {
    Park::Current().LevelUp(Upgrade::PlayerSpeed);
}
float GamePreferences::GetPlayerSpeedPriceGrowth() {
    // The price is 25 coins for each level counting the next one: level 0 gives 25, level 3 gives
    // 100. Saturating arithmetic keeps a huge level from wrapping, and the floor of 0 keeps a
    // negative stored level from giving a negative price.
    return static_cast<float>(std::max(0, SaturatingMul(SaturatingAdd(GetPlayerSpeedLevel(), 1), 25)));
}
int GamePreferences::GetPlayerCapacityLevel() {
    return Park::Current().UpgradeLevel(Upgrade::PlayerCapacity);
}
void GamePreferences::SetPlayerCapacityLevel() {
    Park::Current().LevelUp(Upgrade::PlayerCapacity);
}
float GamePreferences::GetPlayerCapacityPriceGrowth() {
    return static_cast<float>(std::max(0, SaturatingMul(SaturatingAdd(GetPlayerCapacityLevel(), 1), 25)));
}

bool GamePreferences::IsVibrationOn() {
    // Only an exact 1 counts as on; any other stored number reads as off.
    return S::vibration.Get(Store()) == 1;
}
void GamePreferences::SetVibration(bool Vibration) {
    S::vibration.Set(Store(), Vibration ? 1 : 0);
}
bool GamePreferences::IsSoundOn() {
    return S::sound.Get(Store()) == 1;
}
void GamePreferences::SetSounds(bool Sound) {
    S::sound.Set(Store(), Sound ? 1 : 0);
}
float GamePreferences::GetSFxVolume() {
    return S::sfxVolume.Get(Store());
}
void GamePreferences::SetSFxVolume(float v) {
    S::sfxVolume.Set(Store(), v);
}
float GamePreferences::GetMusicVolume() {
    return S::musicVolume.Get(Store());
}
void GamePreferences::SetMusicVolume(float v) {
    S::musicVolume.Set(Store(), v);
}
bool GamePreferences::IsFullscreenOn() {
    return S::fullscreen.Get(Store()) == 1;
}
void GamePreferences::SetFullscreen(bool Fullscreen) {
    S::fullscreen.Set(Store(), Fullscreen ? 1 : 0);
}
std::string GamePreferences::GetQuality() {
    // The check sits on the reading side because SetQuality stores its text unchanged, so an
    // unknown word stays in the save but is never returned.
    const std::string q = S::quality.Get(Store());
    return q == "low" || q == "high" ? q : "auto";
}
void GamePreferences::SetQuality(const std::string& Quality) {
    S::quality.Set(Store(), Quality);
}

int GamePreferences::GetLockerItemMoneyRequired(int id) {
    return S::lockerItemMoneyRequired.Get(Store(), id);
}
void GamePreferences::SetLockerItemMoneyRequired(int id, int status) {
    S::lockerItemMoneyRequired.Set(Store(), id, status);
}
// Tells a stored amount of 0 apart from one that was never saved, which the plain getter's number
// alone may not show.
bool GamePreferences::GetLockerItemMoneyRequiredHasKey(int id) {
    return S::lockerItemMoneyRequired.Has(Store(), id);
}
int GamePreferences::GetFirstOpenStatus(int id) {
    return S::lockFirstOpen.Get(Store(), id);
}
void GamePreferences::SetFirstOpenStatus(int id, int status) {
    S::lockFirstOpen.Set(Store(), id, status);
}
// The key's presence is the flag, not its value: storing 0 under it would still count as sent.
bool GamePreferences::GetLockerItemEventSent(int id) {
    return S::eventSent.Has(Store(), id);
}
void GamePreferences::SetLockerItemEventSent(int id) {
    S::eventSent.Set(Store(), id, 1);
}

void GamePreferences::SetFirstTimeEntry(int Value) {
    S::firstTimeEntry.Set(Store(), Value);
}
int GamePreferences::GetFirstTimeEntry() {
    return S::firstTimeEntry.Get(Store());
}

// The clock is read once, up front, so both fallbacks return the same moment. An absent key falls
// back silently, while unreadable text is also logged; neither case writes to the store.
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
    S::firstLoginDate.Set(Store(), FormatLocalDateTime(t));
}
DateTime GamePreferences::GetFirstLoginDate() {
    return GetDate(firstLoginDate);
}
void GamePreferences::SetLoginDate(DateTime t) {
    S::loginDate.Set(Store(), FormatLocalDateTime(t));
}
DateTime GamePreferences::GetLoginDate() {
    return GetDate(loginDate);
}
void GamePreferences::SetPlayTimeSeconds(int Seconds) {
    S::playTimeSeconds.Set(Store(), Seconds);
}
int GamePreferences::GetPlayTimeSeconds() {
    return S::playTimeSeconds.Get(Store());
}
void GamePreferences::SetTrackTimer(int timer) {
    S::trackTimer.Set(Store(), timer);
}
int GamePreferences::GetTrackTimer() {
    return S::trackTimer.Get(Store());
}

// Values up to 999, negative ones included, are printed in full, so -5000 stays "-5000". Larger
// ones are divided by their unit and cut to one fractional digit: 2000 gives "2K".
std::string GamePreferences::FormatNumberText(int Value) {
    if (Value <= 999) return std::to_string(Value);
    // Passing through float limits the value to about seven significant digits before it is
    // divided.
    const double v = static_cast<double>(static_cast<float>(Value));
    if (Value <= 999999) return Compact(v / 1000.0, 1) + "K";
    if (Value <= 999999999) return Compact(v / 1000000.0, 1) + "M";
    return Compact(v / 1000000000.0, 1) + "B";
}

std::string GamePreferences::FormatNumberText(float Value) {
    if (Value < 1000.0f) {
        char buf[32];
        // If the text does not fit the buffer, as a very large negative number might not,
        // std::to_string takes over.
        auto [end, ec] = FloatChars::ToChars(buf, buf + sizeof buf, Value);
        return ec == std::errc() ? std::string(buf, end) : std::to_string(Value);
    }
    const double v = Value;
    if (Value < 1000000.0f) return Compact(v / 1000.0, 2) + "K";
    if (Value < 1000000000.0f) return Compact(v / 1000000.0, 2) + "M";
    return Compact(v / 1000000000.0, 2) + "B";
}

// Fisher-Yates shuffle in place: each position swaps with one drawn from itself onward, so settled
// positions are not touched again. The result is the caller's own vector, not a copy.
template <class T>
static std::vector<T>& Shuffle(std::vector<T>& items) {
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        // The draw is used as an index, so it has to stay below n; i itself is allowed and leaves
        // the item where it is.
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

// Tries the angle one full turn away before giving up and picking a bound. For [-30, 30], 350
// becomes -10 and is kept, while 200 becomes -160 and snaps to -30, which is 130 degrees away
// against 170 for 30. min must not exceed max, as std::clamp requires.
float GamePreferences::ClampAngle(float angle, float min, float max) {
    auto outside = [&](float a) { return a < min || a > max; };
    if (min < 0 && max > 0 && outside(angle)) {
        angle -= 360.0f;
        if (outside(angle)) return NearerBound(angle, min, max);
    } else if (min > 0 && outside(angle)) {
        // A range above zero may run past 360: for [300, 400], 20 becomes 380 and fits.
        angle += 360.0f;
        if (outside(angle)) return NearerBound(angle, min, max);
    }
    // Angles already inside pass through unchanged. Ranges with min at 0, or with max at or below
    // 0 and min negative, get this plain clamp with no turn added.
    return std::clamp(angle, min, max);
}

}  // namespace pp
