/*
 * Plays the camera show that starts when an unlocked object becomes active, and checks who holds
 * the camera and the input at each stage. Load builds a small park with a follower aimed at a
 * neutral object, and Unlock activates the show and runs a frame. The tests then step through
 * travel, show and hand-back, repeat the unlock after a reload, or cut the show short. Load has to
 * come before Unlock, since the show takes over the follower that Load installs.
 */
#include "game/meta/AnimateCamOnUnlock.h"

#include "engine/fx/ParticleEffect.h"
#include "game/camera/CameraFollower.h"
#include "game/core/GamePreferences.h"
#include "game/meta/CharacterControl.h"
#include "game/poolclean/PlayerController.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

namespace pp::test {
namespace {

// The show sits on an object that the unlock activates; flag 2, 1 s of travel, 2 s of show.
constexpr const char* kShowLayout = R"({"objects": [
  {"name": "Character", "components": [{"type": "CharacterControl"}]},
  {"name": "Robots", "components": [{"type": "PlayerController"}]},
  {"name": "Elsewhere"},
  {"name": "Show", "active": false, "position": [5, 0, 5],
   "components": [{"type": "AnimateCamOnUnlock", "waitForAnimation": 1, "waitForReset": 2,
                   "fisrtOpenLockId": 2, "particlesToShow": ["Sparks"], "uiToShow": ["Banner"],
                   "uiToOpen": "Open"}],
   "children": [{"name": "Sparks", "components": [{"type": "ParticleEffect"}]},
                {"name": "Banner", "active": false},
                {"name": "Open", "active": false}]}
]})";

class CamShowTest : public WorldFixture {
  protected:
    // The static pointer refers to a component of this test's scene and would dangle in the next
    // test.
    ~CamShowTest() override { CameraFollower::instance = nullptr; }

    void Load() {
        // The character of a park whose tutorial is done, so that it does not open a cleaning run.
        store.SetInt("tutorial", 1);
        LoadLayout(kShowLayout);
        SceneObject* rig = scene().CreateObject("CamRig");
        // The follower must outlive the reload in the relaunch test, which goes on using the same
        // pointer.
        scene().KeepAcrossLoads(rig);
        follower = rig->AddComponent<CameraFollower>();
        CameraFollower::instance = follower;
        // The neutral target makes a camera that was taken over differ from one left alone.
        follower->target = &scene().Find("/Elsewhere")->GetTransform();
        Frames(1);
    }
    void Unlock() {
        scene().Find("/Show")->SetActive(true);
        Frames(1);
    }
    SceneObject& Child(const char* name) { return *scene().Find(std::string("/Show/") + name); }
    bool InputDisabled() const { return CharacterControl::Instance->disableInput; }

    CameraFollower* follower = nullptr;
};

TEST_F(CamShowTest, PointsTheCameraAtTheUnlockShowsItsObjectsThenHandsBack) {
    Load();
    Unlock();
    EXPECT_EQ(GamePreferences::GetFirstOpenStatus(2), 1);
    EXPECT_TRUE(InputDisabled());
    EXPECT_EQ(follower->target, &scene().Find("/Show")->GetTransform());
    EXPECT_TRUE(Child("Open").ActiveSelf());
    EXPECT_FALSE(Child("Banner").ActiveSelf()) << "nothing is shown while the camera travels";

    Step(1.0);
    EXPECT_TRUE(Child("Sparks").GetComponent<ParticleEffect>()->IsPlaying());
    ASSERT_TRUE(Child("Banner").ActiveSelf());
    EXPECT_LT(Child("Banner").GetTransform().LocalScale().y, 0.5f) << "the banner grows upward";
    // The growth has ended within 0.6 s, while the show still has 1.4 of its 2 s to run, so the
    // input stays off.
    Step(0.6);
    EXPECT_FLOAT_EQ(Child("Banner").GetTransform().LocalScale().y, 1.0f);
    EXPECT_TRUE(InputDisabled());

    // This makes 2.1 s since the camera arrived, just past the 2 s of show.
    Step(1.5);
    EXPECT_FALSE(InputDisabled());
    EXPECT_EQ(follower->target, &PlayerController::Instance->GetTransform());
    EXPECT_FALSE(Child("Banner").ActiveSelf());
}

TEST_F(CamShowTest, RunsOnceEverAlsoAfterARelaunch) {
    Load();
    Unlock();
    Step(3.5);
    ASSERT_EQ(follower->target, &PlayerController::Instance->GetTransform());

    // The layout objects are built afresh while the store stays, so the stored flag is what tells
    // the second unlock that the show has already run.
    scene().Reload();
    Frames(1);
    Transform& elsewhere = scene().Find("/Elsewhere")->GetTransform();
    follower->target = &elsewhere;
    Unlock();
    EXPECT_FALSE(InputDisabled());
    EXPECT_EQ(follower->target, &elsewhere);
    EXPECT_TRUE(Child("Open").ActiveSelf()) << "the object to open still opens";
    // Longer than the 1 s of travel, so a show that had started again would have its banner up by
    // now.
    Step(1.5);
    EXPECT_FALSE(Child("Banner").ActiveSelf());
}

TEST_F(CamShowTest, AShowCutShortByDeactivationGivesTheInputBack) {
    Load();
    Unlock();
    Step(0.5);
    ASSERT_TRUE(InputDisabled());
    scene().Find("/Show")->SetActive(false);
    // No frame runs in between: the hand-back has to happen during the deactivation itself, as an
    // inactive object cannot finish the show later.
    EXPECT_FALSE(InputDisabled());
    EXPECT_EQ(follower->target, &PlayerController::Instance->GetTransform());
}

}  // namespace
}  // namespace pp::test
