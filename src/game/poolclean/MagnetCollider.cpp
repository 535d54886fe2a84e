/*
 * Turns the pointer state into suction. OnUpdate sets canSuckItem, and the trigger reports, which
 * come every physics step, act on it: they attract items while it is on and release the whole list
 * once it is off. itemControllerList holds what is being attracted, so that MagnetOff can let go
 * without searching the scene.
 */
#include "game/poolclean/MagnetCollider.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/poolclean/ItemController.h"

#include <algorithm>

namespace pp {

void MagnetCollider::RegisterFields(FieldList& f) {
    f.Add("canSuckItem", &MagnetCollider::canSuckItem)
        .Add("itemControllerList", &MagnetCollider::itemControllerList)
        .Add("windLinesPS", &MagnetCollider::windLinesPS);
}
PP_REGISTER_COMPONENT(MagnetCollider);

namespace {
bool GameOn() {
    return GameManager::instance && GameManager::instance->isGameOn;
}
}  // namespace

void MagnetCollider::OnCreate() {
    Instance = this;
    isMouseDown = false;
}

void MagnetCollider::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MagnetCollider::OnUpdate() {
    if (!GameOn()) return;
    // The isMouseDown test lets a held press start suction and the wind lines once.
    if (Input::GetPointerDown() && !isMouseDown) {
        isMouseDown = true;
        canSuckItem = true;
        ToggleWindLinesPS(true);
    }
    if (Input::GetPointerUp()) {
        isMouseDown = false;
        canSuckItem = false;
        ToggleWindLinesPS(false);
    }
}

void MagnetCollider::OnTriggerStay(Collider& other) {
    if (!GameOn()) return;
    if (!canSuckItem) {
        MagnetOff();
        return;
    }
    SceneObject& o = other.Object();
    if (!o.CompareTag("Item")) return;
    auto* item = o.GetComponent<ItemController>();
    // Contacts are reported every step, so an item already attracted is skipped and gets the
    // head's transform once per attraction.
    if (!item || item->isAttracted) return;
    item->ToggleIsAttracted(true, &GetTransform());
    AddRemoveItemToItemList(&o, true);
    item->isAttracted = true;
}

void MagnetCollider::OnTriggerExit(Collider& other) {
    SceneObject& o = other.Object();
    if (!o.CompareTag("Item")) return;
    if (auto* item = o.GetComponent<ItemController>()) item->ToggleIsAttracted(false);
    AddRemoveItemToItemList(&o, false);
}

// Runs on every contact while suction is off, so an empty list returns at once.
void MagnetCollider::MagnetOff() {
    if (itemControllerList.empty()) return;
    // Releasing can end contacts and so report exits that edit the list.
    std::vector<SceneObject*> items;
    // The loop walks a private copy; erasing from the member list meanwhile cannot invalidate its
    // iterators.
    items.swap(itemControllerList);
    for (SceneObject* o : items)
        if (auto* item = o->GetComponent<ItemController>()) item->ToggleIsAttracted(false);
    ToggleWindLinesPS(false);
}

void MagnetCollider::AddRemoveItemToItemList(SceneObject* _gameobject, bool isAdd) {
    auto it = std::find(itemControllerList.begin(), itemControllerList.end(), _gameobject);
    if (isAdd) {
        // An item is listed once at most, so one erase removes it completely.
        if (it == itemControllerList.end()) itemControllerList.push_back(_gameobject);
    } else if (it != itemControllerList.end()) {
        itemControllerList.erase(it);
    }
}

void MagnetCollider::ToggleWindLinesPS(bool enable) {
    if (!windLinesPS) return;
    windLinesPS->Stop();
    if (enable) windLinesPS->Play();
}

}  // namespace pp
