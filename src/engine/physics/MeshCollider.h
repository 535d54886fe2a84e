#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace pp {

// The convex hull of `points`, or, when none are given, of the mesh that the
// object's MeshRenderer draws.
class MeshCollider : public Collider {
  public:
    std::vector<glm::vec3> points;

    static void RegisterFields(FieldList& f);
    std::unique_ptr<btCollisionShape> MakeShape() const override;

  private:
    glm::vec4 ShapeSignature() const override;
};

}  // namespace pp
