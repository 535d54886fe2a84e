#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace pp {

class Camera;
class FieldList;
class Transform;

// Frames the main camera's picture for a phone held either way, through its
// field of view and lens shift only: where the camera stands and looks stays
// the rigs' business. In the park the followed character keeps one place on
// the screen between the HUD and the banner, a little behind the middle in
// the walking direction, and the picture stays on the park. On the pool rig
// the picture fits the robot, its arm and the dirt that remains. Every change
// is eased, and a change of rig is a cut.
class CameraFraming : public Behaviour {
  public:
    // Vertical field of view in the park, degrees; wider while the start screen waits for the
    // first touch (an overview of the park), narrowing over `zoomSeconds` once play starts.
    float parkFieldOfView = 35.0f;
    float overviewFieldOfView = 60.0f;
    float zoomSeconds = 0.9f;
    // Shares of the screen's height the HUD covers at the top and the banner at the bottom.
    float hudTop = 0.1f;
    float bannerBottom = 0.06f;
    // Where the followed object's middle stands: a share of the free height, from its bottom.
    float followHeight = 0.55f;
    // Height of the followed object's middle above its origin, metres.
    float followLift = 1.0f;
    // The picture leads the walk by this many seconds of it, at most `maxLead` metres,
    // and the lead follows a change of walk at `leadRate` per second.
    float lookAhead = 0.35f;
    float maxLead = 2.5f;
    float leadRate = 3.0f;
    // How fast the lens shift eases to its goal in the park after a change of rig, per second.
    float shiftRate = 10.0f;
    // The park's ground (x, z corners): the picture shows at most `edgeAllowance` metres past it.
    glm::vec2 parkMin{-36.0f, -8.0f};
    glm::vec2 parkMax{36.0f, 52.0f};
    float edgeAllowance = 1.0f;
    // On the pool rig: the room around what is framed and the smallest framed square, metres;
    // the rate the framing eases at, per second.
    float poolMargin = 1.5f;
    float poolMinSize = 9.0f;
    float poolEaseRate = 2.0f;

    static void RegisterFields(FieldList& f);

    void OnLateUpdate() override;

    // A camera's pose and its picture's shape, as the fitting sees them.
    struct View {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float aspect = 1.0f;
    };
    struct Lens {
        float fieldOfView = 60.0f;
        glm::vec2 shift{0.0f};
    };
    // The lens shift that shows `world` at `ndc` (x and y in [-1, 1], y up) with `fieldOfView`.
    static glm::vec2 ShiftToShow(const View& view, float fieldOfView, glm::vec3 world, glm::vec2 ndc);
    // The narrowest lens that shows every point between the `bottom` and `top` shares of the
    // screen's height (from the bottom) and within `side` of its width from either edge,
    // middle in both ways, or, with `low`, as low in the band as they fit when the width
    // decides the lens. Points behind the camera are left out.
    static Lens Fit(const View& view, const std::vector<glm::vec3>& points, float bottom, float top,
                    float side = 0.03f, bool low = false);

    // A change of the field of view that starts and ends at rest (in-out easing).
    struct Zoom {
        float from = 0.0f;
        float to = 0.0f;
        float elapsed = 0.0f;
        float seconds = 0.0f;
        // Aims at `goal` from `current`; a new goal restarts the move from where it is.
        void Aim(float current, float goal, float duration);
        // Advances by dt and gives the field of view now.
        float Step(float dt);
    };

  private:
    enum class Rig { None, Park, Pool };
    void FramePark(Camera& camera, const View& view, float dt, bool cut);
    void FramePool(Camera& camera, const View& view, float dt, bool cut);
    // The followed object, or nullptr on a tour (the camera on one of its anchors).
    const Transform* Followed() const;

    Rig rig_ = Rig::None;
    const Transform* parent_ = nullptr;
    glm::vec3 lastFollowed_{0.0f};
    const Transform* lastTarget_ = nullptr;
    glm::vec3 lead_{0.0f};
    std::vector<glm::vec3> points_;
    float sinceItems_ = 0.0f;
    float sinceParent_ = 0.0f;
    Zoom zoom_;
};

}  // namespace pp
