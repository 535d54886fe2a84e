/*
 * Drives the tutorial controller through a small scene written as JSON and checks what it does to
 * the arrows, the camera, the input flag and the first-run objects. Each test calls Make(), which
 * stores the tutorial flag, loads the scene, takes the singletons and runs one frame. The test
 * then starts a tour or an effect, steps time, and reads the result back from the scene objects
 * and from the flags on the character and the HUD. Timed tests call MarkStart() just before the
 * tour, since RunTo() counts from that moment. The table-driven tests share the same fixture and
 * differ in their rows.
 */
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIController.h"
#include "support/WorldFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// The camera starts on the park's rig "Meta"; every anchor sits elsewhere and
// is turned, so the camera has really moved only when it is at an anchor's
// origin with the anchor's rotation. Arrows and hands start hidden.
constexpr const char* kTutorialLayout = R"({"objects": [
  {"name": "Meta", "position": [0, 10, -10], "rotation": [30, 0, 0], "children": [{"name": "Cam"}]},
  {"name": "AboveTutorialPool", "position": [5, 20, 0], "rotation": [60, 10, 0]},
  {"name": "AboveTrash", "position": [-5, 15, 3], "rotation": [45, -20, 0]},
  {"name": "AboveQueue", "position": [10, 12, 10], "rotation": [40, 90, 0]},
  {"name": "AbovePoolOne", "position": [20, 15, 0], "rotation": [50, 170, 0]},
  {"name": "TutorialCam", "position": [0, 30, 0], "rotation": [80, 0, 0]},
  {"name": "Arrows", "children": [
    {"name": "ArrowVaccum", "active": false}, {"name": "ArrowTrash", "active": false},
    {"name": "ArrowShredder", "active": false}, {"name": "ArrowMoney", "active": false},
    {"name": "ArrowPlayerUp", "active": false}, {"name": "ArrowRobotUp", "active": false},
    {"name": "ArrowUnlock", "active": false}, {"name": "ArrowPoolOne", "active": false}]},
  {"name": "GoHand", "active": false},
  {"name": "UpgradeHand", "active": false},
  {"name": "TutOnlyA", "scale": [2, 2, 2]},
  {"name": "TutOnlyB", "scale": [2, 2, 2]},
  {"name": "DeskA", "scale": [1.5, 1.5, 1.5]},
  {"name": "DeskB", "scale": [1.5, 1.5, 1.5]},
  {"name": "Character", "components": [{"type": "CharacterControl"}]},
  {"name": "UI", "components": [{"type": "UIController"}]},
  {"name": "Tutorial", "components": [{"type": "TutorialController",
    "_camController": "/Meta/Cam", "metaParentCam": "/Meta", "tutorialParentCam": "/TutorialCam",
    "camAboveQueueTransform": "/AboveQueue", "camAbovePoolOneTransform": "/AbovePoolOne",
    "camAboveTutorialPool": "/AboveTutorialPool", "camAboveTrashholder": "/AboveTrash",
    "arrowAboveVaccum": "/Arrows/ArrowVaccum", "arrowAboveTrashHolder": "/Arrows/ArrowTrash",
    "arrowAboveShredder": "/Arrows/ArrowShredder", "arrowAboveMoneyCollector": "/Arrows/ArrowMoney",
    "arrowAbovePlayerUpgrades": "/Arrows/ArrowPlayerUp", "arrowAboveRobotUpgrades": "/Arrows/ArrowRobotUp",
    "arrowAboveUnlockPool": "/Arrows/ArrowUnlock", "arrowAboveVacuumPoolOne": "/Arrows/ArrowPoolOne",
    "handAnimationForGoButton": "/GoHand", "handAnimUpgradeTutorial": "/UpgradeHand",
    "poolTutorialObjectsList": ["/TutOnlyA", "/TutOnlyB"], "waterParkList": ["/DeskA", "/DeskB"]}]}
]})";

// ShownArrows() reports in this order and vectors compare in order, so an expected list with
// several arrows must follow it. The names must match the children of Arrows in the layout.
const std::vector<std::string> kArrowObjects = {"ArrowVaccum", "ArrowTrash",    "ArrowShredder",
                                                "ArrowMoney",  "ArrowPlayerUp", "ArrowRobotUp",
                                                "ArrowUnlock", "ArrowPoolOne"};

// Make() has to come first in a test, because the pointers below are null until it has loaded the
// layout.
class TutorialTest : public WorldFixture {
  protected:
    // The character and the HUD are there for their flags only and are kept from running.
    void Make(int tutorialFlag = 0) {
        // The flag goes in before the layout loads, because the launch tests expect the first-run
        // objects to be hidden or kept by it after a single frame.
        store.SetInt("tutorial", tutorialFlag);
        LoadLayout(kTutorialLayout);
        tutorial = TutorialController::instance;
        character = CharacterControl::Instance;
        ui = UIController::Instance;
        // The ASSERT macros need a function that returns void, which is why Make() hands its
        // results over in members.
        ASSERT_NE(tutorial, nullptr);
        ASSERT_NE(character, nullptr);
        ASSERT_NE(ui, nullptr);
        character->SetEnabled(false);
        ui->SetEnabled(false);
        cam = &Obj("/Meta/Cam").GetTransform();
        Frames(1);
    }

    SceneObject& Obj(const std::string& path) {
        SceneObject* o = scene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Found once: the tours move it under other roots.
    Transform& Cam() { return *cam; }
    std::vector<std::string> ShownArrows() {
        std::vector<std::string> shown;
        // ActiveSelf() is the arrow's own switch, the one the tests set by hand as well.
        for (const std::string& a : kArrowObjects)
            if (Obj("/Arrows/" + a).ActiveSelf()) shown.push_back(a);
        return shown;
    }
    // At the anchor's origin, turned as the anchor.
    bool CamSettled() {
        // The camera is a child of its anchor, so sitting on it means zero local position and
        // identity local rotation. The dot product of two unit quaternions is the cosine of half
        // the angle between them, and its absolute value is used because q and -q are the same
        // rotation. A tolerance of 1e-5 lets through about half a degree.
        const Transform& c = Cam();
        return glm::length(c.LocalPosition()) < 1e-3f &&
               std::abs(std::abs(glm::dot(c.LocalRotation(), glm::quat(1, 0, 0, 0))) - 1.0f) < 1e-5f;
    }
    std::string CamParent() {
        // Gives the parent's bare name, not its path, and an empty string for a camera at the
        // root.
        const Transform* p = Cam().Parent();
        return p ? p->Object().name : "";
    }

    // Frames until `t` seconds after MarkStart.
    void MarkStart() { t0 = Time::time; }
    // The target is measured from t0 and not from the last stop, so overshoot does not add up over
    // several checkpoints. The 1e-6 slack prevents an extra frame when the clock lands a rounding
    // error short. RunTo(0.0) straight after MarkStart() runs no frame, and a time already passed
    // returns at once.
    void RunTo(double t) {
        while (Time::time < t0 + t - 1e-6) Frames(1);
    }

    TutorialController* tutorial = nullptr;
    CharacterControl* character = nullptr;
    UIController* ui = nullptr;
    Transform* cam = nullptr;
    double t0 = 0.0;
};

// --- arrows ---

struct ArrowRow {
    // The name is passed to ToggleTutorialArrows(), arrows lists what it must switch, and
    // vacuumCollisions tells whether the same call also switches the character's collision flag.
    const char* name;
    std::vector<std::string> arrows;
    bool vacuumCollisions;
};

// WithParamInterface adds the row to the existing fixture, so the helpers of TutorialTest stay
// usable in a parameterised test.
class TutorialArrowTest : public TutorialTest, public ::testing::WithParamInterface<ArrowRow> {};

TEST_P(TutorialArrowTest, ANameShowsAndHidesItsArrowsAndOnlyTheVacuumArrowGatesCollisions) {
    const ArrowRow& row = GetParam();
    Make();
    // Starts from the opposite of what showing may set, so a change is visible.
    character->canColliderWithVaccum = false;
    tutorial->ToggleTutorialArrows(row.name, true);
    EXPECT_EQ(ShownArrows(), row.arrows);
    EXPECT_EQ(character->canColliderWithVaccum, row.vacuumCollisions);

    // The second half starts with every arrow up and collisions on, so a hide that reaches too far
    // shows as a missing arrow. For "money" seven arrows must remain, for "all" none, and for an
    // unknown name all eight.
    for (const std::string& a : kArrowObjects) Obj("/Arrows/" + a).SetActive(true);
    character->canColliderWithVaccum = true;
    tutorial->ToggleTutorialArrows(row.name, false);
    std::vector<std::string> left = kArrowObjects;
    std::erase_if(left, [&](const std::string& a) {
        return std::find(row.arrows.begin(), row.arrows.end(), a) != row.arrows.end();
    });
    EXPECT_EQ(ShownArrows(), left);
    // For "vaccum" the flag must have gone to false. For the other rows it must still be true, as
    // set above.
    EXPECT_EQ(character->canColliderWithVaccum, !row.vacuumCollisions);
}

// "all" includes the vacuum arrow but must leave the collision flag alone. The last three rows pin
// the name matching: "Vaccum" differs in case, "pool" is only the start of "poolOne", and the
// empty name matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, TutorialArrowTest,
    ::testing::Values(ArrowRow{"vaccum", {"ArrowVaccum"}, true}, ArrowRow{"money", {"ArrowMoney"}, false},
                      ArrowRow{"shredder", {"ArrowShredder"}, false},
                      ArrowRow{"trashHolder", {"ArrowTrash"}, false},
                      ArrowRow{"robotUpgrades", {"ArrowRobotUp"}, false},
                      ArrowRow{"playerUpgrades", {"ArrowPlayerUp"}, false},
                      ArrowRow{"poolOne", {"ArrowPoolOne"}, false},
                      ArrowRow{"unlockPool", {"ArrowUnlock"}, false}, ArrowRow{"all", kArrowObjects, false},
                      ArrowRow{"Vaccum", {}, false}, ArrowRow{"pool", {}, false}, ArrowRow{"", {}, false}),
    [](const auto& info) {
        // GoogleTest does not accept an empty test name, so the row with the empty name gets a
        // word of its own.
        const std::string n = info.param.name;
        return n.empty() ? std::string("empty") : n;
    });

TEST_F(TutorialTest, ThePoolOneArrowActsOnlyOnAChangeAndHidingItBringsUpTheGoHand) {
    Make();
    tutorial->ToggleTutorialArrows("poolOne", false);
    EXPECT_FALSE(Obj("/GoHand").ActiveSelf()) << "already hidden: nothing happens";

    // Showing the arrow, even twice, must leave the hand down. The hand belongs to the step from
    // shown to hidden.
    tutorial->ToggleTutorialArrows("poolOne", true);
    EXPECT_TRUE(Obj("/Arrows/ArrowPoolOne").ActiveSelf());
    EXPECT_FALSE(Obj("/GoHand").ActiveSelf());
    tutorial->ToggleTutorialArrows("poolOne", true);
    EXPECT_FALSE(Obj("/GoHand").ActiveSelf());

    tutorial->ToggleTutorialArrows("poolOne", false);
    EXPECT_FALSE(Obj("/Arrows/ArrowPoolOne").ActiveSelf());
    EXPECT_TRUE(Obj("/GoHand").ActiveSelf());

    // The hand is up from the step before, so it is put away first. "all" then shows and hides the
    // pool-one arrow too, yet must not raise it again.
    Obj("/GoHand").SetActive(false);
    tutorial->ToggleTutorialArrows("all", true);
    tutorial->ToggleTutorialArrows("all", false);
    EXPECT_FALSE(Obj("/GoHand").ActiveSelf()) << "\"all\" has no extra effect";
}

// --- camera tours ---

struct Checkpoint {
    // Seconds since MarkStart(). A new parent with settled false means the camera is on its way:
    // it changes parent when a move starts and then travels to the new origin.
    double t;
    const char* parent;
    bool settled;
    bool inputDisabled;
};

// The start function is a plain pointer, which the captureless lambdas in the rows convert to.
// inputDisabledBefore is the flag as the tour finds it. TrashHolder and Upgrades begin with false
// and expect true at 0.0 s, before any frame has run, so these tours must take the input inside
// the starting call itself.
struct TourRow {
    const char* name;
    void (*start)(TutorialController&);
    bool inputDisabledBefore;
    std::vector<Checkpoint> points;
};

class TutorialTourTest : public TutorialTest, public ::testing::WithParamInterface<TourRow> {};

TEST_P(TutorialTourTest, TheCameraVisitsEachAnchorOnTimeAndTheInputIsGivenBackWhenDescribed) {
    const TourRow& row = GetParam();
    Make();
    character->disableInput = row.inputDisabledBefore;
    MarkStart();
    row.start(*tutorial);
    // RunTo() can't go back, so the points of a row must be in ascending time.
    for (const Checkpoint& p : row.points) {
        RunTo(p.t);
        SCOPED_TRACE("at " + std::to_string(p.t) + " s");
        EXPECT_EQ(CamParent(), p.parent);
        EXPECT_EQ(CamSettled(), p.settled);
        EXPECT_EQ(character->disableInput, p.inputDisabled);
    }
}

// The points sit on either side of each move. In TrashHolder the camera stands above the tutorial
// pool at 0.0 s, placed there without a move. It is still there at 1.9 s, under way at 2.4 s and
// settled above the trash holder by 2.9 s. It rests until at least 4.4 s, is travelling home at
// 4.9 s, and is back with the input returned at 5.4 s. A change to a wait or a move length shifts
// every later point of its row.
INSTANTIATE_TEST_SUITE_P(
    Tours, TutorialTourTest,
    ::testing::Values(TourRow{"TrashHolder",
                              [](TutorialController& t) { t.StartTutorial(); },
                              false,
                              {{0.0, "AboveTutorialPool", true, true},
                               {1.9, "AboveTutorialPool", true, true},
                               {2.4, "AboveTrash", false, true},
                               {2.9, "AboveTrash", true, true},
                               {4.4, "AboveTrash", true, true},
                               {4.9, "Meta", false, true},
                               {5.4, "Meta", true, false}}},
                      // The water-park tour hands over to the pool-one tour; the input comes back as the
                      // return move starts, 0.8 s before the camera is home.
                      TourRow{"WaterParkThenPoolOne",
                              [](TutorialController& t) { t.ShowWaterPark(); },
                              true,
                              {{0.9, "Meta", true, true},
                               {1.4, "AboveQueue", false, true},
                               {1.9, "AboveQueue", true, true},
                               {3.9, "AboveQueue", true, true},
                               {4.4, "AbovePoolOne", false, true},
                               {4.9, "AbovePoolOne", true, true},
                               {6.4, "AbovePoolOne", true, true},
                               {6.7, "Meta", false, false},
                               {7.4, "Meta", true, false}}},
                      TourRow{"Vacuum",
                              [](TutorialController& t) { t.MoveCamAboveVaccum(); },
                              true,
                              {{0.9, "Meta", true, true},
                               {1.5, "TutorialCam", false, true},
                               {2.1, "TutorialCam", true, true},
                               {3.9, "TutorialCam", true, true},
                               {4.5, "Meta", false, true},
                               {5.1, "Meta", true, false}}},
                      TourRow{"Upgrades",
                              [](TutorialController& t) { t.MoveCamAboveUpgrades(); },
                              false,
                              {{0.0, "Meta", true, true},
                               {0.4, "Meta", true, true},
                               {1.0, "TutorialCam", false, true},
                               {1.6, "TutorialCam", true, true},
                               {3.4, "TutorialCam", true, true},
                               {4.0, "Meta", false, true},
                               {4.6, "Meta", true, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, TheTrashHolderArrowAppearsWhenTheCameraArrivesAboveTheTrashHolder) {
    Make();
    MarkStart();
    tutorial->StartTutorial();
    // The arrow has to wait for the arrival and not for the start of the move. The TrashHolder row
    // has the camera moving at 2.4 s and settled at 2.9 s.
    RunTo(2.7);
    EXPECT_TRUE(ShownArrows().empty());
    RunTo(2.9);
    EXPECT_EQ(ShownArrows(), std::vector<std::string>{"ArrowTrash"});
}

TEST_F(TutorialTest, TheWaterParkTourPopsInTheDeskThenThePoolOneTourEndsTheFirstRunObjects) {
    Make();
    ASSERT_EQ(Obj("/DeskA").GetTransform().LocalScale(), glm::vec3(0.0f)) << "the desk waits for its tour";
    // A tour that remembered a parent, to see the pool-one tour forget it.
    tutorial->MoveCamAboveUpgrades();
    // Longer than the 4.6 s the upgrades tour takes, so the camera is home before the next tour
    // starts and the two can't mix.
    Step(5.0);
    // The remembered parent outlives its own tour. This is the value that must be gone by 6.6 s.
    ASSERT_EQ(tutorial->CurrentCamControllerParentTransform(), &Obj("/Meta").GetTransform());

    MarkStart();
    tutorial->ShowWaterPark();
    // 1.7 s falls during the move to the queue and 1.95 s just after the arrival, so a desk that
    // pops in on departure would fail here.
    RunTo(1.7);
    EXPECT_EQ(Obj("/DeskA").GetTransform().LocalScale(), glm::vec3(0.0f));
    RunTo(1.95);
    EXPECT_GT(Obj("/DeskB").GetTransform().LocalScale().x, 0.0f) << "popping in on arrival above the queue";

    // The stay above pool one ends between these two times. The saved flag, the forgotten parent
    // and the start of the shrinking all belong to that moment, and none of them may come early.
    RunTo(6.4);
    EXPECT_FALSE(SaveManager::IsWaterParkTutorialDone());
    EXPECT_TRUE(Obj("/TutOnlyA").ActiveSelf());
    RunTo(6.6);
    EXPECT_TRUE(SaveManager::IsWaterParkTutorialDone());
    EXPECT_EQ(tutorial->CurrentCamControllerParentTransform(), nullptr);
    // 2.0 is the size from the layout, so anything below it shows the shrink has begun while the
    // object is still active.
    EXPECT_LT(Obj("/TutOnlyA").GetTransform().LocalScale().x, 2.0f) << "shrinking away";
    EXPECT_TRUE(Obj("/TutOnlyB").ActiveSelf());
    // The shrink takes a second from about 6.5 s, so both objects are gone by now, and the desk
    // has finished its pop at unit scale.
    RunTo(7.6);
    EXPECT_FALSE(Obj("/TutOnlyA").ActiveSelf());
    EXPECT_FALSE(Obj("/TutOnlyB").ActiveSelf());
    EXPECT_EQ(Obj("/DeskA").GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(TutorialTest, TheVacuumTourShowsTheVacuumArrowAndOpensItsCollisionsOnArrival) {
    Make();
    MarkStart();
    tutorial->MoveCamAboveVaccum();
    // The Vacuum row has the camera travelling at 1.5 s and settled at 2.1 s. At 1.8 s neither the
    // arrow nor the collisions may be on.
    RunTo(1.8);
    EXPECT_TRUE(ShownArrows().empty());
    EXPECT_FALSE(character->canColliderWithVaccum);
    RunTo(2.1);
    EXPECT_EQ(ShownArrows(), std::vector<std::string>{"ArrowVaccum"});
    EXPECT_TRUE(character->canColliderWithVaccum);
}

TEST_F(TutorialTest, TheUpgradesTourHoldsTheHudUpdateUntilTheCameraIsBack) {
    Make();
    ASSERT_TRUE(ui->tutorialShowEnd);
    MarkStart();
    tutorial->MoveCamAboveUpgrades();
    // No frame has run since the call, so the flag must drop inside it. It rises again between 4.3
    // s, with the camera still travelling, and 4.6 s, when it is home.
    EXPECT_FALSE(ui->tutorialShowEnd);
    RunTo(4.3);
    EXPECT_FALSE(ui->tutorialShowEnd);
    RunTo(4.6);
    EXPECT_TRUE(ui->tutorialShowEnd);
}

TEST_F(TutorialTest, ATutorialRemovedDuringAMoveLeavesTheArrivalUndone) {
    Make();
    tutorial->StartTutorial();
    Step(2.3);  // the camera is on its way to the trash holder
    // The controller goes while the move is under way. The move has to finish without it, but what
    // should follow the arrival, such as the trash arrow, must be dropped with it.
    scene().Destroy(&Obj("/Tutorial"));
    // Brings the time to 3.3 s, past the arrival that is due by 2.9 s.
    Step(1.0);
    EXPECT_EQ(TutorialController::instance, nullptr);
    EXPECT_TRUE(ShownArrows().empty());
    EXPECT_TRUE(CamSettled()) << "the camera still lands";
}

// --- desk and first-run objects ---

TEST_F(TutorialTest, TheDeskPopsPastItsSizeDipsAndSettlesAtUnitScale) {
    Make();
    // Called directly, without a tour. The desk stands at scale zero on a first run, so the whole
    // pop can be seen.
    tutorial->WaterParkDeskShow();
    float peak = 0.0f;
    float dipAfterPeak = 10.0f;
    // Follows the scale from 0 up to about 1.25, down to about 0.85 and back to 1. Each new high
    // resets the dip, so the dip holds the lowest value after the last peak and not one from the
    // climb. The reset value of 10 is above any scale expected here.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float s = Obj("/DeskA").GetTransform().LocalScale().x;
        if (s >= peak) {
            peak = s;
            dipAfterPeak = 10.0f;
        } else {
            dipAfterPeak = std::min(dipAfterPeak, s);
        }
    }
    // A frame may fall just beside the turning point, hence the 0.03.
    EXPECT_NEAR(peak, 1.25f, 0.03f);
    EXPECT_NEAR(dipAfterPeak, 0.85f, 0.03f);
    // The end is compared exactly: the pop must land on 1 and not go back to the 1.5 of the
    // layout.
    EXPECT_EQ(Obj("/DeskA").GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(Obj("/DeskB").GetTransform().LocalScale(), glm::vec3(1.0f));
}

// The AtHalf fields are the state half a second after the call. An object switched off at once
// keeps its scale of 2, while one that shrinks over a second is still active and down to 1.
struct HideRow {
    bool afterTut;
    bool activeAtHalf;
    float scaleAtHalf;
};

class TutorialHideTest : public TutorialTest, public ::testing::WithParamInterface<HideRow> {};

TEST_P(TutorialHideTest, FirstRunObjectsGoAtOnceOrShrinkForASecond) {
    const HideRow& row = GetParam();
    Make();
    tutorial->HideObjectForPoolTutorial(row.afterTut);
    Step(0.5);
    for (const char* name : {"/TutOnlyA", "/TutOnlyB"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Obj(name).ActiveSelf(), row.activeAtHalf);
        EXPECT_NEAR(Obj(name).GetTransform().LocalScale().x, row.scaleAtHalf, 0.05f);
    }
    // The total is now 1.1 s, past the end of the shrink, so both ways must have reached the same
    // result.
    Step(0.6);
    EXPECT_FALSE(Obj("/TutOnlyA").ActiveSelf());
    EXPECT_FALSE(Obj("/TutOnlyB").ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Ways, TutorialHideTest,
                         ::testing::Values(HideRow{false, false, 2.0f}, HideRow{true, true, 1.0f}),
                         [](const auto& info) {
                             return std::string(info.param.afterTut ? "Shrink" : "AtOnce");
                         });

TEST_F(TutorialTest, ALaunchAfterTheTutorialHidesFirstRunObjectsAndLeavesTheDeskAlone) {
    Make(1);
    EXPECT_FALSE(Obj("/TutOnlyA").ActiveSelf());
    EXPECT_FALSE(Obj("/TutOnlyB").ActiveSelf());
    EXPECT_EQ(Obj("/TutOnlyA").GetTransform().LocalScale(), glm::vec3(2.0f)) << "hidden, not shrunk";
    // 1.5 is the size from the layout. Zero would mean the desk was hidden as on a first run, and
    // 1 that it had popped in.
    EXPECT_EQ(Obj("/DeskA").GetTransform().LocalScale(), glm::vec3(1.5f));
    EXPECT_EQ(Obj("/DeskB").GetTransform().LocalScale(), glm::vec3(1.5f));
}

TEST_F(TutorialTest, AFirstRunKeepsItsObjectsAndHidesTheDesk) {
    Make(0);
    EXPECT_TRUE(Obj("/TutOnlyA").ActiveSelf());
    EXPECT_EQ(Obj("/TutOnlyA").GetTransform().LocalScale(), glm::vec3(2.0f));
    // The desk is hidden by its scale and not by its active flag, so that the later pop can grow
    // it from nothing.
    EXPECT_EQ(Obj("/DeskA").GetTransform().LocalScale(), glm::vec3(0.0f));
    EXPECT_EQ(Obj("/DeskB").GetTransform().LocalScale(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace pp::test
