#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace pp {

class Button;
class Component;
class Scene;
class SceneObject;

// What the pointer hits on the UI, and the press-and-release that clicks a
// button. Points are screen pixels, origin top-left.
//
// Elements are hit in reverse drawing order: canvases by sortOrder (ties in
// hierarchy order), within a canvas later in the hierarchy first. What can be
// hit is an element whose rect holds the point and that is active and has an
// enabled raycast-target Image or an enabled Button. The topmost one decides:
// its own Button or its nearest enabled ancestor Button receives the press if
// interactable; anything else there (a panel's backdrop, a greyed-out button)
// swallows it. Elements under a disabled Canvas are neither drawn nor hit.
//
// The calls without a Scene use Scene::Current().
class UIInput {
  public:
    UIInput() = delete;

    static Button* ButtonAt(glm::vec2 screenPoint);
    static Button* ButtonAt(const Scene& scene, glm::vec2 screenPoint);
    // Whether anything that catches the pointer is under it, so that a press
    // on the UI does not also steer the game.
    static bool IsOverUi(glm::vec2 screenPoint);
    static bool IsOverUi(const Scene& scene, glm::vec2 screenPoint);

    // Called once a frame with the primary pointer: `down` when it went down
    // this frame, `up` when it came up. A press holds the button under it; the
    // release clicks that button only if it is still the one under the pointer,
    // so sliding off a button cancels the press. Returns the button clicked.
    static Button* ProcessPointer(bool down, bool up, glm::vec2 screenPoint);
    // The held button while the pointer is still over it, else nullptr.
    static Button* PressedButton();
    // Forgets the held button (a new scene, a lost focus).
    static void Reset();

    // For the simulator's `button NAME`: among the objects of that name with a
    // Button, the one a player could press (active, on an enabled canvas,
    // enabled and interactable; the one drawn on top if several). Otherwise
    // nullptr, and `whyNot` says "no button named NAME", "NAME is hidden" or
    // "NAME is not interactable".
    static Button* FindVisibleButton(Scene& scene, std::string_view name, std::string& whyNot);

  private:
    static const SceneObject* TopmostHit(const Scene& scene, glm::vec2 screenPoint);
    static Button* HeldButton();

    static inline Button* held_ = nullptr;
    // The same button as a Component, taken while it surely existed, to look
    // for it among its object's components without touching it.
    static inline const Component* heldComponent_ = nullptr;
    static inline const SceneObject* heldObject_ = nullptr;
    static inline std::weak_ptr<bool> heldAlive_;
    static inline bool heldOver_ = false;
};

}  // namespace pp
