#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>

namespace pp {

enum CollisionFlags : uint8_t {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedBelow = 1u << 1,
    kCollidedAbove = 1u << 2,
};

// A capsule standing on its object's origin (bottom at `center.y - height/2`)
// that walks by Move: it slides along solid colliders that have no dynamic
// body, never ending inside one. It takes part in trigger reports like any
// collider, so zones see the character enter and leave.
class CharacterMover : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    // Kept between the capsule and what it touches, so it never starts a move in contact.
    float skinWidth = 0.02f;

    CharacterMover() { center = {0.0f, 1.0f, 0.0f}; }

    static void RegisterFields(FieldList& f);
    std::unique_ptr<btCollisionShape> MakeShape() const override;

    // Moves the object by `displacement` (world units, world axes) as far as
    // the static world lets it, sliding along what it hits. Returns what it
    // touched on the way.
    uint8_t Move(const glm::vec3& displacement);
    bool IsGrounded() const { return grounded_; }

  private:
    std::unique_ptr<btCollisionShape> MakeScaledShape(const glm::vec3& scale) const override;
    glm::vec4 ShapeSignature() const override;
    bool grounded_ = false;
};

}  // namespace pp
