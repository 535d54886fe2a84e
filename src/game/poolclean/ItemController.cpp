/*
 * Takes a dirt item from the pool floor to its removal, by one of two exits. ToggleIsAttracted
 * starts a routine that pulls the item each physics step; touching the magnet then leads to
 * SuckItem, which shrinks it into the head and reports it. A kill trigger removes it without any
 * reward. isAttracted both keeps the routine running and gates the collision. MoveItemToMagnet
 * skips the pull and tweens the item to a target before the same SuckItem.
 */
#include "game/poolclean/ItemController.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/core/PlayEvents.h"
#include "game/poolclean/LevelInfo.h"
#include "game/poolclean/MagnetCollider.h"
#include "game/poolclean/MagnetController.h"
#include "game/poolclean/PlayerController.h"
#include "game/poolclean/RobotController.h"

#include <cmath>

namespace pp {

void ItemController::RegisterFields(FieldList& f) {
    f.Add("id", &ItemController::id)
        .Add("value", &ItemController::value)
        .Add("thisCapsuleCollider", &ItemController::thisCapsuleCollider)
        .Add("thisMeshCollider", &ItemController::thisMeshCollider)
        .Add("isAttracted", &ItemController::isAttracted)
        .Add("isRVItem", &ItemController::isRVItem);
}
PP_REGISTER_COMPONENT(ItemController);

void ItemController::OnStart() {
    thisRB = Object().GetComponent<Rigidbody>();
}

// Looks the body up on first use, so an item can be attracted before OnStart has run. The result
// may be null, and callers check for that.
Rigidbody* ItemController::Body() {
    if (!thisRB) thisRB = Object().GetComponent<Rigidbody>();
    return thisRB;
}

void ItemController::OnCollisionEnter(const Collision& collision) {
    if (!isAttracted || !collision.gameObject || !collision.gameObject->CompareTag("MagnetCollider")) return;
    // SuckItem does not ask CanSuck itself, so an item sent by MoveItemToMagnet is taken whatever
    // its id.
    if (MagnetController::Instance && MagnetController::Instance->CanSuck(id)) SuckItem();
}

void ItemController::OnTriggerEnter(Collider& other) {
    // An item already being sucked in is left to its scale tween, which destroys it when it ends.
    if (killed || sucked || !other.Object().CompareTag("KILLItem")) return;
    killed = true;
    if (LevelInfo::Instance) LevelInfo::Instance->RemoveSpecificItemFromList(&Object());
    // Out of the physics world now (the magnet sees it leave), gone at the end of the frame.
    Object().SetActive(false);
    Object().GetScene().Destroy(&Object());
}

// Switching off does not stop the routine; its loop finds isAttracted false after the current wait
// and ends. Gravity comes back, but the body stays non-kinematic.
void ItemController::ToggleIsAttracted(bool b, Transform* _targetTransform) {
    Rigidbody* rb = Body();
    isAttracted = b;
    if (b) {
        if (rb) {
            rb->SetUseGravity(false);
            rb->SetKinematic(false);
        }
        // A sequence left from an earlier attraction would otherwise keep
        // pulling too, doubling the force.
        StopRoutines("StartAttractCoroutine");
        // The routine outlives this call and the target may be destroyed while it waits, so it
        // holds a life token to test before it touches the raw pointer.
        std::weak_ptr<bool> alive;
        if (_targetTransform) alive = _targetTransform->Object().LifeToken();
        StartRoutine("StartAttractCoroutine", StartAttractCoroutine(_targetTransform, alive));
    } else if (rb) {
        rb->SetUseGravity(true);
    }
}

Routine ItemController::StartAttractCoroutine(Transform* target, std::weak_ptr<bool> targetAlive) {
    while (isAttracted) {
        PlayerController* player = PlayerController::Instance;
        Rigidbody* rb = Body();
        if (target && !targetAlive.expired() && player && player->currentMagnetController && rb) {
            const glm::vec3 d = target->Position() - GetTransform().Position();
            const float len = glm::length(d);
            // Dividing by the length makes the pull equally strong at any distance: an offset of
            // (3, 0, 4) has length 5 and gives the direction (0.6, 0, 0.8). At almost zero length
            // there is no direction, and the division is skipped.
            if (len > 1e-5f) rb->AddForce(d / len * player->currentMagnetController->attractionForce);
        }
        co_await Wait::FixedStep();
    }
}

void ItemController::SuckItem() {
    // A collision and the end of MoveItemToMagnet's tween can both get here; the flag keeps the
    // item from being paid for twice.
    if (sucked) return;
    sucked = true;
    isAttracted = false;
    StopRoutines("StartAttractCoroutine");
    if (thisCapsuleCollider) thisCapsuleCollider->SetEnabled(false);
    if (thisMeshCollider) thisMeshCollider->SetEnabled(false);
    if (MagnetCollider::Instance) MagnetCollider::Instance->AddRemoveItemToItemList(&Object(), false);
    if (Rigidbody* rb = Body()) rb->SetKinematic(true);

    Transform& t = GetTransform();
    if (MagnetController::Instance) t.SetParent(&MagnetController::Instance->GetTransform(), true);
    // Local zero is the magnet's own origin once the item is its child, so the item follows a
    // moving head. The scale tween lasts longer, 0.15 s against 0.1 s, so the item has arrived
    // before it is destroyed.
    Tweens::LocalMove(t, glm::vec3(0.0f), 0.1f).SetEase(Ease::InSine);
    SceneObject* self = &Object();
    Tweens::Scale(t, glm::vec3(0.0f), 0.15f).SetEase(Ease::Linear).OnComplete([self] {
        if (LevelInfo::Instance)
            LevelInfo::Instance->DestroyItemNow(self);
        else
            self->GetScene().Destroy(self);
    });

    GameAudio::Play(isRVItem ? "rv_pickup" : "item_suck");
    if (MagnetController::Instance) MagnetController::Instance->PlaySuckEffects();
    // A rewarded item adds neither money nor a collectable; it announces itself and switches off
    // normal movement instead.
    if (isRVItem) {
        PlayEvents::Current().RewardedItemPicked.Emit();
        if (PlayerController::Instance) PlayerController::Instance->allowNormalPlayMovement = false;
    } else {
        if (PlayerController::Instance) PlayerController::Instance->AddToCollectables();
        PlayEvents::Current().DirtSucked.Emit(value);
    }
    if (RobotController::Instance) RobotController::Instance->StartRobotAnimation();
    if (GameManager::instance) GameManager::instance->VibrateMedium();
}

void ItemController::MoveItemToMagnet(Transform* target) {
    if (!target) return;
    // The target's position is read once, so the tween does not follow a target that moves during
    // the half second.
    Tweens::Move(GetTransform(), target->Position(), 0.5f).SetEase(Ease::OutSine).OnComplete([this] {
        SuckItem();
    });
}

}  // namespace pp
