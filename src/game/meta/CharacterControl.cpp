#include "game/meta/CharacterControl.h"
#include "engine/math/Saturating.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/physics/CharacterMover.h"
#include "engine/scene/Scene.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraController.h"
#include "game/core/DVR.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/LockedItem.h"
#include "game/meta/MoneyBagController.h"
#include "game/meta/MoneyCollector.h"
#include "game/meta/MoneyCollectorItem.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PickUps.h"
#include "game/meta/PoolController.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/QueueController.h"
#include "game/meta/ShredderController.h"
#include "game/monetisation/VantroAdsManager.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIController.h"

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

namespace {

bool TutorialDone() {
    return GamePreferences::GetTutorial() != 0;
}

bool Showing(const SceneObject* arrow) {
    return arrow && arrow->ActiveInHierarchy();
}

void Arrow(const std::string& name, bool enable) {
    if (TutorialController* tutorial = TutorialController::instance)
        tutorial->ToggleTutorialArrows(name, enable);
}

int ChildCount(const Transform* t) {
    return t ? t->ChildCount() : 0;
}
int ChildCount(const Component* c) {
    return c ? c->GetTransform().ChildCount() : 0;
}

Transform* LastChild(const Transform* t) {
    const int n = ChildCount(t);
    return n > 0 ? t->GetChild(n - 1) : nullptr;
}
Transform* LastChild(const Component* c) {
    return c ? LastChild(&c->GetTransform()) : nullptr;
}

// The zone's component sits on the trigger's object or above it.
template <class T>
T* ZoneOf(Collider& other) {
    return other.Object().GetComponentInParent<T>();
}

void VibrateMedium() {
    if (GameManager* gm = GameManager::instance) gm->VibrateMedium();
}

}  // namespace

void CharacterControl::OnCreate() {
    Instance = this;
}

void CharacterControl::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CharacterControl::OnStart() {
    // Before the switch, so that a first run's switch leaves the pool it
    // opens as the current one (the robot and its events are pool 0's).
    Arrow("all", false);
    _currentVaccumID = -1;

    GameManager* gm = GameManager::instance;
    if (TutorialDone()) {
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
        disableInput = true;
        if (gm) gm->ToggleGamePlays(false, 0);
        if (UIController* ui = UIController::Instance) ui->OnClickPlayButton();
        if (TutorialController* tutorial = TutorialController::instance)
            _currentPumpMachineController = tutorial->tutorialPumpMachineController;
    }
}

void CharacterControl::OnUpdate() {
    ForgetDestroyed();
    if (disableInput) return;

    const glm::vec2 d = flotingJoystick ? flotingJoystick->Direction() : glm::vec2(0.0f);
    _inputMagnitude = d.x * d.x + d.y * d.y;
    const float dt = Time::deltaTime;
    if (_characterAnimator)
        _characterAnimator->SetFloat("InputMagnitude", _inputMagnitude * acceleration, 0.1f, dt);

    glm::vec3 displacement = playerVelocity * dt;
    if (_inputMagnitude > 0.1f) {
        _desiredMoveDirection = forwardMovement * d.y + rightMovement * d.x;
        Transform& t = GetTransform();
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

    if (_characterAnimator) _characterAnimator->SetBool("Holding", StackCount() > 0);
}

void CharacterControl::OnLateUpdate() {
    if (!gatherPoint || stackBehind <= 0.0f || gatherPoint->Parent() != &GetTransform()) return;
    if (gatherHeight_ < 0.0f) gatherHeight_ = gatherPoint->LocalPosition().y;
    glm::vec3 away = forwardMovement;
    away.y = 0.0f;
    if (glm::dot(away, away) < 1e-8f) return;
    away = glm::normalize(away);
    const glm::vec3 feet = GetTransform().Position();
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
        forward = camTransform->Forward();
        forward.y = 0.0f;
        // A rig looking straight down has no horizontal forward: its up is
        // what the screen shows as up.
        if (glm::dot(forward, forward) < 1e-8f) {
            forward = camTransform->Up();
            forward.y = 0.0f;
        }
        if (glm::dot(forward, forward) < 1e-8f) forward = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    forwardMovement = glm::normalize(forward);
    rightMovement = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * forwardMovement;

    numberOfPickUpsInHand = 0;
    if (firstTime && startPosTransform) startPosTransform->SetPosition(GetTransform().Position());
    canCollide = true;
}

// The stored levels are read within the levels the upgrades sell: a damaged or edited save
// neither sends the character backwards nor across the park in one frame.
void CharacterControl::RefreshPlayerSpeed() {
    const int level = std::clamp(GamePreferences::GetPlayerSpeedLevel(), 0, std::max(0, maxMovementSpeed));
    movementSpeed = defaultMovementSpeed + static_cast<float>(level) * 0.25f;
}

void CharacterControl::RefreshPlayerCapacity() {
    const int level = std::clamp(GamePreferences::GetPlayerCapacityLevel(), 0, std::max(0, maxPlayerCap));
    maxPickUp = SaturatingAdd(level, defaultPlayerCap);
}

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

// --- zones ---

void CharacterControl::OnTriggerEnter(Collider& other) {
    ForgetDestroyed();
    if (!canCollide) return;
    const SceneObject& zone = other.Object();
    UIController* ui = UIController::Instance;
    TutorialController* tutorial = TutorialController::instance;

    if (zone.CompareTag("RobotUpgrade")) {
        if (!canColliderWithUpgrades) return;
        if (ui) ui->ToggleUI(true, "robot");
        // The pad sells the robot of the pool the character is nearest to: that pool's rows of
        // the pump panel, without its go button (the character is not at the machine).
        robotPadPoolID_ = RobotPadPool();
        if (ui && robotPadPoolID_ >= 0) ui->ToggleRobotUpgrades(true, robotPadPoolID_);
        if (tutorial && Showing(tutorial->arrowAboveRobotUpgrades)) Arrow("robotUpgrades", false);
    } else if (zone.CompareTag("PlayerUpgrades")) {
        if (!canColliderWithUpgrades) return;
        if (ui) ui->ToggleUI(true, "player");
        if (tutorial && Showing(tutorial->arrowAbovePlayerUpgrades)) Arrow("playerUpgrades", false);
    } else if (zone.CompareTag("PumpMachine")) {
        if (!canColliderWithVaccum) return;
        PumpMachineController* pump = ZoneOf<PumpMachineController>(other);
        if (!pump) return;
        _currentPumpMachineController = pump;
        const int id = pump->ID;
        if (SaveManager::IsPoolClean(id)) {
            Log::Info("THIS POOL WITH ID: " + std::to_string(id) + " is Clear");
            return;
        }
        _currentVaccumID = id;
        if (ui) ui->ToggleVaccumUpgrade(true, id);
        if (id == 1) Arrow("poolOne", false);
    } else if (zone.CompareTag("MoneyBag")) {
        // Freeze only when the offer can open: its buttons release the character.
        if (!ui) return;
        ui->ToggleMoneyBagUI(true, ZoneOf<MoneyBagController>(other));
        disableInput = true;
    }
}

void CharacterControl::OnTriggerStay(Collider& other) {
    ForgetDestroyed();
    if (!canCollide) return;
    const SceneObject& zone = other.Object();
    const bool pending = !TutorialDone();

    if (zone.CompareTag("LockedItem")) {
        if (!canCollideWithLockedItem) return;
        LockedItem* station = ZoneOf<LockedItem>(other);
        if (!station || !station->poolController) return;
        const int p = station->poolController->ID;
        if (!SaveManager::IsPoolClean(p - 1)) {
            Log::Info("this locker cant be opened now");
            return;
        }
        fillingType = FillingType::lockedItem;
        currentLockerItem = station;
        if (p == 1 && pending) {
            Arrow("unlockPool", false);
            Arrow("poolOne", true);
            GamePreferences::TutorialDone();
            Log::Info("unlock pool 1 and tutorial done");
        }
    } else if (zone.CompareTag("MoneyCollector")) {
        MoneyCollector* pile = ZoneOf<MoneyCollector>(other);
        if (canColliderWithMoneyCollector && pile) {
            fillingType = FillingType::collectingMoney;
            currentMoneyCollector = pile;
            if (ChildCount(pile) >= 1 && !pending && DVR::INTERSTITIAL_MONEY_COLLECTION()) {
                if (VantroAdsManager* ads = VantroAdsManager::Instance)
                    ads->ShowInterstitialAd("CollectMoney");
            }
        }
        TutorialController* tutorial = TutorialController::instance;
        if (pending && tutorial && Showing(tutorial->arrowAboveMoneyCollector)) {
            Arrow("money", false);
            Arrow("unlockPool", true);
            canCollideWithLockedItem = true;
            canColliderWithVaccum = true;
            if (UIController* ui = UIController::Instance) ui->tutorialShowEnd = true;
            disableInput = true;
            if (_characterAnimator) _characterAnimator->SetFloat("InputMagnitude", 0.0f);
            tutorial->ShowWaterPark();
        }
    } else if (zone.CompareTag("Shredder")) {
        if (!canColliderWithShredder) return;
        if (ShredderController* shredder = ZoneOf<ShredderController>(other)) {
            fillingType = FillingType::shredderArea;
            currentShredderController = shredder;
        }
    } else if (zone.CompareTag("PickupArea")) {
        PickUpArea* area = ZoneOf<PickUpArea>(other);
        if (canColliderWithTrashHolder && area) {
            fillingType = FillingType::pickupArea;
            currentPickupArea = area;
        }
        if (pending && currentPickupArea && ChildCount(currentPickupArea) == 0) {
            canColliderWithTrashHolder = false;
            Arrow("trashHolder", false);
            Arrow("shredder", true);
            canColliderWithShredder = true;
        }
    }
}

void CharacterControl::OnTriggerExit(Collider& other) {
    ForgetDestroyed();
    const SceneObject& zone = other.Object();
    UIController* ui = UIController::Instance;

    if (zone.CompareTag("LockedItem")) {
        if (!canCollideWithLockedItem) return;
        currentLockerItem = nullptr;
        fillingType = FillingType::nothing;
    } else if (zone.CompareTag("MoneyCollector")) {
        if (!canColliderWithMoneyCollector) return;
        currentMoneyCollector = nullptr;
        fillingType = FillingType::nothing;
    } else if (zone.CompareTag("PickupArea")) {
        if (!canColliderWithTrashHolder) return;
        fillingType = FillingType::nothing;
    } else if (zone.CompareTag("Shredder")) {
        if (!canColliderWithShredder) return;
        currentShredderController = nullptr;
        fillingType = FillingType::nothing;
        if (!TutorialDone()) canColliderWithShredder = false;
    } else if (zone.CompareTag("RobotUpgrade")) {
        if (canColliderWithUpgrades && ui) {
            ui->ToggleUI(false, "robot");
            if (robotPadPoolID_ >= 0) ui->ToggleRobotUpgrades(false, robotPadPoolID_);
        }
        robotPadPoolID_ = -1;
    } else if (zone.CompareTag("PlayerUpgrades")) {
        if (canColliderWithUpgrades && ui) ui->ToggleUI(false, "player");
    } else if (zone.CompareTag("PumpMachine")) {
        if (canColliderWithVaccum && ui) ui->ToggleVaccumUpgrade(false, _currentVaccumID);
    }
}

int CharacterControl::RobotPadPool() const {
    // Nearest first among the pools still to clean (a clean pool is never cleaned again, so its
    // robot is no use); when every open pool is clean, the nearest open one.
    const glm::vec3 here = GetTransform().Position();
    int best = -1;
    bool bestDirty = false;
    float bestDistance = 0.0f;
    for (const PumpMachineController* pump : PumpMachineController::All()) {
        if (!pump || !SaveManager::IsPoolUnlocked(pump->ID)) continue;
        const bool dirty = !SaveManager::IsPoolClean(pump->ID);
        const float distance = glm::distance(here, pump->GetTransform().Position());
        if (best < 0 || (dirty && !bestDirty) || (dirty == bestDirty && distance < bestDistance)) {
            best = pump->ID;
            bestDirty = dirty;
            bestDistance = distance;
        }
    }
    return best;
}

void CharacterControl::ExitLockItem() {
    currentLockerItem = nullptr;
    fillingType = FillingType::nothing;
}

// --- the action loop and the stack ---

Routine CharacterControl::UpdateCharacterCor() {
    while (true) {
        ForgetDestroyed();
        auto count = [this](FillingType kind) { ++loopActions[static_cast<size_t>(kind)]; };
        switch (fillingType) {
            case FillingType::lockedItem:
                if (canDoAction && currentLockerItem) {
                    // Without a template the station is paid in the default unit.
                    currentLockerItem->UnlockPool(moneyCollectorItem ? moneyCollectorItem->moneyItemValue
                                                                     : 1);
                    count(FillingType::lockedItem);
                }
                co_await Wait::Seconds(0.01f);
                break;
            case FillingType::collectingMoney:
                if (Transform* top = LastChild(currentMoneyCollector)) {
                    if (auto* item = top->Object().GetComponent<MoneyCollectorItem>()) {
                        item->ActivateObject(currentMoneyCollector->moneyParentName);
                        count(FillingType::collectingMoney);
                    }
                    co_await Wait::Seconds(0.015f);
                }
                break;
            case FillingType::shredderArea:
                if (StackCount() >= 1 && canDoAction && currentShredderController) {
                    DropTrash();
                    count(FillingType::shredderArea);
                    co_await Wait::Seconds(0.075f);
                }
                break;
            case FillingType::pickupArea:
                if (gatherPoint && StackCount() < maxPickUp && ChildCount(currentPickupArea) >= 1 &&
                    canDoAction) {
                    PickUpTrash();
                    count(FillingType::pickupArea);
                    co_await Wait::Seconds(0.075f);
                }
                break;
            case FillingType::nothing:
            case FillingType::ballGenerator:
                break;
        }
        co_await Wait::NextFrame();
    }
}

void CharacterControl::PickUpTrash() {
    ForgetDestroyed();
    Transform* bag = LastChild(currentPickupArea);
    if (!bag || !gatherPoint) return;
    if (auto* pickUp = bag->Object().GetComponent<PickUps>()) pickUp->ToggleCollider(false);

    const int n = numberOfPickUpsInHand;
    numberOfPickUpsInHand = n + 1;
    Tweens::Kill(*bag);
    bag->SetParent(gatherPoint, true);
    Tweens::LocalJump(*bag, glm::vec3(0.0f, distanceBetweenObjectsUpward * static_cast<float>(n), 0.0f), 4.0f,
                      1, 0.2f);
    Tweens::LocalRotate(*bag, glm::vec3(0.0f), 0.2f, RotateMode::Fast);

    const PumpMachineController* pump = currentPickupArea->thisPumpMachineController;
    carried.push_back({bag, bag->Object().LifeToken(), pump ? pump->ID : -1});
    GameAudio::Play("bag_pickup");
    VibrateMedium();
}

void CharacterControl::DropTrash() {
    VibrateMedium();
    ForgetDestroyed();
    ShredderController* shredder = currentShredderController;
    Transform* bag = LastChild(gatherPoint);
    if (!bag || !shredder) return;

    Transform* mouth = shredder->targetTransform ? shredder->targetTransform : &shredder->GetTransform();
    // A bag dropped while its pick-up jump still runs would be pulled two ways.
    Tweens::Kill(*bag);
    bag->SetParent(mouth, true);
    Tweens::LocalJump(*bag, glm::vec3(0.0f), 1.0f, 1, 0.3f);

    const std::weak_ptr<bool> self = Object().LifeToken();
    const std::weak_ptr<bool> shredderLife = shredder->Object().LifeToken();
    Tweens::LocalRotate(*bag, glm::vec3(0.0f), 0.3f, RotateMode::Fast)
        .SetEase(Ease::Linear)
        .OnComplete([this, bag, shredder, self, shredderLife] {
            if (self.expired()) return;
            glm::vec3 below = bag->Position();
            below.y -= 2.0f;
            Tweens::Move(*bag, below, 0.5f)
                .SetEase(Ease::Linear)
                .OnComplete([this, bag, shredder, self, shredderLife] {
                    if (self.expired()) return;
                    bag->SetLocalScale(glm::vec3(0.0f));
                    GameAudio::Play("bag_shred");
                    if (!shredderLife.expired()) shredder->DropMoney();
                    if (auto* pickUp = bag->Object().GetComponent<PickUps>()) pickUp->DestroyThisObject();
                    // The shrunk bag is gone for good once its component is: without this every
                    // bag ever shredded would stay in the scene.
                    bag->Object().GetScene().Destroy(&bag->Object(), 1.5f);
                    TutorialController* tutorial = TutorialController::instance;
                    if (!TutorialDone() && tutorial && Showing(tutorial->arrowAboveShredder)) {
                        Arrow("shredder", false);
                        Arrow("money", true);
                        canColliderWithMoneyCollector = true;
                    }
                });
            if (shredderParticleSystem) {
                if (shredderParticleSystem->IsPlaying()) shredderParticleSystem->Stop();
                shredderParticleSystem->Play();
            }
        });

    numberOfPickUpsInHand = std::max(0, numberOfPickUpsInHand - 1);
    // The bag lowers the count of the pool it was taken from, which need not
    // be the area last visited when the stack mixes bags of two pools.
    int pool = -1;
    auto entry =
        std::find_if(carried.begin(), carried.end(), [bag](const CarriedBag& c) { return c.bag == bag; });
    if (entry != carried.end()) {
        pool = entry->poolID;
        carried.erase(entry);
    } else if (currentPickupArea && currentPickupArea->thisPumpMachineController) {
        pool = currentPickupArea->thisPumpMachineController->ID;
    }
    if (TutorialDone() && pool >= 0) SaveManager::SubTrashesInHolder(pool);
}

void CharacterControl::DropTrashBackToTrashHolder() {
    if (gatherPoint) {
        std::vector<Transform*> bags = gatherPoint->Children();
        Scene& scene = Object().GetScene();
        for (Transform* bag : bags) {
            Tweens::Kill(*bag);
            bag->SetParent(nullptr, true);
            scene.Destroy(&bag->Object());
        }
    }
    carried.clear();
    numberOfPickUpsInHand = 0;
}

void CharacterControl::DropMoneyInLockedItem(LockedItem* _lockedItem) {
    if (!moneyCollectorItem || !_lockedItem) return;
    Scene& scene = Object().GetScene();
    const SceneObject& original = moneyCollectorItem->Object();
    SceneObject* money =
        scene.Instantiate(original, GetTransform().Position(), original.GetTransform().Rotation());
    moneyCollectorItem->ToggleCollider(false);
    if (!money) return;
    // Flying money must not be collected or hit anything on its way.
    if (auto* item = money->GetComponent<MoneyCollectorItem>()) item->ToggleCollider(false);
    money->SetActive(true);

    const Transform* landing = _lockedItem->moneyLandingTransform;
    const glm::vec3 target = landing ? landing->Position() : _lockedItem->GetTransform().Position();
    Tweens::Jump(money->GetTransform(), target, 4.0f, 1, 0.45f).SetEase(Ease::InOutExpo).OnComplete([money] {
        GameAudio::Play("pay_tick");
        VibrateMedium();
        money->SetActive(false);
        money->GetScene().Destroy(money);
    });
}

void CharacterControl::StartMoneyAnim() {
    if (!moneyForAnimPrefab) return;
    Scene& scene = Object().GetScene();
    for (int i = 0; i < 14; ++i) {
        SceneObject* note = scene.Instantiate(*moneyForAnimPrefab, &Object());
        if (!note) continue;
        Transform& t = note->GetTransform();
        t.SetLocalPosition(glm::vec3(0.0f));
        t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        const glm::vec3 burst(Random::Range(-3.0f, 3.0f), Random::Range(4.0f, 9.0f),
                              Random::Range(-3.0f, 3.0f));
        const glm::vec3 spin(static_cast<float>(Random::Range(0, 360)),
                             static_cast<float>(Random::Range(0, 360)),
                             static_cast<float>(Random::Range(0, 360)));
        Tweens::LocalJump(t, burst, 1.0f, 1, 0.3f).SetEase(Ease::OutSine).OnComplete([note] {
            Transform& nt = note->GetTransform();
            Tweens::LocalMove(nt, glm::vec3(0.0f), 0.3f).SetEase(Ease::InSine);
            Tweens::Scale(nt, glm::vec3(0.0f), 0.3f).SetEase(Ease::Linear).OnComplete([note] {
                note->GetScene().Destroy(note);
            });
        });
        Tweens::LocalRotate(t, spin, 0.3f, RotateMode::Fast);
    }
}

// --- seat and stand-up ---

void CharacterControl::CharacterSitOnPumpMachine() {
    // The go button pressed twice during the second of sitting down switches once.
    if (IsRoutineRunning("CharacterSitVaccumCor")) return;
    StartRoutine("CharacterSitVaccumCor", CharacterSitVaccumCor());
}

void CharacterControl::BackToMeta() {
    StartRoutine("BackToMetaCor", BackToMetaCor());
}

Routine CharacterControl::CharacterSitVaccumCor() {
    ForgetDestroyed();
    canCollide = false;
    ShowJoystickWidget(false);
    _inputMagnitude = 0.0f;
    disableInput = true;

    if (_currentPumpMachineController && _currentPumpMachineController->sitPosTransform)
        PlaceAt(*_currentPumpMachineController->sitPosTransform, true);
    if (_characterAnimator) _characterAnimator->SetBool("sitBool", true);
    if (UIController* ui = UIController::Instance) ui->ToggleVaccumUpgrade(false, _currentVaccumID);
    ToggleUpdateCharacterCor(false);
    DropTrashBackToTrashHolder();

    co_await Wait::Seconds(1.0f);

    ForgetDestroyed();
    if (UIController* ui = UIController::Instance) ui->ResetNormalGPUIFillImage();
    if (GameManager* gm = GameManager::instance) gm->ToggleGamePlays(false, _currentVaccumID);
    ForgetDestroyed();
    if (PumpMachineController* pump = _currentPumpMachineController) {
        TutorialController* tutorial = TutorialController::instance;
        if (pump->ID == 1 && tutorial && tutorial->handAnimationForGoButton)
            tutorial->handAnimationForGoButton->SetActive(false);
        ++pump->enterPumpMachineCounter;
    }
}

Routine CharacterControl::BackToMetaCor() {
    ForgetDestroyed();
    const Transform* spot = nullptr;
    if (!TutorialDone()) {
        spot = startPosTransform;
    } else if (QueueController* queue = QueueController::instance) {
        const int index = _currentVaccumID < 0 ? 0 : _currentVaccumID;
        if (index < static_cast<int>(queue->poolControllerList.size())) {
            if (const PoolController* pool = queue->poolControllerList[static_cast<size_t>(index)])
                spot = pool->playerPosNearPool;
        }
        if (!spot)
            Log::Warning("CharacterControl: no spot beside pool " + std::to_string(index) +
                         "; standing up here");
    }
    if (spot) PlaceAt(*spot, false);
    if (_characterAnimator) _characterAnimator->SetBool("sitBool", false);
    InitializeCharacterControl();

    co_await Wait::Seconds(0.1f);

    ForgetDestroyed();
    if (TutorialDone()) {
        if (_currentPumpMachineController && _currentPumpMachineController->thisPickUpArea)
            _currentPumpMachineController->thisPickUpArea->InstantiateTrash();
        disableInput = false;
    }
    ShowJoystickWidget(true);
    canCollide = true;
}

// --- helpers ---

FloatingJoystick* CharacterControl::JoystickWidget() const {
    UIController* ui = UIController::Instance;
    return ui && ui->floatingJoystick ? ui->floatingJoystick : flotingJoystick;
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
    const Component* current = field;
    if (current != watch.target) {
        watch = {};
        if (field && field->HasObject()) watch = {current, &field->Object(), field->Object().LifeToken()};
        return;
    }
    if (!field) return;
    bool alive = !watch.life.expired() && !watch.object->IsDestroyed();
    if (alive) {
        const auto& parts = watch.object->Components();
        alive = std::any_of(parts.begin(), parts.end(), [&](const auto& c) { return c.get() == current; });
    }
    if (!alive) {
        field = nullptr;
        watch = {};
    }
}

void CharacterControl::ForgetDestroyed() {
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

    const auto lost = std::remove_if(carried.begin(), carried.end(), [this](const CarriedBag& c) {
        return c.life.expired() || c.bag->Object().IsDestroyed() || c.bag->Parent() != gatherPoint;
    });
    if (lost != carried.end()) carried.erase(lost, carried.end());
    if (StackCount() < numberOfPickUpsInHand) SetStackToCarriedBags();
}

void CharacterControl::SetStackToCarriedBags() {
    // A bag taken away from the middle of the stack closes the gap, so that
    // the next bag goes on top of the others, not into one of them.
    numberOfPickUpsInHand = StackCount();
    for (int i = 0; i < numberOfPickUpsInHand; ++i) {
        Transform* bag = gatherPoint->GetChild(i);
        Tweens::Kill(*bag);
        bag->SetLocalPosition(glm::vec3(0.0f, distanceBetweenObjectsUpward * static_cast<float>(i), 0.0f));
        bag->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

}  // namespace pp
