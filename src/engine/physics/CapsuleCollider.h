#pragma once

#include "engine/physics/Collider.h"

namespace pp {

// A capsule along one local axis: 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;

    static void RegisterFields(FieldList& f);
    std::unique_ptr<btCollisionShape> MakeShape() const override;

  private:
    std::unique_ptr<btCollisionShape> MakeScaledShape(const glm::vec3& scale) const override;
    glm::vec4 ShapeSignature() const override;
};

}  // namespace pp
