/*
 * Drives the pool camera controller on a small scene and checks where its rig ends up. Make loads
 * the layout and fills the shared pointers, a test hands over an end point with SetNewTarget, and
 * the rig's position is compared after some frames or after a direct hook call. Following changes
 * the height alone, to the end point's world height plus 6. The parameterized suites repeat one
 * check for each update hook and for several shake lengths. Tests that loop over types rebuild the
 * world and call Make again, because the pointers belong to the old one.
 */
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/LogCapture.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraController.h"
#include "support/ExpectVec.h"
#include "support/WorldFixture.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// The pool camera rig above a pool, and two robots whose arm end points sit
// below their roots, so that the world height differs from the local one.
std::string Layout(const std::string& type, const std::string& extra = "") {
    // The fragments are joined as text, so extra must begin with a comma. The end points lie at
    // world y -10 - 4 = -14 and 3 + 1 = 4, which with the offset of 6 gives the rig heights -8 and
    // 10 used throughout.
    return R"({"objects": [
        {"name": "PoolCamRig", "position": [3, 50, -7], "components": [
            {"type": "CameraController", "Type": ")" +
           type + R"(", "YoffsetWithMagnet": 6)" + extra + R"(}]},
        {"name": "Robot", "position": [1, -10, 5], "children": [{"name": "EndPoint", "position": [0, -4, 0]}]},
        {"name": "Robot2", "position": [-2, 3, 9], "children": [{"name": "EndPoint", "position": [0, 1, 0]}]}]})";
}

// Make is a separate step rather than constructor work because each test picks its own type and
// extra fields.
class CameraControllerTest : public WorldFixture {
  protected:
    void Make(const std::string& type = "LateUpdate", const std::string& extra = "") {
        LoadLayout(Layout(type, extra));
        cam = CameraController::instance;
        // The instance is published during loading, before any frame. A failed ASSERT leaves only
        // this helper and not the calling test.
        ASSERT_NE(cam, nullptr);
        ASSERT_EQ(cam, scene().Find("/PoolCamRig")->GetComponent<CameraController>());
        rig = &scene().Find("/PoolCamRig")->GetTransform();
        endPoint = &scene().Find("/Robot/EndPoint")->GetTransform();
        endPoint2 = &scene().Find("/Robot2/EndPoint")->GetTransform();
    }
    CameraController* cam = nullptr;
    Transform* rig = nullptr;
    Transform* endPoint = nullptr;
    Transform* endPoint2 = nullptr;
};

// ---- Following the arm's end point -------------------------------------------

TEST_F(CameraControllerTest, HoldsTheOffsetAboveTheEndPointsWorldHeightKeepingXAndZ) {
    Make();
    Frames(3);
    ExpectVec(rig->Position(), {3, 50, -7});  // no target yet: follow off
    EXPECT_FALSE(cam->_followMagnet);

    // The flag changes at once, but the rig waits for the next follow step.
    cam->SetNewTarget(endPoint);
    EXPECT_TRUE(cam->_followMagnet);
    Frames(1);
    ExpectVec(rig->Position(), {3, -8, -7});  // end point at world y -14

    // No smoothing: the height snaps to the end point on the next step.
    scene().Find("/Robot")->GetTransform().SetPosition({40, -20, 60});
    Frames(1);
    // The robot's root at -20 puts the end point at -24, and -24 + 6 = -18. Its new x of 40 and z
    // of 60 leave no trace in the rig.
    ExpectVec(rig->Position(), {3, -18, -7});
}

TEST_F(CameraControllerTest, ConfiguredTargetObjectSwitchesTheFollowOnWhenFirstActive) {
    Make("LateUpdate", R"(, "targetObject": "/Robot/EndPoint")");
    EXPECT_FALSE(cam->_followMagnet) << "taken when first active, not at creation";
    Frames(1);
    EXPECT_TRUE(cam->_followMagnet);
    EXPECT_EQ(cam->Target(), endPoint);
    ExpectVec(rig->Position(), {3, -8, -7});
}

TEST_F(CameraControllerTest, SecondTargetTakesOverAtTheNextStepWithoutTransition) {
    Make();
    cam->SetNewTarget(endPoint);
    Frames(2);
    ExpectVec(rig->Position(), {3, -8, -7});
    // One frame is enough to go from -8 to 4 + 6 = 10, as no blending lies between the two
    // targets.
    cam->SetNewTarget(endPoint2);  // end point at world y 4
    Frames(1);
    ExpectVec(rig->Position(), {3, 10, -7});
    // The old end point no longer pulls the rig.
    scene().Find("/Robot")->GetTransform().SetPosition({0, 100, 0});
    Frames(1);
    ExpectVec(rig->Position(), {3, 10, -7});
}

TEST_F(CameraControllerTest, DestroyedTargetLeavesTheRigWhereItIs) {
    Make();
    cam->SetNewTarget(endPoint);
    Frames(1);
    // Destruction is deferred, so the end point still exists for the follow step of the coming
    // frame and is gone after it.
    scene().Destroy(scene().Find("/Robot"));
    Frames(1);  // destroyed at the end of this frame
    EXPECT_EQ(cam->Target(), nullptr);
    // Any read of the freed end point would be caught by the sanitizer here.
    Frames(5);
    ExpectVec(rig->Position(), {3, -8, -7});
    // Losing the target does not switch the follow off; the rig holds still with the flag on.
    EXPECT_TRUE(cam->_followMagnet);

    cam->SetNewTarget(endPoint2);
    Frames(1);
    ExpectVec(rig->Position(), {3, 10, -7});
}

TEST_F(CameraControllerTest, DisabledControllerDoesNotMoveTheRig) {
    Make();
    cam->SetNewTarget(endPoint);
    // The target was set before disabling and is not set again, so the move after enabling shows
    // that it was kept.
    cam->SetEnabled(false);
    Frames(5);
    ExpectVec(rig->Position(), {3, 50, -7});
    cam->SetEnabled(true);
    Frames(1);
    ExpectVec(rig->Position(), {3, -8, -7});
}

// ---- The update phase chosen by Type -----------------------------------------

enum class Phase { Fixed, Update, Late };

// Pairs the Type string written into the layout with the hook expected to act on it.
struct PhaseCase {
    const char* type;
    Phase moves;  // the one hook that runs the follow step
};

// GoogleTest calls this to show the parameter in messages instead of dumping its bytes.
void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.type;
}

class CameraControllerPhase : public CameraControllerTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(CameraControllerPhase, OnlyTheChosenHookRunsTheFollowStep) {
    const PhaseCase& c = GetParam();
    Make(c.type);
    cam->SetNewTarget(endPoint);
    // Member pointers let the test call each hook by itself, outside the frame loop, where several
    // hooks would run in one frame.
    struct Hook {
        Phase phase;
        void (CameraController::*call)();
    };
    for (const Hook& hook : {Hook{Phase::Fixed, &CameraController::OnFixedUpdate},
                             Hook{Phase::Update, &CameraController::OnUpdate},
                             Hook{Phase::Late, &CameraController::OnLateUpdate}}) {
        // The rig goes back to 50 before each call; otherwise the move made by the right hook
        // would still show when the next hook is checked.
        rig->SetPosition({3, 50, -7});
        (cam->*hook.call)();
        const float expectedY = hook.phase == c.moves ? -8.0f : 50.0f;
        EXPECT_FLOAT_EQ(rig->Position().y, expectedY) << "hook " << static_cast<int>(hook.phase);
    }
}

TEST_P(CameraControllerPhase, InTheFrameLoopOnlyTheFixedStepStopsAtTimeScaleZero) {
    const PhaseCase& c = GetParam();
    Make(c.type);
    // One frame at normal speed lets the controller become active before time is stopped.
    Frames(1);
    Time::timeScale = 0.0f;  // no fixed steps run; updates still do
    cam->SetNewTarget(endPoint);
    Frames(3);
    EXPECT_FLOAT_EQ(rig->Position().y, c.moves == Phase::Fixed ? 50.0f : -8.0f);
    Time::timeScale = 1.0f;
    // The fixed variant gets its first step with the target here, so three frames must leave room
    // for at least one fixed step.
    Frames(3);
    EXPECT_FLOAT_EQ(rig->Position().y, -8.0f);
}

// The type strings double as test names, which works because they contain letters only.
INSTANTIATE_TEST_SUITE_P(Camera, CameraControllerPhase,
                         ::testing::Values(PhaseCase{"FixedUpdate", Phase::Fixed},
                                           PhaseCase{"Update", Phase::Update},
                                           PhaseCase{"LateUpdate", Phase::Late}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(CameraControllerTest, LateUpdateSeesTheEndPointWhereItMovedThisFrameAndUpdateLagsAFrame) {
    for (const char* type : {"Update", "LateUpdate"}) {
        SCOPED_TRACE(type);
        // The old world is destroyed before the new one is built, so the two never exist together
        // and compete for the singleton.
        world.reset();
        world = std::make_unique<World>();
        Make(type);
        cam->SetNewTarget(endPoint);
        Frames(1);
        // Tweens run between the per-frame and the late updates.
        Tweens::Move(scene().Find("/Robot")->GetTransform(), {1, 20, 5}, 1.0f).SetEase(Ease::Linear);
        // The root rises from -10 to 20 in one second, about 0.5 per frame at 60 frames per
        // second. That is far more than the tolerance below, so a lag of one frame cannot pass
        // unnoticed.
        float previousEndY = endPoint->Position().y;
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            const float endY = endPoint->Position().y;
            ASSERT_GT(endY, previousEndY);
            // If the end point goes from -14 to -13.5 in a frame, LateUpdate must put the rig at
            // -7.5, while Update ran before the tween and still gives -8.
            const float followed = std::string(type) == "LateUpdate" ? endY : previousEndY;
            EXPECT_NEAR(rig->Position().y, followed + 6.0f, 1e-4f) << "frame " << i;
            previousEndY = endY;
        }
    }
}

// ---- Shake --------------------------------------------------------------------

struct ShakeCase {
    const char* name;
    float duration;
    float factor;
    // The count is duration / factor * 60: 0.2 s gives 12, the same time with factor 2 gives 6,
    // and 0.5 s gives 30.
    int jitters;  // frames of shaking at 60 frames per second
};

void PrintTo(const ShakeCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraControllerShake : public CameraControllerTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(CameraControllerShake, JittersWithinTheAmountForTheDurationThenStaysAtTheLastJitter) {
    const ShakeCase& c = GetParam();
    Make("Update", R"(, "shakeDuration": )" + std::to_string(c.duration) + R"(, "decreaseFactor": )" +
                       std::to_string(c.factor));
    // No target is set, so the follow stays off and the shake alone moves the rig.
    Frames(1);
    const glm::vec3 origin = rig->Position();
    cam->Shake();
    EXPECT_TRUE(cam->IsRoutineRunning("ShakeCamera"));
    std::vector<glm::vec3> seen{rig->Position()};  // the first jitter comes at once
    // Sixty frames are one second, twice the longest shake in the table, so each case ends well
    // within the loop.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        seen.push_back(rig->Position());
    }
    // Starts at 1 because the first entry already holds a jitter. Each later change of position
    // counts as one more, and the still frames after the shake add nothing.
    int jitters = 1;
    for (size_t i = 1; i < seen.size(); ++i) {
        if (seen[i] != seen[i - 1]) ++jitters;
    }
    // One frame of slack covers the rounding of summed frame times, which can end the shake a
    // frame early or late.
    EXPECT_NEAR(jitters, c.jitters, 1);
    EXPECT_FALSE(cam->IsRoutineRunning("ShakeCamera"));

    float farthest = 0.0f;
    for (const glm::vec3& p : seen) {
        // Measured from the starting position and not from the previous jitter, so offsets that
        // added up over the shake would break the limit of 0.7.
        const float d = glm::length(p - origin);
        EXPECT_LE(d, 0.7f + 1e-4f);
        farthest = std::max(farthest, d);
    }
    EXPECT_GT(farthest, 0.2f) << "it did shake";
    EXPECT_NE(seen.back(), origin) << "the rig is not put back";
    // Half a second more without movement shows that the last jitter is a resting place and not a
    // pause.
    Frames(30);
    EXPECT_EQ(rig->Position(), seen.back());
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraControllerShake,
                         ::testing::Values(ShakeCase{"Defaults", 0.2f, 1.0f, 12},
                                           ShakeCase{"TwiceAsFastRunOut", 0.2f, 2.0f, 6},
                                           ShakeCase{"Longer", 0.5f, 1.0f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Follow-character flag ---------------------------------------------------

TEST_F(CameraControllerTest, ToggleFollowCharSetsTheFlagAndLogsIt) {
    Make();
    // Capturing starts after Make, so messages written during loading cannot disturb the exact
    // comparison of lines.
    LogCapture log;
    cam->ToggleFollowChar(true);
    EXPECT_TRUE(cam->_followCharacter);
    cam->ToggleFollowChar(false);
    EXPECT_FALSE(cam->_followCharacter);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"follow Character is True", "follow Character is False"}));
}

TEST_F(CameraControllerTest, ShakeSwitchesTheFollowCharacterFlagOffOnlyInLateUpdate) {
    for (const char* type : {"LateUpdate", "Update", "FixedUpdate"}) {
        SCOPED_TRACE(type);
        world.reset();
        world = std::make_unique<World>();
        Make(type);
        // Switched on before the capture begins, so the log holds only what Shake itself writes.
        cam->ToggleFollowChar(true);
        LogCapture log;
        cam->Shake();
        const bool late = std::string(type) == "LateUpdate";
        // No frame runs after Shake, so the LateUpdate variant has to clear the flag inside the
        // call.
        EXPECT_EQ(cam->_followCharacter, !late);
        EXPECT_EQ(log.Count("follow Character is False"), late ? 1u : 0u);
    }
}

// ---- The singleton -----------------------------------------------------------

TEST_F(CameraControllerTest, DestroyingAnOlderCopyKeepsTheNewerInstancePublished) {
    LoadLayout(R"({"objects": [
        {"name": "A", "components": [{"type": "CameraController"}]},
        {"name": "B", "components": [{"type": "CameraController"}]}]})");
    CameraController* b = scene().Find("/B")->GetComponent<CameraController>();
    // Both copies publish themselves on loading and the later one, B, wins.
    EXPECT_EQ(CameraController::instance, b);
    scene().Destroy(scene().Find("/A"));
    // The frame is needed because destruction takes effect at its end. A's teardown must then
    // leave the pointer alone, since it no longer refers to A.
    Frames(1);
    EXPECT_EQ(CameraController::instance, b);
    scene().Destroy(scene().Find("/B"));
    Frames(1);
    // B is the published copy, so its own teardown does clear the pointer and no dangling instance
    // remains.
    EXPECT_EQ(CameraController::instance, nullptr);
}

}  // namespace
}  // namespace pp::test
