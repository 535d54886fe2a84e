#pragma once

#include "engine/physics/Collider.h"

namespace pp {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;  // before the object's scale (its largest axis)

    static void RegisterFields(FieldList& f);
    std::unique_ptr<btCollisionShape> MakeShape() const override;

  private:
    std::unique_ptr<btCollisionShape> MakeScaledShape(const glm::vec3& scale) const override;
    glm::vec4 ShapeSignature() const override;
};

}  // namespace pp
