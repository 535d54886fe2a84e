/*
 * Compares the JSON that GameSnapshot builds from a scene with values worked out by hand. Each
 * test starts from the same park: the constructor loads the layout, adds the components that are
 * made in code, links them, and writes coins and pool progress through static calls. A test then
 * changes the character, the singletons or the scene and reads the result back through Take, Line
 * or Mode. Mode takes no scene, so it depends on global state, and a cleaning level added during a
 * test is given one frame before its effect is expected.
 */
#include "game/autopilot/GameSnapshot.h"

#include "engine/anim/Animator.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/BotController.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/MoneyCollector.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PumpMachineController.h"
#include "game/poolclean/LevelInfo.h"
#include "game/poolclean/PlayerController.h"
#include "game/tutorial/TutorialController.h"
#include "support/WorldFixture.h"

#include <string>

namespace pp::test {
namespace {

// Two pools in the registry: pool 0 open and clean, its pump machine hidden
// as a clean pool's is; pool 1 locked with money paid in. Bags at both
// pickup areas, two money piles, a character carrying two bags, a HUD with
// a shown and a hidden panel and an offer nested in a panel, a canvas that
// is switched off, and customers (one gone inactive). The snapshot is taken
// before the first frame, so only what the fixture set counts. The piles,
// pickup areas and customers get their components from code.
const char* kPark = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "Queue", "components": [{"type": "QueueController", "poolControllerList": ["/Pool0", "/Pool1"]}]},
  {"name": "Pool0", "components": [{"type": "PoolController", "ID": 0}]},
  {"name": "Pool1", "components": [{"type": "PoolController", "ID": 1}]},
  {"name": "PumpMachine0", "active": false, "components": [{"type": "PumpMachineController", "ID": 0}]},
  {"name": "PumpMachine1", "components": [{"type": "PumpMachineController", "ID": 1}]},
  {"name": "PickupArea0", "children": [{"name": "Bag"}, {"name": "Bag"}, {"name": "Bag"}]},
  {"name": "PickupArea1", "children": [{"name": "Bag"}]},
  {"name": "ShredderPile", "children": [{"name": "M"}, {"name": "M"}]},
  {"name": "DeskPile"},
  {"name": "Character", "components": [{"type": "CharacterControl", "_currentVaccumID": 1}, {"type": "Animator"}],
   "children": [{"name": "GatherPoint", "children": [{"name": "Bag"}, {"name": "Bag"}]}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "CommonPanel"},
    {"name": "PlayerUpgradePanel", "active": false},
    {"name": "NormalGP", "children": [{"name": "Gauge", "components": [{"type": "Image"}]},
                                      {"name": "RvItemUI"}]}]},
  {"name": "OffCanvas", "components": [{"type": "Canvas"}], "children": [{"name": "NotDrawn"}]},
  {"name": "UI", "components": [{"type": "UIController", "progressImage": "/HUD/NormalGP/Gauge",
                                 "RvItemUI": "/HUD/NormalGP/RvItemUI"}]},
  {"name": "Robots", "components": [{"type": "PlayerController"}]},
  {"name": "Customers", "children": [{"name": "Customer"}, {"name": "Customer", "active": false}]}
]})";

// The park is built in the constructor rather than in a helper, so a test body begins with a
// complete scene and can take a snapshot without running a frame.
class GameSnapshotTest : public WorldFixture {
  protected:
    GameSnapshotTest() {
        // Loading comes first because every lookup below dereferences what it finds in this
        // layout.
        LoadLayout(kPark);
        // The areas need their components before the machine lambda runs, since it copies the
        // component pointer it finds into the pump machine.
        for (const char* area : {"PickupArea0", "PickupArea1"})
            scene().Find(area)->AddComponent<PickUpArea>();
        for (const char* pile : {"ShredderPile", "DeskPile"})
            scene().Find(pile)->AddComponent<MoneyCollector>();
        // Children() also yields the inactive customer, so both get a BotController. The snapshot
        // still has to report 1, which shows that being inactive is what leaves one out.
        for (Transform* c : scene().Find("Customers")->GetTransform().Children())
            c->Object().AddComponent<BotController>();
        auto machine = [&](const char* name, const char* area) {
            scene().Find(name)->GetComponent<PumpMachineController>()->thisPickUpArea =
                scene().Find(area)->GetComponent<PickUpArea>();
        };
        // The bag counts expected later are the child counts of these linked areas: 3 for pool 0,
        // although its machine is inactive, and 1 for pool 1.
        machine("PumpMachine0", "PickupArea0");
        machine("PumpMachine1", "PickupArea1");
        // The names differ from the object names on purpose: the snapshot's piles are keyed by
        // moneyParentName, so ShredderPile must appear as ShredderMoneyPile.
        scene().Find("ShredderPile")->GetComponent<MoneyCollector>()->moneyParentName = "ShredderMoneyPile";
        scene().Find("DeskPile")->GetComponent<MoneyCollector>()->moneyParentName = "DeskMoneyPile";
        character = scene().Find("Character")->GetComponent<CharacterControl>();
        // The two Bag children under this point are the 2 expected as carried.
        character->gatherPoint = &scene().Find("Character/GatherPoint")->GetTransform();
        character->_characterAnimator = scene().Find("Character")->GetComponent<Animator>();
        // Only the Canvas component is switched off and its object stays active, so NotDrawn can
        // be missing from the panels only because of the canvas.
        scene().Find("OffCanvas")->GetComponent<Canvas>()->SetEnabled(false);
        // A float 0.4 is not the double 0.4 of the parsed JSON, so the equality check also needs
        // the snapshot to round this value.
        scene().Find("HUD/NormalGP/Gauge")->GetComponent<Image>()->SetFillAmount(0.4f);

        GamePreferences::AddGameCoins(120);
        SaveManager::SetPoolUnlock(0);
        SaveManager::SetPoolClean(0);
        // Pool 1 gets a payment but no unlock, which keeps paid at 30 while unlocked stays false.
        SaveManager::AddPoolPrice(1, 30);
        // The tiny tail must not reach the snapshot, where t is expected to equal 12.5.
        Time::realtimeSinceStartup = 12.5000001;
    }

    // Owned by the scene; the constructor sets it once the layout is loaded.
    CharacterControl* character = nullptr;
};

TEST_F(GameSnapshotTest, ReadsTheParkAsTheFixtureSetIt) {
    // The position is reported as x and z with two decimals: 3.456 becomes 3.46, -7.891 becomes
    // -7.89, and the height 0.7 is dropped.
    character->GetTransform().SetPosition({3.456f, 0.7f, -7.891f});
    // The currentPool of 1 comes from _currentVaccumID in the layout, as no cleaning level exists
    // here.
    const auto expected = nlohmann::ordered_json::parse(R"({
      "t": 12.5, "mode": "meta", "coins": 120, "carried": 2, "currentPool": 1, "at": [3.46, -7.89],
      "progress": 0.4,
      "pools": [{"id": 0, "unlocked": true, "clean": true, "paid": 0, "bags": 3},
                {"id": 1, "unlocked": false, "clean": false, "paid": 30, "bags": 1}],
      "piles": {"ShredderMoneyPile": 2, "DeskMoneyPile": 0},
      "panels": ["CommonPanel", "NormalGP", "RvItemUI"], "timeScale": 1.0,
      "customers": 1, "arrows": [], "gates": [], "inputOff": false, "tutorial": 0})");
    EXPECT_EQ(GameSnapshot::Take(scene()), expected) << GameSnapshot::Line(scene());
}

TEST_F(GameSnapshotTest, IsOneLineOfJson) {
    const std::string line = GameSnapshot::Line(scene());
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Parsing throws on malformed text, so reading one known value back also proves that the line
    // is valid JSON.
    EXPECT_EQ(nlohmann::json::parse(line)["coins"], 120);
}

// The changes pile up and nothing is reset between checks, so the last mode is read with the
// animator gone, input off and isGameOn set.
TEST_F(GameSnapshotTest, ModeFollowsTheSeatAndTheCleaningRun) {
    EXPECT_EQ(GameSnapshot::Mode(), "meta");
    character->_characterAnimator->SetBool("sitBool", true);
    EXPECT_EQ(GameSnapshot::Mode(), "seated");
    // Seated without an animator: the seat's other marks.
    character->_characterAnimator = nullptr;
    EXPECT_EQ(GameSnapshot::Mode(), "meta");
    character->disableInput = true;
    EXPECT_EQ(GameSnapshot::Mode(), "meta") << "a frozen character that still meets zones is not seated";
    GameManager::instance->isGameOn = true;
    EXPECT_EQ(GameSnapshot::Mode(), "meta") << "the start screen's first touch sets isGameOn in the park too";
    scene().CreateObject("Level")->AddComponent<LevelInfo>();
    Frames(1);
    EXPECT_EQ(GameSnapshot::Mode(), "normal") << "a cleaning level exists";
}

TEST_F(GameSnapshotTest, CurrentPoolIsTheRobotsPoolWhileCleaning) {
    ASSERT_NE(PlayerController::Instance, nullptr);
    // The layout has no pool 3, so this value cannot be mistaken for the character's 1.
    PlayerController::Instance->currentPoolID = 3;
    EXPECT_EQ(GameSnapshot::Take(scene())["currentPool"], 1);
    scene().CreateObject("Level")->AddComponent<LevelInfo>();
    Frames(1);
    // Set again after the frame, so that nothing run during it can decide the value being checked.
    PlayerController::Instance->currentPoolID = 3;
    EXPECT_EQ(GameSnapshot::Take(scene())["currentPool"], 3);
}

TEST_F(GameSnapshotTest, ShowsTheTutorialsArrowsAndOpenZones) {
    // Three arrows, one shown and one shown under a hidden parent.
    LoadLayout(R"({"objects": [
      {"name": "Arrows", "children": [
        {"name": "ArrowShredder"}, {"name": "ArrowMoney", "active": false},
        {"name": "Off", "active": false, "children": [{"name": "ArrowUnlock"}]}]},
      {"name": "Tutorial", "components": [{"type": "TutorialController",
        "arrowAboveShredder": "/Arrows/ArrowShredder", "arrowAboveMoneyCollector": "/Arrows/ArrowMoney",
        "arrowAboveUnlockPool": "/Arrows/Off/ArrowUnlock"}]}]})");
    // The second LoadLayout adds to the park instead of replacing it, so the character found by
    // the constructor is still the one in the scene.
    character->canColliderWithShredder = true;
    character->canCollideWithLockedItem = true;
    character->disableInput = true;
    GamePreferences::TutorialDone();
    const auto snap = GameSnapshot::Take(scene());
    EXPECT_EQ(snap["arrows"], nlohmann::json::array({"ArrowShredder"}));
    // TutorialDone opens every zone of the character.
    EXPECT_EQ(snap["gates"], nlohmann::json::array(
                                 {"vaccum", "trashHolder", "shredder", "money", "lockedItem", "upgrades"}));
    EXPECT_EQ(snap["tutorial"], 1);
    EXPECT_EQ(snap["inputOff"], true);

    // No frame is needed before the next snapshot: Take reads the active flags and the character's
    // switches as they are at the call.
    scene().Find("Arrows/ArrowMoney")->SetActive(true);
    character->canColliderWithShredder = false;
    character->canColliderWithUpgrades = false;
    const auto later = GameSnapshot::Take(scene());
    EXPECT_EQ(later["arrows"], nlohmann::json::array({"ArrowShredder", "ArrowMoney"}))
        << "the tutorial's order";
    // Closing two zones removes just their names, and the remaining four keep their order.
    EXPECT_EQ(later["gates"], nlohmann::json::array({"vaccum", "trashHolder", "money", "lockedItem"}));
}

}  // namespace
}  // namespace pp::test
