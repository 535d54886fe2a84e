/*
 * Collects one money item: it leaves its pile and shrinks while a coin icon pops up at the same
 * screen point, flies to the coin label and pays on landing. The steps are chained through tween
 * callbacks, and both the icon's flight and the path without an icon end in the same credit
 * function. The item itself stays in the scene, hidden, until that function destroys it.
 */
#include "game/meta/MoneyCollectorItem.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/PlayEvents.h"
#include "game/core/SaveManager.h"

#include <memory>

namespace pp {

namespace {
constexpr float kIconPopSeconds = 0.15f;
constexpr float kIconFlightDelay = 0.025f;
constexpr float kIconFlightSeconds = 0.2f;
}  // namespace

void MoneyCollectorItem::RegisterFields(FieldList& f) {
    f.Add("moneyParentName", &MoneyCollectorItem::moneyParentName)
        .Add("moneyItemValue", &MoneyCollectorItem::moneyItemValue)
        .Add("isCounted", &MoneyCollectorItem::isCounted)
        .Add("meshCollider", &MoneyCollectorItem::meshCollider);
}
PP_REGISTER_COMPONENT(MoneyCollectorItem);

void MoneyCollectorItem::ToggleCollider(bool enable) {
    if (meshCollider) meshCollider->SetEnabled(enable);
}

// A second call returns at once, so an item can't be paid twice; pileName is the key under which
// the stored count is lowered.
void MoneyCollectorItem::ActivateObject(const std::string& pileName) {
    if (isCounted) return;
    isCounted = true;
    GameAudio::Play("money_collect");

    Transform& t = GetTransform();
    // Taken before the item is detached and shrunk; without a main camera the icon starts at
    // screen point (0, 0).
    glm::vec2 screen{0.0f};
    if (const Camera* cam = Camera::Main()) {
        const glm::vec3 p = cam->WorldToScreenPoint(t.Position(), Canvas::ScreenSize());
        screen = {p.x, p.y};
    }
    // Tweens still running on this transform would compete with the shrink started below.
    Tweens::Kill(t, false);
    // Off the pile at once, so that its next last child is the next item to collect.
    t.SetParent(nullptr, true);

    // The credit needs nothing of this item but these values, so a pile torn
    // down meanwhile still pays what was collected.
    const int value = moneyItemValue;
    const bool lowerStore = countedInStore;
    const std::string name = pileName;
    // The raw pointer is used only while the life token holds, since the item may be destroyed
    // before the callbacks run.
    SceneObject* item = &Object();
    const std::weak_ptr<bool> itemAlive = item->LifeToken();
    auto credit = [value, lowerStore, name, item, itemAlive](SceneObject* icon) {
        // Coins and stored count come before the scene check, so the payment goes through even
        // when no scene is current; only the clean-up is skipped then.
        if (GameManager::instance)
            GameManager::instance->AddMoneyInGame(value);
        else
            GamePreferences::AddGameCoins(value);
        if (lowerStore) SaveManager::SubMoneyFromMoneyCollector(name);
        Scene* scene = Scene::Current();
        if (!scene) return;
        if (icon) scene->Destroy(icon);
        if (!itemAlive.expired()) scene->Destroy(item);
    };

    Tweens::Scale(t, glm::vec3(0.0f), kIconPopSeconds).SetEase(Ease::Linear).OnComplete([item, itemAlive] {
        if (itemAlive.expired()) return;
        if (auto* mesh = item->GetComponent<MeshRenderer>()) mesh->visible = false;
    });

    Scene& scene = Object().GetScene();
    SceneObject* prototype = scene.LoadTemplate("moneyUI");
    if (!prototype) {
        Log::Warning("moneyUI template is missing: the money item is credited without its icon");
        // Waits as long as the icon would take, 0.15 + 0.025 + 0.2 = 0.375 seconds, so the coins
        // arrive at the same moment either way.
        Invoke("CreditWithoutIcon", kIconPopSeconds + kIconFlightDelay + kIconFlightSeconds,
               [credit] { credit(nullptr); });
        return;
    }

    // Filled in by whoever answers the event; if nobody does, both stay null and the icon is
    // created without a parent and not moved under a label.
    SceneObject* panel = nullptr;
    SceneObject* label = nullptr;
    PlayEvents::Current().CoinLabelAsked.Emit(panel, label);
    SceneObject* icon = scene.Instantiate(*prototype, panel);
    auto* rect = icon->GetComponent<RectTransform>();
    if (rect) rect->SetScreenPosition(screen);
    if (label) {
        icon->GetTransform().SetParent(&label->GetTransform(), true);
        // UI elements are placed by their rect, so keep the screen point under the new parent.
        if (rect) rect->SetScreenPosition(screen);
    }
    Transform& it = icon->GetTransform();
    it.SetLocalScale(glm::vec3(0.0f));

    // The flight is created only when the pop has finished, so its starting position is read at
    // that point.
    Tweens::Scale(it, glm::vec3(1.0f), kIconPopSeconds)
        .SetEase(Ease::OutBack)
        .OnComplete([icon, rect, credit] {
            TweenHandle flight;
            if (rect) {
                // The label's origin for a UI element is its anchors: an anchored position of zero.
                const glm::vec2 from = rect->anchoredPosition;
                // Scales the starting offset down to zero: from (200, -80), k = 0.25 gives (150,
                // -60) and k = 1 gives (0, 0).
                flight = Tweens::Float(
                    0.0f, 1.0f, kIconFlightSeconds,
                    [rect, from](float k) { rect->anchoredPosition = from * (1.0f - k); }, icon);
            } else {
                flight = Tweens::LocalMove(icon->GetTransform(), glm::vec3(0.0f), kIconFlightSeconds);
            }
            flight.SetDelay(kIconFlightDelay).OnComplete([icon, credit] { credit(icon); });
        });
}

}  // namespace pp
