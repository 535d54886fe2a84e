/*
 * Switches a customer between two outfits by activating one list and deactivating the other. Empty
 * entries are skipped, and an object in both lists ends up with the normal clothes' state.
 */
#include "game/meta/SkinClothController.h"

#include "engine/scene/Scene.h"

namespace pp {

void SkinClothController::RegisterFields(FieldList& f) {
    f.Add("swimClothList", &SkinClothController::swimClothList)
        .Add("normalClothList", &SkinClothController::normalClothList);
}
PP_REGISTER_COMPONENT(SkinClothController);

void SkinClothController::ToggleSwimCloth(bool enable) {
    for (SceneObject* o : swimClothList)
        if (o) o->SetActive(enable);
    for (SceneObject* o : normalClothList)
        if (o) o->SetActive(!enable);
}

}  // namespace pp
