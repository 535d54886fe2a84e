#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;

// Carries the last chosen level across scene reloads; the first instance
// persists and later copies remove themselves.
class GlobalVariables : public Behaviour {
  public:
    static inline GlobalVariables* instance = nullptr;

    // When set, the level manager does not choose a level.
    bool isContinue = false;
    // The level chosen last.
    int oldLevel = 0;

    void OnCreate() override;
    void OnDestroy() override;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
