/*
 * Measures play time by the wall clock and keeps the result in GamePreferences rather than in the
 * object, which is why both queries can be static. The stored login date acts as a moving mark:
 * time before it is already in the total, and AddGameplayTime adds the time after it and moves the
 * mark to now. OnStart has to set the mark before anything is counted, or the hours the game was
 * closed would be added as play.
 */
#include "game/monetisation/EventsDateTime.h"
#include "engine/math/Saturating.h"

#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/core/GamePreferences.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pp {

void EventsDateTime::RegisterFields(FieldList&) {}
PP_REGISTER_COMPONENT(EventsDateTime);

namespace {

DateTime Now() {
    return Services::Clock().Now();
}

double SecondsBetween(DateTime from, DateTime to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void EventsDateTime::OnCreate() {
    instance = this;
}

void EventsDateTime::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void EventsDateTime::OnStart() {
    // The stored flag is zero until the first launch has been recorded, so later launches keep the
    // date that GetTimeSinceStart measures from.
    if (GamePreferences::GetFirstTimeEntry() == 0) {
        GamePreferences::SetFirstTimeEntry(1);
        GamePreferences::SetFirstLoginDate(Now());
    }
    GamePreferences::SetLoginDate(Now());
    lastUpdate_ = Time::realtimeSinceStartup;
}

void EventsDateTime::OnUpdate() {
    // Engine time only paces the writes; the amount added comes from the clock.
    if (Time::realtimeSinceStartup - lastUpdate_ < kUpdateEverySeconds) return;
    lastUpdate_ = Time::realtimeSinceStartup;
    AddGameplayTime();
}

void EventsDateTime::AddGameplayTime() {
    const DateTime now = Now();
    // Whole seconds since the last count. A clock set back does not take play time away, and a
    // stored date decades off neither wraps the count nor converts out of range.
    const int d =
        std::max(0, SaturatingCast<int>(std::trunc(SecondsBetween(GamePreferences::GetLoginDate(), now))));
    GamePreferences::SetPlayTimeSeconds(SaturatingAdd(GamePreferences::GetPlayTimeSeconds(), d));
    GamePreferences::SetLoginDate(now);
}

// Counting first means that a query also writes the preferences. Integer division drops the
// unfinished unit: 100000 seconds give 1666 minutes, 27 hours or 1 day.
int EventsDateTime::GetGameplayTime(DateTimeFormat DTFormat) {
    AddGameplayTime();
    const int s = GamePreferences::GetPlayTimeSeconds();
    switch (DTFormat) {
        case DateTimeFormat::Seconds:
            return s;
        case DateTimeFormat::Minutes:
            return s / 60;
        case DateTimeFormat::Hours:
            return s / 3600;
        case DateTimeFormat::Days:
            return s / 86400;
        case DateTimeFormat::Weeks:
            return (s / 86400) / 7;
    }
    return 0;
}

// Floor rounds down below zero too: with the clock set to 30 seconds before the first launch, the
// span of -30 gives -1 minute, not 0.
int EventsDateTime::GetTimeSinceStart(DateTimeFormat DTFormat) {
    const double span = SecondsBetween(GamePreferences::GetFirstLoginDate(), Now());
    switch (DTFormat) {
        case DateTimeFormat::Seconds:
            return static_cast<int>(std::floor(span));
        case DateTimeFormat::Minutes:
            return static_cast<int>(std::floor(span / 60.0));
        case DateTimeFormat::Hours:
            return static_cast<int>(std::floor(span / 3600.0));
        case DateTimeFormat::Days:
            return static_cast<int>(std::floor(span / 86400.0));
        case DateTimeFormat::Weeks:
            return static_cast<int>(std::floor(std::floor(span / 86400.0) / 7.0));
    }
    return 0;
}

void EventsDateTime::OnApplicationFocus(bool focus) {
    if (!focus) {
        gameInFocus = false;
        AddGameplayTime();
    }
    if (!gameInFocus) {
        GamePreferences::SetLoginDate(Now());
        gameInFocus = true;
    }
}

void EventsDateTime::OnApplicationQuit() {
    AddGameplayTime();
}

}  // namespace pp
