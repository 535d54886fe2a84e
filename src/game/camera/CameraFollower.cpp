#include "game/camera/CameraFollower.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void CameraFollower::OnCreate() {}
void CameraFollower::OnUpdate() {}
void CameraFollower::OnDestroy() {}
void CameraFollower::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
