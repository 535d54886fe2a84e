/*
 * Runs the player's character in the park: walking by joystick, the spot where carried bags stack,
 * and the references to the zones it stands in. OnStart either sets the character up for the park
 * or, on a first run, blocks its input and sends the game into pool 0. InitializeCharacterControl
 * derives the walking axes from the camera rig, and OnUpdate and OnLateUpdate then use them every
 * frame. OnUpdate starts by dropping references to destroyed objects, so later steps do not follow
 * them. The tutorial's arrows and the HUD's joystick are reached through PlayEvents, where
 * listeners answer by filling in an argument.
 */
#include "game/meta/CharacterControl.h"
#include "engine/math/Saturating.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/physics/CharacterMover.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraController.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/Park.h"
#include "game/core/PlayEvents.h"
#include "game/meta/LockedItem.h"
#include "game/meta/MoneyCollector.h"
#include "game/meta/MoneyCollectorItem.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/ShredderController.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

namespace pp {

void CharacterControl::RegisterFields(FieldList& f) {
    f.Add("flotingJoystick", &CharacterControl::flotingJoystick)
        .Add("_controller", &CharacterControl::_controller)
        .Add("_characterAnimator", &CharacterControl::_characterAnimator)
        .Add("camTransform", &CharacterControl::camTransform)
        .Add("mainCamTransform", &CharacterControl::mainCamTransform)
        .Add("startPosTransform", &CharacterControl::startPosTransform)
        .Add("footstepParticle", &CharacterControl::footstepParticle)
        .Add("movementSpeed", &CharacterControl::movementSpeed)
        .Add("defaultMovementSpeed", &CharacterControl::defaultMovementSpeed)
        .Add("acceleration", &CharacterControl::acceleration)
        .Add("playerVelocity", &CharacterControl::playerVelocity, "units/s")
        .Add("maxPickUp", &CharacterControl::maxPickUp)
        .Add("defaultPlayerCap", &CharacterControl::defaultPlayerCap)
        .Add("maxMovementSpeed", &CharacterControl::maxMovementSpeed)
        .Add("maxPlayerCap", &CharacterControl::maxPlayerCap)
        .Add("maxTrashHolderCap", &CharacterControl::maxTrashHolderCap)
        .Add("disableInput", &CharacterControl::disableInput)
        .Add("_currentVaccumID", &CharacterControl::_currentVaccumID)
        .Add("_currentPumpMachineController", &CharacterControl::_currentPumpMachineController)
        .Add("gatherPoint", &CharacterControl::gatherPoint)
        .Add("distanceBetweenObjectsUpward", &CharacterControl::distanceBetweenObjectsUpward)
        .Add("stackBehind", &CharacterControl::stackBehind, "m")
        .Add("moneyCollectorItem", &CharacterControl::moneyCollectorItem)
        .Add("moneyForAnimPrefab", &CharacterControl::moneyForAnimPrefab)
        .Add("shredderParticleSystem", &CharacterControl::shredderParticleSystem)
        .Add("canColliderWithTrashHolder", &CharacterControl::canColliderWithTrashHolder)
        .Add("canColliderWithShredder", &CharacterControl::canColliderWithShredder)
        .Add("canColliderWithMoneyCollector", &CharacterControl::canColliderWithMoneyCollector)
        .Add("canCollideWithLockedItem", &CharacterControl::canCollideWithLockedItem)
        .Add("canColliderWithVaccum", &CharacterControl::canColliderWithVaccum)
        .Add("canColliderWithUpgrades", &CharacterControl::canColliderWithUpgrades);
}
PP_REGISTER_COMPONENT(CharacterControl);

// The subscription is made on the first call only and outlives this object. Its callback therefore
// asks Instance at the time of the event instead of capturing `this`, and does nothing while there
// is no character.
void CharacterControl::OnCreate() {
    Instance = this;
    // Once for every character there will be: the tutorial's end opens the stations.
    static const int finished [[maybe_unused]] = Park::Current().TutorialFinished.Subscribe([] {
        if (Instance) Instance->CheckTutorialColliders();
    });
}

void CharacterControl::OnDestroy() {
    // Only the published character withdraws itself; a successor that already took the pointer
    // keeps it.
    if (Instance == this) Instance = nullptr;
}

void CharacterControl::OnStart() {
    // Before the switch, so that a first run's switch leaves the pool it
    // opens as the current one (the robot and its events are pool 0's).
    GuideArrow("all", false);
    _currentVaccumID = -1;

    GameManager* gm = GameManager::instance;
    if (TutorialIsDone()) {
        if (gm && gm->normalCamController) gm->normalCamController->SetEnabled(false);
        InitializeCharacterControl();
        CheckTutorialColliders();
        _currentPumpMachineController = nullptr;
        if (mainCamTransform && camTransform) {
            mainCamTransform->SetParent(camTransform, false);
            mainCamTransform->SetLocalPosition(glm::vec3(0.0f));
            mainCamTransform->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    } else {
        // With the input off, OnUpdate stops right after ForgetDestroyed, so the character stands
        // still while the first pool is cleaned.
        disableInput = true;
        if (gm) gm->ToggleGamePlays(false, 0);
        PlayEvents& events = PlayEvents::Current();
        events.FirstRunStarted.Emit();
        // The local starts with the field's present value and a listener may replace it. If nobody
        // answers, the field gets its own value back.
        PumpMachineController* tutorialPump = _currentPumpMachineController;
        events.TutorialPumpAsked.Emit(tutorialPump);
        _currentPumpMachineController = tutorialPump;
    }
}

void CharacterControl::OnUpdate() {
    // Ahead of the input check, so that references to destroyed objects are dropped also while the
    // input is off.
    ForgetDestroyed();
    if (disableInput) return;

    const glm::vec2 d = flotingJoystick ? flotingJoystick->Direction() : glm::vec2(0.0f);
    // The squared length of the stick's push. The threshold of 0.1 below is thus a push of about
    // 0.32, and a push of 0.5 gives 0.25.
    _inputMagnitude = d.x * d.x + d.y * d.y;
    const float dt = Time::deltaTime;
    if (_characterAnimator)
        _characterAnimator->SetFloat("InputMagnitude", _inputMagnitude * acceleration, 0.1f, dt);

    // `playerVelocity` is units per second and applies in both branches, so it moves the character
    // even with the stick at rest.
    glm::vec3 displacement = playerVelocity * dt;
    if (_inputMagnitude > 0.1f) {
        // Not normalised: half a push gives half the walking speed.
        _desiredMoveDirection = forwardMovement * d.y + rightMovement * d.x;
        Transform& t = GetTransform();
        // A direction of almost no length gives LookAt nothing to face, so the character keeps its
        // rotation.
        if (glm::dot(_desiredMoveDirection, _desiredMoveDirection) > 1e-12f)
            t.LookAt(t.Position() + _desiredMoveDirection, glm::vec3(0.0f, 1.0f, 0.0f));
        displacement = (_desiredMoveDirection * movementSpeed * acceleration + playerVelocity) * dt;
        canDoAction = false;
        if (footstepParticle && !footstepParticle->IsPlaying()) footstepParticle->Play();
    } else {
        canDoAction = true;
        if (footstepParticle && footstepParticle->IsPlaying()) footstepParticle->Stop();
    }
    if (_controller)
        _controller->Move(displacement);
    else
        GetTransform().SetPosition(GetTransform().Position() + displacement);

    // Judged by what hangs under the gather point at this moment, not by the counter of bags in
    // hand.
    if (_characterAnimator) _characterAnimator->SetBool("Holding", StackCount() > 0);
}

void CharacterControl::OnLateUpdate() {
    // Leaves the gather point alone unless it is a direct child of the character and a distance is
    // set.
    if (!gatherPoint || stackBehind <= 0.0f || gatherPoint->Parent() != &GetTransform()) return;
    // A negative value means not measured yet. The height has to be read before the first
    // SetPosition below, which replaces the local position it comes from.
    if (gatherHeight_ < 0.0f) gatherHeight_ = gatherPoint->LocalPosition().y;
    glm::vec3 away = forwardMovement;
    away.y = 0.0f;
    // Without a horizontal forward, normalising would divide by zero.
    if (glm::dot(away, away) < 1e-8f) return;
    away = glm::normalize(away);
    const glm::vec3 feet = GetTransform().Position();
    // The offset follows the camera's forward, not the way the character faces, so the stack stays
    // on the side away from the camera while the character turns. With the feet at the origin,
    // forward (0, 0, 1), a distance of 0.5 and a height of 1, the point is (0, 1, 0.5).
    const glm::vec3 at = feet + away * stackBehind + glm::vec3(0.0f, gatherHeight_, 0.0f);
    gatherPoint->SetPosition(at);
    // Its back (-z) to the camera.
    gatherPoint->LookAt(at + away, glm::vec3(0.0f, 1.0f, 0.0f));
}

// --- set-up ---

void CharacterControl::InitializeCharacterControl() {
    if (firstTime) ToggleUpdateCharacterCor(true);
    RefreshPlayerCapacity();
    RefreshPlayerSpeed();

    glm::vec3 forward(0.0f, 0.0f, 1.0f);
    if (camTransform) {
        // The height is removed so that pushing the stick up walks along the ground however
        // steeply the rig looks down. For a rig with forward (0, -1, 0) and up (0, 0, 1), the up
        // is used and gives (0, 0, 1).
        forward = camTransform->Forward();
        forward.y = 0.0f;
        // A rig looking straight down has no horizontal forward: its up is
        // what the screen shows as up.
        if (glm::dot(forward, forward) < 1e-8f) {
            forward = camTransform->Up();
            forward.y = 0.0f;
        }
        // The last resort is the world's forward, so the normalising below has a length to divide
        // by.
        if (glm::dot(forward, forward) < 1e-8f) forward = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    forwardMovement = glm::normalize(forward);
    // A quarter turn about the vertical: forward (0, 0, 1) gives right (1, 0, 0).
    rightMovement = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * forwardMovement;

    numberOfPickUpsInHand = 0;
    if (firstTime && startPosTransform) startPosTransform->SetPosition(GetTransform().Position());
    canCollide = true;
}

// The stored levels are read within the levels the upgrades sell: a damaged or edited save
// neither sends the character backwards nor across the park in one frame.
void CharacterControl::RefreshPlayerSpeed() {
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined. Each level adds 0.25, so level 8, if the limit allows it, adds 2.0 to the
    // default speed.
    const int level = std::clamp(GamePreferences::GetPlayerSpeedLevel(), 0, std::max(0, maxMovementSpeed));
    movementSpeed = defaultMovementSpeed + static_cast<float>(level) * 0.25f;
}

void CharacterControl::RefreshPlayerCapacity() {
    const int level = std::clamp(GamePreferences::GetPlayerCapacityLevel(), 0, std::max(0, maxPlayerCap));
    maxPickUp = SaturatingAdd(level, defaultPlayerCap);
}

// Runs at the start and again when the tutorial finishes. It only opens zones and never closes
// one, so repeating it does no harm.
void CharacterControl::CheckTutorialColliders() {
    if (GamePreferences::GetTutorial() <= 0) return;
    canColliderWithTrashHolder = true;
    canCollideWithLockedItem = true;
    canColliderWithVaccum = true;
    canColliderWithUpgrades = true;
    canColliderWithMoneyCollector = true;
    canColliderWithShredder = true;
}

void CharacterControl::ToggleUpdateCharacterCor(bool enable) {
    // One loop at most: a second set-up must not double the rhythm.
    StopRoutines("UpdateCharacterCor");
    if (enable) StartRoutine("UpdateCharacterCor", UpdateCharacterCor());
}

// --- helpers ---

FloatingJoystick* CharacterControl::JoystickWidget() const {
    // The HUD's joystick comes first; with no listener, or one that leaves the pointer null, the
    // character's own field is used.
    FloatingJoystick* hud = nullptr;
    PlayEvents::Current().JoystickAsked.Emit(hud);
    return hud ? hud : flotingJoystick;
}

void CharacterControl::ShowJoystickWidget(bool enable) {
    if (FloatingJoystick* joystick = JoystickWidget()) joystick->SetEnabled(enable);
}

void CharacterControl::PlaceAt(const Transform& spot, bool withRotation) {
    Transform& t = GetTransform();
    t.SetPosition(spot.Position());
    if (withRotation) t.SetRotation(spot.Rotation());
}

int CharacterControl::StackCount() const {
    return ChildCount(gatherPoint);
}

template <class T>
void CharacterControl::Keep(T*& field, Watched& watch) {
    // Works in two steps. A pointer seen for the first time is taken as valid, and its object and
    // life token are noted; on later calls the pointer is only compared, and not followed, until
    // the token shows the object still exists. Setting a field to null elsewhere also lands here
    // as a change and empties the watch.
    const Component* current = field;
    if (current != watch.target) {
        watch = {};
        if (field && field->HasObject()) watch = {current, &field->Object(), field->Object().LifeToken()};
        return;
    }
    if (!field) return;
    // The token has to be asked first: once it has expired, `watch.object` points at nothing that
    // may be read.
    bool alive = !watch.life.expired() && !watch.object->IsDestroyed();
    if (alive) {
        // A component can be removed while its object lives on, so its address must still be in
        // the object's list.
        const auto& parts = watch.object->Components();
        alive = std::any_of(parts.begin(), parts.end(), [&](const auto& c) { return c.get() == current; });
    }
    if (!alive) {
        field = nullptr;
        watch = {};
    }
}

void CharacterControl::ForgetDestroyed() {
    // Each field keeps its own watch, and all are settled before the check below, which relies on
    // the lost ones being null.
    Keep(currentLockerItem, lockerWatch);
    Keep(currentMoneyCollector, moneyWatch);
    Keep(currentPickupArea, pickupWatch);
    Keep(currentShredderController, shredderWatch);
    Keep(_currentPumpMachineController, pumpWatch);

    // A zone that vanished under the character leaves nothing to act on.
    if ((fillingType == FillingType::lockedItem && !currentLockerItem) ||
        (fillingType == FillingType::collectingMoney && !currentMoneyCollector) ||
        (fillingType == FillingType::shredderArea && !currentShredderController) ||
        (fillingType == FillingType::pickupArea && !currentPickupArea))
        fillingType = FillingType::nothing;

    // The expired token is tested first because the other two tests read the bag. A bag moved to
    // another parent is no longer carried and leaves the list as well.
    const auto lost = std::remove_if(carried.begin(), carried.end(), [this](const CarriedBag& c) {
        return c.life.expired() || c.bag->Object().IsDestroyed() || c.bag->Parent() != gatherPoint;
    });
    if (lost != carried.end()) carried.erase(lost, carried.end());
    // Fewer children than counted means bags vanished without being handed over, so the stack is
    // set again from the list just cleared of lost ones.
    if (StackCount() < numberOfPickUpsInHand) SetStackToCarriedBags();
}

// --- helpers every part of the character uses ---

bool CharacterControl::TutorialIsDone() {
    return GamePreferences::GetTutorial() != 0;
}

bool CharacterControl::GuideArrowShowing(const std::string& arrow) {
    // Stays false when no listener answers, so without a tutorial no arrow counts as showing.
    bool showing = false;
    PlayEvents::Current().GuideArrowAsked.Emit(arrow, showing);
    return showing;
}

void CharacterControl::GuideArrow(const std::string& name, bool enable) {
    PlayEvents::Current().GuideArrowToggled.Emit(name, enable);
}

// A missing transform counts as having no children, which lets StackCount work without a gather
// point.
int CharacterControl::ChildCount(const Transform* t) {
    return t ? t->ChildCount() : 0;
}
int CharacterControl::ChildCount(const Component* c) {
    return c ? c->GetTransform().ChildCount() : 0;
}

}  // namespace pp
