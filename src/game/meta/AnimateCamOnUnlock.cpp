#include "game/meta/AnimateCamOnUnlock.h"

#include "engine/scene/Scene.h"

namespace pp {

// PLACEHOLDER: owner replaces
void AnimateCamOnUnlock::OnStart() {}
void AnimateCamOnUnlock::RegisterFields(FieldList& /*f*/) {}
Routine AnimateCamOnUnlock::CamAnimator() {
    co_return;
}

}  // namespace pp
