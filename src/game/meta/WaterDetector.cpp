#include "game/meta/WaterDetector.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void WaterDetector::OnTriggerEnter(Collider& /*other*/) {}
void WaterDetector::OnTriggerExit(Collider& /*other*/) {}
void WaterDetector::PlayWaterParticles() {}
void WaterDetector::RegisterFields(FieldList& /*f*/) {}

}  // namespace pp
