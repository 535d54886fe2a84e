/*
 * Checks how the HUD shows and sells upgrades for the vacuum pools, the player and the trash
 * holder. Each test builds the scene, writes levels and coins straight into the store, calls one
 * refresh or click method on the UI controller, then reads the widgets, the store, the analytics
 * counts and the popups. Most checks run from tables with one row per case. The order matters: the
 * park is built first, then state is stored, and only then is the UI asked to act, because the
 * labels change only when a refresh runs.
 */
#include "HudFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EconomyController.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/PumpMachineController.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pp::test {
namespace {

// Store key of a pool's length level, for example poolID_3_RobotLevel. The tests write and read
// the store directly, so the spelling has to match the key the controller uses.
std::string LengthKey(int pool) {
    return "poolID_" + std::to_string(pool) + "_RobotLevel";
}
// Store key of a pool's power level. The key says magnet while the widgets and the price field say
// power; both belong to the same upgrade.
std::string PowerKey(int pool) {
    return "poolID_" + std::to_string(pool) + "_magnetLevel";
}

// Shared base of the upgrade tests. BuildPark must run before anything else in a test, since it
// builds the scene that the other helpers look into.
class HudUpgrades : public HudTest {
  protected:
    // Length costs 100 a level, power 40.
    void BuildPark() {
        // Stored before Build so that the scene starts with the flag set. With 0 the one-pool
        // refresh caps the rows at level 0, as a later test shows.
        store.SetInt("tutorial", 1);
        Build();
        // A price is the start price times level + 1: length costs 100, 200, 300 at levels 0, 1,
        // 2, and power 40, 80. These round numbers make the expected labels easy to work out.
        EconomyController::instance->startPriceLengthUpgrade = 100;
        EconomyController::instance->startPricePowerUpgrade = 40;
        // Drops whatever was recorded while building, so that a later count of 1 can only come
        // from the action under test.
        analytics.Clear();
    }
};

// --- the vacuum rows ---

struct VacRowCase {
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of letters and digits, as gtest requires.
    const char* name;
    int pool;
    bool power;
    // Levels count from 0 in the store, while the label shows the next one: stored level 2 reads
    // LEVEL3.
    int lengthLevel;
    int powerLevel;
    int coins;
    bool adsBefore;  // the rewarded-video button's state before the refresh
    const char* levelText;
    const char* priceText;
    bool buy;
    bool affordableShown;
    bool ads;
    // How many times the video placement was suggested during the refresh. It is 1 when the
    // refresh itself offers the video, and 0 when the button merely stays visible from before.
    int suggestions;
};
// Found by gtest through the parameter's namespace, so a failing case prints its name and not the
// raw bytes of the struct.
void PrintTo(const VacRowCase& c, std::ostream* os) {
    *os << c.name;
}

class VacRow : public HudUpgrades, public ::testing::WithParamInterface<VacRowCase> {};

TEST_P(VacRow, RefreshShowsLevelPriceAndWhatCanBeBought) {
    const VacRowCase& c = GetParam();
    BuildPark();
    store.SetInt(LengthKey(c.pool), c.lengthLevel);
    store.SetInt(PowerKey(c.pool), c.powerLevel);
    SetCoins(c.coins);
    const std::string row = "/Canvas/Vac" + std::to_string(c.pool) + (c.power ? "/Pow" : "/Len");
    // The starting state matters because one case expects the refresh to leave this button alone.
    // Elsewhere the table often starts it opposite to the expected result, so that the refresh has
    // to change it.
    Obj(row + "Ads")->SetActive(c.adsBefore);
    // A marker no refresh would write, so an expected label can only have come from the call
    // below.
    SetText(row + "Level", "old");
    SetText(row + "Price", "old");

    ui->RefreshAllButtonUI();

    EXPECT_EQ(TextAt(row + "Level"), c.levelText);
    EXPECT_EQ(TextAt(row + "Price"), c.priceText);
    EXPECT_EQ(ButtonOn(row + "Buy"), c.buy);
    EXPECT_EQ(On(row + "Coin"), c.affordableShown);
    EXPECT_EQ(On(row + "Glow"), c.affordableShown);
    EXPECT_EQ(On(row + "Ads"), c.ads);
    // The placement name carries the pool number, as in Upgrade_Length_Pool-3, so a suggestion
    // made for another row does not count here.
    const std::string placement =
        std::string(c.power ? "Upgrade_Power_Pool-" : "Upgrade_Length_Pool-") + std::to_string(c.pool);
    EXPECT_EQ(Suggested(placement), c.suggestions);
}

// The cases sit on both sides of each limit. For pool 3 at length level 0 the price is 100 x 1: 99
// coins leave the buy button off and offer the video, 100 turn it on and hide the video. At a cap
// the row reads MAX and offers neither, even with 1000 coins. Two separate limits can cap a row,
// the templates and the pump machine, and the table has a case of each for length and for power.
INSTANTIATE_TEST_SUITE_P(
    UI, VacRow,
    ::testing::Values(
        // name, pool, power, length, power level, coins, ads before, level, price, buy, shown, ads, suggested
        VacRowCase{"lengthShortOfCoins", 3, false, 0, 0, 99, false, "LEVEL1", "100", false, false, true, 1},
        VacRowCase{"lengthJustAffordable", 3, false, 0, 0, 100, true, "LEVEL1", "100", true, true, false, 0},
        VacRowCase{"lengthPriceGrowsWithLevel", 3, false, 2, 0, 1000, false, "LEVEL3", "300", true, true,
                   false, 0},
        VacRowCase{"lengthCappedByTemplates", 2, false, 3, 0, 1000, true, "MAX", "MAX", false, false, false,
                   0},
        VacRowCase{"lengthCappedByPumpMachine", 1, false, 2, 0, 1000, true, "MAX", "MAX", false, false, false,
                   0},
        VacRowCase{"lengthPoolOneAfterItsFirstLevel", 1, false, 1, 0, 0, false, "LEVEL2", "200", false, false,
                   true, 1},
        // Pool 1's first length level has no video offer; the button keeps what it showed.
        VacRowCase{"lengthPoolOneFirstLevelKeepsAds", 1, false, 0, 0, 0, true, "LEVEL1", "100", false, false,
                   true, 0},
        VacRowCase{"lengthPoolOneFirstLevelNoOffer", 1, false, 0, 0, 0, false, "LEVEL1", "100", false, false,
                   false, 0},
        // The power row's exception looks at the length level of pool 1.
        VacRowCase{"powerPoolOneWhileLengthIsZero", 1, true, 0, 1, 0, false, "LEVEL2", "80", false, false,
                   false, 0},
        VacRowCase{"powerPoolOneAfterALengthLevel", 1, true, 1, 0, 0, false, "LEVEL1", "40", false, false,
                   true, 1},
        VacRowCase{"powerJustAffordable", 3, true, 0, 1, 80, true, "LEVEL2", "80", true, true, false, 0},
        VacRowCase{"powerCappedByPumpMachine", 2, true, 0, 1, 1000, true, "MAX", "MAX", false, false, false,
                   0},
        VacRowCase{"powerCappedByTemplates", 3, true, 0, 2, 1000, true, "MAX", "MAX", false, false, false,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// Level 1 at a start price of 1000 costs 1000 x 2 = 2000, shown as 2K. The price is overridden
// after BuildPark, which would otherwise set it back to 100.
TEST_F(HudUpgrades, LargePricesUseTheCompactForm) {
    BuildPark();
    EconomyController::instance->startPriceLengthUpgrade = 1000;
    store.SetInt(LengthKey(3), 1);
    ui->UpdateRobotLevelButton(-1);
    EXPECT_EQ(TextAt("/Canvas/Vac3/LenPrice"), "2K");
}

// The argument picks the rows: a pool number refreshes one pool against the pump machine the
// character currently uses, while -1 refreshes all rows, each against its own pool's machine. The
// same stored level can therefore read differently.
TEST_F(HudUpgrades, OnePoolRefreshUsesTheCurrentPumpMachineAndTheTutorialCap) {
    BuildPark();
    store.SetInt(LengthKey(3), 2);
    store.SetInt(PowerKey(3), 1);
    SetCoins(1000);
    // Pool 3's row is now measured against pool 1's machine. Stored level 2 meets that machine's
    // limit of 2, hence MAX, though pool 3's own machine would still sell LEVEL3.
    CharacterControl::Instance->_currentPumpMachineController =
        Obj("/Pump1")->GetComponent<PumpMachineController>();

    ui->UpdateRobotLevelButton(3);
    EXPECT_EQ(TextAt("/Canvas/Vac3/LenLevel"), "MAX") << "pool 1's machine stops at 2";
    ui->UpdateRobotLevelButton(-1);
    EXPECT_EQ(TextAt("/Canvas/Vac3/LenLevel"), "LEVEL3") << "all rows: each pool's own machine";

    CharacterControl::Instance->_currentPumpMachineController =
        Obj("/Pump3")->GetComponent<PumpMachineController>();
    // The machine is pool 3's own again, so the MAX that follows can only come from the tutorial
    // flag.
    store.SetInt("tutorial", 0);
    ui->UpdateRobotLevelButton(3);
    EXPECT_EQ(TextAt("/Canvas/Vac3/LenLevel"), "MAX") << "nothing is sold past level 0 in the tutorial";

    // Only the first row of the list answers the one-pool power refresh.
    SetText("/Canvas/Vac3/PowLevel", "old");
    // Pool 3's power row keeps its marker text. Pool 1 then reads MAX with no power level stored,
    // because the tutorial flag is still 0, and the refresh with -1 brings back LEVEL1, so that
    // path does not apply the tutorial cap.
    ui->UpdateMagnetLevelButton(3);
    EXPECT_EQ(TextAt("/Canvas/Vac3/PowLevel"), "old");
    ui->UpdateMagnetLevelButton(1);
    EXPECT_EQ(TextAt("/Canvas/Vac1/PowLevel"), "MAX");
    ui->UpdateMagnetLevelButton(-1);
    EXPECT_EQ(TextAt("/Canvas/Vac1/PowLevel"), "LEVEL1");
}

// --- vacuum purchases ---

struct VacBuyCase {
    const char* name;
    int pool;
    bool power;
    int level;
    int coins;
    // True when the upgrade is paid for by watching a video: the level rises and the coins stay as
    // they were, as in powerWatched, which keeps its 7 coins.
    bool ads;
    int levelAfter;
    int coinsAfter;
    // Whether a sale took place. It decides both the expected event count and whether the coin
    // label is checked.
    bool reported;
    int noMoneyPopups;
};
void PrintTo(const VacBuyCase& c, std::ostream* os) {
    *os << c.name;
}

class VacBuy : public HudUpgrades, public ::testing::WithParamInterface<VacBuyCase> {};

TEST_P(VacBuy, RaisesTheLevelChargesUnlessWatchedAndReports) {
    const VacBuyCase& c = GetParam();
    BuildPark();
    // One key serves for both the setup and the check, so a purchase that raised the wrong kind of
    // level would leave this one unchanged and fail.
    const std::string key = c.power ? PowerKey(c.pool) : LengthKey(c.pool);
    store.SetInt(key, c.level);
    SetCoins(c.coins);
    if (c.power)
        ui->PowerUpgradeClicked(c.pool, c.ads);
    else
        ui->RobotLengthUpgradeClicked(c.pool, c.ads);

    EXPECT_EQ(store.GetInt(key, 0), c.levelAfter);
    EXPECT_EQ(Coins(), c.coinsAfter);
    // The label is compared only after a sale, since a refused click gives it no new amount to
    // show.
    if (c.reported) {
        EXPECT_EQ(TextAt("/Canvas/Coins"), std::to_string(c.coinsAfter));
    }
    const std::string event =
        std::string(c.power ? "Upgrade_Vacuum_Magnet:Pool-" : "Upgrade_Vacuum_Length:Pool-") +
        std::to_string(c.pool);
    EXPECT_EQ(analytics.Count(event), c.reported ? 1 : 0);
    EXPECT_EQ(Popups(), c.noMoneyPopups);
}

// Buying from level 1 costs 100 x 2, so 200 coins end at exactly 0. One coin short (99 for length,
// 39 for power) changes nothing and raises one popup. At a cap the click is ignored without a
// popup, and a watched video does not get past the cap either.
INSTANTIATE_TEST_SUITE_P(
    UI, VacBuy,
    ::testing::Values(
        // name, pool, power, level, coins, ads, level after, coins after, reported, no-money popups
        VacBuyCase{"lengthBought", 3, false, 0, 150, false, 1, 50, true, 0},
        VacBuyCase{"lengthSecondLevelCostsTwice", 3, false, 1, 200, false, 2, 0, true, 0},
        VacBuyCase{"lengthRefusedForCoins", 3, false, 0, 99, false, 0, 99, false, 1},
        VacBuyCase{"lengthWatched", 3, false, 0, 0, true, 1, 0, true, 0},
        VacBuyCase{"lengthAtCapEvenWatched", 1, false, 2, 500, true, 2, 500, false, 0},
        VacBuyCase{"powerBought", 2, true, 0, 40, false, 1, 0, true, 0},
        VacBuyCase{"powerRefusedForCoins", 2, true, 0, 39, false, 0, 39, false, 1},
        VacBuyCase{"powerWatched", 3, true, 1, 7, true, 2, 7, true, 0},
        VacBuyCase{"powerAtCap", 2, true, 1, 500, false, 1, 500, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Buying length level 0 takes 100 of the 150 coins. The 50 left cover neither pool 1's next level
// at 200 nor pool 3's first at 100, so both buy buttons must go off, which shows that the refresh
// reaches other pools' rows too.
TEST_F(HudUpgrades, PurchaseRefreshesTheRowsAndPoolOnesLengthHidesTheTutorialHand) {
    BuildPark();
    SetCoins(150);
    Obj("/Canvas/UpgradeHand")->SetActive(true);
    ui->OnClickRobotLengthUpgrade(1);
    EXPECT_EQ(TextAt("/Canvas/Vac1/LenLevel"), "LEVEL2");
    EXPECT_EQ(TextAt("/Canvas/Vac1/LenPrice"), "200");
    EXPECT_FALSE(ButtonOn("/Canvas/Vac1/LenBuy")) << "50 coins left";
    EXPECT_FALSE(ButtonOn("/Canvas/Vac3/LenBuy"));
    EXPECT_FALSE(On("/Canvas/UpgradeHand"));

    Obj("/Canvas/UpgradeHand")->SetActive(true);
    // Costs 40 of the remaining 50 coins. The hand was switched on again just before, so its
    // staying visible is the result of this click alone.
    ui->OnClickMagnetUpgrade(1);
    EXPECT_EQ(TextAt("/Canvas/Vac1/PowLevel"), "LEVEL2");
    EXPECT_TRUE(On("/Canvas/UpgradeHand")) << "only the length purchase is the tutorial's";
}

// A remote start price at the 32-bit limit made level 1's price wrap to -2, and buying it
// added coins. At the limit the price stays the largest there is, and nobody can pay it.
TEST_F(HudUpgrades, APriceAtTheIntLimitIsNeverAffordableNorPaysThePlayer) {
    BuildPark();
    // At level 1 the price would be 2147483647 x 2, which does not fit in an int; it has to stay
    // at 2147483647, shown as 2.1B.
    EconomyController::instance->startPriceLengthUpgrade = 2147483647;
    store.SetInt(LengthKey(1), 1);
    SetCoins(1000);
    ui->UpdateRobotLevelButton(-1);
    EXPECT_FALSE(ButtonOn("/Canvas/Vac1/LenBuy"));
    EXPECT_EQ(TextAt("/Canvas/Vac1/LenPrice"), "2.1B");
    ui->OnClickRobotLengthUpgrade(1);
    EXPECT_EQ(store.GetInt("coins", 0), 1000);
    EXPECT_EQ(store.GetInt(LengthKey(1), 0), 1) << "not bought";

    // The largest purse equals the capped price, so the sale goes through and leaves 0. The
    // default of -1 in the last check tells a stored 0 from a missing key.
    SetCoins(2147483647);
    ui->OnClickRobotLengthUpgrade(1);
    EXPECT_EQ(store.GetInt(LengthKey(1), 0), 2) << "a full purse pays the largest price";
    EXPECT_EQ(store.GetInt("coins", -1), 0);
}

// With no coins, a speed click makes the popup. Its expected place is computed here independently,
// by projecting the world point (3, 0, -2) to the screen and then into canvas coordinates.
TEST_F(HudUpgrades, NoMoneyPopupAppearsAtTheAnchorsScreenPoint) {
    BuildPark();
    SetCoins(0);
    ui->OnClickPlayerSpeedUpgradeButton();
    // Stops the test when no popup was made, as the next line takes the first child without
    // looking.
    ASSERT_EQ(Popups(), 1);
    SceneObject& popup = Obj("/Canvas/Scores")->GetTransform().GetChild(0)->Object();
    const glm::vec3 screen = Camera::Main()->WorldToScreenPoint({3, 0, -2}, {720, 1280});
    Canvas* canvas = Obj("/Canvas")->GetComponent<Canvas>();
    const glm::vec2 expected = canvas->ScreenToCanvas({screen.x, screen.y});
    // Guards the test itself: if the expected point lay near the centre, a popup simply left in
    // the middle of the canvas would pass as well.
    ASSERT_GT(glm::length(expected - canvas->ScreenToCanvas({360, 640})), 50.0f) << "off the screen's centre";
    const glm::vec2 at = popup.GetComponent<RectTransform>()->Rect().Center();
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
}

// --- the pump-machine panel ---

struct PanelCase {
    const char* name;
    bool enable;
    int id;
    int lengthLevelPoolOne;
    int coins;
    // Opposite to the expected state wherever the call decides about the hand, and equal to it in
    // the two cases where the call must leave the hand alone.
    bool handBefore;
    bool hand;
    bool vac1, vac2;
};
void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name;
}

class VacPanel : public HudUpgrades, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(VacPanel, ShowsThePoolsPanelAndTheUpgradeHandInPoolOne) {
    const PanelCase& c = GetParam();
    BuildPark();
    store.SetInt(LengthKey(1), c.lengthLevelPoolOne);
    SetCoins(c.coins);
    // Starts visible, so that hiding pool 1's panel can be told from leaving it alone: opening
    // pool 2 keeps it on, a negative id turns it off.
    Obj("/Canvas/Vac1")->SetActive(true);
    Obj("/Canvas/UpgradeHand")->SetActive(c.handBefore);
    ui->ToggleVaccumUpgrade(c.enable, c.id);
    EXPECT_EQ(On("/Canvas/UpgradeHand"), c.hand);
    EXPECT_EQ(On("/Canvas/Vac1"), c.vac1);
    EXPECT_EQ(On("/Canvas/Vac2"), c.vac2);
}

// For pool 1 the hand depends on the length level and the coins, not on whether the panel opens or
// closes. At level 0 it shows with 36 coins and not with 35, even though the length price here is
// 100; from level 1 on it is hidden whatever the coins.
INSTANTIATE_TEST_SUITE_P(
    UI, VacPanel,
    ::testing::Values(
        // name, enable, id, length level of pool 1, coins, hand before, hand, vac1, vac2
        PanelCase{"hidingPoolOneWith40Coins", false, 1, 0, 40, false, true, false, false},
        PanelCase{"hidingPoolOneWith35Coins", false, 1, 0, 35, true, false, false, false},
        PanelCase{"showingPoolOneWith36Coins", true, 1, 0, 36, false, true, true, false},
        PanelCase{"poolOneAlreadyUpgraded", true, 1, 1, 500, true, false, true, false},
        PanelCase{"otherPoolLeavesTheHand", true, 2, 0, 500, false, false, true, true},
        PanelCase{"negativeIdHidesAll", true, -1, 0, 500, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks that the panel is open before closing it, since a panel that never opened would also pass
// the last check.
TEST_F(HudUpgrades, CloseButtonHidesItsPoolsPanel) {
    BuildPark();
    ui->ToggleVaccumUpgrade(true, 3);
    EXPECT_TRUE(On("/Canvas/Vac3"));
    ui->OnClickExitUpgradeButton(3);
    EXPECT_FALSE(On("/Canvas/Vac3"));
}

// --- the player and trash-holder rows ---

struct PlayerRowCase {
    const char* name;
    // The name handed to the refresh, kept apart from the widget prefix below because some cases
    // pass a name that matches no row.
    const char* button;
    const char* row;  // widget prefix
    const char* key;
    int level;  // -1: nothing stored
    int coins;
    const char* levelText;
    const char* priceText;
    bool buy;
    bool shown;
    bool noop;  // the row keeps its state, so it starts as expected
};
void PrintTo(const PlayerRowCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerRow : public HudUpgrades, public ::testing::WithParamInterface<PlayerRowCase> {};

TEST_P(PlayerRow, RefreshShowsLevelPriceAndWhetherItCanBeBought) {
    const PlayerRowCase& c = GetParam();
    BuildPark();
    // A negative level leaves the key unwritten, so the refresh falls back on its own default,
    // which for speed is level 8.
    if (c.level >= 0) store.SetInt(c.key, c.level);
    SetCoins(c.coins);
    const std::string row = std::string("/Canvas/") + c.row;
    SetText(row + "Level", "old");
    SetText(row + "Price", "old");
    // The widgets start opposite to the expected state, so a refresh that did nothing would fail.
    // For the no-op cases they start as expected, and any change would fail.
    Obj(row + "Buy")->GetComponent<Button>()->SetEnabled(c.noop ? c.buy : !c.buy);
    Obj(row + "Coin")->SetActive(c.noop ? c.shown : !c.shown);
    ui->UpdatePlayerUpgradeButtons(c.button);
    EXPECT_EQ(TextAt(row + "Level"), c.levelText);
    EXPECT_EQ(TextAt(row + "Price"), c.priceText);
    EXPECT_EQ(ButtonOn(row + "Buy"), c.buy);
    EXPECT_EQ(On(row + "Coin"), c.shown);
}

// The price is 25 x (level + 1): speed at level 8 costs 225 and capacity at level 10 costs 275.
// The coins sit right at the price or one below it.
INSTANTIATE_TEST_SUITE_P(
    UI, PlayerRow,
    ::testing::Values(
        // Speed stops at level 9 (maxMovementSpeed 10), capacity at 11 (maxPlayerCap 12).
        PlayerRowCase{"speedUnsavedReadsLevelEight", "speed", "Speed", "playerSpeed", -1, 225, "LEVEL 9",
                      "225", true, true, false},
        PlayerRowCase{"speedShortOfCoins", "speed", "Speed", "playerSpeed", 8, 224, "LEVEL 9", "225", false,
                      false, false},
        PlayerRowCase{"speedAtCap", "speed", "Speed", "playerSpeed", 9, 5000, "MAX", "MAX", false, false,
                      false},
        PlayerRowCase{"capacityBelowCap", "capacity", "Cap", "playerCapacity", 10, 275, "LEVEL 11", "275",
                      true, true, false},
        PlayerRowCase{"capacityAtCap", "capacity", "Cap", "playerCapacity", 11, 5000, "MAX", "MAX", false,
                      false, false},
        // Names are compared exactly: these leave the row as it was.
        PlayerRowCase{"capitalSpeedDoesNothing", "Speed", "Speed", "playerSpeed", 8, 5000, "old", "old",
                      false, false, true},
        PlayerRowCase{"unknownNameDoesNothing", "fuel", "Cap", "playerCapacity", 3, 5000, "old", "old", true,
                      true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TrashRowCase {
    const char* name;
    int level;
    int coins;
    const char* levelText;
    const char* priceText;
    bool buy;
    // Separate from buy: a button can look unavailable and still accept presses, which is the
    // state of a row that is merely short of coins.
    bool pressable;
    bool shown;
};
void PrintTo(const TrashRowCase& c, std::ostream* os) {
    *os << c.name;
}

class TrashRow : public HudUpgrades, public ::testing::WithParamInterface<TrashRowCase> {};

TEST_P(TrashRow, RefreshChecksTheCapFirstAndTheCoinsSecond) {
    const TrashRowCase& c = GetParam();
    BuildPark();
    store.SetInt("TrashHolderCapacityLevel", c.level);
    SetCoins(c.coins);
    SetText("/Canvas/TrashLevel", "old");
    SetText("/Canvas/TrashPrice", "old");
    // Both the button and the coin start opposite to what is expected, so each has to be set by
    // the refresh.
    Obj("/Canvas/TrashBuy")->GetComponent<Button>()->SetEnabled(!c.pressable);
    Obj("/Canvas/TrashCoin")->SetActive(!c.shown);
    ui->UpdateTrashHolderCapacityButton();
    EXPECT_EQ(TextAt("/Canvas/TrashLevel"), c.levelText);
    EXPECT_EQ(TextAt("/Canvas/TrashPrice"), c.priceText);
    EXPECT_EQ(ButtonOn("/Canvas/TrashBuy"), c.buy);
    EXPECT_EQ(ButtonPressable("/Canvas/TrashBuy"), c.pressable);
    EXPECT_EQ(On("/Canvas/TrashCoin"), c.shown);
}

INSTANTIATE_TEST_SUITE_P(UI, TrashRow,
                         ::testing::Values(
                             // maxTrashHolderCap 3; the price is level x 25 + 25.
                             TrashRowCase{"affordable", 1, 50, "LEVEL 2", "50", true, true, true},
                             // Short of coins it stays pressable, so that a press says why.
                             TrashRowCase{"shortKeepsItsLabels", 1, 49, "old", "old", false, true, false},
                             TrashRowCase{"atCap", 3, 100, "MAX", "MAX", false, false, false},
                             // At the cap the coins do not matter: MAX, and presses are ignored.
                             TrashRowCase{"atCapShortOfCoins", 3, 99, "MAX", "MAX", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Speed and trash holder have nothing stored here, so their labels show the defaults, level 8 and
// level 0, each plus one. Capacity shows its stored 2 as LEVEL 3.
TEST_F(HudUpgrades, OpeningThePlayerPanelRefreshesItsRows) {
    BuildPark();
    SetCoins(1000);
    store.SetInt("playerCapacity", 2);
    ui->ToggleUI(true, "player");
    EXPECT_TRUE(On("/Canvas/PlayerPanel"));
    EXPECT_EQ(TextAt("/Canvas/SpeedLevel"), "LEVEL 9");
    EXPECT_EQ(TextAt("/Canvas/CapLevel"), "LEVEL 3");
    EXPECT_EQ(TextAt("/Canvas/TrashLevel"), "LEVEL 1");
}

// --- player and trash-holder purchases ---

enum class BuyButton { Speed, Capacity, TrashHolder };

struct PlayerBuyCase {
    const char* name;
    BuyButton button;
    const char* key;
    int levelBefore;  // also the stored default of the row when unsaved
    int coins;
    int levelAfter;
    int coinsAfter;
    // Compared with both player events, so a purchase that reports the other one's event fails,
    // and an empty text means neither may be sent.
    const char* event;  // "" when none
    int noMoneyPopups;
    const char* levelLabel;  // the row after the click
    const char* levelLabelPath;
};
void PrintTo(const PlayerBuyCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerBuy : public HudUpgrades, public ::testing::WithParamInterface<PlayerBuyCase> {};

TEST_P(PlayerBuy, ChargesRaisesReportsAndRefreshesItsRow) {
    const PlayerBuyCase& c = GetParam();
    BuildPark();
    store.SetInt(c.key, c.levelBefore);
    SetCoins(c.coins);
    // A refused or capped click must leave this marker in place, as the row is refreshed only
    // after a sale.
    SetText(c.levelLabelPath, "old");
    switch (c.button) {
        case BuyButton::Speed:
            ui->OnClickPlayerSpeedUpgradeButton();
            break;
        case BuyButton::Capacity:
            ui->OnClickPlayerCapacityUpgradeButton();
            break;
        case BuyButton::TrashHolder:
            ui->OnClickTrashHolderCapacityUpgradeButton();
            break;
    }
    EXPECT_EQ(store.GetInt(c.key, -1), c.levelAfter);
    EXPECT_EQ(Coins(), c.coinsAfter);
    // A changed level stands for a completed sale; only then is the coin label expected to show
    // the new amount.
    if (c.levelAfter != c.levelBefore) {
        EXPECT_EQ(TextAt("/Canvas/Coins"), std::to_string(c.coinsAfter));
    }
    for (const char* e : {"Upgrade_Player_Speed", "Upgrade_Player_Capacity"})
        EXPECT_EQ(analytics.Count(e), std::string(c.event) == e ? 1 : 0) << e;
    EXPECT_EQ(Popups(), c.noMoneyPopups);
    EXPECT_EQ(TextAt(c.levelLabelPath), c.levelLabel);
}

// Prices follow the same steps of 25: speed at level 8 takes 225 of 300 and leaves 75, capacity at
// level 2 takes 75 of 80 and leaves 5, the trash holder at level 1 takes 50 of 150. Being short of
// coins raises a popup, being at the cap does not.
INSTANTIATE_TEST_SUITE_P(
    UI, PlayerBuy,
    ::testing::Values(PlayerBuyCase{"speedBoughtToItsCap", BuyButton::Speed, "playerSpeed", 8, 300, 9, 75,
                                    "Upgrade_Player_Speed", 0, "MAX", "/Canvas/SpeedLevel"},
                      PlayerBuyCase{"speedRefused", BuyButton::Speed, "playerSpeed", 8, 224, 8, 224, "", 1,
                                    "old", "/Canvas/SpeedLevel"},
                      PlayerBuyCase{"speedAtCapNotSold", BuyButton::Speed, "playerSpeed", 9, 5000, 9, 5000,
                                    "", 0, "old", "/Canvas/SpeedLevel"},
                      PlayerBuyCase{"capacityBought", BuyButton::Capacity, "playerCapacity", 2, 80, 3, 5,
                                    "Upgrade_Player_Capacity", 0, "LEVEL 4", "/Canvas/CapLevel"},
                      PlayerBuyCase{"capacityRefused", BuyButton::Capacity, "playerCapacity", 2, 74, 2, 74,
                                    "", 1, "old", "/Canvas/CapLevel"},
                      // The trash holder reports no event.
                      PlayerBuyCase{"trashHolderBought", BuyButton::TrashHolder, "TrashHolderCapacityLevel",
                                    1, 150, 2, 100, "", 0, "LEVEL 3", "/Canvas/TrashLevel"},
                      PlayerBuyCase{"trashHolderRefused", BuyButton::TrashHolder, "TrashHolderCapacityLevel",
                                    1, 49, 1, 49, "", 1, "old", "/Canvas/TrashLevel"},
                      PlayerBuyCase{"trashHolderAtCapNotSold", BuyButton::TrashHolder,
                                    "TrashHolderCapacityLevel", 3, 5000, 3, 5000, "", 0, "old",
                                    "/Canvas/TrashLevel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudUpgrades, PlayerPurchaseRefreshesTheVacuumRowsToo) {
    BuildPark();
    SetCoins(300);
    ui->RefreshAllButtonUI();
    // Has to hold first, or the button being off after the purchase would prove nothing. The speed
    // upgrade then takes 225 of the 300 coins, and power at 40 stays within reach.
    ASSERT_TRUE(ButtonOn("/Canvas/Vac3/LenBuy"));
    ui->OnClickPlayerSpeedUpgradeButton();
    EXPECT_FALSE(ButtonOn("/Canvas/Vac3/LenBuy")) << "75 coins left, the length costs 100";
    EXPECT_TRUE(ButtonOn("/Canvas/Vac3/PowBuy"));
}

}  // namespace
}  // namespace pp::test
