#pragma once

#include "engine/scene/Behaviour.h"
#include "game/monetisation/DateTimeFormat.h"

namespace pp {

class FieldList;

// The first launch and the accumulated play time. A play period starts at
// launch and at each loss of focus and is added to the total at each loss of
// focus, at quit and at every play-time query.
class EventsDateTime : public Behaviour {
  public:
    static inline EventsDateTime* instance = nullptr;

    void OnCreate() override;
    // Records the first launch once, and starts the play period.
    void OnStart() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationQuit() override;

    // Since the first launch.
    static int GetTimeSinceStart(DateTimeFormat DTFormat);
    // Total play time, brought up to date first.
    static int GetGameplayTime(DateTimeFormat DTFormat);

    static void RegisterFields(FieldList& f);

  private:
    static void AddGameplayTime();
    bool gameInFocus = true;
};

}  // namespace pp
