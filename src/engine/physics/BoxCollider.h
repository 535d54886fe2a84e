/*
 * A box-shaped collider whose size is multiplied by the object's scale, and whose signature
 * changes whenever that size does.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace pp {

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f};  // full extents

    static void RegisterFields(FieldList& f);
    std::unique_ptr<btCollisionShape> MakeShape() const override;

  private:
    std::unique_ptr<btCollisionShape> MakeScaledShape(const glm::vec3& scale) const override;
    glm::vec4 ShapeSignature() const override;
};

}  // namespace pp
