#include "game/camera/CameraFollower.h"
#include "game/camera/TitleShot.h"
#include "game/meta/CharacterParkFixture.h"

#include <gtest/gtest.h>

namespace pp::test {
namespace {

// The park's rig follows the character; a title shot beside it aims at a spot by the first pool.
const char* kExtra = R"({"name": "Title", "active": true},
  {"name": "Spot", "position": [-24, 0, 32]},
  {"name": "ParkRig", "components": [
     {"type": "CameraFollower", "target": "/Character", "smoothFloat": 5.0, "yOffset": 20, "zOffset": -18},
     {"type": "TitleShot", "target": "/Spot"}]})";

class TitleShotTest : public CharacterParkTest {
  protected:
    void BuildTitle() {
        Build(true, kExtra, [this] { UIController::Instance->startPanel = Obj("Title"); });
        follower = Obj("ParkRig")->GetComponent<CameraFollower>();
        shot = Obj("ParkRig")->GetComponent<TitleShot>();
    }
    CameraFollower* follower = nullptr;
    TitleShot* shot = nullptr;
};

TEST_F(TitleShotTest, TheTitleLooksAtTheFirstPoolAndTheFirstTouchHandsTheCameraBack) {
    BuildTitle();
    ASSERT_TRUE(ui->isFirstTouch);
    EXPECT_TRUE(shot->Showing());
    EXPECT_EQ(follower->target, &Obj("Spot")->GetTransform());
    const glm::vec3 rig = Obj("ParkRig")->GetTransform().Position();
    EXPECT_NEAR(rig.x, -24.0f, 1e-3f) << "a cut to the pool, not a glide";
    EXPECT_NEAR(rig.z, 32.0f - 18.0f, 1e-3f);

    ui->isFirstTouch = false;
    Frames(1);
    EXPECT_FALSE(shot->Showing());
    EXPECT_EQ(follower->target, &character->GetTransform());
    // Once handed back it stays with the character, even if the title were shown again.
    ui->isFirstTouch = true;
    Frames(1);
    EXPECT_EQ(follower->target, &character->GetTransform());
}

TEST_F(TitleShotTest, LeavesAnotherAimAlone) {
    Build(true, kExtra, [this] {
        UIController::Instance->startPanel = Obj("Title");
        // A tour aims the camera elsewhere before the title can take it.
        Obj("ParkRig")->GetComponent<CameraFollower>()->target = &Obj("Start")->GetTransform();
    });
    follower = Obj("ParkRig")->GetComponent<CameraFollower>();
    EXPECT_EQ(follower->target, &Obj("Start")->GetTransform());
    EXPECT_FALSE(Obj("ParkRig")->GetComponent<TitleShot>()->Showing());
}

}  // namespace
}  // namespace pp::test
