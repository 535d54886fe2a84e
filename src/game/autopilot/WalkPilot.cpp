/*
 * Walks the character to a zone or a spot by moving the joystick. Begin or BeginAt sets the goal
 * rectangles, and then Step runs once a frame until it reports Arrived or Failed. Step calls Plan
 * when it needs a path, follows the way points and hands the direction to Steer, which turns it
 * into a stick deflection. Plan lays a grid over the ground, blocks the cells near solid boxes and
 * searches it with A*. Where the character gets stuck, Step remembers the cell ahead as blocked
 * and plans again, so later paths of the same walk avoid it.
 */
#include "game/autopilot/WalkPilot.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderBounds.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIInput.h"
#include "game/meta/CharacterControl.h"
#include "game/ui/UIController.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

namespace pp {

namespace {

// Room kept between the character's capsule and a wall's box.
constexpr float kClearance = 0.1f;
// Boxes that end this little above the feet are floors, not walls.
constexpr float kFloorTolerance = 0.1f;
// How far around the character and the zone the grid reaches.
constexpr float kReach = 12.0f;
// Caps the grid at 360,000 cells. Whatever lies beyond the cap counts as blocked, because
// Grid::Blocked treats cells outside the grid as walls.
constexpr int kMaxCellsPerSide = 600;
// A way point this near counts as passed. The last one is not passed this way, since arrival is
// judged by the zone's rectangles.
constexpr float kWaypointReach = 0.35f;
// Headway measured over this long; less than kMinHeadway means stuck.
constexpr float kHeadwayWindow = 1.0f;
constexpr float kMinHeadway = 0.25f;
// A plan younger than this is not blamed for poor headway, as most of the measured second came
// before it.
constexpr float kMinReplanGap = 0.5f;
// Deflections: full on the way, gentler for the last metres so as not to
// cross a small zone within one frame. Both far above the 0.316 threshold.
constexpr float kCruise = 1.0f;
constexpr float kApproach = 0.6f;
// Measured along the rest of the path: with 1.5 or less to go the gentler deflection applies.
constexpr float kApproachDistance = 1.5f;

// Drops the height. In every ground vector of this code, y therefore holds the world's z.
glm::vec2 Ground(const glm::vec3& p) {
    return {p.x, p.z};
}

// Visits inactive objects as well, so a visitor that wants only active ones must test for that
// itself.
void ForEachLiveObject(const Scene& scene, const std::function<void(SceneObject&)>& visit) {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.IsLive()) return;
        visit(o);
        for (Transform* child : o.GetTransform().Children()) walk(child->Object());
    };
    for (SceneObject* root : scene.Roots()) walk(*root);
}

bool IsOn(const Collider& c) {
    return c.IsEnabled() && c.Object().ActiveInHierarchy() && c.Object().IsLive();
}

// The trigger colliders of `o`, or of its shallowest descendants that have
// any: a zone's object may carry its volume on a child.
std::vector<const Collider*> ZoneTriggers(const SceneObject& o) {
    // Searches level by level and returns all enabled triggers of the first level that has any.
    // Triggers further down are then ignored.
    std::vector<const SceneObject*> level{&o};
    while (!level.empty()) {
        std::vector<const Collider*> found;
        std::vector<const SceneObject*> below;
        for (const SceneObject* s : level) {
            for (const Collider* c : s->GetComponents<Collider>()) {
                if (c->isTrigger && IsOn(*c)) found.push_back(c);
            }
            for (const Transform* child : s->GetTransform().Children()) below.push_back(&child->Object());
        }
        if (!found.empty()) return found;
        level = std::move(below);
    }
    return {};
}

// A map of the ground around one walk, stored row by row: x runs along the world's x and the row
// along its z. Positions outside it count as blocked, so the search needs no border checks of its
// own.
struct Grid {
    glm::vec2 origin{0.0f};  // world position of cell (0, 0)'s corner
    int width = 0;
    int height = 0;
    std::vector<uint8_t> blocked;

    bool In(int x, int z) const { return x >= 0 && z >= 0 && x < width && z < height; }
    size_t Index(int x, int z) const { return static_cast<size_t>(z) * static_cast<size_t>(width) + x; }
    bool Blocked(int x, int z) const { return !In(x, z) || blocked[Index(x, z)] != 0; }
    glm::ivec2 CellOf(glm::vec2 p) const {
        return {static_cast<int>(std::floor((p.x - origin.x) / WalkPilot::kCell)),
                static_cast<int>(std::floor((p.y - origin.y) / WalkPilot::kCell))};
    }
    glm::vec2 CentreOf(int x, int z) const {
        return origin + (glm::vec2(static_cast<float>(x), static_cast<float>(z)) + 0.5f) * WalkPilot::kCell;
    }
    // Marks the cells whose centres lie in the rectangle.
    void Block(glm::vec2 lo, glm::vec2 hi) {
        // A cell's centre lies half a cell past its corner, hence the -0.5. In cell units, a
        // rectangle from 1.2 to 3.6 gives ceil(0.7) = 1 to floor(3.1) = 3, the cells with centres
        // 1.5, 2.5 and 3.5. The clamping leaves an empty range for a rectangle wholly outside the
        // grid.
        const int x0 = std::max(0, static_cast<int>(std::ceil((lo.x - origin.x) / WalkPilot::kCell - 0.5f)));
        const int z0 = std::max(0, static_cast<int>(std::ceil((lo.y - origin.y) / WalkPilot::kCell - 0.5f)));
        const int x1 =
            std::min(width - 1, static_cast<int>(std::floor((hi.x - origin.x) / WalkPilot::kCell - 0.5f)));
        const int z1 =
            std::min(height - 1, static_cast<int>(std::floor((hi.y - origin.y) / WalkPilot::kCell - 0.5f)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) blocked[Index(x, z)] = 1;
        }
    }
    // Whether a straight walk from a to b crosses only free cells.
    bool Clear(glm::vec2 a, glm::vec2 b) const {
        const float length = glm::length(b - a);
        // Samples lie at most a fifth of a cell apart. At least one step is taken, so the division
        // below stays defined when a equals b.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / (WalkPilot::kCell * 0.2f))));
        for (int i = 0; i <= steps; ++i) {
            const glm::ivec2 c = CellOf(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
            if (Blocked(c.x, c.y)) return false;
        }
        return true;
    }
};

std::pair<int, int> WorldCell(glm::vec2 p) {
    return {static_cast<int>(std::floor(p.x / WalkPilot::kCell)),
            static_cast<int>(std::floor(p.y / WalkPilot::kCell))};
}

// The money bag's offer, which the bag opens as the character touches it.
bool OfferOpen() {
    const UIController* ui = UIController::Instance;
    const SceneObject* panel = ui ? ui->moneyBagUI : nullptr;
    return panel && panel->IsLive() && panel->ActiveInHierarchy();
}

bool IsRound(const Collider& c) {
    return dynamic_cast<const SphereCollider*>(&c) || dynamic_cast<const CapsuleCollider*>(&c);
}

// Prefers the mover the character control itself uses. The result may be null, and callers fall
// back to fixed sizes.
const CharacterMover* MoverOf(const SceneObject& character) {
    const CharacterControl* cc = character.GetComponent<CharacterControl>();
    return cc && cc->_controller ? cc->_controller : character.GetComponent<CharacterMover>();
}

}  // namespace

float WalkPilot::FootprintRadius(const SceneObject& character) {
    const CharacterMover* mover = MoverOf(character);
    if (!mover) return 0.5f;
    const ColliderBounds b = ColliderBounds::Of(*mover);
    // Half the box's width along x stands for the radius. The skin width is added because the
    // mover keeps that much distance from what it touches.
    return (b.max.x - b.min.x) * 0.5f + mover->skinWidth;
}

// Compares distances on the ground only; height plays no part. With a radius of 0.5 and a slack of
// 0.1, a character whose centre is 0.55 from the zone's edge touches it, since 0.55 <= 0.6.
bool WalkPilot::Touching(const SceneObject& character, const SceneObject& zone, float slack) {
    const glm::vec2 at = Ground(character.GetTransform().Position());
    const float reach = FootprintRadius(character) + slack;
    for (const Collider* c : ZoneTriggers(zone)) {
        const ColliderBounds b = ColliderBounds::Of(*c);
        const glm::vec2 lo = Ground(b.min);
        const glm::vec2 hi = Ground(b.max);
        float gap = 0.0f;
        if (IsRound(*c)) {
            // Negative inside the circle, which also counts as touching.
            gap = glm::length(at - (lo + hi) * 0.5f) - (hi.x - lo.x) * 0.5f;
        } else {
            // How far the point lies past the box on each axis, zero where it is within. For a box
            // from (0, 0) to (2, 2) and a point at (5, 6) this is (3, 4), a gap of 5.
            const glm::vec2 outside = glm::max(glm::max(lo - at, at - hi), glm::vec2(0.0f));
            gap = glm::length(outside);
        }
        if (gap <= reach) return true;
    }
    return false;
}

// Clears everything a previous walk left, learned cells included, so one WalkPilot can be used
// again and again. Afterwards neither a zone nor a spot is set, and Step fails until Begin or
// BeginAt has set one.
bool WalkPilot::Start(Scene& scene, const std::string& zone) {
    scene_ = &scene;
    zoneName_ = zone;
    elapsed_ = 0.0f;
    planned_ = false;
    lastPlan_ = -1.0f;
    plans_ = 0;
    path_.clear();
    next_ = 0;
    learned_.clear();
    idleFrames_ = 0;
    inputWasOff_ = false;
    inputWasOn_ = false;
    reason_.clear();
    zone_ = nullptr;
    spot_ = false;
    character_ = nullptr;

    CharacterControl* cc = CharacterControl::Instance;
    if (!cc || !cc->HasObject() || !cc->Object().IsLive()) {
        reason_ = "there is no character in the park";
        return false;
    }
    character_ = &cc->Object();
    // The token lets Step find out that the character was destroyed before it follows the plain
    // pointer.
    characterAlive_ = character_->LifeToken();
    return true;
}

bool WalkPilot::Begin(Scene& scene, const std::string& zone) {
    if (!Start(scene, zone)) return false;
    const glm::vec2 at = Ground(character_->GetTransform().Position());

    bool named = false;
    bool hidden = false;
    float best = std::numeric_limits<float>::max();
    ForEachLiveObject(scene, [&](SceneObject& o) {
        if (o.name != zone) return;
        named = true;
        if (!o.ActiveInHierarchy()) {
            hidden = true;
            return;
        }
        zone_ = &o;
        const std::vector<Rect> rects = ZoneRects();
        zone_ = nullptr;
        for (const Rect& r : rects) {
            const float d = glm::length((r.min + r.max) * 0.5f - at);
            if (d < best) {
                best = d;
                zone_ = &o;
            }
        }
    });
    if (!zone_) {
        reason_ = !named ? "no object named " + zone
                         : (hidden ? zone + " is hidden" : zone + " has no trigger zone");
        return false;
    }
    zoneAlive_ = zone_->LifeToken();
    rects_ = ZoneRects();
    checkPosition_ = at;
    checkTime_ = 0.0f;
    return true;
}

// A spot has no object behind it, so the rectangle made here serves for the whole walk, while a
// zone's rectangles are read anew in each Step. `name` is used only in messages.
bool WalkPilot::BeginAt(Scene& scene, glm::vec2 spot, const std::string& name) {
    if (!Start(scene, name)) return false;
    spot_ = true;
    checkPosition_ = Ground(character_->GetTransform().Position());
    checkTime_ = 0.0f;
    rects_ = {Rect{spot - glm::vec2(kSpotHalf), spot + glm::vec2(kSpotHalf)}};
    return true;
}

std::vector<WalkPilot::Rect> WalkPilot::ZoneRects() const {
    std::vector<Rect> rects;
    if (!zone_) return rects;
    for (const Collider* c : ZoneTriggers(*zone_)) {
        const ColliderBounds b = ColliderBounds::Of(*c);
        Rect r{Ground(b.min), Ground(b.max)};
        // A round volume's box has corners outside it: the character standing
        // there would be "arrived" without being in the zone. Take the square
        // inscribed in its circle instead.
        if (IsRound(*c)) {
            // 0.7071 is one over the square root of two. For a circle of radius 2 the half side is
            // about 1.414, which puts the square's corners right on the circle.
            const glm::vec2 centre = (r.min + r.max) * 0.5f;
            const glm::vec2 half = (r.max - r.min) * 0.5f * 0.7071f;
            r = {centre - half, centre + half};
        }
        rects.push_back(r);
    }
    return rects;
}

// True when p lies in any of the rectangles shrunk by the margin. With a margin of 0.1, a zone 2
// wide loses 0.1 on each side, while one 0.2 wide loses only 0.05 and keeps its middle 0.1.
bool WalkPilot::Inside(glm::vec2 p, float margin) const {
    for (const Rect& r : rects_) {
        // A zone smaller than twice the margin keeps its middle half.
        const glm::vec2 m = glm::min(glm::vec2(margin), (r.max - r.min) * 0.25f);
        if (p.x >= r.min.x + m.x && p.x <= r.max.x - m.x && p.y >= r.min.y + m.y && p.y <= r.max.y - m.y)
            return true;
    }
    return false;
}

// Centres the stick but leaves the finger down, so a later Steer can go on with the same press.
void WalkPilot::Stop() {
    input_.SetStick({0.0f, 0.0f});
}

// Fills path_ with the turning points from `from` to the goal. Every early return leaves path_
// empty while planned_ is true, which Step takes as "no way found": it heads straight for the zone
// and plans again after a while.
void WalkPilot::Plan(glm::vec2 from) {
    ++plans_;
    lastPlan_ = elapsed_;
    planned_ = true;
    path_.clear();
    next_ = 0;

    // The character's footprint and height band.
    const float radius = FootprintRadius(*character_);
    float feet = character_->GetTransform().Position().y;
    // Without a mover, a body 2 high is assumed above the character's position.
    float head = feet + 2.0f;
    if (const CharacterMover* mover = MoverOf(*character_)) {
        const ColliderBounds b = ColliderBounds::Of(*mover);
        feet = b.min.y;
        head = b.max.y;
    }

    glm::vec2 lo = from;
    glm::vec2 hi = from;
    for (const Rect& r : rects_) {
        lo = glm::min(lo, r.min);
        hi = glm::max(hi, r.max);
    }
    // The margin leaves room to go round walls that stick out past the direct way.
    lo -= glm::vec2(kReach);
    hi += glm::vec2(kReach);
    Grid grid;
    // Snapping the origin to whole cells makes this grid's cells coincide with those of WorldCell,
    // so each learned cell covers exactly one cell here.
    grid.origin = glm::floor(lo / kCell) * kCell;
    grid.width = std::min(kMaxCellsPerSide, static_cast<int>(std::ceil((hi.x - grid.origin.x) / kCell)));
    grid.height = std::min(kMaxCellsPerSide, static_cast<int>(std::ceil((hi.y - grid.origin.y) / kCell)));
    grid.blocked.assign(static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height), 0);

    const Transform& self = character_->GetTransform();
    // Growing the walls by the character's size lets the search treat the character as a point.
    // With a radius of 0.4 a wall grows by 0.5 on each side, so a gap narrower than 1 is closed.
    const float inflate = radius + kClearance;
    ForEachLiveObject(*scene_, [&](SceneObject& o) {
        // The character's own colliders, and those of whatever hangs below it, move along with it
        // and must not wall it in.
        if (!o.ActiveInHierarchy() || o.GetTransform().IsChildOf(self) || &o == character_) return;
        for (const Collider* c : o.GetComponents<Collider>()) {
            if (c->isTrigger || !IsOn(*c)) continue;
            // The mover pushes dynamic bodies aside; only the rest stops it.
            if (const Rigidbody* rb = c->AttachedRigidbody(); rb && !rb->IsKinematic()) continue;
            const ColliderBounds b = ColliderBounds::Of(*c);
            // With the feet at 0, a slab whose top is at 0.05 is floor and a kerb with its top at
            // 0.3 is a wall. A box that starts at head height or above is walked under.
            if (b.max.y <= feet + kFloorTolerance || b.min.y >= head) continue;
            grid.Block(Ground(b.min) - inflate, Ground(b.max) + inflate);
        }
    });
    for (const auto& [x, z] : learned_) {
        const glm::vec2 corner(static_cast<float>(x) * kCell, static_cast<float>(z) * kCell);
        grid.Block(corner, corner + kCell);
    }
    // Where the character stands is walkable even when it brushes a wall.
    const glm::ivec2 start = grid.CellOf(from);
    // This has to come after the blocking, or a wall close by would enclose the start and no
    // search could leave it. Learned cells stay blocked, since freeing them would lead the
    // character back to where it got stuck.
    for (int dz = -2; dz <= 2; ++dz) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = start.x + dx;
            const int z = start.y + dz;
            if (grid.In(x, z) && glm::length(grid.CentreOf(x, z) - from) <= radius + kCell &&
                !learned_.count(WorldCell(grid.CentreOf(x, z))))
                grid.blocked[grid.Index(x, z)] = 0;
        }
    }
    if (!grid.In(start.x, start.y)) return;

    std::vector<uint8_t> goal(grid.blocked.size(), 0);
    bool anyGoal = false;
    // First looks for free cells well inside the zone, 0.3 from its edges. If walls cover all of
    // those, the second round accepts any free cell whose centre is in the zone.
    for (float shrink : {0.3f, 0.0f}) {
        for (int z = 0; z < grid.height && !anyGoal; ++z) {
            for (int x = 0; x < grid.width; ++x) {
                if (!grid.Blocked(x, z) && Inside(grid.CentreOf(x, z), shrink)) {
                    goal[grid.Index(x, z)] = 1;
                }
            }
        }
        anyGoal = std::find(goal.begin(), goal.end(), 1) != goal.end();
        if (anyGoal) break;
    }
    if (!anyGoal) return;

    // Straight distance to the nearest goal rectangle, zero inside it. It cannot exceed the real
    // way to a goal cell, so the first goal cell taken from the queue ends a shortest path on this
    // grid.
    auto heuristic = [&](int x, int z) {
        const glm::vec2 c = grid.CentreOf(x, z);
        float best = std::numeric_limits<float>::max();
        for (const Rect& r : rects_) best = std::min(best, glm::length(glm::clamp(c, r.min, r.max) - c));
        return best;
    };
    // A* over 8 neighbours; a diagonal step needs both sides free.
    const size_t n = grid.blocked.size();
    std::vector<float> cost(n, std::numeric_limits<float>::max());
    std::vector<int> from_(n, -1);
    using Entry = std::pair<float, int>;
    // std::greater turns the queue round, so the entry with the smallest estimated total comes out
    // first.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int startIndex = static_cast<int>(grid.Index(start.x, start.y));
    cost[static_cast<size_t>(startIndex)] = 0.0f;
    open.push({heuristic(start.x, start.y), startIndex});
    int reached = -1;
    while (!open.empty()) {
        const auto [f, i] = open.top();
        open.pop();
        const int x = i % grid.width;
        const int z = i / grid.width;
        const float g = cost[static_cast<size_t>(i)];
        // A cell is pushed again whenever a cheaper way to it turns up. Its older entries then
        // carry a larger total than the current cost gives, and are skipped here; the small
        // tolerance absorbs float rounding.
        if (f > g + heuristic(x, z) + 1e-4f) continue;
        if (goal[static_cast<size_t>(i)]) {
            reached = i;
            break;
        }
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dz == 0) continue;
                const int nx = x + dx;
                const int nz = z + dz;
                if (grid.Blocked(nx, nz)) continue;
                if (dx != 0 && dz != 0 && (grid.Blocked(x + dx, z) || grid.Blocked(x, z + dz))) continue;
                const float step = (dx != 0 && dz != 0 ? 1.41421356f : 1.0f) * kCell;
                const size_t ni = grid.Index(nx, nz);
                if (g + step < cost[ni]) {
                    cost[ni] = g + step;
                    from_[ni] = i;
                    open.push({g + step + heuristic(nx, nz), static_cast<int>(ni)});
                }
            }
        }
    }
    if (reached < 0) return;

    std::vector<glm::vec2> cells;
    // Only the start has no predecessor (-1), which ends the loop. The cells come out from goal to
    // start, hence the reversal.
    for (int i = reached; i >= 0; i = from_[static_cast<size_t>(i)])
        cells.push_back(grid.CentreOf(i % grid.width, i / grid.width));
    std::reverse(cells.begin(), cells.end());
    // Keeps only the turns: from each point, the farthest cell in plain sight.
    glm::vec2 at = from;
    // Cell 0 is where the character already stands, so the path begins with the next one.
    size_t i = 1;
    while (i < cells.size()) {
        // The next cell is taken even when the sight test fails for every cell beyond it, so the
        // loop always advances.
        size_t far = i;
        for (size_t j = cells.size() - 1; j > i; --j) {
            if (grid.Clear(at, cells[j])) {
                far = j;
                break;
            }
        }
        path_.push_back(cells[far]);
        at = cells[far];
        i = far + 1;
    }
    // The start cell was itself the goal. Its centre becomes the way point, so that an empty path_
    // keeps meaning that no way was found.
    if (path_.empty()) path_.push_back(cells.back());
}

void WalkPilot::Steer(glm::vec2 direction, float magnitude) {
    // The character walks along its camera rig's facing, flattened, and that
    // facing turned +90 degrees about the vertical.
    glm::vec3 forward(0.0f, 0.0f, 1.0f);
    if (const CharacterControl* cc = character_->GetComponent<CharacterControl>(); cc && cc->camTransform) {
        glm::vec3 f = cc->camTransform->Forward();
        f.y = 0.0f;
        // A camera that looks straight up or down has no direction on the ground; the world's +z
        // then stays in force.
        if (glm::length(f) > 1e-4f) forward = glm::normalize(f);
    }
    const glm::vec3 right = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * forward;
    const glm::vec3 want(direction.x, 0.0f, direction.y);
    // The wanted direction split along the two camera axes. With the camera facing +x, a walk
    // towards +x gives the stick (0, 1), straight ahead.
    const glm::vec2 stick(glm::dot(want, right), glm::dot(want, forward));

    if (!input_.IsHeld()) {
        // A finger that lands on the HUD is the HUD's, not the joystick's.
        const glm::vec2 screen = input_.StickOrigin() * 2.0f;
        const glm::vec2 spots[] = {input_.StickOrigin(), screen * glm::vec2(0.5f, 0.7f),
                                   screen * glm::vec2(0.5f, 0.3f), screen * glm::vec2(0.3f, 0.5f),
                                   screen * glm::vec2(0.7f, 0.5f)};
        glm::vec2 spot = spots[0];
        for (const glm::vec2& s : spots) {
            if (!UIInput::IsOverUi(*scene_, s)) {
                spot = s;
                break;
            }
        }
        input_.PressAt(spot);
        idleFrames_ = 0;
    }
    input_.SetStick(stick * magnitude);
}

// One frame of the walk. Arrival is tested before the time limit, so a character that gets in on
// the last frame has still arrived. Having failed or arrived, it no longer steers in that frame.
WalkPilot::State WalkPilot::Step(float dt) {
    if (!scene_ || (!zone_ && !spot_)) {
        if (reason_.empty()) reason_ = "no walk was started";
        return State::Failed;
    }
    if (characterAlive_.expired() || !character_->IsLive()) {
        reason_ = "the character is gone";
        return State::Failed;
    }
    // The token is tested first because zone_ may point to a destroyed object once it has expired.
    if (!spot_ && (zoneAlive_.expired() || !zone_->IsLive() || !zone_->ActiveInHierarchy())) {
        Stop();
        reason_ = zoneName_ + " is gone";
        return State::Failed;
    }
    // Read again each frame, as the zone may move or its triggers be switched off during the walk.
    if (!spot_) rects_ = ZoneRects();
    if (rects_.empty()) {
        Stop();
        reason_ = zoneName_ + " has no trigger zone any more";
        return State::Failed;
    }
    const glm::vec2 at = Ground(character_->GetTransform().Position());
    if (Inside(at, 0.1f)) {
        Stop();
        return State::Arrived;
    }
    elapsed_ += dt;
    if (elapsed_ > timeLimit_) {
        Stop();
        std::string why = path_.empty() ? "no path around the obstacles" : "blocked on the way";
        // Input that was off at any time in this walk takes precedence as the reason given, since
        // inputWasOff_ is not cleared until the next Start.
        if (inputWasOff_) why = "the character's input was off";
        reason_ = "not in " + zoneName_ + " after " + std::to_string(static_cast<int>(timeLimit_)) + " s (" +
                  why + ")";
        return State::Failed;
    }

    const CharacterControl* cc = character_->GetComponent<CharacterControl>();
    const bool frozen = cc && cc->disableInput;
    inputWasOff_ = inputWasOff_ || frozen;
    // A money bag stops the character as it touches its rim and opens its
    // offer: the zone has answered, so it has been reached. (A tour that a
    // zone starts also stops the character, but the walk goes on after it.)
    if (frozen && inputWasOn_ && zone_ && OfferOpen() && Touching(*character_, *zone_, kTouchSlack)) {
        Stop();
        return State::Arrived;
    }
    // Set only after the test above, which therefore needs an earlier frame with the input on. A
    // character that was already frozen when the walk began is not mistaken for one the bag has
    // just stopped.
    inputWasOn_ = inputWasOn_ || !frozen;

    // No headway: the spot ahead is blocked in a way the boxes did not show.
    if (elapsed_ - checkTime_ >= kHeadwayWindow) {
        // Less than 0.25 in a second counts as stuck. Frozen frames are left out, because standing
        // still with the input off says nothing about walls.
        if (glm::length(at - checkPosition_) < kMinHeadway && planned_ && !frozen &&
            elapsed_ - lastPlan_ >= kMinReplanGap) {
            if (next_ < path_.size()) {
                const glm::vec2 to = path_[next_] - at;
                // Blocks the cell one cell's length ahead towards the way point, so that the new
                // plan leads round it.
                if (glm::length(to) > 1e-3f) learned_.insert(WorldCell(at + glm::normalize(to) * kCell));
            }
            planned_ = false;
        }
        // Restarted at every window, stuck or not, so headway is measured over the last second and
        // not since the start.
        checkPosition_ = at;
        checkTime_ = elapsed_;
    }
    if (!planned_) Plan(at);
    // Tries again every second while no way is known, as obstacles may have moved or the character
    // may have got to a better place.
    if (path_.empty() && elapsed_ - lastPlan_ >= kHeadwayWindow) Plan(at);

    glm::vec2 target;
    if (path_.empty()) {
        // No way found: head for the zone and look again shortly.
        target = (rects_.front().min + rects_.front().max) * 0.5f;
    } else {
        while (next_ + 1 < path_.size() && glm::length(path_[next_] - at) < kWaypointReach) ++next_;
        target = path_[next_];
    }
    const glm::vec2 to = target - at;
    const float distance = glm::length(to);
    // Also keeps the division by this distance below from dividing by zero.
    if (distance < 1e-3f) {
        // On the last way point but not yet inside: plan from here.
        planned_ = false;
        return State::Walking;
    }
    // Adds the straight line from the current way point to the last one. With 1.0 to the way point
    // and 2.0 beyond it, 3.0 remain and the stick is at full; with 0.4 and 0.8, 1.2 remain and it
    // drops to 0.6.
    const float remaining = path_.empty() ? distance : distance + glm::length(path_.back() - path_[next_]);
    Steer(to / distance, remaining > kApproachDistance ? kCruise : kApproach);

    // A press the joystick did not take (it landed on the HUD) is lifted and tried elsewhere.
    const auto& sticks = FloatingJoystick::Enabled();
    if (!sticks.empty() && input_.IsHeld() && !sticks.front()->IsActive()) {
        // The joystick gets two frames to take the press. The third lifts the finger, and the next
        // Steer, finding none held, presses anew.
        if (++idleFrames_ > 2) {
            input_.Release();
            idleFrames_ = 0;
        }
    } else {
        idleFrames_ = 0;
    }
    return State::Walking;
}

}  // namespace pp
