/*
 * Checks how a camera rig glides towards its target plus a world-space offset. Each test builds a
 * small scene through Make, moves the character, runs frames of a chosen length and compares the
 * rig's world position with hand-computed values. The expected motion is a share of the remaining
 * way per frame, rate times frame time, capped at the whole way.
 */
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/camera/CameraFollower.h"
#include "support/ExpectVec.h"
#include "support/WorldFixture.h"

#include <string>

namespace pp::test {
namespace {

// The rig is tilted as in the park; the character stands under a turned parent.
std::string Layout(const std::string& offsets) {
    // The offsets text is spliced in straight after the target's value, so a non-empty one must
    // begin with a comma.
    return R"({"objects": [
  {"name": "Rig", "rotation": [50, 0, 0], "components": [{"type": "CameraFollower", "target": "/Park/Character")" +
           offsets + R"(}]},
  {"name": "Park", "rotation": [0, 90, 0], "children": [{"name": "Character", "position": [0, 0, 0]}]}]})";
}

class CameraFollowerTest : public WorldFixture {
  protected:
    // The cached pointers belong to the current world, so Make has to run again after the world is
    // replaced. A failed assertion here only leaves Make, not the calling test.
    void Make(const std::string& offsets = "") {
        LoadLayout(Layout(offsets));
        follower = CameraFollower::instance;
        ASSERT_NE(follower, nullptr);
        rig = &scene().Find("/Rig")->GetTransform();
        character = &scene().Find("/Park/Character")->GetTransform();
    }
    void Frame(double seconds) { world->Frame(seconds); }

    CameraFollower* follower = nullptr;
    Transform* rig = nullptr;
    Transform* character = nullptr;
};

TEST_F(CameraFollowerTest, ClosesTheRateTimesTheFrameOfTheRemainingWay) {
    struct Row {
        const char* name;
        double frame;
        float smooth;
        float moved;  // along x, of 10
    };
    // At 60 fps, 0.75 / 60 = 0.0125 of 10 is 0.125. The 2 s frame gives 1.5, which must stop at
    // the goal instead of overshooting to 15.
    for (const Row& row :
         {Row{"60 fps", 1.0 / 60, 0.75f, 0.125f}, Row{"30 fps", 1.0 / 30, 0.75f, 0.25f},
          Row{"faster rate", 1.0 / 60, 3.0f, 0.5f}, Row{"2 s frame", 2.0, 0.75f, 10.0f},
          Row{"exactly 1/rate", 4.0 / 3.0, 0.75f, 10.0f}, Row{"zero frame", 0.0, 0.75f, 0.0f}}) {
        SCOPED_TRACE(row.name);
        world.reset();
        world = std::make_unique<World>();
        Make();
        follower->smoothFloat = row.smooth;
        character->SetPosition({10, 0, 0});
        Frame(row.frame);
        EXPECT_NEAR(rig->Position().x, row.moved, 1e-5f);
        EXPECT_EQ(rig->Position().y, 0.0f);
    }
}

TEST_F(CameraFollowerTest, LongFrameLandsExactlyOnTheGoal) {
    Make(R"(, "xOffset": 0.3, "yOffset": 12.7, "zOffset": -8.1)");
    character->SetPosition({3.7f, 0.2f, -1.9f});
    Frame(2.0);
    // Compared exactly: a capped step has to land on the goal without rounding residue.
    EXPECT_EQ(rig->Position(), character->Position() + glm::vec3(0.3f, 12.7f, -8.1f));
}

TEST_F(CameraFollowerTest, OffsetsAreInWorldAxesAndTheRigNeverTurns) {
    Make(R"(, "yOffset": 12, "zOffset": -8)");
    const glm::quat tilt = rig->Rotation();
    character->SetPosition({4, 0, 6});
    character->SetLocalEulerAngles({0, 135, 0});
    // After 1200 frames about 3e-7 of the way is left, well inside the tolerance. The goal is (4,
    // 0 + 12, 6 - 8), unaffected by the character's or its parent's turn.
    for (int i = 0; i < 60 * 20; ++i) Frame(1.0 / 60);
    ExpectVec(rig->Position(), {4, 12, -2}, 1e-3f);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(glm::abs(glm::dot(rig->Rotation(), tilt)), 1.0f, 1e-6f);
}

TEST_F(CameraFollowerTest, DisabledRigStaysAndGlidesOnceEnabledAgain) {
    Make();
    follower->SetEnabled(false);
    character->SetPosition({10, 0, 0});
    for (int i = 0; i < 30; ++i) Frame(1.0 / 60);
    ExpectVec(rig->Position(), {0, 0, 0});
    follower->SetEnabled(true);
    Frame(1.0 / 60);
    // One frame's share only: the half second spent disabled is not caught up.
    ExpectVec(rig->Position(), {0.125f, 0, 0});
    for (int i = 0; i < 59; ++i) Frame(1.0 / 60);
    // About 53 % of the way in a second at the default rate.
    EXPECT_NEAR(rig->Position().x, 10.0f * (1.0f - std::pow(1.0f - 0.0125f, 60.0f)), 1e-3f);
}

TEST_F(CameraFollowerTest, WithoutALiveTargetTheRigStays) {
    Make();
    character->SetPosition({10, 0, 0});
    scene().Destroy(&character->Object());
    Frame(1.0 / 60);  // moves once, then the character is gone at the end of the frame
    const glm::vec3 after = rig->Position();
    for (int i = 0; i < 10; ++i) Frame(1.0 / 60);
    EXPECT_EQ(rig->Position(), after);

    follower->target = nullptr;
    // With a target, a frame this long would cover most of the way, so a rig still following
    // something would show.
    Frame(1.0);
    EXPECT_EQ(rig->Position(), after);

    // A new target is followed again, as after a station's camera tour.
    SceneObject* station = scene().CreateObject("Station");
    station->GetTransform().SetPosition({0, 0, 20});
    follower->target = &station->GetTransform();
    Frame(2.0);
    ExpectVec(rig->Position(), {0, 0, 20});
}

}  // namespace
}  // namespace pp::test
