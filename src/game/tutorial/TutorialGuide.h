#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <string>

namespace pp {

class FieldList;
class SceneObject;
class Text;

// Words and a pointer for the first run: a one-line caption saying what to do
// now (from the guide arrow that is shown, the hand that is shown, or the
// first cleaning), and a badge on the edge of the screen pointing toward the
// arrow's station while it is out of sight. It only reads the tutorial's
// state, so the steps stay where the tutorial runs them.
class TutorialGuide : public Behaviour {
  public:
    // The caption's box (shown while there is something to say) and its label.
    SceneObject* captionPanel = nullptr;
    Text* caption = nullptr;
    // The edge badge and its arrow mark.
    SceneObject* pointer = nullptr;
    Text* pointerMark = nullptr;
    // Screen pixels kept clear between the badge's centre and the window's edge.
    float edgeMargin = 70.0f;
    // Canvas units the caption moves down in the cleaning, clear of its home button and hand.
    float cleaningDrop = 210.0f;

    static void RegisterFields(FieldList& f);

    // After the cameras have moved, so that the pointer uses this frame's view.
    void OnLateUpdate() override;

    // The current goal: the caption (empty: none) and the world point of its
    // arrow (when `hasPoint`).
    struct Goal {
        std::string caption;
        bool hasPoint = false;
        glm::vec3 point{0.0f};
    };
    static Goal CurrentGoal();

    // Where the badge goes for a goal at `screen` (pixels, origin top-left; z < 0
    // behind the camera) in a window of `size`: nullopt-like `visible` false when the
    // goal is on screen. `mark` is the arrow glyph pointing toward it.
    struct Placement {
        bool visible = false;
        glm::vec2 centre{0.0f};
        char mark = '>';
    };
    static Placement PlaceOnEdge(glm::vec3 screen, glm::vec2 size, float margin);

  private:
    bool hasCaptionHome_ = false;
    float captionHomeY_ = 0.0f;
};

}  // namespace pp
