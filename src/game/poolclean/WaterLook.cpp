#include "game/poolclean/WaterLook.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "game/poolclean/LevelInfo.h"
#include "game/poolclean/PlayerController.h"

#include <algorithm>

namespace pp {

void WaterLook::RegisterFields(FieldList& f) {
    f.Add("dirtyColour", &WaterLook::dirtyColour).Add("cleanColour", &WaterLook::cleanColour);
}
PP_REGISTER_COMPONENT(WaterLook);

float WaterLook::Progress() const {
    const LevelInfo* level = LevelInfo::Instance;
    const PlayerController* player = PlayerController::Instance;
    // A level without items reads as dirty here, and the check also keeps the division from
    // meeting zero.
    if (!level || !player || level->numberOfItemsInLevel <= 0) return 0.0f;
    return std::clamp(
        static_cast<float>(player->numberOfItemsCollected) / static_cast<float>(level->numberOfItemsInLevel),
        0.0f, 1.0f);
}

void WaterLook::OnStart() {
    Apply();
}

void WaterLook::OnUpdate() {
    Apply();
}

void WaterLook::Apply() {
    auto* r = Object().GetComponent<MeshRenderer>();
    if (!r) return;
    const float p = Progress();
    // The murk clears as the gauge fills, reaching the clear blue at the share that declares the
    // pool clean; the glitter is the clean look's, so it comes only with that share.
    const float clear = std::clamp(p / kCleanShare, 0.0f, 1.0f);
    r->water = true;
    r->colour = glm::mix(dirtyColour, cleanColour, clear);
    r->sparkle = glm::smoothstep(kCleanShare - 0.03f, kCleanShare, p);
}

}  // namespace pp
