/*
 * Sets up a small HUD scene for tests. Two functions put a JSON layout together as text, one for a
 * single upgrade panel and one for the whole scene, which includes three such panels. The fixture
 * registers the templates that the layout names, loads the layout, adds the components and values
 * it leaves out, and runs one frame before it takes the HUD pointer. After that, tests act through
 * scripted input and the saved coins, and read results back by object path. Build has to come
 * first, because the path helpers follow what they find without a null check.
 */
#pragma once

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Park.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/MoneyBagController.h"
#include "game/meta/PoolController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIController.h"
#include "support/WorldFixture.h"

#include <string>

namespace pp::test {

// The upgrade panel of one pool: buy buttons, labels, two affordable-only
// objects per row and the rewarded-video buttons (hidden at first).
inline std::string VacPanel(int id) {
    // The number goes in twice, as part of the object's name and as the component's ID. With id 2
    // the panel is "Vac2" with ID 2, which the UIController entry reaches as "/Canvas/Vac2".
    // Changing one without the other would break that pairing.
    const std::string n = std::to_string(id);
    // The child names are the same in every panel, so a test has to go through the panel to reach
    // one of them, as in "/Canvas/Vac2/LenBuy". The text ends without a comma; the caller puts the
    // separators between panels.
    return R"({"name": "Vac)" + n + R"(", "components": [{"type": "VaccumUpgradeUI", "ID": )" + n +
           R"(,
      "UpdgradeRobotLengthButton": "LenBuy", "robotLengthLevelTxt": "LenLevel", "robotLengthPriceTxt": "LenPrice",
      "robotLengthNoMoneyObjectsList": ["LenCoin", "LenGlow"], "adsLenghthButton": "LenAds",
      "UpdgradeMagnetButton": "PowBuy", "MagnetLevelTxt": "PowLevel", "MagnetPriceTxt": "PowPrice",
      "magnetPowerNoMoneyObjectsList": ["PowCoin", "PowGlow"], "adsPowerButton": "PowAds"}],
     "children": [
      {"name": "LenBuy", "components": [{"type": "Button"}]}, {"name": "LenLevel", "components": [{"type": "Text"}]},
      {"name": "LenPrice", "components": [{"type": "Text"}]}, {"name": "LenCoin"}, {"name": "LenGlow"},
      {"name": "LenAds", "active": false},
      {"name": "PowBuy", "components": [{"type": "Button"}]}, {"name": "PowLevel", "components": [{"type": "Text"}]},
      {"name": "PowPrice", "components": [{"type": "Text"}]}, {"name": "PowCoin"}, {"name": "PowGlow"},
      {"name": "PowAds", "active": false}]})";
}

// A park reduced to what the HUD talks to. Pump machines: pool 1 sells length
// up to 2 and power up to 2, pool 2 length up to 9 and power up to 1, pool 3
// up to 9 of both; four robot and three magnet templates cap them at 3 and 2.
// The character's caps (speed 10, capacity 12, trash holder 3), the bags
// and the tutorial's upgrade hand are set by Wire().
// `withPark` adds the character, pumps, pools, bags, tutorial, robot control
// and ads manager; without it only the screens and the game manager remain.
inline std::string HudLayout(bool withPark) {
    // Stays empty without the park. The park text ends with its own comma, so the objects around
    // it form a valid list whether it is there or not.
    std::string park;
    if (withPark)
        park = R"(
  {"name": "Economy", "components": [{"type": "EconomyController"}]},
  {"name": "Ads", "components": [{"type": "VantroAdsManager"}]},
  {"name": "Character", "components": [{"type": "CharacterControl"}]},
  {"name": "Pump1", "components": [{"type": "PumpMachineController", "ID": 1, "maxVaccumLevel": 2, "maxPowerLevel": 2}]},
  {"name": "Pump2", "components": [{"type": "PumpMachineController", "ID": 2, "maxVaccumLevel": 9, "maxPowerLevel": 1}]},
  {"name": "Pump3", "components": [{"type": "PumpMachineController", "ID": 3, "maxVaccumLevel": 9, "maxPowerLevel": 9}]},
  {"name": "Pool1", "components": [{"type": "PoolController", "ID": 1}],
   "children": [{"name": "Bag"}]},
  {"name": "Pool2", "components": [{"type": "PoolController", "ID": 2}],
   "children": [{"name": "Bag"}]},
  {"name": "Pool3", "components": [{"type": "PoolController", "ID": 3}],
   "children": [{"name": "Bag"}]},
  {"name": "Tutorial"},
  {"name": "Robots", "components": [{"type": "PlayerController",
      "robotControllersList": [{"template": "Robot0"}, {"template": "Robot1"}, {"template": "Robot2"},
                               {"template": "Robot3"}],
      "MagnetsList": [{"template": "Magnet0"}, {"template": "Magnet1"}, {"template": "Magnet2"}]}]},)";
    // Paths in the UIController entry start at the scene's root, so renaming an object under
    // Canvas means changing its path there and in the helpers below. Scores starts with no
    // children, which Popups() counts on.
    return R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 10, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera"}]},
  {"name": "GameManager", "components": [{"type": "GameManager"}]},)" +
           park + R"(
  {"name": "Anchor", "position": [3, 0, -2]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Start", "active": false}, {"name": "InGame"}, {"name": "Lose"}, {"name": "Win"},
    {"name": "Common", "active": false}, {"name": "PlayerPanel"}, {"name": "NormalGP"}, {"name": "Clean"},
    {"name": "EnterFill", "components": [{"type": "Image", "fillAmount": 0.7}]}, {"name": "Home"},
    {"name": "Level", "components": [{"type": "Text"}]}, {"name": "Coins", "components": [{"type": "Text"}, {"type": "CoinCounter", "duration": 0}]},
    {"name": "Scores", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                       "sizeDelta": [0, 0]}]},
    {"name": "Drag", "active": false}, {"name": "InfinityHand", "active": false}, {"name": "HomeHand"},
    {"name": "UpgradeHand"},
    {"name": "SpeedBuy", "components": [{"type": "Button"}]}, {"name": "SpeedLevel", "components": [{"type": "Text"}]},
    {"name": "SpeedPrice", "components": [{"type": "Text"}]}, {"name": "SpeedCoin"},
    {"name": "CapBuy", "components": [{"type": "Button"}]}, {"name": "CapLevel", "components": [{"type": "Text"}]},
    {"name": "CapPrice", "components": [{"type": "Text"}]}, {"name": "CapCoin"},
    {"name": "TrashBuy", "components": [{"type": "Button"}]}, {"name": "TrashLevel", "components": [{"type": "Text"}]},
    {"name": "TrashPrice", "components": [{"type": "Text"}]}, {"name": "TrashCoin"},
    )" + VacPanel(1) +
           ",\n" + VacPanel(2) + ",\n" + VacPanel(3) + R"(,
    {"name": "RvPanel", "active": false, "children": [{"name": "Free"}, {"name": "Ads"}]},
    {"name": "Badge", "active": false}, {"name": "Timer", "active": false},
    {"name": "TimerFill", "components": [{"type": "Image"}]},
    {"name": "MaxLength", "active": false},
    {"name": "BagPanel", "active": false}, {"name": "BagMoney", "components": [{"type": "Text"}]}]},
  {"name": "UI", "components": [{"type": "UIController",
      "startPanel": "/Canvas/Start", "inGamePanel": "/Canvas/InGame", "losePanel": "/Canvas/Lose",
      "winPanel": "/Canvas/Win", "commonPanel": "/Canvas/Common", "playerUpgradePanel": "/Canvas/PlayerPanel",
      "normalGpPanel": "/Canvas/NormalGP", "poolIsClean": "/Canvas/Clean", "enterNormalGPImage": "/Canvas/EnterFill",
      "homeButtonTransform": "/Canvas/Home", "levelsTMPRO": "/Canvas/Level", "coinTMPRO": "/Canvas/Coins",
      "scoreCanvas": "/Canvas/Scores", "noMoneyHolder": {"template": "NoMoney"}, "plusOneTransform": "/Anchor",
      "DragToMoveObject": "/Canvas/Drag", "tutorialInfinityHand": "/Canvas/InfinityHand",
      "goHomeTutorialHand": "/Canvas/HomeHand",
      "UpdgradePlayerSpeedButton": "/Canvas/SpeedBuy", "playerSpeedLevelTxt": "/Canvas/SpeedLevel",
      "playerSpeedPriceTxt": "/Canvas/SpeedPrice", "playerSpeedNoMoneyObjectsList": ["/Canvas/SpeedCoin"],
      "UpdgradePlayerCapacityButton": "/Canvas/CapBuy", "playerCapacityLevelTxt": "/Canvas/CapLevel",
      "playerCapacityPriceTxt": "/Canvas/CapPrice", "playerCapNoMoneyObjectsList": ["/Canvas/CapCoin"],
      "UpdgradeFuelButton": "/Canvas/TrashBuy", "FuelLevelTxt": "/Canvas/TrashLevel",
      "FuelPriceTxt": "/Canvas/TrashPrice", "trashHolderCapNoMoneyObjectsList": ["/Canvas/TrashCoin"],
      "vaccumUpgradeUIList": ["/Canvas/Vac1", "/Canvas/Vac2", "/Canvas/Vac3"],
      "RvItemUI": "/Canvas/RvPanel", "freeButton": "/Canvas/RvPanel/Free", "adsButton": "/Canvas/RvPanel/Ads",
      "unlimitedModetexture": "/Canvas/Badge", "timerParent_RVItem": "/Canvas/Timer",
      "timerFillImage_RVItem": "/Canvas/TimerFill", "timeToEndMaxPowerRVReward": 10,
      "rvLengthButton": "/Canvas/MaxLength", "moneyBagUI": "/Canvas/BagPanel", "moneyTxt": "/Canvas/BagMoney"}]}
]})";
}

class HudTest : public WorldFixture {
  protected:
    // The templates are registered here, before Build() loads a layout that refers to them by
    // name.
    HudTest() {
        Input::Reset();
        // The hook reads the input member through this, so frames may run only while the fixture
        // is alive. What a test scripts takes effect from the next frame's start.
        world->AddFrameStartHook([this] { Input::BeginFrame(input); });
        // The screen size is static and so outlives a single test. It is set here so that a HUD
        // test does not inherit the size of an earlier one.
        Canvas::SetScreenSize({720, 1280});
        // Makes Robot0 to Robot3, with each Level equal to the number in the name. The highest is
        // 3, so a pump that allows length 9 stops at 3, while pump 1 stops at its own 2.
        for (int level = 0; level < 4; ++level)
            scene().AddTemplateSource("Robot" + std::to_string(level),
                                      R"({"name": "Robot)" + std::to_string(level) +
                                          R"(", "components": [{"type": "RobotController", "Level": )" +
                                          std::to_string(level) + "}]}");
        // Makes Magnet0 to Magnet2. The highest id is 2, so pump 3's power limit of 9 comes down
        // to 2, while pump 2 keeps its limit of 1.
        for (int id = 0; id < 3; ++id)
            scene().AddTemplateSource("Magnet" + std::to_string(id),
                                      R"({"name": "Magnet)" + std::to_string(id) +
                                          R"(", "components": [{"type": "MagnetController", "id": )" +
                                          std::to_string(id) + "}]}");
        scene().AddTemplateSource("NoMoney",
                                  R"({"name": "NoMoney", "components": [{"type": "RectTransform"}]})");
    }
    ~HudTest() override {
        // The static pointer would otherwise outlive this test's scene. It is cleared only if it
        // is this fixture's own tutorial; without the park, tutorial is null and nothing is
        // touched.
        if (tutorial && TutorialController::instance == tutorial) TutorialController::instance = nullptr;
        Input::Reset();
    }

    // Loads the layout and runs the first frame, so the HUD has started.
    void Build(bool withPark = true) {
        // The order matters: the objects must exist before Wire() looks them up, and the values
        // must be set before the first frame starts the HUD.
        LoadLayout(HudLayout(withPark));
        // Without the park there is no character, pool or tutorial object, and Wire() would follow
        // null pointers.
        if (withPark) Wire();
        Frames(1);
        ui = UIController::Instance;
    }

    // What the layout cannot say about other classes.
    void Wire() {
        CharacterControl* character = Obj("/Character")->GetComponent<CharacterControl>();
        character->maxMovementSpeed = 10;
        character->maxPlayerCap = 12;
        character->maxTrashHolderCap = 3;
        // Pools count from 1, like the IDs in the layout. Each bag is tied to the controller on
        // its own parent, so "/Pool2/Bag" gets the one on "/Pool2".
        for (int pool = 1; pool <= 3; ++pool)
            Obj("/Pool" + std::to_string(pool) + "/Bag")->AddComponent<MoneyBagController>()->poolController =
                Obj("/Pool" + std::to_string(pool))->GetComponent<PoolController>();
        tutorial = Obj("/Tutorial")->AddComponent<TutorialController>();
        tutorial->handAnimUpgradeTutorial = Obj("/Canvas/UpgradeHand");
        // A pointer that is already set is left alone, which is why the destructor compares before
        // it clears.
        if (!TutorialController::instance) TutorialController::instance = tutorial;
    }

    // Gives null for a path that is not in the scene. The helpers below do not check for that, so
    // a mistyped path crashes the test instead of failing an expectation.
    SceneObject* Obj(const std::string& path) { return scene().Find(path); }
    // Reads the object's own switch and not its parents'. "/Canvas/RvPanel/Free" counts as on at
    // the start, although the panel around it is off.
    bool On(const std::string& path) { return Obj(path)->ActiveSelf(); }
    // The reference is to the live label, so copy the text first when comparing it before and
    // after a step.
    const std::string& TextAt(const std::string& path) { return Obj(path)->GetComponent<Text>()->text; }
    void SetText(const std::string& path, const std::string& text) {
        Obj(path)->GetComponent<Text>()->text = text;
    }
    // The row offers the purchase: its button is on and not greyed.
    bool ButtonOn(const std::string& path) {
        const Button* b = Obj(path)->GetComponent<Button>();
        return b->IsEnabled() && !b->greyed;
    }
    // A press reaches it (greyed or not): a row at its cap is the only one that ignores it.
    bool ButtonPressable(const std::string& path) { return Obj(path)->GetComponent<Button>()->IsClickable(); }
    // Counts direct children only, whatever they are, so nothing else should be put under Scores.
    int Popups() { return Obj("/Canvas/Scores")->GetTransform().ChildCount(); }
    int Suggested(const std::string& placement) { return analytics.Count("rewarded:suggested:" + placement); }

    // Written behind the park's back, so it says them again for the coin label.
    void SetCoins(int coins) {
        // The store is written before the announcement, so whoever reads the coins on hearing it
        // gets the new number.
        store.SetInt("coins", coins);
        Park::Current().AnnounceCoins();
    }
    // Reads the saved amount and not the label; a store with no coins entry counts as 0.
    int Coins() { return store.GetInt("coins", 0); }

    ScriptedInput input;
    // Null until Build() has run its first frame.
    UIController* ui = nullptr;
    // Stays null when the scene is built without the park.
    TutorialController* tutorial = nullptr;
};

}  // namespace pp::test
