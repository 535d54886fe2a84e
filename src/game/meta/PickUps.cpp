/*
 * Switches a trash bag's collider on and off and removes the component after a delay.
 */
#include "game/meta/PickUps.h"

#include "engine/physics/MeshCollider.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"

namespace pp {

void PickUps::RegisterFields(FieldList& f) {
    f.Add("pickupType", &PickUps::pickupType)
        .Add("isPicked", &PickUps::isPicked)
        .Add("meshCollider", &PickUps::meshCollider);
}
PP_REGISTER_COMPONENT(PickUps);

void PickUps::ToggleCollider(bool enable) {
    if (!meshCollider) {
        Log::Info("meshCollider is empty");
        return;
    }
    meshCollider->SetEnabled(enable);
}

void PickUps::DestroyThisObject() {
    if (!HasObject()) return;
    // The component is passed, not its object, so this call leaves the bag's object in the scene.
    Object().GetScene().Destroy(this, 1.0f);
}

}  // namespace pp
