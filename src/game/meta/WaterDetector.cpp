/*
 * Reacts to trigger contacts with objects tagged "Water" while the game is on. Entering sets the
 * underwater flag, plays the sound and spawns a splash; leaving only clears the flag.
 */
#include "game/meta/WaterDetector.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"

namespace pp {

void WaterDetector::RegisterFields(FieldList& f) {
    f.Add("waterParticle", &WaterDetector::waterParticle)
        .Add("waterParticlePosTransform", &WaterDetector::waterParticlePosTransform)
        .Add("splashLifetime", &WaterDetector::splashLifetime, "s");
}
PP_REGISTER_COMPONENT(WaterDetector);

namespace {

// Counts as off while no GameManager exists, so early contacts are ignored.
bool GameOn() {
    return GameManager::instance && GameManager::instance->isGameOn;
}

}  // namespace

void WaterDetector::OnTriggerEnter(Collider& other) {
    if (!other.Object().CompareTag("Water") || !GameOn()) return;
    isMagnetUnderWater = true;
    GameAudio::Play("splash");
    PlayWaterParticles();
}

void WaterDetector::OnTriggerExit(Collider& other) {
    if (!other.Object().CompareTag("Water") || !GameOn()) return;
    isMagnetUnderWater = false;
}

// Spawns an independent copy at a fixed world position with no rotation, so the splash stays where
// the water was hit while the detector moves on.
void WaterDetector::PlayWaterParticles() {
    if (!waterParticle) return;
    const Transform& at = waterParticlePosTransform ? *waterParticlePosTransform : Object().GetTransform();
    Scene& scene = Object().GetScene();
    SceneObject* splash = scene.Instantiate(*waterParticle, at.Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The copy is removed by a delayed destroy, so several splashes can overlap.
    if (splash && splashLifetime > 0.0f) scene.Destroy(splash, splashLifetime);
}

}  // namespace pp
