/*
 * Runs the cleaning of one pool, from building the robot to declaring the water clean.
 * GenerateRobot picks a template by level, copies the robot's transforms into this control and
 * then fits a magnet head on it. OnUpdate moves the target with the joystick, but only once
 * allowNormalPlayMovement is set, which GenerateRobot does not do. AddToCollectables counts items,
 * reports the share collected and, past 95 percent, calls CleanPoolNow, which takes the steering
 * away again. The counters are zeroed in OnCreate and not by GenerateRobot.
 */
#include "game/poolclean/PlayerController.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/camera/CameraController.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/PlayEvents.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/PoolController.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/QueueController.h"
#include "game/poolclean/LevelInfo.h"
#include "game/poolclean/LevelManager.h"
#include "game/poolclean/MagnetCollider.h"
#include "game/poolclean/MagnetController.h"
#include "game/poolclean/RobotController.h"

#include <algorithm>

namespace pp {

void PlayerController::RegisterFields(FieldList& f) {
    f.Add("robotControllersList", &PlayerController::robotControllersList)
        .Add("MagnetsList", &PlayerController::MagnetsList)
        .Add("radius", &PlayerController::radius, "m")
        .Add("movementSpeedX", &PlayerController::movementSpeedX, "m/s")
        .Add("movementSpeedY", &PlayerController::movementSpeedY, "m/s")
        .Add("floatingJoystick", &PlayerController::floatingJoystick)
        .Add("allowNormalPlayMovement", &PlayerController::allowNormalPlayMovement)
        .Add("normalPlayCameraController", &PlayerController::normalPlayCameraController)
        .Add("currentPoolID", &PlayerController::currentPoolID);
}
PP_REGISTER_COMPONENT(PlayerController);

namespace {
bool GameOn() {
    return GameManager::instance && GameManager::instance->isGameOn;
}

// Null without a character or while it has no pump; the level choices below then fall back to the
// number of templates.
PumpMachineController* CurrentPumpMachine() {
    return CharacterControl::Instance ? CharacterControl::Instance->_currentPumpMachineController : nullptr;
}

// The first template whose component of type T has `level` in `field`.
template <class T>
SceneObject* TemplateWithLevel(const std::vector<SceneObject*>& templates, int level, int T::*field) {
    // Null entries and templates without a T are passed over. A level that no template has gives
    // null, which InitializeMagnet takes as a sign to keep the present head.
    for (SceneObject* t : templates) {
        const T* c = t ? t->GetComponent<T>() : nullptr;
        if (c && c->*field == level) return t;
    }
    return nullptr;
}
}  // namespace

void PlayerController::OnCreate() {
    Instance = this;
    numberOfItemsCollected = 0;
    valueOfCollected = 0;
}

void PlayerController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// currentRobot is a plain pointer that is not reset when the robot goes, so it must be read
// through here: the life token taken with it expires with the robot and turns the answer into
// null.
SceneObject* PlayerController::CurrentRobot() const {
    return currentRobotAlive.expired() ? nullptr : currentRobot;
}

void PlayerController::OnUpdate() {
    if (!GameOn() || !allowNormalPlayMovement) return;
    if (Input::GetPointerDown()) isMouseDown = true;
    if (Input::GetPointerUp()) {
        isMouseDown = false;
        // The frame of the release no longer moves the target.
        return;
    }
    if (isMouseDown) MoveTarget();
}

void PlayerController::MoveTarget() {
    if (!targetControlTransform || !floatingJoystick) return;
    const glm::vec2 d = floatingJoystick->Direction();
    // Local x runs against the stick: full right (d.x = 1) at speed 6 gives move.x = -6. That is
    // why limitPosX, the right-hand block, cancels negative x below and limitNegX positive x.
    glm::vec3 move{-d.x * movementSpeedX, d.y * movementSpeedY, 0.0f};
    if (move.x > 0 && limitNegX) move.x = 0;
    if (move.x < 0 && limitPosX) move.x = 0;
    if (move.y > 0 && limitPosY) move.y = 0;
    if (move.y < 0 && limitNegY) move.y = 0;
    targetControlTransform->Translate(move * Time::deltaTime, Space::Self);

    // The circle is enforced after the move, by pulling an overshooting target back along the line
    // to the centre. With radius 10 and an offset 12.5 long, the offset is scaled by 0.8, so the
    // target slides along the rim instead of sticking. The division cannot meet zero, since
    // distance exceeds a radius that is not negative.
    const glm::vec3 offset = targetControlTransform->Position() - center;
    const float distance = glm::length(offset);
    if (distance > radius) targetControlTransform->SetPosition(center + offset * (radius / distance));
}

void PlayerController::GenerateRobot(int poolID, bool _isMaxLevel) {
    currentPoolID = poolID;
    // Arms the clean call again; AddToCollectables disarms it after one use.
    canCallPoolNow = true;

    const int templateCount = static_cast<int>(robotControllersList.size());
    int level = SaveManager::GetRobotLevel(poolID);
    if (_isMaxLevel) {
        PumpMachineController* pump = CurrentPumpMachine();
        // Using templateCount - 1 as the top level relies on template levels running from 0
        // without gaps. A pump maximum of 9 with 6 templates gives level 5.
        level = pump ? std::min(pump->maxVaccumLevel, templateCount - 1) : templateCount - 1;
    }

    SceneObject* prototype = TemplateWithLevel(robotControllersList, level, &RobotController::Level);
    // A level without a robot of its own keeps the robot there is. With none left (a stored level
    // past the last robot, from a damaged save), the nearest level's is built: steering through
    // the pointers of a robot destroyed with the last pool would be a use after free.
    if (!prototype && !CurrentRobot())
        prototype =
            TemplateWithLevel(robotControllersList, std::clamp(level, 0, std::max(0, templateCount - 1)),
                              &RobotController::Level);
    if (prototype) {
        Scene& scene = Object().GetScene();
        if (SceneObject* previous = CurrentRobot()) scene.Destroy(previous);
        const Transform& pt = prototype->GetTransform();
        SceneObject* robot = scene.Instantiate(*prototype, pt.LocalPosition(), pt.LocalRotation());
        if (robot) {
            currentRobot = robot;
            // Must be taken together with the pointer, as CurrentRobot judges the one by the
            // other.
            currentRobotAlive = robot->LifeToken();
            currenRobotController = robot->GetComponent<RobotController>();
            if (LevelManager::instance && LevelManager::instance->_currentLevelData)
                robot->GetTransform().SetParent(&LevelManager::instance->_currentLevelData->GetTransform(),
                                                true);
        }
    }
    // Read from the member, not from the new object, so a robot kept for lack of a template is set
    // up afresh too: target, limits and head.
    RobotController* robot = currenRobotController;
    if (!robot) return;

    endPointTransform = robot->endPointTransform;
    targetControlTransform = robot->targetControlTransform;
    // Needs both transforms of this robot, so it comes after the two assignments above.
    ResetTargetControl();
    if (robot->needCamFollow && normalPlayCameraController)
        normalPlayCameraController->SetNewTarget(robot->endPointTransform);
    if (LevelInfo::Instance) LevelInfo::Instance->startFollowDirectionLimit = true;
    // Blocks left over from the previous robot would otherwise hold this one back.
    ResetLimitDirection();
    InitializeMagnet(robot->MagnetPosTransform, _isMaxLevel);
}

// Replaces the head with the template for the highest or the saved magnet level. The saved level
// is looked up under the character's current vacuum ID, or under currentPoolID when there is no
// character. GenerateRobot calls this last because the head needs the robot's mount and hands its
// animator to that robot.
void PlayerController::InitializeMagnet(Transform* _magnetPosTransform, bool _isMaxLevel) {
    const int templateCount = static_cast<int>(MagnetsList.size());
    int level;
    if (_isMaxLevel) {
        PumpMachineController* pump = CurrentPumpMachine();
        level = pump ? std::min(pump->maxPowerLevel, templateCount - 1) : templateCount - 1;
    } else {
        const int pool =
            CharacterControl::Instance ? CharacterControl::Instance->_currentVaccumID : currentPoolID;
        // Past the last head (a damaged save): the last head, so the robot never goes without one.
        level = std::clamp(SaveManager::GetMagnetLevel(pool), 0, std::max(0, templateCount - 1));
    }

    SceneObject* prototype = TemplateWithLevel(MagnetsList, level, &MagnetController::id);
    // Leaving before the Destroy below keeps the old head when there is nothing to replace it
    // with.
    if (!prototype) return;
    Scene& scene = Object().GetScene();
    if (currentMagnetController) scene.Destroy(&currentMagnetController->Object());
    SceneObject* head = nullptr;
    if (_magnetPosTransform)
        head = scene.Instantiate(*prototype, &_magnetPosTransform->Object(), _magnetPosTransform->Position(),
                                 _magnetPosTransform->Rotation());
    else
        head = scene.Instantiate(*prototype);
    if (!head) return;
    // The old head's OnDestroy clears this pointer only while it still names that head, so it
    // cannot wipe out the new one.
    currentMagnetController = head->GetComponent<MagnetController>();
    if (!currentMagnetController) return;
    if (currentMagnetController->headAnimator && currenRobotController)
        currenRobotController->SetNewHeadAnimator(currentMagnetController->headAnimator);
    if (_isMaxLevel) currentMagnetController->TurnOnGoldHead();
}

// The magnet and the robot's routines are stopped first, while the robot they work with still
// exists.
void PlayerController::RemoveCurrentRobot() {
    if (MagnetCollider::Instance) MagnetCollider::Instance->MagnetOff();
    if (currenRobotController) currenRobotController->StopAllCoroutinesInRobotController();
    if (SceneObject* robot = CurrentRobot()) Object().GetScene().Destroy(robot);
}

// Puts the target on the arm's end point, so that steering starts from where the arm is.
void PlayerController::ResetTargetControl() {
    if (targetControlTransform && endPointTransform)
        targetControlTransform->SetPosition(endPointTransform->Position());
}

void PlayerController::ResetLimitDirection() {
    limitPosY = limitNegY = limitPosX = limitNegX = false;
}

void PlayerController::SetRobotLimitsCircularControl(glm::vec3 centerOfRobot, float _radius) {
    center = centerOfRobot;
    radius = _radius;
}

// Sets or lifts the block on one side; a word other than these four changes nothing.
void PlayerController::LimitDirection(const std::string& _direction, bool isTriggered) {
    if (_direction == "up")
        limitPosY = isTriggered;
    else if (_direction == "down")
        limitNegY = isTriggered;
    else if (_direction == "right")
        limitPosX = isTriggered;
    else if (_direction == "left")
        limitNegX = isTriggered;
}

void PlayerController::AddToCollectables() {
    const QueueController* queue = QueueController::instance;
    const PoolController* pool = queue ? queue->GetPoolController(currentPoolID) : nullptr;
    // An unknown pool adds no value, but the item still counts towards the progress.
    if (pool) valueOfCollected += pool->initialItemValue;
    numberOfItemsCollected += 1;

    const int total = LevelInfo::Instance ? LevelInfo::Instance->numberOfItemsInLevel : 0;
    // A level that counted nothing has nothing left to collect.
    const float p =
        total > 0 ? 1.0f - static_cast<float>(total - numberOfItemsCollected) / static_cast<float>(total)
                  : 1.0f;
    PlayEvents& events = PlayEvents::Current();
    events.CleaningProgressed.Emit(p);

    PumpMachineController* pump = CurrentPumpMachine();
    // Nothing latches this offer, so it is emitted again for each further item while the saved
    // robot level stays one below the pump's maximum.
    if (p >= 0.8f && !isRVMode && pump &&
        SaveManager::GetRobotLevel(currentPoolID) == pump->maxVaccumLevel - 1)
        events.MaxLengthOfferDue.Emit();

    // With 40 items the 39th gives 1 - 1/40 = 0.975 and ends the run, so the last one need not be
    // found. The flag drops before the call, so items counted during or after it cannot declare
    // the pool clean twice.
    if (p > 0.95f && canCallPoolNow) {
        canCallPoolNow = false;
        CleanPoolNow();
    }
}

// Steering and magnet go off before the level is cleaned. Listeners of PoolCleanedInRun run
// between CleanLevel and PoolNowClean, so they see a level on which only the first has been
// called.
void PlayerController::CleanPoolNow() {
    allowNormalPlayMovement = false;
    GameAudio::Play("pool_clean");
    if (MagnetCollider::Instance) MagnetCollider::Instance->MagnetOff();
    LevelInfo* level = LevelInfo::Instance;
    if (level) level->CleanLevel();
    PlayEvents::Current().PoolCleanedInRun.Emit();
    if (level) level->PoolNowClean();
    if (MagnetCollider::Instance) MagnetCollider::Instance->canSuckItem = false;
    if (GameManager::instance) GameManager::instance->VibrateMedium();
    if (GamePreferences::GetTutorial() <= 0) PlayEvents::Current().GoHomeHintDue.Emit();
}

}  // namespace pp
