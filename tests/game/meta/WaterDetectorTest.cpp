/*
 * Moves a magnet head in and out of trigger volumes and checks when the detector reports water and
 * spawns a splash. MoveTo sets the position and then steps time, so the trigger events have
 * arrived before a test looks at the result. Splashes are counted by tag, and GameManager's
 * isGameOn decides whether entries and leaves take effect.
 */
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/GameManager.h"
#include "game/meta/WaterDetector.h"
#include "support/WorldFixture.h"

#include <string>

namespace pp::test {
namespace {

// A pool of water tagged "Water" and a magnet head carrying the detector,
// moved in and out of it by code; the splash appears at the head's nozzle.
const char* kLayout = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "isGameOn": true}]},
  {"name": "Water", "tag": "Water", "position": [0, -1, 0],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 10]}]},
  {"name": "Wall", "tag": "Enviornment", "position": [20, 0, 0],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]},
  {"name": "Head", "position": [0, 5, 0],
   "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.3},
                  {"type": "WaterDetector", "waterParticle": {"template": "Splash"},
                   "waterParticlePosTransform": "Nozzle", "splashLifetime": 2}],
   "children": [{"name": "Nozzle", "position": [0, -0.5, 0], "rotation": [0, 45, 0]}]}]})";

class WaterDetectorTest : public WorldFixture {
  protected:
    void SetUp() override {
        scene().AddTemplateSource("Splash", R"({"name": "Splash", "tag": "Splash"})");
        LoadLayout(kLayout);
        head = &scene().Find("/Head")->GetTransform();
        detector = head->Object().GetComponent<WaterDetector>();
        // Lets the scene settle with the head above the water, so the first move in counts as an
        // entry.
        Step(0.1);
    }
    void MoveTo(const glm::vec3& p) {
        head->SetPosition(p);
        Step(0.1);
    }
    size_t Splashes() { return scene().FindAllWithTag("Splash").size(); }

    Transform* head = nullptr;
    WaterDetector* detector = nullptr;
};

TEST_F(WaterDetectorTest, EveryEntryDuringARunMakesOneSplashAtTheNozzle) {
    // The water spans y from -2 to 0, so a head at -0.5 is inside. The nozzle hangs 0.5 below the
    // head, which puts the splash at y -1.
    MoveTo({1, -0.5f, 1});
    EXPECT_TRUE(detector->IsMagnetUnderWater());
    ASSERT_EQ(Splashes(), 1u);
    SceneObject* splash = scene().FindWithTag("Splash");
    // Without a parent the splash stays where it was made when the head moves on.
    EXPECT_EQ(splash->GetTransform().Parent(), nullptr);
    const glm::vec3 p = splash->GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, -1.0f, 1e-4);
    EXPECT_NEAR(p.z, 1, 1e-4);
    // A quaternion and its negative are the same rotation, hence the absolute value; 1 means
    // identity. Taking over the nozzle's 45 degrees would give about 0.924.
    EXPECT_NEAR(glm::abs(glm::dot(splash->GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5)
        << "no rotation, whatever the nozzle's";

    MoveTo({2, -0.5f, 1});  // staying in makes no more
    EXPECT_EQ(Splashes(), 1u);
    MoveTo({0, 5, 0});
    EXPECT_FALSE(detector->IsMagnetUnderWater());
    MoveTo({20, 0, 0});  // other volumes make none
    EXPECT_EQ(Splashes(), 1u);
    MoveTo({0, -0.5f, 0});
    EXPECT_EQ(Splashes(), 2u);
    // The newest splash was made during the last move, so two more seconds complete its lifetime
    // of 2.
    Step(2.0);
    EXPECT_EQ(Splashes(), 0u) << "splash copies go away after their lifetime";
}

TEST_F(WaterDetectorTest, OutsideARunEntriesMakeNoSplash) {
    GameManager::instance->isGameOn = false;
    MoveTo({1, -0.5f, 1});
    EXPECT_EQ(Splashes(), 0u);
    EXPECT_FALSE(detector->IsMagnetUnderWater());

    // A run that starts while the head is in the water: leaving is noted, and the next entry splashes.
    MoveTo({0, 5, 0});
    MoveTo({1, -0.5f, 1});
    GameManager::instance->isGameOn = true;
    MoveTo({0, 5, 0});
    EXPECT_FALSE(detector->IsMagnetUnderWater());
    MoveTo({1, -0.5f, 1});
    EXPECT_EQ(Splashes(), 1u);
    // With the run over, the leave is ignored and the detector keeps its last state, although the
    // head is back in the air.
    GameManager::instance->isGameOn = false;
    MoveTo({0, 5, 0});
    EXPECT_TRUE(detector->IsMagnetUnderWater()) << "a leave after the run is not noted";
}

}  // namespace
}  // namespace pp::test
