/*
 * Exercises tabbed menus built from JSON layouts. A test composes the layout text, loads it into
 * the fixture's world and runs one frame so that the Tabber sets itself up, then drives it by
 * button clicks or direct calls. The outcome is read from the panels' active flags, the buttons'
 * interactable flags and activePanel, which have to agree, or from the captured log lines. The
 * helpers spell out the same object paths as the layout text, so a renamed object has to change in
 * both places.
 */
#include "engine/scene/LayoutLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/LogCapture.h"
#include "engine/ui/Button.h"
#include "game/ui/Tabber.h"
#include "game/ui/TestCloseMenu.h"
#include "support/WorldFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// Entry i of "tabs" belongs to entry i of "panels", so the two lists must keep the same order.
constexpr const char* kListPanels = R"({
    "tabs": ["/Canvas/Tabs/Tab0", "/Canvas/Tabs/Tab1", "/Canvas/Tabs/Tab2"],
    "panels": ["/Canvas/Panels/P0", "/Canvas/Panels/P1", "/Canvas/Panels/P2"]})";
// Gives the parents instead of the entries, so the pairing comes from the order of the children.
// For the standard layout it yields the same three pairs as kListPanels.
constexpr const char* kParentPanels = R"({
    "useTabParent": {"useParent": true, "parent": "/Canvas/Tabs"},
    "usePanelParent": {"useParent": true, "parent": "/Canvas/Panels"}})";

// The name is pasted in unescaped, so it must not contain quotes or backslashes.
std::string Tab(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Button"}]})";
}

// A menu of three tabs and three panels; the Tabber sits on its own object
// beside them, so that it can be switched off or destroyed on its own.
std::string Layout(const std::string& panels, const std::string& tabberFields = "",
                   const std::string& tabs = Tab("Tab0") + "," + Tab("Tab1") + "," + Tab("Tab2")) {
    // tabberFields is pasted right behind the tabberPanels value, so a non-empty one has to begin
    // with a comma, as in `, "debugMode": true`. P0 and P2 start active and P1 inactive, a state
    // that matches no single selected panel, so a correct first frame has to switch P2 off.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Menu", "components": [{"type": "Tabber", "tabberPanels": )" +
           panels + tabberFields + R"(}]},
        {"name": "Tabs", "children": [)" +
           tabs + R"(]},
        {"name": "Panels", "children": [{"name": "P0"}, {"name": "P1", "active": false}, {"name": "P2"}]}]}]})";
}

// Builds the debug lines of one SetTab call, in tab order. SetTabLines(1) gives '0' activated, '1'
// deactivated and '2' activated, each ending in SetTab('1').
std::vector<std::string> SetTabLines(int selected, int tabs = 3) {
    std::vector<std::string> lines;
    for (int i = 0; i < tabs; ++i) {
        lines.push_back("Tab '" + std::to_string(i) + "' interactable " +
                        (i == selected ? "deactivated" : "activated") + " in SetTab('" +
                        std::to_string(selected) + "')");
    }
    return lines;
}

// Flattens the groups in argument order, so that an expected log can be written as a sequence of
// steps, mixing literal lines with SetTabLines blocks.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Keeps a plain pointer to the Tabber of the latest Make(). The scene owns the component, so the
// pointer goes stale once the Menu object or the world is destroyed, and ExpectShowing() must not
// be used after that.
class TabberTest : public WorldFixture {
  protected:
    void Make(const std::string& layout) {
        LoadLayout(layout);
        tabber = scene().Find("/Canvas/Menu")->GetComponent<Tabber>();
        // A failed ASSERT leaves Make() alone, not the calling test, which would carry on with a
        // null tabber.
        ASSERT_NE(tabber, nullptr);
        // The Tabber does its set-up in the first frame, not while loading. Without this frame P0
        // and P2 would both still be shown.
        Frames(1);
    }
    // Looks the object up afresh on each call, so it stays right when a test replaces the world.
    SceneObject* Panel(int i) { return scene().Find("/Canvas/Panels/P" + std::to_string(i)); }
    Button* TabButton(int i) {
        return scene().Find("/Canvas/Tabs/Tab" + std::to_string(i))->GetComponent<Button>();
    }
    // Which panels are shown.
    std::vector<int> Shown() {
        // Needs P0 to P2 to exist, because the result of Panel(i) is used without a null check.
        // The test that destroys P1 therefore reads the other panels by path.
        std::vector<int> on;
        for (int i = 0; i < 3; ++i)
            if (Panel(i)->ActiveSelf()) on.push_back(i);
        return on;
    }
    // Needs three tabs named Tab0 to Tab2. The spacer layout has two, so its test looks at Shown()
    // and not at ExpectShowing().
    std::vector<bool> Interactable() {
        std::vector<bool> out;
        for (int i = 0; i < 3; ++i) out.push_back(TabButton(i)->interactable);
        return out;
    }
    // Exactly panel i shown, its tab the only one that cannot be pressed.
    void ExpectShowing(int i) {
        // Checks the three views of one state together. For i = 1 they are Shown() {1},
        // activePanel 1 and Interactable() {true, false, true}.
        EXPECT_EQ(Shown(), std::vector<int>{i});
        EXPECT_EQ(tabber->activePanel, i);
        std::vector<bool> expected(3, true);
        expected[static_cast<size_t>(i)] = false;
        EXPECT_EQ(Interactable(), expected);
    }
    Tabber* tabber = nullptr;
};

// ---- Set-up ------------------------------------------------------------------

class TabberSetupTest : public TabberTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TabberSetupTest, StartsOnTheFirstPanelAndEveryTabShowsItsPanel) {
    // The layout asks for panel 2, yet the menu must open on panel 0: a stored activePanel does
    // not choose the starting page.
    Make(Layout(GetParam(), R"(, "activePanel": 2)"));
    ExpectShowing(0);
    // Starting from 0, no step repeats the panel already shown, since Click() returns false on
    // that panel's tab. The order covers a jump of two both ways and single steps back.
    for (int i : {2, 1, 0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(TabButton(i)->Click());
        ExpectShowing(i);
    }
    // The shown panel's own tab cannot be pressed.
    EXPECT_FALSE(TabButton(2)->Click());
}

// The names depend on the order of the values: index 0 is kListPanels, the other one
// kParentPanels.
INSTANTIATE_TEST_SUITE_P(Lists, TabberSetupTest, ::testing::Values(kListPanels, kParentPanels),
                         [](const auto& info) { return info.index == 0 ? "Listed" : "FromParents"; });

TEST_F(TabberTest, AChildOfTheTabParentWithoutAButtonIsReportedAndSkipped) {
    // Has to exist before Make(), because the message is written while the menu is loaded and set
    // up.
    LogCapture log;
    // Tab1 is the third child but the second button. If the spacer took up an index, Tab1 would be
    // paired with P2 instead of P1.
    Make(Layout(kParentPanels, "", Tab("Tab0") + R"(, {"name": "Spacer"}, )" + Tab("Tab1")));
    EXPECT_EQ(log.Count(Log::Level::Error, "Children of tabParent must have a Button component."), 1u)
        << "written even without debug mode";
    EXPECT_EQ(tabber->tabberPanels.tabs.size(), 2u);
    // The button after the spacer is tab 1 now, and shows panel 1.
    EXPECT_TRUE(TabButton(1)->Click());
    EXPECT_EQ(Shown(), std::vector<int>{1});
}

// ---- Cycling -----------------------------------------------------------------

struct CycleCase {
    // Also becomes part of the test's name, so it must be unique within the suite and hold just
    // letters, digits and underscores.
    const char* name;
    int from;
    std::function<void(Tabber&)> op;
    int shows;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

class TabberCycleTest : public TabberTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(TabberCycleTest, ShowsExactlyTheExpectedPanel) {
    const CycleCase& c = GetParam();
    Make(Layout(kListPanels));
    // Moves to the starting panel first, and the check that follows makes sure that a wrong result
    // is blamed on op and not on the start.
    tabber->CycleTo(c.from);
    ExpectShowing(c.from);
    c.op(*tabber);
    ExpectShowing(c.shows);
}

// With three panels the step functions wrap, 2 to 0 and 0 to 2, while CycleTo clamps, 5 to 2 and
// -3 to 0.
INSTANTIATE_TEST_SUITE_P(
    Moves, TabberCycleTest,
    ::testing::Values(CycleCase{"ForwardsFrom0", 0, [](Tabber& t) { t.CyclePanelForwards(); }, 1},
                      CycleCase{"ForwardsFromLastWraps", 2, [](Tabber& t) { t.CyclePanelForwards(); }, 0},
                      CycleCase{"BackwardsFrom1", 1, [](Tabber& t) { t.CyclePanelBackwards(); }, 0},
                      CycleCase{"BackwardsFromFirstWraps", 0, [](Tabber& t) { t.CyclePanelBackwards(); }, 2},
                      CycleCase{"ForwardEditor", 1, [](Tabber& t) { t.CycleForwardEditor(); }, 2},
                      CycleCase{"BackwardsEditor", 0, [](Tabber& t) { t.CycleBackwardsEditor(); }, 2},
                      CycleCase{"ToInRange", 0, [](Tabber& t) { t.CycleTo(1); }, 1},
                      CycleCase{"ToSameStays", 1, [](Tabber& t) { t.CycleTo(1); }, 1},
                      CycleCase{"ToPastTheEndClampsToLast", 0, [](Tabber& t) { t.CycleTo(5); }, 2},
                      CycleCase{"ToNegativeClampsToFirst", 2, [](Tabber& t) { t.CycleTo(-3); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabberTest, SetTabLeavesOnlyThatTabNotInteractableAndShowsNothingNew) {
    Make(Layout(kListPanels));
    // SetTab touches the buttons alone, so panel 0 stays shown although tab 1 is now the one that
    // cannot be pressed.
    tabber->SetTab(1);
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Shown(), std::vector<int>{0});
    // Unlike CycleTo, SetTab does not clamp: index 7 matches no tab, so no button is switched off.
    tabber->SetTab(7);
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, true, true}));
}

// ---- Log lines ---------------------------------------------------------------

struct LogCase {
    const char* name;
    int from;
    std::function<void(Tabber&)> op;
    // The complete expected output of op in debug mode. The comparison is for the whole list, so
    // an extra, missing or reordered line fails.
    std::vector<std::string> lines;
};

void PrintTo(const LogCase& c, std::ostream* os) {
    *os << c.name;
}

class TabberLogTest : public TabberTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(TabberLogTest, DebugModeWritesTheseLinesInOrder) {
    const LogCase& c = GetParam();
    Make(Layout(kListPanels, R"(, "debugMode": true)"));
    tabber->CycleTo(c.from);
    // Attached after the move to the starting panel, so that the lines of that move do not count.
    LogCapture log;
    c.op(*tabber);
    EXPECT_EQ(log.Lines(), c.lines);
}

// Runs the same cases with the flag off, which shows that even the complaints about a bad index or
// a missing panel depend on debugMode. The message about a child without a Button does not.
TEST_P(TabberLogTest, WithoutDebugModeNothingIsWritten) {
    const LogCase& c = GetParam();
    Make(Layout(kListPanels));
    tabber->CycleTo(c.from);
    LogCapture log;
    c.op(*tabber);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

// A move writes its SetTab block twice, before and after the line that activates the panel, so
// Forwards from 0 gives 2 + 3 + 1 + 3 = 9 lines. Returning to the first panel on disable adds a
// third block. For CycleTo(5) the complaint names 5, but the later lines carry the clamped index
// 2.
INSTANTIATE_TEST_SUITE_P(
    Operations, TabberLogTest,
    ::testing::Values(
        LogCase{"Forwards", 0, [](Tabber& t) { t.CyclePanelForwards(); },
                Join({{"Cycling to next panel...", "P0 set inactive in CyclePanelForwards()."},
                      SetTabLines(1),
                      {"P1 set active during ActivateActivePanel()."},
                      SetTabLines(1)})},
        LogCase{"Backwards", 0, [](Tabber& t) { t.CyclePanelBackwards(); },
                Join({{"Cycling to previous panel...", "P0 set inactive in CyclePanelBackwards()."},
                      SetTabLines(2),
                      {"P2 set active during ActivateActivePanel()."},
                      SetTabLines(2)})},
        LogCase{"CycleToOutOfRange", 0, [](Tabber& t) { t.CycleTo(5); },
                Join({{"Cannot cycle to panel 5. Available range: 0 - 2.", "P0 set inactive in CycleTo(2)."},
                      SetTabLines(2),
                      {"P2 set active during ActivateActivePanel()."},
                      SetTabLines(2)})},
        LogCase{
            "DeactivateAll",
            1,
            [](Tabber& t) { t.DeactivateAllPanels(); },
            {"P0 set inactive during DeactivateAllPanels()", "P1 set inactive during DeactivateAllPanels()",
             "P2 set inactive during DeactivateAllPanels()"}},
        LogCase{"ActivateIndexWithoutPanel",
                1,
                [](Tabber& t) {
                    // Written straight to the field because CycleTo would clamp it. Index 3 is one
                    // past the last panel.
                    t.activePanel = 3;
                    t.ActivateActivePanel();
                },
                {"Unable to set any panel as active. Have you added anything to 'Panels'?"}},
        LogCase{
            "DisabledReturnsToFirst", 2, [](Tabber& t) { t.SetEnabled(false); },
            Join({{"UICycle disabled. Auto cycling back to first panel.", "P2 set inactive in CycleTo(0)."},
                  SetTabLines(0),
                  {"P0 set active during ActivateActivePanel()."},
                  SetTabLines(0),
                  SetTabLines(0)})},
        LogCase{"DisabledRetainingPage",
                2,
                [](Tabber& t) {
                    // Set on the running component instead of in the layout, so the flag has to be
                    // read at the moment of disabling.
                    t.retainPageOnDisable = true;
                    t.SetEnabled(false);
                },
                {"UICycle disabled. Retaining page user left off on."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabberTest, SetUpLinesInDebugMode) {
    LogCapture log;
    Make(Layout(kListPanels, R"(, "debugMode": true)"));
    // Set-up switches off the three panels, P1 included although the layout already has it
    // inactive, then shows P0 and calls SetTab once: 3 + 1 + 3 = 7 lines.
    EXPECT_EQ(
        log.Lines(),
        Join({{"P0 set inactive during DeactivateAllPanels()", "P1 set inactive during DeactivateAllPanels()",
               "P2 set inactive during DeactivateAllPanels()", "P0 set active during ActivateActivePanel()."},
              SetTabLines(0)}));
}

// ---- Disabling -----------------------------------------------------------------

TEST_F(TabberTest, DisablingReturnsToTheFirstPanelUnlessTheViewRetainsItsPage) {
    // Switching the component off and hiding its object must have the same effect, so each is
    // tried with and without the retain flag.
    struct Case {
        const char* how;
        bool retain;
        std::function<void(Tabber&)> disable;
        int shows;
    };
    const Case cases[] = {
        {"component off", false, [](Tabber& t) { t.SetEnabled(false); }, 0},
        {"object hidden", false, [](Tabber& t) { t.Object().SetActive(false); }, 0},
        {"component off, retained", true, [](Tabber& t) { t.SetEnabled(false); }, 2},
        {"object hidden, retained", true, [](Tabber& t) { t.Object().SetActive(false); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Destroys the old world before the new one is built. A plain assignment would construct
        // the new world while the old one still existed. The tabber pointer is stale until Make()
        // sets it again.
        world.reset();
        world = std::make_unique<World>();
        Make(Layout(kListPanels, c.retain ? R"(, "retainPageOnDisable": true)" : ""));
        // Leaves the first page, so that returning to 0 and staying on 2 can be told apart.
        ASSERT_TRUE(TabButton(2)->Click());
        c.disable(*tabber);
        // Still works with the Menu object hidden, because tabs and panels hang below Canvas
        // beside it and not under it.
        ExpectShowing(c.shows);
    }
}

// ---- Missing panels and objects that went away -------------------------------

TEST_F(TabberTest, WithoutPanelsCyclingDoesNothingAndCycleToReports) {
    LoadLayout(R"({"objects": [{"name": "Menu", "components": [{"type": "Tabber", "debugMode": true}]}]})");
    tabber = scene().Find("/Menu")->GetComponent<Tabber>();
    // Attached after loading but before the frame, so the line expected next comes from the first
    // frame's set-up.
    LogCapture log;
    Frames(1);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "Unable to set any panel as active. Have you added anything to 'Panels'?"});
    log.Clear();
    // An index with no panel behind it. The field is read again after all three calls, so the test
    // fixes that it ends at 0, not which call resets it.
    tabber->activePanel = 4;
    tabber->CyclePanelForwards();
    tabber->CyclePanelBackwards();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    tabber->CycleTo(1);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"There are no panels. Canceling cycle."});
    EXPECT_EQ(tabber->activePanel, 0);
}

TEST_F(TabberTest, ADestroyedPanelIsSkipped) {
    Make(Layout(kListPanels));
    scene().Destroy(Panel(1));
    // Lets the destruction take effect before the Tabber is used again.
    Frames(1);
    // Touching the freed panel would be caught by the address sanitizer.
    tabber->CyclePanelForwards();
    // The destroyed panel keeps its place in the order: the first step lands on index 1 with
    // nothing shown, and the second reaches P2. The indices of the other panels do not shift.
    EXPECT_EQ(tabber->activePanel, 1);
    EXPECT_FALSE(scene().Find("/Canvas/Panels/P0")->ActiveSelf());
    EXPECT_FALSE(scene().Find("/Canvas/Panels/P2")->ActiveSelf());
    tabber->CyclePanelForwards();
    EXPECT_TRUE(scene().Find("/Canvas/Panels/P2")->ActiveSelf());
    // The loop over the panels has to pass over the empty place as well.
    tabber->DeactivateAllPanels();
    EXPECT_FALSE(scene().Find("/Canvas/Panels/P2")->ActiveSelf());
}

TEST_F(TabberTest, TabsThatOutliveTheTabberNoLongerReachIt) {
    Make(Layout(kListPanels));
    int pressed = 0;
    // A second listener beside the Tabber's own, to show that removing the Tabber's leaves others
    // on the button in place.
    TabButton(1)->AddListener([&pressed] { ++pressed; });
    // Destroys the Menu object alone; Tabs and Panels are its siblings and live on. From here
    // tabber is stale.
    scene().Destroy(scene().Find("/Canvas/Menu"));
    Frames(1);
    // A press reaching the destroyed Tabber would be caught by the address sanitizer.
    EXPECT_TRUE(TabButton(1)->Click());
    EXPECT_EQ(pressed, 1) << "other listeners stay";
    EXPECT_EQ(Shown(), std::vector<int>{0});
}

TEST_F(TabberTest, ACopiedMenuCyclesItsOwnPanels) {
    // The paths have no leading slash and lead to the menu's own children, which is what lets each
    // copy find its own tabs and panels.
    scene().AddTemplateSource("Menu", R"({"name": "Menu", "components": [{"type": "Tabber", "tabberPanels": {
            "tabs": ["Tabs/A", "Tabs/B"], "panels": ["Panels/A", "Panels/B"]}}], "children": [
        {"name": "Tabs", "children": [)" + Tab("A") +
                                          "," + Tab("B") + R"(]},
        {"name": "Panels", "children": [{"name": "A"}, {"name": "B"}]}]})");
    LoadLayout(R"({"objects": []})");
    SceneObject* prototype = scene().LoadTemplate("Menu");
    ASSERT_NE(prototype, nullptr);
    SceneObject* first = scene().Instantiate(*prototype);
    SceneObject* second = scene().Instantiate(*prototype);
    Frames(1);
    // Searches below the given menu's transform, so the two copies, made from one prototype,
    // cannot be mixed up.
    auto shown = [](SceneObject* menu, const char* panel) {
        return menu->GetTransform().Find(std::string("Panels/") + panel)->Object().ActiveSelf();
    };
    ASSERT_TRUE(first->GetTransform().Find("Tabs/B")->Object().GetComponent<Button>()->Click());
    EXPECT_TRUE(shown(first, "B"));
    EXPECT_FALSE(shown(first, "A"));
    // The second copy must still be on A. If its references led into the first copy, the click
    // would show up in the wrong menu.
    EXPECT_TRUE(shown(second, "A"));
    EXPECT_FALSE(shown(second, "B"));
    EXPECT_EQ(second->GetComponent<Tabber>()->activePanel, 0);
}

// ---- Layout --------------------------------------------------------------------

TEST_F(TabberTest, BadTabListsAreRefusedNamingTheField) {
    struct Case {
        const char* panels;
        const char* mentions;
    };
    // Each text breaks one thing: an unknown key, a number where a flag belongs, an unknown nested
    // key, a tab without a Button, and a list in place of the object.
    const Case cases[] = {
        {R"({"tab": []})", "tab"},
        {R"({"useTabParent": {"useParent": 1}})", "useParent"},
        {R"({"useTabParent": {"parents": "/Canvas/Tabs"}})", "parents"},
        {R"({"tabs": ["/Canvas/Panels/P0"]})", "Button"},
        {R"(["/Canvas/Tabs/Tab0"])", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panels);
        // Caught by hand because the message is examined as well. ADD_FAILURE does not stop the
        // test, so the remaining cases still run after a layout that was wrongly accepted.
        try {
            LoadLayout(Layout(c.panels));
            ADD_FAILURE() << "accepted";
        } catch (const LayoutError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Tabber.tabberPanels"), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
    }
}

TEST_F(TabberTest, TestCloseMenuRefersToATabber) {
    // The zero-length replace inserts Closer right behind the opening `{"objects": [`, so it
    // relies on Layout() starting with exactly that text. Closer then comes before the Tabber it
    // refers to, which makes this a forward reference.
    LoadLayout(
        Layout(kListPanels)
            .replace(
                std::string(R"({"objects": [)").size(), 0,
                R"({"name": "Closer", "components": [{"type": "TestCloseMenu", "tabberMenu": "/Canvas/Menu"}]},)"));
    // No frame has run, so the reference must already be resolved by the load itself.
    EXPECT_EQ(scene().Find("/Closer")->GetComponent<TestCloseMenu>()->tabberMenu,
              scene().Find("/Canvas/Menu")->GetComponent<Tabber>());
    // The path leads to an existing object that has no Tabber, which has to be refused and not
    // left as a null reference.
    EXPECT_THROW(LoadLayout(R"({"objects": [{"name": "Plain"}, {"name": "Closer", "components": [
        {"type": "TestCloseMenu", "tabberMenu": "/Plain"}]}]})"),
                 LayoutError);
}

}  // namespace
}  // namespace pp::test
