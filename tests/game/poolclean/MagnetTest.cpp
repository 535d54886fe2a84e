/*
 * Runs the magnet with real physics: a finger press turns suction on, a trigger volume attracts
 * items, and the solid head takes in the kinds it can carry. The volume keeps a list of attracted
 * items, which shrinks when an item is sucked, killed or released. Sucked items move to the head,
 * shrink and are destroyed, while the player counts them. The constructor enters pool 0, so a test
 * begins with a robot and a magnet in place and adds its own items. As items can vanish during a
 * frame, life tokens tell whether one still exists.
 */
#include "PoolCleanFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/poolclean/ItemController.h"
#include "game/poolclean/MagnetCollider.h"
#include "game/poolclean/MagnetController.h"
#include "game/poolclean/RobotController.h"
#include "game/ui/UIController.h"

#include <gtest/gtest.h>

#include <vector>

namespace pp::test {
namespace {

// A robot whose head sits 0.6 above a floor, with an attraction volume of
// radius 2 and a solid head of radius 0.4; the head sucks kinds 0 and 1.
constexpr const char* kRobot = R"({"name": "Robot", "position": [0, -59, -10],
  "components": [{"type": "RobotController", "Level": 0, "maxChunkID": 0, "endPointTransform": "End",
                  "targetControlTransform": "Target", "radiusOfSphereControl": 6,
                  "MagnetPosTransform": "End/Mount", "legsAnimatorList": ["Leg"]}],
  "children": [{"name": "End", "position": [0, 0, 3], "children": [{"name": "Mount"}]},
               {"name": "Target", "position": [0, 0, 3]},
               {"name": "Leg", "components": [{"type": "Animator"}]}]})";
// Two colliders share the work: the trigger of radius 2 attracts, and the tagged solid head of
// radius 0.4 decides on suction. Kind 2 is not in itemsIdList, so it is attracted but not sucked.
constexpr const char* kMagnet = R"({"name": "Magnet", "components": [{"type": "MagnetController", "id": 0,
    "attractionForce": 6, "itemsIdList": [0, 1]}],
  "children": [{"name": "Head", "tag": "MagnetCollider", "components": [{"type": "SphereCollider", "radius": 0.4}]},
               {"name": "Volume", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 2},
                                                 {"type": "MagnetCollider"}]}]})";
constexpr const char* kItem = R"({"name": "Item", "tag": "Item", "components": [
    {"type": "Rigidbody", "mass": 0.3, "drag": 1.5},
    {"type": "CapsuleCollider", "radius": 0.12, "height": 0.4, "direction": 0},
    {"type": "ItemController", "id": 0, "value": 4, "thisCapsuleCollider": "."}]})";
// The floor and a kill volume under it, in the level.
constexpr const char* kLevel = R"({"name": "Level", "components": [{"type": "LevelInfo", "ID": 0,
    "chunkParentControllerList": ["Chunk"], "newItemList": []}],
  "children": [{"name": "Floor", "position": [0, -0.5, 0], "scale": [30, 1, 30],
                "components": [{"type": "BoxCollider"}]},
               {"name": "Kill", "tag": "KILLItem", "position": [0, -5, 0], "scale": [60, 2, 60],
                "components": [{"type": "BoxCollider", "isTrigger": true}]},
               {"name": "Chunk", "components": [{"type": "ChunkParentController", "ID": 0}]}]})";

class MagnetTest : public PoolCleanTest {
  protected:
    MagnetTest() {
        // The layout refers to these templates by name, so they are registered before it loads.
        scene().AddTemplateSource("Robot", kRobot);
        scene().AddTemplateSource("Magnet", kMagnet);
        scene().AddTemplateSource("Item", kItem);
        scene().AddTemplateSource("Level", kLevel);
        LoadLayout(PoolCleanLayout(R"([{"template": "Level"}])", R"([{"template": "Robot"}])",
                                   R"([{"template": "Magnet"}])"));
        Frames(1);
        EnterPool(0);
        player = PlayerController::Instance;
        // Read after the pool is entered, since the robot exists only from then on. AddItem places
        // items relative to this point.
        head = player->endPointTransform->Position();
    }
    // An item of `kind` resting on the floor (level-local y 0.12) at `offset` from below the head.
    ItemController* AddItem(glm::vec3 offset, int kind = 0, bool rv = false) {
        // Items go into the level's chunk and are thus removed together with the level.
        SceneObject* chunk = scene().Find("LevelManager/Level/Chunk");
        SceneObject* o = scene().Instantiate(*scene().LoadTemplate("Item"), chunk);
        o->GetTransform().SetPosition(glm::vec3(head.x, -60 + 0.12f, head.z) + offset);
        auto* item = o->GetComponent<ItemController>();
        item->id = kind;
        item->isRVItem = rv;
        // Item pointers dangle once an item is sucked or killed. The token expires with the object
        // and can still be asked afterwards.
        items.push_back(o->LifeToken());
        return item;
    }
    MagnetCollider& Volume() { return *MagnetCollider::Instance; }
    static bool Alive(const std::weak_ptr<bool>& t) { return !t.expired(); }

    PlayerController* player = nullptr;
    glm::vec3 head{0.0f};
    std::vector<std::weak_ptr<bool>> items;
};

TEST_F(MagnetTest, HeldFingerAttractsAndTheHeadSucksWhatItCan) {
    // With a total of 10, collecting a single item does not finish the level.
    LevelInfo::Instance->numberOfItemsInLevel = 10;
    input.SetStick({0.001f, 0});  // finger down, stick inside the dead zone
    Frames(2);
    ItemController* item = AddItem({1.2f, 0, 0});
    Frames(2);
    EXPECT_TRUE(item->isAttracted);
    EXPECT_FALSE(item->GetComponent<Rigidbody>()->UseGravity());
    EXPECT_EQ(Volume().itemControllerList, std::vector<SceneObject*>{&item->Object()});
    Frames(60);
    // After 60 frames the item may be shrinking or already destroyed, so either state is accepted.
    // From here on `item` must not be used; only its token and the player's count are.
    ASSERT_TRUE(Alive(items[0]) || player->numberOfItemsCollected == 1);
    EXPECT_TRUE(Volume().itemControllerList.empty());
    EXPECT_EQ(player->numberOfItemsCollected, 1);
    EXPECT_EQ(player->valueOfCollected, 3);
    Frames(20);
    EXPECT_FALSE(Alive(items[0]));
}

TEST_F(MagnetTest, LiftedFingerSwitchesSuctionOffUntilTheNextPress) {
    input.SetStick({0.001f, 0});
    Frames(2);
    // An exact zero means that the finger is lifted, while 0.001 still counts as held although it
    // does not steer.
    input.SetStick({0, 0});
    Frames(2);
    EXPECT_FALSE(Volume().canSuckItem);
    // Kind 2 is not sucked in, so the pointer stays valid through the frames that follow.
    ItemController* item = AddItem({1.2f, 0, 0}, 2);
    Frames(30);
    EXPECT_FALSE(item->isAttracted);
    input.SetStick({0.001f, 0});
    Frames(2);
    EXPECT_TRUE(Volume().canSuckItem);
    EXPECT_TRUE(item->isAttracted);
}

TEST_F(MagnetTest, SuckedItemReachesTheHeadCentreInATenthAndIsGoneAfterItsShrink) {
    LevelInfo::Instance->numberOfItemsInLevel = 10;
    ItemController* item = AddItem({0.5f, 0, 0});
    // Called directly, without finger or contact, so only the suction itself is timed. Collider
    // and physics are switched off at once, so that nothing pushes the item off its way.
    item->SuckItem();
    EXPECT_EQ(item->GetTransform().Parent(), &MagnetController::Instance->GetTransform());
    EXPECT_TRUE(item->GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_FALSE(item->thisCapsuleCollider->IsEnabled());
    // The trip takes 0.1 s, plus one frame for reaching the end. The item is then at the centre
    // but still alive, because its shrink comes after; the next 0.1 s finish that too.
    Step(0.1 + 1.0 / 60);
    EXPECT_LT(glm::length(item->GetTransform().LocalPosition()), 1e-4f);
    EXPECT_TRUE(Alive(items[0]));
    Step(0.1);
    EXPECT_FALSE(Alive(items[0]));
    EXPECT_EQ(player->numberOfItemsCollected, 1);
}

TEST_F(MagnetTest, KindsOutsideTheHeadsListStayAttractedUntilTheFingerLifts) {
    std::vector<ItemController*> cans;
    // Four items from both sides make sure that the release empties the whole list, not just its
    // first entry.
    for (float x : {-1.0f, -0.5f, 0.5f, 1.0f}) cans.push_back(AddItem({x, 0, 0.6f}, 2));
    input.SetStick({0.001f, 0});
    Frames(90);
    EXPECT_EQ(Volume().itemControllerList.size(), 4u);
    for (ItemController* can : cans) {
        EXPECT_TRUE(can->isAttracted);
        EXPECT_FALSE(can->IsSucked());
        EXPECT_LT(glm::length(can->GetTransform().Position() - head), 1.0f) << "held at the head";
    }
    input.SetStick({0, 0});
    Frames(2);
    // Releasing takes entries out of the list while its items are being told to let go, so none
    // may be skipped: each must have its gravity back.
    EXPECT_TRUE(Volume().itemControllerList.empty());
    for (ItemController* can : cans) {
        EXPECT_FALSE(can->isAttracted);
        EXPECT_TRUE(can->GetComponent<Rigidbody>()->UseGravity());
    }
    // The floor's top is at y -60 and a lying item's centre about 0.12 above it, so being below
    // -59.5 means that it has really dropped from the head.
    Frames(90);
    for (ItemController* can : cans) EXPECT_LT(can->GetTransform().Position().y, -59.5f) << "fell back down";
    EXPECT_EQ(player->numberOfItemsCollected, 0);
}

TEST_F(MagnetTest, RvItemOpensItsOfferAndStopsSteeringWithoutCounting) {
    LevelInfo::Instance->numberOfItemsInLevel = 10;
    // Kind 0 is one the head can suck, so only the rewarded flag makes this item open the panel
    // instead of being counted.
    ItemController* fish = AddItem({0.8f, 0, 0}, 0, true);
    input.SetStick({0.001f, 0});
    Frames(10);
    // The item is close enough to be sucked within these ten frames, so both stages are accepted.
    // It still exists here; after the next 50 frames only its token may be used.
    ASSERT_TRUE(fish->isAttracted || fish->IsSucked());
    Frames(50);
    EXPECT_FALSE(Alive(items[0])) << "sucked and gone";
    EXPECT_TRUE(scene().Find("UI/RvPanel")->ActiveSelf());
    EXPECT_FALSE(player->allowNormalPlayMovement);
    EXPECT_EQ(player->numberOfItemsCollected, 0);
    EXPECT_EQ(player->valueOfCollected, 0);
}

TEST_F(MagnetTest, KillVolumeRemovesAnAttractedItemWithoutCountingOrHarmingLaterReleases) {
    ItemController* doomed = AddItem({1.0f, 0, 0}, 2);
    ItemController* other = AddItem({-1.0f, 0, 0}, 2);
    // Both items are entered in the level's list as well, because a killed item has to leave that
    // list and the magnet's.
    LevelInfo::Instance->newItemList = {&doomed->Object(), &other->Object()};
    input.SetStick({0.001f, 0});
    Frames(5);
    ASSERT_TRUE(doomed->isAttracted);
    // Something knocks it through the floor into the kill volume.
    doomed->GetTransform().SetPosition({0, -65, 0});
    // The kill box lies between y -66 and -64 in the world, so an item put at -65 is inside it and
    // is caught within a few physics steps.
    Frames(3);
    EXPECT_FALSE(Alive(items[0]));
    EXPECT_EQ(LevelInfo::Instance->newItemList, std::vector<SceneObject*>{&other->Object()});
    EXPECT_EQ(Volume().itemControllerList, std::vector<SceneObject*>{&other->Object()});
    // The lists hold plain pointers. Had the killed item stayed in the magnet's list, this release
    // would touch a destroyed object.
    input.SetStick({0, 0});
    Frames(2);
    EXPECT_FALSE(other->isAttracted);
    EXPECT_EQ(player->numberOfItemsCollected, 0);
}

TEST_F(MagnetTest, SuctionNeedsTheGameOn) {
    ItemController* item = AddItem({1.0f, 0, 0});
    GameManager::instance->isGameOn = false;
    // The HUD's first press would start the game itself.
    UIController::Instance->isFirstTouch = false;
    input.SetStick({0.001f, 0});
    Frames(30);
    EXPECT_FALSE(item->isAttracted);
    EXPECT_FALSE(Volume().IsMouseDown());
}

TEST_F(MagnetTest, AddRemoveKeepsOneEntryPerItem) {
    // The list is changed by hand and no frame runs in between, so the physics cannot add or
    // remove entries during the test.
    ItemController* item = AddItem({1.0f, 0, 0});
    Volume().AddRemoveItemToItemList(&item->Object(), true);
    // Adding twice must leave one entry, or a single removal would keep a pointer to the item
    // behind. Removing an item that is not listed does nothing.
    Volume().AddRemoveItemToItemList(&item->Object(), true);
    EXPECT_EQ(Volume().itemControllerList.size(), 1u);
    Volume().AddRemoveItemToItemList(&item->Object(), false);
    Volume().AddRemoveItemToItemList(&item->Object(), false);
    EXPECT_TRUE(Volume().itemControllerList.empty());
}

}  // namespace
}  // namespace pp::test
