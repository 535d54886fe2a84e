#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"
#include "game/meta/FillingType.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pp {

class Animator;
class Component;
class CharacterMover;
class FieldList;
class FloatingJoystick;
class LockedItem;
class MoneyCollector;
class MoneyCollectorItem;
class ParticleEffect;
class PickUpArea;
class PumpMachineController;
class SceneObject;
class ShredderController;
class Transform;

// The character walked through the park: movement under the joystick, the
// zones it stands in, the carried stack of trash bags, the action loop, and
// the seat and stand-up sequences around the mode switch. One file a job:
// CharacterControl.cpp (start, walking, set-up), CharacterControlZones.cpp,
// CharacterControlStack.cpp (the action loop and the stack), CharacterControlSeat.cpp.
class CharacterControl : public Behaviour {
  public:
    static inline CharacterControl* Instance = nullptr;

    // --- movement (configured) ---
    FloatingJoystick* flotingJoystick = nullptr;
    CharacterMover* _controller = nullptr;
    Animator* _characterAnimator = nullptr;  // may be absent
    // The rig whose facing defines "forward" for the joystick.
    Transform* camTransform = nullptr;
    Transform* mainCamTransform = nullptr;
    // Where the character stood when it was last set up.
    Transform* startPosTransform = nullptr;
    ParticleEffect* footstepParticle = nullptr;
    float movementSpeed = 5.0f;
    float defaultMovementSpeed = 5.0f;
    float acceleration = 3.0f;
    // Added to every move; never changed by code.
    glm::vec3 playerVelocity{0.0f};
    int maxPickUp = 2;
    int defaultPlayerCap = 2;
    int maxMovementSpeed = 15;
    int maxPlayerCap = 98;
    int maxTrashHolderCap = 98;
    // The character ignores the joystick and does not move at all.
    bool disableInput = false;
    // Pool ID of the pump machine the character last entered; -1 when none.
    int _currentVaccumID = -1;
    // The pool whose robot upgrades the robot-upgrade pad shows while the character stands on it.
    int RobotPadPoolID() const { return robotPadPoolID_; }

    // --- zones and stack ---
    FillingType fillingType = FillingType::nothing;
    LockedItem* currentLockerItem = nullptr;
    MoneyCollector* currentMoneyCollector = nullptr;
    // Kept after leaving it.
    PickUpArea* currentPickupArea = nullptr;
    ShredderController* currentShredderController = nullptr;
    // Kept after leaving it.
    PumpMachineController* _currentPumpMachineController = nullptr;
    // Anchor of the carried stack; carried bags are its children.
    Transform* gatherPoint = nullptr;
    float distanceBetweenObjectsUpward = 1.2f;
    // Above 0, the carried stack stands this far beyond the character as the camera sees it
    // (toward the screen's top), at the gather point's height and facing the camera, so that
    // the bags rise behind the character instead of over it, whichever way it faces. Drawn only:
    // the bags carry no live collider.
    float stackBehind = 0.0f;
    // Its value is the unit paid per payment step; its object is cloned for
    // the flying money of a payment.
    MoneyCollectorItem* moneyCollectorItem = nullptr;
    SceneObject* moneyForAnimPrefab = nullptr;
    ParticleEffect* shredderParticleSystem = nullptr;
    // Zone gates; the tutorial opens them one by one.
    bool canColliderWithTrashHolder = false;
    bool canColliderWithShredder = false;
    bool canColliderWithMoneyCollector = false;
    bool canCollideWithLockedItem = false;
    bool canColliderWithVaccum = false;
    bool canColliderWithUpgrades = false;

    void OnCreate() override;
    // Sets itself up in the park (tutorial done) or opens the first run's
    // cleaning of pool 0.
    void OnStart() override;
    // Movement under the joystick.
    void OnUpdate() override;
    // Keeps the carried stack where the camera sees past it (stackBehind).
    void OnLateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnDestroy() override;

    // --- movement ---
    void InitializeCharacterControl();
    void RefreshPlayerSpeed();
    void RefreshPlayerCapacity();
    void CheckTutorialColliders();
    void ToggleUpdateCharacterCor(bool enable);
    void SetCurrentVaccum(int value) { _currentVaccumID = value; }

    // --- zones and stack ---
    void PickUpTrash();
    void DropTrash();
    void DropMoneyInLockedItem(LockedItem* _lockedItem);
    void ExitLockItem();
    void DropTrashBackToTrashHolder();
    void StartMoneyAnim();

    // --- seat and stand-up ---
    void CharacterSitOnPumpMachine();
    void BackToMeta();

    // Read-only views for tests, the HUD and the simulator.
    bool CanDoAction() const { return canDoAction; }
    bool CanCollide() const { return canCollide; }
    float InputMagnitude() const { return _inputMagnitude; }
    int NumberOfPickUpsInHand() const { return numberOfPickUpsInHand; }
    // How many actions the loop has taken in each kind of zone since creation
    // (bags picked, bags dropped, money items collected, payment steps).
    int LoopActions(FillingType kind) const { return loopActions[static_cast<size_t>(kind)]; }

    static void RegisterFields(FieldList& f);

  private:
    // A zone the character names, watched so that the name is dropped when
    // the zone's object or component goes away.
    struct Watched {
        const Component* target = nullptr;
        SceneObject* object = nullptr;
        std::weak_ptr<bool> life;
    };
    // A carried bag and the pool whose saved trash count it belongs to.
    struct CarriedBag {
        Transform* bag = nullptr;
        std::weak_ptr<bool> life;
        int poolID = -1;
    };

    Routine UpdateCharacterCor();
    Routine CharacterSitVaccumCor();
    Routine BackToMetaCor();

    bool canDoAction = false;
    bool canCollide = true;
    // Nothing clears it, so every set-up starts the loop and records the marker.
    bool firstTime = true;
    float _inputMagnitude = 0.0f;
    glm::vec3 _desiredMoveDirection{0.0f};
    glm::vec3 forwardMovement{0.0f};
    glm::vec3 rightMovement{0.0f};
    int numberOfPickUpsInHand = 0;
    int robotPadPoolID_ = -1;
    // The gather point's height on the character, taken the first time stackBehind places it.
    float gatherHeight_ = -1.0f;

    template <class T>
    void Keep(T*& field, Watched& watch);
    // Drops the names of destroyed zones and bags; run before any of them is used.
    void ForgetDestroyed();
    void SetStackToCarriedBags();
    int StackCount() const;
    FloatingJoystick* JoystickWidget() const;
    void ShowJoystickWidget(bool enable);
    void PlaceAt(const Transform& spot, bool withRotation);
    static bool TutorialIsDone();
    // Whether the guide shows that arrow now; and showing or hiding one (the
    // tutorial listens: the character never includes its header).
    static bool GuideArrowShowing(const std::string& arrow);
    static void GuideArrow(const std::string& name, bool enable);
    // The tutorial's step at the station of pool 1: pool 1's pump machine is the next goal.
    static void FinishTutorialAtPoolOne();
    static int ChildCount(const Transform* t);
    static int ChildCount(const Component* c);
    // The open pool whose robot the robot-upgrade pad sells, or -1 when none is open.
    int RobotPadPool() const;

    Watched lockerWatch, moneyWatch, pickupWatch, shredderWatch, pumpWatch;
    std::vector<CarriedBag> carried;
    std::array<int, 6> loopActions{};
};

}  // namespace pp
