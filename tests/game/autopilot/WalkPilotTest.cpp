/*
 * These tests drive a real walk: WalkPilot holds the scripted joystick, the fixture's walker moves
 * the character by it, and physics decides what blocks the way. A test begins a walk to a named
 * zone or a spot, then alternates one pilot step with one frame until the state is no longer
 * Walking. The pilot and the world share the fixture's input object, so the pilot must step before
 * the frame that reads it. Several tests also check that the joystick is released at the end.
 */
#include "game/autopilot/WalkPilot.h"

#include "game/autopilot/WalkFixture.h"

#include <gmock/gmock.h>

#include <string>

namespace pp::test {
namespace {

using ::testing::HasSubstr;

// A wall across the way from the origin to a pump machine: a solid body in
// the middle of a child trigger volume, 10 m ahead along +z.
const char* kWallAndMachine = R"(,
  {"name": "Wall", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "size": [8, 2, 0.5]}]},
  {"name": "PumpMachine1", "position": [0, 0.5, 10],
   "components": [{"type": "BoxCollider", "size": [0.6, 1, 0.6]}],
   "children": [{"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3]}]}]})";

// Walk returns Walking when the time runs out, and the pilot keeps its own state, so a later call
// continues the same walk. Each step stands for 1/60 s, so 20 seconds allow 1200 steps.
class WalkPilotTest : public WalkFixture {
  protected:
    // Steps the pilot before every frame until it stops walking or `seconds` pass.
    WalkPilot::State Walk(WalkPilot& pilot, float seconds) {
        WalkPilot::State s = WalkPilot::State::Walking;
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            s = pilot.Step(1.0f / 60.0f);
            // Returns before running another frame, so the position a test reads next is the one
            // the pilot judged.
            if (s != WalkPilot::State::Walking) return s;
            Frames(1);
            track(Position());
        }
        return s;
    }
    // The default does nothing but must exist, because calling an empty std::function throws.
    std::function<void(glm::vec3)> track = [](glm::vec3) {};
};

TEST_F(WalkPilotTest, GoesAroundAWallAndStandsStillInTheZone) {
    LoadPark(kWallAndMachine);
    WalkPilot pilot(input);
    ASSERT_TRUE(pilot.Begin(scene(), "PumpMachine1")) << pilot.Reason();
    // The wall spans x from -4 to 4 and z from 4.75 to 5.25. Only positions within z 4.5 to 5.5
    // are sampled, and the widest must exceed 4.4, the wall's half width plus the character's
    // radius of 0.4. If no position fell in the band, the value would stay 0 and the check would
    // fail.
    float widestAtWall = 0.0f;
    track = [&](glm::vec3 p) {
        if (p.z > 4.5f && p.z < 5.5f) widestAtWall = std::max(widestAtWall, std::abs(p.x));
    };

    ASSERT_EQ(Walk(pilot, 20.0f), WalkPilot::State::Arrived) << pilot.Reason();
    const glm::vec3 at = Position();
    // The machine's trigger volume is 3 by 3 around (0, 10), hence 1.5 to each side.
    EXPECT_LE(std::abs(at.x), 1.5f);
    EXPECT_NEAR(at.z, 10.0f, 1.5f);
    // It passed the wall beyond its end, not through it.
    EXPECT_GT(widestAtWall, 4.0f + 0.4f);
    EXPECT_FALSE(input.IsHeld());

    // Frames run without any pilot step, so input left held would show up as drift.
    Frames(30);
    EXPECT_NEAR(glm::length(Position() - at), 0.0f, 1e-4f);
    EXPECT_EQ(pilot.Step(1.0f / 60.0f), WalkPilot::State::Arrived);
}

// The start is about 2.12 m from the zone's centre at (1.5, 1.5), beyond the radius of 1.6. The
// sphere's box reaches down to -0.1 on both axes and so contains the start, which means a test by
// box would report arrival on the first step.
TEST_F(WalkPilotTest, ARoundZoneIsArrivedAtInsideItsCircleNotInTheCornersOfItsBox) {
    // The character starts at the corner of the sphere's box, outside the sphere.
    LoadPark(R"(, {"name": "LockedItem3", "position": [1.5, 0, 1.5],
                  "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1.6, "center": [0, 1, 0]}]})");
    WalkPilot pilot(input);
    ASSERT_TRUE(pilot.Begin(scene(), "LockedItem3")) << pilot.Reason();
    EXPECT_EQ(pilot.Step(1.0f / 60.0f), WalkPilot::State::Walking);
    ASSERT_EQ(Walk(pilot, 10.0f), WalkPilot::State::Arrived) << pilot.Reason();
    const glm::vec3 at = Position();
    EXPECT_LT(glm::length(glm::vec2(at.x - 1.5f, at.z - 1.5f)), 1.6f) << "inside the sphere";
}

// A money bag 8 m ahead, and its offer panel.
const char* kMoneyBag = R"(, {"name": "MoneyBag1", "position": [0, 0, 8],
    "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1.2, "center": [0, 0.8, 0]}]},
  {"name": "MoneyBagPanel", "active": false},
  {"name": "UI", "components": [{"type": "UIController", "moneyBagUI": "/MoneyBagPanel"}]})";

// The character can touch the bag from about 1.6 m, its own radius of 0.4 plus the bag's 1.2. It
// is frozen there and can't go further in, so the open offer has to count as arrival.
TEST_F(WalkPilotTest, AMoneyBagIsReachedWhenItStopsTheCharacterAtItsRimWithItsOffer) {
    LoadPark(kMoneyBag);
    ZoneFreezer& freezer = FreezeAt("MoneyBag1");
    freezer.offer = scene().Find("MoneyBagPanel");
    WalkPilot pilot(input);
    ASSERT_TRUE(pilot.Begin(scene(), "MoneyBag1")) << pilot.Reason();
    ASSERT_EQ(Walk(pilot, 10.0f), WalkPilot::State::Arrived) << pilot.Reason();
    EXPECT_EQ(freezer.entered, 1);
    EXPECT_GT(glm::length(glm::vec2(Position().x, Position().z - 8.0f)), 1.0f) << "stopped at the rim";
    EXPECT_FALSE(input.IsHeld());
}

// No offer is set on the freezer, so the stop alone must not count as arrival. The pilot has to
// wait and then walk on into the zone.
TEST_F(WalkPilotTest, AZoneThatStopsTheCharacterForATourIsWalkedIntoAfterIt) {
    LoadPark(kMoneyBag);
    ZoneFreezer& freezer = FreezeAt("MoneyBag1");
    WalkPilot pilot(input);
    ASSERT_TRUE(pilot.Begin(scene(), "MoneyBag1")) << pilot.Reason();
    int frozenFrames = 0;
    WalkPilot::State s = WalkPilot::State::Walking;
    // Walk is not used because the loop itself must give the input back. The counter rises only
    // while the character is frozen, and the 61st such frame frees it, so a count above 60 shows
    // the pilot waited out the whole stop.
    for (int f = 0; f < 20 * 60 && s == WalkPilot::State::Walking; ++f) {
        s = pilot.Step(1.0f / 60.0f);
        // The tour ends after a second.
        if (character->disableInput && ++frozenFrames > 60) character->disableInput = false;
        Frames(1);
    }
    ASSERT_EQ(s, WalkPilot::State::Arrived) << pilot.Reason();
    EXPECT_EQ(freezer.entered, 1);
    EXPECT_GT(frozenFrames, 60) << "arrived while the tour held the character at the rim";
    EXPECT_LT(glm::length(glm::vec2(Position().x, Position().z - 8.0f)), 0.9f) << "not inside the zone";
}

TEST_F(WalkPilotTest, TouchingIsTheVolumesOwnShapeWidenedByTheFootprint) {
    LoadPark(R"(, {"name": "Round", "position": [3, 0, 0],
                  "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1.0}]},
                 {"name": "Square", "position": [-3, 0, 0],
                  "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]})");
    const SceneObject& body = character->Object();
    const SceneObject& round = *scene().Find("Round");
    const SceneObject& square = *scene().Find("Square");
    const float r = WalkPilot::FootprintRadius(body);
    EXPECT_NEAR(r, 0.4f, 0.1f);
    auto at = [&](float x, float z) { character->GetTransform().SetPosition({x, 0.05f, z}); };
    // Towards the sphere's box corner: the box would say touching, the sphere does not.
    const float d = 1.0f + r + 0.2f;
    // With a footprint of about 0.4, d is about 1.6 and each axis is off by about 1.13. That is
    // less than the 1.4 at which a box would be touched, yet the sphere is still 0.2 away: a
    // margin of 0 misses it and 0.3 reaches it.
    at(3.0f - d * 0.7071f, -d * 0.7071f);
    EXPECT_FALSE(WalkPilot::Touching(body, round, 0.0f));
    EXPECT_TRUE(WalkPilot::Touching(body, round, 0.3f));
    // The widened shapes overlap by 0.05 along the x axis.
    at(3.0f - 1.0f - r + 0.05f, 0.0f);
    EXPECT_TRUE(WalkPilot::Touching(body, round, 0.0f));
    // The box's corner counts for a box.
    at(-3.0f + 1.0f + r * 0.5f, 1.0f + r * 0.5f);
    EXPECT_TRUE(WalkPilot::Touching(body, square, 0.0f));
    at(-3.0f + 1.0f + r + 0.1f, 0.0f);
    EXPECT_FALSE(WalkPilot::Touching(body, square, 0.0f));
}

TEST_F(WalkPilotTest, WalksToASpotAroundAWall) {
    LoadPark(kWallAndMachine);
    WalkPilot pilot(input);
    ASSERT_TRUE(pilot.BeginAt(scene(), {1.0f, 8.0f}, "a detour"));
    ASSERT_EQ(Walk(pilot, 20.0f), WalkPilot::State::Arrived) << pilot.Reason();
    // The corner of a square lies 1.414 times its half side from the centre, so the factor of 1.5
    // also admits a stop in a corner.
    EXPECT_LE(glm::length(glm::vec2(Position().x - 1.0f, Position().z - 8.0f)), WalkPilot::kSpotHalf * 1.5f);
    EXPECT_FALSE(input.IsHeld());
}

// The pilot's clock runs on across both calls to Walk: after 59.5 s it is still walking, and the
// further second takes it past 60. An empty path does not end the walk early, and the reason then
// names both the timeout and the missing path.
TEST_F(WalkPilotTest, AZoneWalledInFailsAfterSixtySeconds) {
    LoadPark(R"(,
  {"name": "Pen", "position": [0, 1, 8], "children": [
    {"name": "N", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "size": [4.5, 2, 0.5]}]},
    {"name": "S", "position": [0, 0, -2], "components": [{"type": "BoxCollider", "size": [4.5, 2, 0.5]}]},
    {"name": "E", "position": [2, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 2, 4.5]}]},
    {"name": "W", "position": [-2, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 2, 4.5]}]}]},
  {"name": "Shredder", "position": [0, 1, 8],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1.5, 2, 1.5]}]})");
    WalkPilot pilot(input);
    ASSERT_TRUE(pilot.Begin(scene(), "Shredder"));
    EXPECT_EQ(Walk(pilot, 59.5f), WalkPilot::State::Walking);
    EXPECT_TRUE(pilot.Path().empty());
    EXPECT_EQ(Walk(pilot, 1.0f), WalkPilot::State::Failed);
    EXPECT_THAT(pilot.Reason(), HasSubstr("not in Shredder after 60 s"));
    EXPECT_THAT(pilot.Reason(), HasSubstr("no path"));
    EXPECT_FALSE(input.IsHeld());
    const glm::vec3 at = Position();
    // The zone is 1.5 m square around (0, 8), so its half side is 0.75.
    EXPECT_FALSE(std::abs(at.x) < 0.75f && std::abs(at.z - 8.0f) < 0.75f);
}

TEST_F(WalkPilotTest, ReplansWhenItMakesNoHeadway) {
    // A pocket around the start, open to the back, that appears only after
    // the first plan: the planned way runs into its corner.
    LoadPark(std::string(kWallAndMachine) + R"(,
  {"name": "Pocket", "active": false, "children": [
    {"name": "N", "position": [0, 1, 1.2], "components": [{"type": "BoxCollider", "size": [6.5, 2, 0.3]}]},
    {"name": "E", "position": [3, 1, 0], "components": [{"type": "BoxCollider", "size": [0.3, 2, 2.7]}]},
    {"name": "W", "position": [-3, 1, 0], "components": [{"type": "BoxCollider", "size": [0.3, 2, 2.7]}]}]})");
    WalkPilot pilot(input);
    ASSERT_TRUE(pilot.Begin(scene(), "PumpMachine1"));
    ASSERT_EQ(pilot.Step(1.0f / 60.0f), WalkPilot::State::Walking);
    ASSERT_FALSE(pilot.Path().empty());
    // Exactly one plan must exist before the pocket appears; otherwise the count of at least 2 at
    // the end would not prove a new plan.
    ASSERT_EQ(pilot.Plans(), 1);
    scene().Find("Pocket")->SetActive(true);
    Frames(1);
    EXPECT_EQ(Walk(pilot, 30.0f), WalkPilot::State::Arrived) << pilot.Reason();
    EXPECT_GE(pilot.Plans(), 2);
}

struct BadZone {
    const char* zone;
    const char* reason;
};

// The walk fixture is not itself parameterized, so the parameter comes in through
// WithParamInterface.
class WalkPilotBadZoneTest : public WalkFixture, public ::testing::WithParamInterface<BadZone> {};

TEST_P(WalkPilotBadZoneTest, RefusesToStart) {
    // Hidden has a trigger collider and fails only for being inactive, while Solid is active and
    // fails only for lacking a trigger. Each row thus has a single cause.
    LoadPark(R"(,
  {"name": "Hidden", "active": false, "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Solid", "position": [5, 0, 0], "components": [{"type": "BoxCollider"}]})");
    WalkPilot pilot(input);
    EXPECT_FALSE(pilot.Begin(scene(), GetParam().zone));
    EXPECT_EQ(pilot.Reason(), GetParam().reason);
    // Stepping after a refused Begin must report the failure and leave the joystick alone.
    EXPECT_EQ(pilot.Step(1.0f / 60.0f), WalkPilot::State::Failed);
    EXPECT_FALSE(input.IsHeld());
}

INSTANTIATE_TEST_SUITE_P(Zones, WalkPilotBadZoneTest,
                         ::testing::Values(BadZone{"Nowhere", "no object named Nowhere"},
                                           BadZone{"Hidden", "Hidden is hidden"},
                                           BadZone{"Solid", "Solid has no trigger zone"}));

TEST_F(WalkPilotTest, WithoutACharacterThereIsNothingToWalk) {
    LoadPark(kWallAndMachine);
    // LoadPark sets this instance, so it is cleared afterwards. The character's object stays in
    // the scene, which shows that the pilot relies on the instance and not on a search by name.
    CharacterControl::Instance = nullptr;
    WalkPilot pilot(input);
    EXPECT_FALSE(pilot.Begin(scene(), "PumpMachine1"));
    EXPECT_THAT(pilot.Reason(), HasSubstr("no character"));
}

}  // namespace
}  // namespace pp::test
