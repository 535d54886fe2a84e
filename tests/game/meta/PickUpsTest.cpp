/*
 * Tests the bag component on two laid-out bags, one with a collider and one without.
 * ToggleCollider switches the collider, or logs a message when there is none, and
 * DestroyThisObject removes the component after a delay while its object lives on.
 */
#include "game/meta/PickUps.h"

#include "engine/physics/MeshCollider.h"
#include "engine/services/LogCapture.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

namespace pp::test {
namespace {

class PickUpsTest : public WorldFixture {
  protected:
    void Load() {
        LoadLayout(R"({"objects": [
  {"name": "Bag", "components": [
     {"type": "MeshCollider", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]},
     {"type": "PickUps", "meshCollider": "."}]},
  {"name": "BareBag", "components": [{"type": "PickUps"}]}
]})");
        Frames(1);
    }
    PickUps& Bag(const char* path) { return *scene().Find(path)->GetComponent<PickUps>(); }
};

TEST_F(PickUpsTest, ToggleColliderSwitchesTheBagsCollider) {
    Load();
    PickUps& bag = Bag("/Bag");
    ASSERT_NE(bag.meshCollider, nullptr);
    bag.ToggleCollider(false);
    EXPECT_FALSE(bag.meshCollider->IsEnabled());
    bag.ToggleCollider(true);
    EXPECT_TRUE(bag.meshCollider->IsEnabled());
}

TEST_F(PickUpsTest, ABagWithoutColliderOnlySaysSo) {
    Load();
    LogCapture log;
    Bag("/BareBag").ToggleCollider(false);
    EXPECT_EQ(log.Count("meshCollider is empty"), 1u);
}

TEST_F(PickUpsTest, DestroyThisObjectRemovesOnlyTheComponentASecondLater) {
    Load();
    // The object is held rather than the component, because the component is about to go.
    SceneObject* bag = scene().Find("/Bag");
    Bag("/Bag").DestroyThisObject();
    // The checks at 0.9 s and 1.1 s bracket the one-second delay: still there, then gone.
    Step(0.9);
    EXPECT_NE(bag->GetComponent<PickUps>(), nullptr);
    Step(0.2);
    EXPECT_EQ(bag->GetComponent<PickUps>(), nullptr);
    EXPECT_TRUE(bag->IsLive());
    EXPECT_NE(bag->GetComponent<MeshCollider>(), nullptr);
}

}  // namespace
}  // namespace pp::test
