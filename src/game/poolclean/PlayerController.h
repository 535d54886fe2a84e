#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace pp {

class CameraController;
class FieldList;
class FloatingJoystick;
class MagnetController;
class RobotController;
class SceneObject;
class Transform;

// The robot control of the pool-cleaning mode: builds the robot and its
// magnet head, moves the arm's target with the joystick inside a circle,
// counts the sucked items and declares the pool clean.
class PlayerController : public Behaviour {
  public:
    static inline PlayerController* Instance = nullptr;

    // Robot templates, each with a RobotController of its own Level.
    std::vector<SceneObject*> robotControllersList;
    // Magnet-head templates, each with a MagnetController of its own id.
    std::vector<SceneObject*> MagnetsList;
    // Cleared when the robot it names is destroyed.
    RobotController* currenRobotController = nullptr;
    // Cleared when the head it names is destroyed.
    MagnetController* currentMagnetController = nullptr;
    Transform* endPointTransform = nullptr;
    Transform* targetControlTransform = nullptr;
    float radius = 10.0f;
    float movementSpeedX = 6.0f;  // units per second at full deflection
    float movementSpeedY = 6.0f;
    FloatingJoystick* floatingJoystick = nullptr;
    bool allowNormalPlayMovement = false;
    CameraController* normalPlayCameraController = nullptr;
    int currentPoolID = 0;
    int numberOfItemsCollected = 0;
    int valueOfCollected = 0;
    bool isRVMode = false;

    void OnCreate() override;
    void OnDestroy() override;
    // Steering while a finger is down.
    void OnUpdate() override;

    void GenerateRobot(int poolID, bool _isMaxLevel = false);
    void InitializeMagnet(Transform* _magnetPosTransform, bool _isMaxLevel = false);
    void RemoveCurrentRobot();
    void ResetTargetControl();
    void ResetLimitDirection();
    void SetRobotLimitsCircularControl(glm::vec3 centerOfRobot, float _radius);
    void LimitDirection(const std::string& _direction, bool isTriggered);
    void AddToCollectables();

    // Read-only views for tests, the HUD and the autopilot.
    SceneObject* CurrentRobot() const;
    glm::vec3 Center() const { return center; }
    bool IsMouseDown() const { return isMouseDown; }
    bool CanCallPoolNow() const { return canCallPoolNow; }
    // Blocked directions: up, down, right, left.
    bool LimitPosY() const { return limitPosY; }
    bool LimitNegY() const { return limitNegY; }
    bool LimitPosX() const { return limitPosX; }
    bool LimitNegX() const { return limitNegX; }

    static void RegisterFields(FieldList& f);

  private:
    void MoveTarget();
    void CleanPoolNow();

    SceneObject* currentRobot = nullptr;
    std::weak_ptr<bool> currentRobotAlive;
    glm::vec3 center{0.0f};
    bool isMouseDown = false;
    bool limitPosY = false;
    bool limitNegY = false;
    bool limitPosX = false;
    bool limitNegX = false;
    bool canCallPoolNow = true;
};

}  // namespace pp
