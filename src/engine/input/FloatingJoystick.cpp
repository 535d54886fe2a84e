/*
 * Turns pointer input into a stick direction for each enabled joystick. Joysticks add themselves
 * to a shared list on enabling and leave it on disabling or destruction, and SampleAll walks that
 * list once the frame's input is ready. A press becomes a drag only if the UI hit test does not
 * claim it; without a drag the keys steer.
 */
#include "engine/input/FloatingJoystick.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>

namespace pp {
namespace {

// Holds plain pointers and owns nothing, so a joystick must leave the list before it is gone.
std::vector<FloatingJoystick*>& EnabledList() {
    static std::vector<FloatingJoystick*> list;
    return list;
}

std::function<bool(glm::vec2)>& UiHitTest() {
    static std::function<bool(glm::vec2)> test;
    return test;
}

glm::vec2 ClampLength(glm::vec2 v, float max) {
    const float length = glm::length(v);
    // Shorter vectors pass through unchanged, so a zero vector is never divided by its length.
    return length > max ? v * (max / length) : v;
}

}  // namespace

void FloatingJoystick::RegisterFields(FieldList& f) {
    f.Add("radius", &FloatingJoystick::radius, "px")
        .Add("deadZone", &FloatingJoystick::deadZone)
        .Add("handleRange", &FloatingJoystick::handleRange);
}
PP_REGISTER_COMPONENT(FloatingJoystick);

FloatingJoystick::~FloatingJoystick() {
    // Destruction normally comes after OnDisable; this covers a joystick that
    // goes away without it.
    Unlist();
}

glm::vec2 FloatingJoystick::Knob() const {
    // Deflection has y up and the screen has y down, so y is flipped back.
    const glm::vec2 screen{state_.deflection.x, -state_.deflection.y};
    return state_.origin + screen * (radius * handleRange);
}

void FloatingJoystick::SetUiHitTest(std::function<bool(glm::vec2)> isOverUi) {
    UiHitTest() = std::move(isOverUi);
}

const std::vector<FloatingJoystick*>& FloatingJoystick::Enabled() {
    return EnabledList();
}

void FloatingJoystick::SampleAll() {
    auto& list = EnabledList();
    for (size_t i = 0; i < list.size(); ++i) list[i]->Sample();
}

void FloatingJoystick::OnEnable() {
    state_ = State{};
    auto& list = EnabledList();
    // Listed once even if enabled twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void FloatingJoystick::OnDisable() {
    Unlist();
    state_ = State{};
}

void FloatingJoystick::Unlist() {
    std::erase(EnabledList(), this);
}

void FloatingJoystick::Sample() {
    State& s = state_;
    if (Input::GetPointerDown()) {
        s.dragging = false;
        s.ignoringPress = false;
        // A press released within the same frame never becomes a drag.
        if (Input::GetPointer()) {
            const glm::vec2 at = Input::PointerDownPosition();
            const auto& overUi = UiHitTest();
            if (overUi && overUi(at)) {
                s.ignoringPress = true;
            } else {
                s.dragging = true;
                s.origin = at;
            }
        }
    }
    if (!Input::GetPointer()) {
        s.dragging = false;
        s.ignoringPress = false;
    }

    if (s.dragging) {
        // With radius 120, a finger 60 px right of the origin gives 0.5; the floor of 1 avoids
        // dividing by zero.
        const glm::vec2 offset = (Input::PointerPosition() - s.origin) / std::max(radius, 1.0f);
        s.deflection = ClampLength({offset.x, -offset.y}, 1.0f);
        // Only the direction is zeroed; the knob still follows the deflection.
        s.direction = glm::length(s.deflection) < deadZone ? glm::vec2(0.0f) : s.deflection;
    } else {
        s.deflection = glm::vec2(0.0f);
        // Diagonal keys (1, 1) become about (0.71, 0.71), no faster than straight ones.
        s.direction = ClampLength(Input::KeyAxes(), 1.0f);
    }
}

}  // namespace pp
