/*
 * Forwards level and design events to the service behind Services::Analytics(). The reporting
 * calls do not read instance, so they need no component in the scene; the component itself only
 * triggers Initialize and lives on across scene loads.
 */
#include "game/monetisation/Analytics.h"

#include "engine/scene/Scene.h"
#include "engine/services/Services.h"

namespace pp {

void Analytics::RegisterFields(FieldList&) {}
PP_REGISTER_COMPONENT(Analytics);

void Analytics::OnCreate() {
    // A duplicate leaves instance untouched, so the checks in OnStart and OnDestroy skip it and
    // the service is not initialised again.
    if (instance && instance != this) {
        Object().GetScene().Destroy(&Object());
        return;
    }
    instance = this;
    Object().GetScene().KeepAcrossLoads(&Object());
}

void Analytics::OnStart() {
    if (instance == this) Services::Analytics().Initialize();
}

void Analytics::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Analytics::GameStartLevel(int gameLevel) {
    Services::Analytics().Progression(ProgressionStatus::Start, "Level" + std::to_string(gameLevel),
                                      std::nullopt);
}

void Analytics::GameEndLevel(int gameLevel, int score) {
    Services::Analytics().Progression(ProgressionStatus::Complete, "Level" + std::to_string(gameLevel),
                                      score);
}

// A retry is reported as a Fail without a score: retrying level 3 sends Fail for "Level3".
void Analytics::GameRetryLevel(int gameLevel) {
    Services::Analytics().Progression(ProgressionStatus::Fail, "Level" + std::to_string(gameLevel),
                                      std::nullopt);
}

void Analytics::TrackEvent(const std::string& eventName) {
    Services::Analytics().Design(eventName, 0.0f);
}

void Analytics::TrackEvent(const std::string& eventName, float Number) {
    Services::Analytics().Design(eventName, Number);
}

}  // namespace pp
