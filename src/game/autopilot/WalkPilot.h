#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pp {

class Collider;
class Scene;
class SceneObject;
class ScriptedInput;

// The autopilot's walking: it brings the park's character into the trigger
// zone of a named object as a player would, through the joystick alone. It
// plans a path on the ground around the solid colliders (a grid of cells
// blocked by the colliders' boxes within the character's height, widened by
// its radius), steers along it in the camera-relative axes the character
// walks by, and lifts the finger once the character stands in the zone, so
// that the zone's actions can start. A money bag, which stops the character
// at its rim and opens its offer, counts as reached once the offer shows.
// When the character makes no headway it marks the spot ahead as blocked and
// plans again.
class WalkPilot {
  public:
    enum class State { Walking, Arrived, Failed };

    // Grid cells, in metres.
    static constexpr float kCell = 0.5f;
    // How near the rim counts as touching a zone that stopped the character.
    static constexpr float kTouchSlack = 0.15f;
    static constexpr float kSpotHalf = 0.75f;

    explicit WalkPilot(ScriptedInput& input, float timeLimit = 60.0f)
        : input_(input), timeLimit_(timeLimit) {}

    // Starts a walk into the zone of the object named `zone` (its own trigger
    // colliders, or those of its nearest descendants that have some). False,
    // with Reason(), when there is no character or no such zone.
    bool Begin(Scene& scene, const std::string& zone);
    // Starts a walk to a spot on the ground (a square of 2 x kSpotHalf
    // around it); `name` stands for it in Reason(). False without a character.
    bool BeginAt(Scene& scene, glm::vec2 spot, const std::string& name);
    // Decides this frame's input; call before the frame reads its input.
    State Step(float dt);
    // Lifts the finger.
    void Stop();

    // Whether the character's footprint overlaps the trigger volume of
    // `zone` (or of its nearest descendants that have one), give or take
    // `slack` metres: where the zone can see it, not just the inner square
    // a walk aims for.
    static bool Touching(const SceneObject& character, const SceneObject& zone, float slack);
    // How far the character's capsule reaches from its centre on the ground.
    static float FootprintRadius(const SceneObject& character);

    const std::string& Reason() const { return reason_; }
    // The planned way points, for tests and diagnostics; empty when no path was found.
    const std::vector<glm::vec2>& Path() const { return path_; }
    int Plans() const { return plans_; }

  private:
    struct Rect {
        glm::vec2 min;
        glm::vec2 max;
    };

    // Forgets the last walk and finds the character.
    bool Start(Scene& scene, const std::string& zone);
    std::vector<Rect> ZoneRects() const;
    bool Inside(glm::vec2 p, float margin) const;
    void Plan(glm::vec2 from);
    void Steer(glm::vec2 direction, float magnitude);

    ScriptedInput& input_;
    float timeLimit_;
    Scene* scene_ = nullptr;
    std::string zoneName_;
    SceneObject* zone_ = nullptr;
    bool spot_ = false;
    std::weak_ptr<bool> zoneAlive_;
    SceneObject* character_ = nullptr;
    std::weak_ptr<bool> characterAlive_;
    std::vector<Rect> rects_;

    float elapsed_ = 0.0f;
    bool planned_ = false;
    float lastPlan_ = -1.0f;
    int plans_ = 0;
    std::vector<glm::vec2> path_;
    size_t next_ = 0;
    // Cells (world indices) found blocked by walking into them.
    std::set<std::pair<int, int>> learned_;

    glm::vec2 checkPosition_{0.0f};
    float checkTime_ = 0.0f;
    int idleFrames_ = 0;
    bool inputWasOff_ = false;
    bool inputWasOn_ = false;
    std::string reason_;
};

}  // namespace pp
