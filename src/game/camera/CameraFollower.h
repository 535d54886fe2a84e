#pragma once

#include "engine/scene/Behaviour.h"

#include <memory>

namespace pp {

class FieldList;
class Transform;

// The meta camera rig: each frame it closes a fixed share of the way to its
// target plus a world-space offset; its rotation is the scene's.
class CameraFollower : public Behaviour {
  public:
    static inline CameraFollower* instance = nullptr;

    Transform* target = nullptr;
    // Follow rate, per second.
    float smoothFloat = 0.75f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float zOffset = 0.0f;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

    static void RegisterFields(FieldList& f);

  private:
    // The target, or nullptr when there is none or it has been destroyed.
    const Transform* LiveTarget();

    const Transform* watchedTarget = nullptr;
    std::weak_ptr<bool> watchedLife;
};

}  // namespace pp
