#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldTraits.h"

#include <glm/glm.hpp>

#include <array>
#include <string_view>

namespace pp {

class FieldList;
class SceneObject;

// A guide hand that shows the gesture it asks for: a press (the hand dips
// and shrinks while a ring spreads from the fingertip) or a drag (the hand
// sweeps a figure of eight). Moves its RectTransform and scale around where
// the layout put it, in real time, so it keeps moving during camera tours.
class HandAnimation : public Behaviour {
  public:
    enum class Gesture { Press, Drag };

    Gesture gesture = Gesture::Press;
    // Seconds per press, or per figure of eight.
    float period = 1.1f;
    // Canvas units: the drag's half width and half height.
    glm::vec2 travel{170.0f, 70.0f};
    // The ring spread by a press (optional); scaled and faded through its Image.
    SceneObject* ripple = nullptr;
    // The button it points at (optional): while that is hidden the hand is not drawn, so it
    // never points at nothing.
    SceneObject* pointsAt = nullptr;

    static void RegisterFields(FieldList& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    // The pose at `t` seconds into the gesture: offset from the layout's place
    // (canvas units) and scale. Pure, for tests.
    struct Pose {
        glm::vec2 offset{0.0f};
        float scale = 1.0f;
        float ripple = 0.0f;  // 0..1 of the ring's spread, 0 when it is not showing
    };
    Pose PoseAt(float t) const;

  private:
    void Apply(const Pose& pose);
    void SetDrawn(bool drawn);

    bool hasHome_ = false;
    glm::vec2 home_{0.0f};
    glm::vec3 homeScale_{1.0f};
    float time_ = 0.0f;
    float alpha_ = -1.0f;  // the hand image's own alpha, while hidden
};

template <>
struct EnumNames<HandAnimation::Gesture> {
    static constexpr std::array<std::string_view, 2> names{"press", "drag"};
};

}  // namespace pp
