#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <vector>

namespace pp {

class FieldList;
class Transform;

// An arm of rigid segments from this object (the base) to `endPoint`. On
// every fixed step the end point moves toward `target` at most `speed` units
// a second, never farther from the base than the chain's reach; the joints
// are then laid out between base and end point (the segment objects turn so
// that their local +z points along the segment). With `endRadius` above 0 the
// end point is a sphere that slides along solid colliders without a dynamic
// body instead of passing through them.
class JointChain : public Behaviour {
  public:
    // Joint objects from the base outward, not including the end point.
    std::vector<Transform*> joints;
    Transform* endPoint = nullptr;
    Transform* target = nullptr;
    // 0: the sum of the segment lengths as laid out in the layout.
    float reach = 0.0f;
    float speed = 12.0f;  // units per second
    float endRadius = 0.0f;
    // Joints bend toward this side (in the base's local axes) when the chain is not straight.
    glm::vec3 bendHint{0.0f, 1.0f, 0.0f};

    static void RegisterFields(FieldList& f);

    float Reach() const;

    void OnStart() override;
    void OnFixedUpdate() override;

  private:
    std::vector<float> lengths_;
    std::vector<glm::vec3> points_;  // solver scratch
    float reach_ = 0.0f;
};

}  // namespace pp
