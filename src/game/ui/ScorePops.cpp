#include "game/ui/ScorePops.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/camera/ScoreController.h"

#include <algorithm>
#include <string>

namespace pp {

void ScorePops::RegisterFields(FieldList& f) {
    f.Add("growth", &ScorePops::growth).Add("maxScale", &ScorePops::maxScale);
}
PP_REGISTER_COMPONENT(ScorePops);

void ScorePops::OnCreate() {
    Instance = this;
}

void ScorePops::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

SceneObject* ScorePops::Live() const {
    if (!popup_ || life_.expired()) return nullptr;
    return popup_->IsLive() ? popup_ : nullptr;
}

int ScorePops::Total() const {
    return Live() ? total_ : 0;
}

void ScorePops::Track(SceneObject& popup, int value) {
    popup_ = &popup;
    life_ = popup.LifeToken();
    total_ = value;
    merged_ = 0;
}

bool ScorePops::Merge(int value) {
    SceneObject* popup = Live();
    if (!popup) return false;
    // Coins per catch are small; the sum stays far from the int limit within one label's life.
    total_ += value;
    ++merged_;
    Transform& t = popup->GetTransform();
    if (t.ChildCount() > 0)
        if (auto* label = t.GetChild(0)->Object().GetComponent<Text>())
            label->text = "+$" + std::to_string(total_);
    if (auto* score = popup->GetComponent<ScoreController>()) score->Prolong();
    const float s = std::min(maxScale, 1.0f + growth * static_cast<float>(merged_));
    Tweens::Kill(t, false);
    Tweens::Scale(t, glm::vec3(s, s, 1.0f), 0.12f).SetEase(Ease::OutBack);
    return true;
}

}  // namespace pp
