/*
 * Builds a small scene from JSON, runs a pool controller in it and checks which objects are active
 * and at what scale after each call. The fixture's Make loads the layout and runs one frame, so
 * first active is over when a test starts calling the controller. Saved state that should show at
 * launch therefore has to be written before Make. Animations are followed by counting frames of
 * 1/60 s, with one look just before the expected end and one just after it. Table tests that need
 * several scenes replace the world between rows.
 */
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/SaveManager.h"
#include "game/meta/MoneyBagController.h"
#include "game/meta/PoolController.h"
#include "game/meta/PosInsidePoolController.h"
#include "game/meta/QueueController.h"
#include "support/ExpectVec.h"
#include "support/WorldFixture.h"

#include <string>
#include <vector>

namespace pp::test {
namespace {

// One pool with every group of objects, registered with the queue. Every
// group starts active so that a step that forgets to hide one shows.
std::string PoolLayout(int id, const std::string& poolExtra = "") {
    // The layout is JSON text glued together from pieces. poolExtra lands inside the
    // PoolController component right after the MoneyBag entry, so it has to begin with a comma.
    // The null entries in two of the lists make every test here also walk a list with a missing
    // object.
    const std::string ids = std::to_string(id);
    return R"({"objects": [
  {"name": "Queue", "components": [{"type": "QueueController", "poolControllerList": ["/Pool"]}]},
  {"name": "Pool", "components": [{"type": "PoolController", "ID": )" +
           ids + R"(, "pathPoolParent": "Path",
      "posInsidePoolList": ["Slot0", "Slot1", "Slot2"],
      "itemsToShowUnlockList": ["Locked", null],
      "itemsToHideUnlockList": ["Deck", "Fence"],
      "objectsInDirtyPoolList": ["Dirt", null], "objectsInCleanPoolList": ["Water"],
      "pumpMachineObjectList": ["PumpBody", "PumpPipe"],
      "magicParticles": "Magic", "cloudPoofParticle": "Poof",
      "MoneyBag": "Bag")" +
           poolExtra + R"(}],
   "children": [
     {"name": "Path", "children": [{"name": "P0", "position": [0, 0, 1]}, {"name": "P1", "position": [0, 0, 2]},
                                   {"name": "P2", "position": [0, 0, 3]}]},
     {"name": "Slot0", "components": [{"type": "PosInsidePoolController", "isEmpty": false}]},
     {"name": "Slot1", "components": [{"type": "PosInsidePoolController"}]},
     {"name": "Slot2", "components": [{"type": "PosInsidePoolController"}]},
     {"name": "Locked"}, {"name": "Deck", "scale": [2, 2, 2]}, {"name": "Fence", "scale": [1, 3, 1]},
     {"name": "Dirt"}, {"name": "Water"},
     {"name": "PumpBody", "scale": [2, 2, 2]}, {"name": "PumpPipe"},
     {"name": "Magic"},
     {"name": "Poof", "components": [{"type": "ParticleEffect", "duration": 5}]},
     {"name": "Bag", "active": false, "components": [{"type": "MoneyBagController", "poolController": ".."}]}]}
]})";
}

class PoolControllerTest : public WorldFixture {
  protected:
    // The frame below brings on first active, which reads the saved state. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void Make(int id, const std::string& poolExtra = "") {
        LoadLayout(PoolLayout(id, poolExtra));
        pool = scene().Find("/Pool")->GetComponent<PoolController>();
        ASSERT_NE(pool, nullptr);
        Frames(1);  // first active
    }
    // A fresh scene for the next row of a table.
    void NewWorld() {
        // The old world is destroyed before the next one is built; a single assignment would
        // construct the second while the first still existed. Until Make runs again, pool points
        // into the scene that is gone.
        world.reset();
        world = std::make_unique<World>();
    }
    // Names are relative to the pool, so nested ones such as Path/P0 work, and inactive objects
    // are found too. The result of Find is dereferenced unchecked, so the name has to exist in the
    // layout.
    SceneObject& Child(const std::string& name) { return *scene().Find("/Pool/" + name); }
    bool Active(const std::string& name) { return Child(name).ActiveSelf(); }
    ParticleEffect& Poof() { return *Child("Poof").GetComponent<ParticleEffect>(); }

    PoolController* pool = nullptr;
};

// ---- Swimming slots ------------------------------------------------------------

TEST_F(PoolControllerTest, SlotsAreReservedInListOrderAndAFreedSlotIsGivenAgain) {
    Make(0);
    // Slot 0 was laid out taken: first active makes every slot free.
    constexpr int kNone = -100;
    struct Row {
        const char* action;
        // The marker for none cannot be -1, because -1 is itself one of the bad indices that the
        // table hands back.
        int freed;  // slot given back before the call, kNone for none
        int expected;
    };
    // Rows share one pool, so their order matters. Three calls take slots 0, 1 and 2 and the
    // fourth gets -1. Freeing slot 1 makes 1 the next answer. Indices 3 and -1 lie outside the
    // three slots, so giving them back frees nothing and the pool stays full.
    const std::vector<Row> rows = {
        {"first", kNone, 0},      {"second", kNone, 1},   {"third", kNone, 2},
        {"all taken", kNone, -1}, {"slot 1 freed", 1, 1}, {"taken again", kNone, -1},
        {"out of range", 3, -1},  {"negative", -1, -1},   {"slot 0 freed", 0, 0},
    };
    for (const Row& row : rows) {
        if (row.freed != kNone) pool->SetEmptyPosInPool(row.freed);
        EXPECT_EQ(pool->GetEmptyPosInPool(), row.expected) << row.action;
    }
    // The last row took slot 0 again, so the table ends with no slot free.
    for (PosInsidePoolController* slot : pool->posInsidePoolList) EXPECT_FALSE(slot->isEmpty);
}

// ---- Looks for each stored state -----------------------------------------------

struct StateRow {
    // Becomes part of the generated test name, so it may hold only letters and digits.
    const char* name;
    int id;
    // These two flags are written to the save before the scene is loaded; the four after them are
    // what the first frame should show.
    bool unlocked;
    bool clean;
    bool lockedShown;
    bool dirtShown;
    bool waterShown;
    bool pumpShown;
};

// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class PoolLookTest : public PoolControllerTest, public ::testing::WithParamInterface<StateRow> {};

TEST_P(PoolLookTest, FirstActiveShowsTheStoredState) {
    const StateRow& row = GetParam();
    if (row.unlocked) SaveManager::SetPoolUnlock(row.id);
    if (row.clean) SaveManager::SetPoolClean(row.id);
    Make(row.id);

    EXPECT_EQ(Active("Locked"), row.lockedShown);
    EXPECT_EQ(Active("Deck"), !row.lockedShown);
    EXPECT_EQ(Active("Fence"), !row.lockedShown);
    EXPECT_EQ(Active("Dirt"), row.dirtShown);
    EXPECT_EQ(Active("Water"), row.waterShown);
    EXPECT_EQ(Active("PumpBody"), row.pumpShown);
    EXPECT_EQ(Active("PumpPipe"), row.pumpShown);
    EXPECT_FALSE(Active("Magic"));
    EXPECT_FALSE(Active("Bag"));
    // A clean pool's machine is simply gone at launch: no poof, no shrinking.
    EXPECT_FALSE(Poof().IsPlaying());
    ExpectVec(Child("PumpBody").GetTransform().LocalScale(), {2, 2, 2});
    // Without animation the unlocked objects keep their scale.
    ExpectVec(Child("Deck").GetTransform().LocalScale(), {2, 2, 2});
}

// Row by row: the locked pool keeps all four looks active because the layout starts them so.
// Unlocking alone hides the water, and a clean pool hides dirt and pump instead. The last row
// stores nothing and still comes out like UnlockedDirty, since the queue in the same scene unlocks
// pool 0.
INSTANTIATE_TEST_SUITE_P(States, PoolLookTest,
                         ::testing::Values(
                             // Locked: the looks of the water stay as laid out under the locked objects.
                             StateRow{"Locked", 1, false, false, true, true, true, true},
                             StateRow{"UnlockedDirty", 1, true, false, false, true, false, true},
                             StateRow{"UnlockedClean", 1, true, true, false, false, true, false},
                             // Pool 0 is unlocked by the queue at the first launch.
                             StateRow{"PoolZeroFirstLaunch", 0, false, false, false, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolControllerTest, PathPointsAreTheChildrenOfThePathParentInChildOrder) {
    Make(0);
    ASSERT_EQ(pool->pathToPoolList.size(), 3u);
    // Addresses are compared, so the list has to refer to the scene's own transforms.
    EXPECT_EQ(pool->pathToPoolList[0], &Child("Path/P0").GetTransform());
    EXPECT_EQ(pool->pathToPoolList[1], &Child("Path/P1").GetTransform());
    EXPECT_EQ(pool->pathToPoolList[2], &Child("Path/P2").GetTransform());
}

TEST_F(PoolControllerTest, LookSwitchHidesOneSetBeforeShowingTheOther) {
    Make(0);
    // Pool 0 starts unlocked and dirty, with Dirt shown and Water hidden, so this call has to
    // change both. True asks for the clean look.
    pool->ToggleObjectsInDirtyPool(true);
    EXPECT_FALSE(Active("Dirt"));
    EXPECT_TRUE(Active("Water"));
    pool->ToggleObjectsInDirtyPool(false);
    EXPECT_TRUE(Active("Dirt"));
    EXPECT_FALSE(Active("Water"));
}

// ---- Unlocking -----------------------------------------------------------------

TEST_F(PoolControllerTest, UnlockGrowsTheUnlockedObjectsForHalfASecondThenShowsTheDirtyLook) {
    // With nothing saved, pool 1 stays locked; pool 0 would already be unlocked by the queue.
    Make(1);
    ASSERT_TRUE(Active("Locked"));
    Child("Dirt").SetActive(false);  // so that the dirty look's arrival shows

    SaveManager::SetPoolUnlock(1);
    pool->ToggleUnlockPool(false, true);
    EXPECT_FALSE(Active("Locked"));
    EXPECT_TRUE(Active("Deck"));
    // No frame has run since the call, so the scale has to drop to zero inside it. Otherwise the
    // objects would flash up at full size for a frame.
    ExpectVec(Child("Deck").GetTransform().LocalScale(), {0, 0, 0});
    ExpectVec(Child("Fence").GetTransform().LocalScale(), {0, 0, 0});

    Frames(15);  // 0.25 s: linear, so halfway
    ExpectVec(Child("Deck").GetTransform().LocalScale(), {1, 1, 1}, 0.01f);
    ExpectVec(Child("Fence").GetTransform().LocalScale(), {0.5f, 1.5f, 0.5f}, 0.01f);
    // 29 frames are 0.483 s, just short of the half second; the two further frames below make
    // 0.517 s, just past it.
    Frames(14);
    EXPECT_FALSE(Active("Dirt")) << "the dirty look waits for the end of the growing";
    EXPECT_TRUE(Active("Water"));

    Frames(2);
    ExpectVec(Child("Deck").GetTransform().LocalScale(), {2, 2, 2});
    ExpectVec(Child("Fence").GetTransform().LocalScale(), {1, 3, 1});
    EXPECT_TRUE(Active("Dirt"));
    EXPECT_FALSE(Active("Water"));
}

TEST_F(PoolControllerTest, SecondUnlockAnimationMidwayStillEndsAtTheObjectsOwnScale) {
    Make(1);
    SaveManager::SetPoolUnlock(1);
    pool->ToggleUnlockPool(false, true);
    // An end scale read from the object at this moment would be zero, and the deck would stay
    // invisible.
    pool->ToggleUnlockPool(false, true);  // same frame: the scale is zero right now
    Step(0.2);
    // At 0.2 s of 0.5 the deck stands near 0.8 instead of 2, so taking the current scale as the
    // goal would leave it too small. The 0.6 s that follow outlast a full growth started here.
    pool->ToggleUnlockPool(false, true);
    Step(0.6);
    ExpectVec(Child("Deck").GetTransform().LocalScale(), {2, 2, 2});
    ExpectVec(Child("Fence").GetTransform().LocalScale(), {1, 3, 1});
}

TEST_F(PoolControllerTest, LockingWithAnimationOnlySwapsTheObjects) {
    Make(1);
    SaveManager::SetPoolUnlock(1);
    // Unlocked without animation first, so that the deck is shown at its own scale before the
    // locking call.
    pool->ToggleUnlockPool(false, false);
    pool->ToggleUnlockPool(true, true);
    EXPECT_TRUE(Active("Locked"));
    EXPECT_FALSE(Active("Deck"));
    ExpectVec(Child("Deck").GetTransform().LocalScale(), {2, 2, 2});
}

// ---- The pump machine vanishing ------------------------------------------------

TEST_F(PoolControllerTest, PumpMachineVanishesAtOnceWithoutPoof) {
    Make(0);
    pool->TogglePumpMachineObject(false, false);
    EXPECT_FALSE(Active("PumpBody"));
    EXPECT_FALSE(Active("PumpPipe"));
    EXPECT_FALSE(Poof().IsPlaying());
    ExpectVec(Child("PumpBody").GetTransform().LocalScale(), {2, 2, 2});
}

TEST_F(PoolControllerTest, PumpMachineShrinksInAQuarterSecondWithPoofAndKeepsItsScale) {
    Make(0);
    pool->TogglePumpMachineObject(false, true);
    EXPECT_TRUE(Poof().IsPlaying());
    EXPECT_TRUE(Active("PumpBody"));

    // At 0.1 of 0.25 s, 40 percent is gone: 2 * 0.6 = 1.2.
    Frames(6);  // 0.1 s of 0.25, linear
    EXPECT_TRUE(Active("PumpBody"));
    ExpectVec(Child("PumpBody").GetTransform().LocalScale(), {1.2f, 1.2f, 1.2f}, 0.01f);

    // Frame 14 is at 0.233 s, still before the end; frame 16 is at 0.267 s, after it.
    Frames(8);
    EXPECT_TRUE(Active("PumpBody"));
    Frames(2);
    EXPECT_FALSE(Active("PumpBody"));
    EXPECT_FALSE(Active("PumpPipe"));
    // Restored for the next time it is shown.
    ExpectVec(Child("PumpBody").GetTransform().LocalScale(), {2, 2, 2});
    ExpectVec(Child("PumpPipe").GetTransform().LocalScale(), {1, 1, 1});

    pool->TogglePumpMachineObject(true);
    EXPECT_TRUE(Active("PumpBody"));
}

TEST_F(PoolControllerTest, ShowingThePumpDuringItsShrinkKeepsItShownAtFullScale) {
    Make(0);
    pool->TogglePumpMachineObject(false, true);
    Step(0.1);
    // The body is at 1.2 here, and that must not be remembered as the scale to restore.
    pool->TogglePumpMachineObject(false, true);  // twice: still its own scale at the end
    Step(0.1);
    pool->TogglePumpMachineObject(true);
    // Longer than a whole shrink, so an earlier one still running would have hidden the pump or
    // changed its scale by now.
    Step(0.5);
    EXPECT_TRUE(Active("PumpBody"));
    ExpectVec(Child("PumpBody").GetTransform().LocalScale(), {2, 2, 2});
}

// ---- Money bag, highlight and the dirtying counter -----------------------------

TEST_F(PoolControllerTest, MoneyBagShowsOnlyWhenThePoolOffersOne) {
    struct Row {
        const char* name;
        bool useMoneyBag;
        bool withBag;
        bool shown;
    };
    for (const Row& row : {Row{"offered", true, true, true}, Row{"not offered", false, true, false},
                           Row{"no bag object", true, false, false}}) {
        NewWorld();
        // The leading comma joins the setting to the end of the component written by PoolLayout.
        Make(1, std::string(", \"useMoneyBag\": ") + (row.useMoneyBag ? "true" : "false"));
        SceneObject& bag = Child("Bag");
        EXPECT_EQ(bag.GetComponent<MoneyBagController>()->poolController, pool) << row.name;
        // Only the controller's pointer is cleared. The bag object stays in the scene, so it can
        // still be asked whether it was shown.
        if (!row.withBag) pool->MoneyBag = nullptr;
        pool->ToggleMoneyBag(true);
        EXPECT_EQ(bag.ActiveSelf(), row.shown) << row.name;
    }
}

TEST_F(PoolControllerTest, MagicParticleFollowsTheToggleAndIsOptional) {
    Make(0);
    pool->ToggleMagicParticle(true);
    EXPECT_TRUE(Active("Magic"));
    pool->ToggleMagicParticle(false);
    EXPECT_FALSE(Active("Magic"));
    // Magic was just switched off, so its staying off shows that the call with no particle set
    // leaves it alone.
    pool->magicParticles = nullptr;
    pool->ToggleMagicParticle(true);
    EXPECT_FALSE(Active("Magic"));
}

TEST_F(PoolControllerTest, OnlyPoolsAfterTheFirstReportThemselvesDirtied) {
    struct Row {
        int id;
        int maxBots;
        bool dirty;
    };
    // The counter is 0 from first active on.
    for (const Row& row :
         {Row{0, 0, false}, Row{0, -5, false}, Row{1, 0, true}, Row{2, -1, true}, Row{1, 1, false}}) {
        NewWorld();
        Make(row.id, ", \"maxNumberOfBotsToDirtyPool\": " + std::to_string(row.maxBots));
        // One call per world. For pools 1 and 2 the first bot is already too many at a maximum of
        // 0 or -1, but not at 1. Pool 0 answers false even at -5.
        EXPECT_EQ(pool->AddBotToDirtyPool(), row.dirty) << "pool " << row.id << " max " << row.maxBots;
    }
}

}  // namespace
}  // namespace pp::test
