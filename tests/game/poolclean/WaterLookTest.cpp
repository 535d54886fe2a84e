#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/poolclean/LevelInfo.h"
#include "game/poolclean/PlayerController.h"
#include "game/poolclean/WaterLook.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

namespace pp::test {
namespace {

class WaterLookTest : public WorldFixture {
  protected:
    // With 20 items in the level, the counts 4, 10 and 16 used below stand for 20%, 50% and 80%.
    WaterLookTest() {
        LoadLayout(R"({"objects": [
            {"name": "Player", "components": [{"type": "PlayerController"}]},
            {"name": "Level", "components": [{"type": "LevelInfo"}], "children": [
                {"name": "Water", "components": [{"type": "MeshRenderer", "shape": "plane"}, {"type": "WaterLook"}]}]}]})");
        water = scene().Find("/Level/Water")->GetComponent<MeshRenderer>();
        look = scene().Find("/Level/Water")->GetComponent<WaterLook>();
        LevelInfo::Instance->numberOfItemsInLevel = 20;
    }
    void Collected(int n) {
        PlayerController::Instance->numberOfItemsCollected = n;
        world->Frame(0.02);
    }
    // How blue rather than green-brown the water is.
    float Blueness() const { return water->colour.b - water->colour.g * 0.5f - water->colour.r * 0.5f; }

    // Both belong to the scene and sit on the same object.
    MeshRenderer* water = nullptr;
    WaterLook* look = nullptr;
};

TEST_F(WaterLookTest, TheWaterClearsAsTheCleaningProgressesAndSparklesWhenClean) {
    ASSERT_NE(LevelInfo::Instance, nullptr);
    ASSERT_NE(PlayerController::Instance, nullptr);
    Collected(0);
    EXPECT_TRUE(water->water);
    EXPECT_EQ(water->colour, look->dirtyColour);
    EXPECT_EQ(water->sparkle, 0.0f);
    float last = Blueness();
    // Each step must raise the blueness by more than 0.01 over the one before, so a colour that
    // jumps once and then stays put fails.
    for (int n : {4, 10, 16}) {
        Collected(n);
        EXPECT_GT(Blueness(), last + 0.01f) << n << " items";
        EXPECT_LT(water->colour.a, look->dirtyColour.a);
        last = Blueness();
    }
    EXPECT_LT(water->sparkle, 0.5f) << "not yet clean";
    Collected(20);
    // At the full count the colour must match exactly, with nothing of the dirty one left in the
    // blend.
    EXPECT_EQ(water->colour, look->cleanColour);
    EXPECT_EQ(water->sparkle, 1.0f);
}

TEST_F(WaterLookTest, TheMurkFollowsTheGaugeAndTheCleanLookComesAtTheCleanShare) {
    auto share = [&] {
        // How far the colour has gone from the dirty towards the clean one, by its alpha.
        return (water->colour.a - look->dirtyColour.a) / (look->cleanColour.a - look->dirtyColour.a);
    };
    Collected(0);  // the first frame starts the player, which counts from 0
    // 7 of 20 on the gauge (35 %): a little over a third of the way, most of the murk still there.
    Collected(7);
    EXPECT_NEAR(share(), 0.35f / 0.95f, 1e-3f);
    Collected(14);
    EXPECT_NEAR(share(), 0.7f / 0.95f, 1e-3f);
    EXPECT_EQ(water->sparkle, 0.0f);
    // 19 of 20 is the clean share itself: clear blue and glittering from there on.
    Collected(19);
    EXPECT_NEAR(share(), 1.0f, 1e-4f);
    EXPECT_EQ(water->sparkle, 1.0f);
}

}  // namespace
}  // namespace pp::test
