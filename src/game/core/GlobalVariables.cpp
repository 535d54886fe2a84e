/*
 * Lets the first instance claim the static pointer and survive scene loads, while a later copy
 * destroys its own object.
 */
#include "game/core/GlobalVariables.h"

#include "engine/scene/Scene.h"

namespace pp {

void GlobalVariables::RegisterFields(FieldList& f) {
    f.Add("isContinue", &GlobalVariables::isContinue).Add("oldLevel", &GlobalVariables::oldLevel);
}
PP_REGISTER_COMPONENT(GlobalVariables);

void GlobalVariables::OnCreate() {
    if (instance && instance != this) {
        Object().GetScene().Destroy(&Object());
        return;
    }
    instance = this;
    Object().GetScene().KeepAcrossLoads(&Object());
}

void GlobalVariables::OnDestroy() {
    // A copy that goes away must not clear the survivor's pointer.
    if (instance == this) instance = nullptr;
}

}  // namespace pp
