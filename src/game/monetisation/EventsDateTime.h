#pragma once

#include "engine/scene/Behaviour.h"
#include "game/monetisation/DateTimeFormat.h"

namespace pp {

class FieldList;

// The first launch and the accumulated play time. A play period starts at
// launch and at each loss of focus and is added to the total at each loss of
// focus, at quit, at every play-time query and every few seconds of play, so
// that a crash loses at most those seconds.
class EventsDateTime : public Behaviour {
  public:
    static inline EventsDateTime* instance = nullptr;

    void OnCreate() override;
    // Records the first launch once, and starts the play period.
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationQuit() override;

    // Since the first launch.
    static int GetTimeSinceStart(DateTimeFormat DTFormat);
    // Total play time, brought up to date first.
    static int GetGameplayTime(DateTimeFormat DTFormat);

    static void RegisterFields(FieldList& f);

    // Seconds of play (the frames' own time, so the simulator stays the same run after run)
    // between two updates of the stored total.
    static constexpr double kUpdateEverySeconds = 5.0;

  private:
    static void AddGameplayTime();
    bool gameInFocus = true;
    double lastUpdate_ = 0.0;
};

}  // namespace pp
