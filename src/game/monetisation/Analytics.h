#pragma once

#include "engine/scene/Behaviour.h"

#include <string>

namespace pp {

class FieldList;

// The game's front to the analytics services. One instance survives scene
// reloads; the reporting operations are static so any code can report.
class Analytics : public Behaviour {
  public:
    static inline Analytics* instance = nullptr;

    // Keeps the first instance across loads; a later copy removes itself.
    void OnCreate() override;
    // Initialises the progression-event service.
    void OnStart() override;
    void OnDestroy() override;

    static void GameStartLevel(int gameLevel);
    static void GameEndLevel(int gameLevel, int score);
    static void GameRetryLevel(int gameLevel);
    static void TrackEvent(const std::string& eventName);
    static void TrackEvent(const std::string& eventName, float Number);

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
