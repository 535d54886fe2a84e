/*
 * Makes the shredder's body pulse and turns each DropMoney call into one request to its money
 * collector. The saved pile is rebuilt at the start only when its stored amount is above 0.
 */
#include "game/meta/ShredderController.h"

#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"
#include "game/core/EconomyController.h"
#include "game/core/SaveManager.h"
#include "game/meta/MoneyCollector.h"

namespace pp {

void ShredderController::RegisterFields(FieldList& f) {
    f.Add("targetTransform", &ShredderController::targetTransform)
        .Add("_moneyCollector", &ShredderController::_moneyCollector)
        .Add("shapeTransform", &ShredderController::shapeTransform);
}
PP_REGISTER_COMPONENT(ShredderController);

void ShredderController::OnStart() {
    if (shapeTransform) {
        // The target is relative to the scale set in the layout: a scale of 2 swings between 2 and
        // 2.07, taking 0.3 seconds each way.
        Tweens::Scale(*shapeTransform, shapeTransform->LocalScale() * 1.035f, 0.3f)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
    if (_moneyCollector && SaveManager::GetMoneyFromMoneyCollector(_moneyCollector->moneyParentName) > 0)
        _moneyCollector->CreateMoneyAtStart();
}

void ShredderController::DropMoney() {
    if (!_moneyCollector) {
        Log::Warning("ShredderController " + Object().Path() + ": no _moneyCollector");
        return;
    }
    // The amount falls back to 0 without an economy controller, and the starting point to the
    // shredder's own position without a mouth.
    const int count = EconomyController::instance ? EconomyController::instance->moneyFromTrashValue : 0;
    const glm::vec3 from = targetTransform ? targetTransform->Position() : GetTransform().Position();
    _moneyCollector->CreateMoneyItem(from, count);
}

}  // namespace pp
