#pragma once

#include "engine/input/InputFrame.h"
#include "engine/ui/UiRect.h"

#include <memory>
#include <optional>
#include <vector>

namespace pp {

class Button;
class Component;
class Scene;
class SceneObject;

// The keyboard's and the gamepad's focus over the buttons: one button at a time, shown by a ring,
// pressed as a click would press it.
//
// Only buttons a click could reach take the focus: clickable, and the topmost thing that catches
// the pointer at their centre (so an open panel's backdrop keeps the buttons behind it out). Next
// and Previous go through them in reading order (top to bottom, rows left to right) and wrap;
// the directions go to the nearest one that way. The first move shows the focus on the first
// button in reading order; Press clicks the focused one. The focus hides when the pointer goes
// down or the player steers, and moves to the first reachable button when its own can no longer be
// reached (a panel opened over it, or it went away); a Press in that frame does nothing, since the
// player aimed it at the ring they saw. Points are screen pixels, origin top-left.
class UIFocus {
  public:
    UIFocus() = delete;

    // Once a frame, after the pointer's clicks.
    static void Apply(Scene& scene, const InputFrame& frame);
    static void Move(Scene& scene, InputFrame::FocusMove move);

    // The focused button; nullptr while the focus is hidden.
    static Button* Focused();
    static void Hide();
    // The buttons that can take the focus now, in reading order.
    static std::vector<Button*> Reachable(const Scene& scene);
    // Where the ring goes: the focused button's rectangle in screen pixels (min top-left).
    static std::optional<UiRect> FocusedScreenRect();

  private:
    static bool IsReachable(const Scene& scene, Button* button);
    static void Set(Button* button);

    static inline Button* focused_ = nullptr;
    // As in UIInput: the button is looked for among its object's components before it is touched.
    static inline const Component* focusedComponent_ = nullptr;
    static inline const SceneObject* focusedObject_ = nullptr;
    static inline std::weak_ptr<bool> focusedAlive_;
};

}  // namespace pp
