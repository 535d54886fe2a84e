#pragma once

#include "engine/scene/Behaviour.h"

namespace pp {

class FieldList;
class Transform;

// The start screen's view: while the title shows (before the first touch), the park camera
// looks at `target` (the first pool) instead of the character; at the first touch it hands the
// camera back, and the follower glides over to the character. Sits beside the CameraFollower.
class TitleShot : public Behaviour {
  public:
    Transform* target = nullptr;

    static void RegisterFields(FieldList& f);

    void OnUpdate() override;

    bool Showing() const { return showing_; }

  private:
    bool showing_ = false;
    // Once handed back, the title does not take the camera again until the next start.
    bool done_ = false;
    Transform* home_ = nullptr;
};

}  // namespace pp
