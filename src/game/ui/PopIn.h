#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;

// Makes an element pop whenever it appears: its scale grows from `from` to
// the layout's scale with a little overshoot.
class PopIn : public Behaviour {
  public:
    float duration = 0.35f;
    // Share of the layout's scale it starts from.
    float from = 0.3f;

    static void RegisterFields(FieldList& f);

    void OnEnable() override;

  private:
    bool hasScale_ = false;
    float scaleX_ = 1.0f, scaleY_ = 1.0f, scaleZ_ = 1.0f;
};

}  // namespace pp
