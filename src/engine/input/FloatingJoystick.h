#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace pp {

class FieldList;

// A joystick that appears where the finger goes down and follows its drag.
// With no drag in progress, the keyboard's arrows/WASD steer instead.
//
// It is read at the start of the frame, by Input::BeginFrame right after the
// input is polled, not in an OnUpdate of its own: every OnStart,
// OnFixedUpdate and OnUpdate of the frame then sees the same direction, with
// no dependence on the order of the update list. A joystick enabled in the
// middle of a frame reads zero until the next frame; one enabled while a
// finger is already down waits for the next press.
class FloatingJoystick : public Behaviour {
  public:
    static constexpr float kDefaultRadius = 120.0f;

    // How far the finger travels for a full deflection.
    float radius = kDefaultRadius;
    // Deflections shorter than this fraction of the radius read as zero.
    float deadZone = 0.1f;
    // How far the drawn knob travels, in radii.
    float handleRange = 1.0f;

    FloatingJoystick() = default;
    FloatingJoystick(const FloatingJoystick& other) = default;
    ~FloatingJoystick() override;

    static void RegisterFields(FieldList& f);

    // (pointer - origin) / radius with y up, clamped to length 1, zero inside
    // the dead zone. Not rescaled past the dead zone, so a scripted stick of
    // 0.5 reads back 0.5. The keyboard's axes when no drag is in progress.
    glm::vec2 Direction() const { return state_.direction; }
    float Horizontal() const { return state_.direction.x; }
    float Vertical() const { return state_.direction.y; }
    // A drag is in progress.
    bool IsActive() const { return state_.dragging; }
    // Screen pixels, for drawing: where the drag began, and the knob, which
    // follows the finger (inside the dead zone too) up to handleRange radii.
    glm::vec2 Origin() const { return state_.origin; }
    glm::vec2 Knob() const;

    // The UI tells whether a screen point lies over one of its buttons; a
    // press that starts there is the button's and never moves the joystick.
    // Asked once per press. nullptr restores the default (never over UI).
    static void SetUiHitTest(std::function<bool(glm::vec2)> isOverUi);
    // Every enabled joystick on an active object, in the order they were enabled.
    static const std::vector<FloatingJoystick*>& Enabled();
    // Reads this frame's input into every enabled joystick; Input::BeginFrame calls it.
    static void SampleAll();

    // Whenever it becomes enabled: starts reading input, with no drag.
    void OnEnable() override;
    // Whenever it stops being enabled: forgets the drag, so it reads zero.
    void OnDisable() override;

  private:
    // Runtime state. A clone gets a fresh one: a copy of a joystick is not
    // in the middle of someone's drag.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) = default;
        bool dragging = false;
        // The press started over UI: ignored until it is released.
        bool ignoringPress = false;
        glm::vec2 origin{0.0f, 0.0f};
        // The finger's deflection, y up, clamped to 1 but without the dead zone.
        glm::vec2 deflection{0.0f, 0.0f};
        glm::vec2 direction{0.0f, 0.0f};
    };

    void Sample();
    void Unlist();

    State state_;
};

}  // namespace pp
