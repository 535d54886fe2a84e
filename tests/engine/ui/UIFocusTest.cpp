/*
 * Checks keyboard focus over buttons: which buttons it can reach, in what order, and what a press
 * clicks. A test loads a JSON scene, hands UIFocus::Apply one InputFrame at a time, then reads
 * back the focused object's name or the names that onClick wrote to the log object. The focus and
 * the screen size are static and outlive a test, so the fixture sets them before loading the
 * layout and resets them at the end. Only the test that destroys a button steps the world;
 * elsewhere Apply alone moves the focus.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFocus.h"
#include "support/WorldFixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

using FocusMove = InputFrame::FocusMove;

class FocusClickLog : public Behaviour {
  public:
    // Holds the presses in order, repeats included, so comparing the whole list also catches a
    // double press.
    std::vector<std::string> got;
    void Hit(const std::string& what) { got.push_back(what); }
    static void RegisterFields(FieldList& f) { f.Method("Hit", &FocusClickLog::Hit); }
};
PP_REGISTER_COMPONENT(FocusClickLog);

// The button passes its own name as the click argument, which is how the log tells who was
// pressed. The name is pasted in unescaped, so it must not hold quotes or backslashes.
std::string ButtonJson(const std::string& name, int x, int y, int w = 200, int h = 200,
                       bool interactable = true) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " +
           std::to_string(h) + R"(]}, {"type": "Image"}, {"type": "Button", "interactable": )" +
           (interactable ? "true" : "false") +
           R"(, "onClick": [{"target": "/Log", "component": "FocusClickLog", "method": "Hit", "arg": ")" +
           name + R"("}]}]})";
}

// Screen 1080x1920, canvas units are pixels from the centre up: a 2x2 grid (TL, TR over BL, BR),
// a wide button under it, a greyed one above it; a cover on a higher canvas, off at first, with
// its own OK button.
std::string FocusLayout() {
    // Off stands highest, at y 700, so it would come first in reading order if greyed buttons
    // counted. Cover has anchors from 0 to 1 and no extra size, so it fills its canvas and hides
    // all of Hud.
    return R"({"objects": [{"name": "Log", "components": [{"type": "FocusClickLog"}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [)" +
           ButtonJson("TL", -200, 300) + "," + ButtonJson("TR", 200, 300) + "," +
           ButtonJson("BL", -200, -100) + "," + ButtonJson("BR", 200, -100) + "," +
           ButtonJson("Wide", 0, -500, 600, 150) + "," + ButtonJson("Off", 0, 700, 200, 200, false) + R"(]},
        {"name": "Popup", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
            {"name": "Cover", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}], "children": [)" +
           ButtonJson("OK", 0, 0) + "]}]}]}";
}

class UiFocus : public WorldFixture {
  protected:
    UiFocus() {
        Canvas::SetScreenSize({1080, 1920});
        UIFocus::Hide();
        LoadLayout(FocusLayout());
    }
    ~UiFocus() override {
        UIFocus::Hide();
        Canvas::SetScreenSize({720, 1280});
    }
    std::string FocusedName() {
        Button* b = UIFocus::Focused();
        return b ? b->Object().name : "";
    }
    // All moves go into one frame and are applied in order. An empty list is a frame without keys,
    // which still makes UIFocus check its place against the scene.
    void Moves(std::vector<FocusMove> moves) {
        InputFrame frame;
        frame.focusMoves = std::move(moves);
        UIFocus::Apply(scene(), frame);
    }
    std::vector<std::string>& Clicks() { return scene().Find("/Log")->GetComponent<FocusClickLog>()->got; }
};

TEST_F(UiFocus, TabGoesThroughThePressableButtonsInReadingOrderAndWraps) {
    std::vector<std::string> order;
    for (Button* b : UIFocus::Reachable(scene())) order.push_back(b->Object().name);
    EXPECT_EQ(order, (std::vector<std::string>{"TL", "TR", "BL", "BR", "Wide"}));

    EXPECT_EQ(FocusedName(), "");
    Moves({FocusMove::Next});
    EXPECT_EQ(FocusedName(), "TL") << "the first move only shows the focus";
    Moves({FocusMove::Next, FocusMove::Next, FocusMove::Next, FocusMove::Next});
    EXPECT_EQ(FocusedName(), "Wide");
    Moves({FocusMove::Next});
    EXPECT_EQ(FocusedName(), "TL");
    Moves({FocusMove::Previous});
    EXPECT_EQ(FocusedName(), "Wide");
    EXPECT_TRUE(Clicks().empty());
}

// Centres 15 px apart in height are one row, 30 px apart are not: a staircase of three takes its
// first two as a row and the third as the next, the same order every time.
TEST_F(UiFocus, AStaircaseOfButtonsGetsOneStrictReadingOrder) {
    // This adds to the fixture's layout and does not replace it, so Hud's five buttons stay in the
    // order ahead of the stairs.
    LoadLayout(R"({"objects": [{"name": "Stairs", "components": [{"type": "Canvas"}], "children": [)" +
               ButtonJson("Right", 300, -800, 150, 100) + "," + ButtonJson("Middle", 0, -815, 150, 100) +
               "," + ButtonJson("Left", -300, -830, 150, 100) + "]}]}");
    std::vector<std::string> order;
    for (Button* b : UIFocus::Reachable(scene())) order.push_back(b->Object().name);
    // Middle (-815) lies within 15 px of both Right (-800) and Left (-830), but those two are 30
    // px apart. Comparing pairs by closeness would therefore give no consistent order. Rows are
    // taken from the top: Right and Middle share one, sorted by x, and Left starts the next.
    EXPECT_EQ(order, (std::vector<std::string>{"TL", "TR", "BL", "BR", "Wide", "Middle", "Right", "Left"}));
    // Tab goes that way round, and Shift+Tab back.
    Moves({FocusMove::Previous});
    EXPECT_EQ(FocusedName(), "TL");
    Moves({FocusMove::Previous});
    EXPECT_EQ(FocusedName(), "Left");
    Moves({FocusMove::Previous});
    EXPECT_EQ(FocusedName(), "Right");
}

struct ArrowCase {
    const char* from;
    FocusMove move;
    const char* to;
};

// GoogleTest finds this by argument-dependent lookup and prints failing cases with it, so it must
// stay in the namespace of ArrowCase.
void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << c.from << " -> " << c.to;
}

class UiFocusArrows : public UiFocus, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(UiFocusArrows, GoToTheNearestButtonThatWay) {
    const ArrowCase& c = GetParam();
    // The first move only shows the focus on TL; the loop then tabs onwards. It ends only at
    // `from`, which must therefore be a reachable button.
    Moves({FocusMove::Next});
    while (FocusedName() != c.from) Moves({FocusMove::Next});
    Moves({c.move});
    EXPECT_EQ(FocusedName(), c.to);
}

// Up from Wide is a tie: BL and BR are both 200 px aside and 400 px above, and BL, the earlier in
// reading order, is expected.
INSTANTIATE_TEST_SUITE_P(
    Grid, UiFocusArrows,
    ::testing::Values(ArrowCase{"TL", FocusMove::Right, "TR"}, ArrowCase{"TL", FocusMove::Down, "BL"},
                      ArrowCase{"TR", FocusMove::Down, "BR"}, ArrowCase{"BR", FocusMove::Left, "BL"},
                      ArrowCase{"BR", FocusMove::Down, "Wide"}, ArrowCase{"Wide", FocusMove::Up, "BL"},
                      // Nothing that way (the greyed button does not count).
                      ArrowCase{"TL", FocusMove::Up, "TL"}, ArrowCase{"TL", FocusMove::Left, "TL"}));

TEST_F(UiFocus, EnterPressesTheFocusedButtonOnly) {
    Moves({FocusMove::Press});
    EXPECT_TRUE(Clicks().empty()) << "with no focus shown, Enter only shows it";
    EXPECT_EQ(FocusedName(), "TL");
    Moves({FocusMove::Right, FocusMove::Press});
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"TR"}));
}

TEST_F(UiFocus, APanelOverTheFocusTakesItAndGivesItBack) {
    Moves({FocusMove::Next, FocusMove::Right});
    scene().Find("/Popup/Cover")->SetActive(true);
    Moves({});
    EXPECT_EQ(FocusedName(), "OK") << "the buttons under the cover cannot be reached";
    Moves({FocusMove::Next, FocusMove::Down});
    EXPECT_EQ(FocusedName(), "OK");
    Moves({FocusMove::Press});
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"OK"}));
    scene().Find("/Popup/Cover")->SetActive(false);
    Moves({});
    // The focus was on TR before the cover came, but it returns to the first button in reading
    // order.
    EXPECT_EQ(FocusedName(), "TL");
}

TEST_F(UiFocus, HidesWhenThePointerOrTheStickTakesOver) {
    Moves({FocusMove::Next});
    InputFrame press;
    press.pointerDown = true;
    press.pointerHeld = true;
    UIFocus::Apply(scene(), press);
    EXPECT_EQ(FocusedName(), "");
    EXPECT_FALSE(UIFocus::FocusedScreenRect());

    Moves({FocusMove::Next});
    // Steering and Enter arrive in the same frame: the stick wins, so the focus hides and the
    // press is dropped.
    InputFrame steer;
    steer.keyAxes = {0.0f, 1.0f};
    steer.focusMoves = {FocusMove::Press};
    UIFocus::Apply(scene(), steer);
    EXPECT_EQ(FocusedName(), "");
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(UiFocus, TheRingIsTheButtonsRectInScreenPixels) {
    Moves({FocusMove::Next});
    const auto r = UIFocus::FocusedScreenRect();
    ASSERT_TRUE(r);
    // TL: centre (540 - 200, 960 - 300) from the top-left, 200 wide.
    EXPECT_FLOAT_EQ(r->min.x, 240.0f);
    // Canvas y grows upwards and screen y downwards: 960 - 300 = 660, and half the height either
    // way gives 560 and 760.
    EXPECT_FLOAT_EQ(r->min.y, 560.0f);
    EXPECT_FLOAT_EQ(r->max.x, 440.0f);
    EXPECT_FLOAT_EQ(r->max.y, 760.0f);
}

TEST_F(UiFocus, AFocusedButtonThatGoesAwayIsNeverTouched) {
    Moves({FocusMove::Next});
    scene().Destroy(scene().Find("/Hud/TL"));
    Step(1.0 / 60.0);
    EXPECT_NE(FocusedName(), "TL");
    // This press only shows the focus at its new place; the next one clicks.
    Moves({FocusMove::Press});
    EXPECT_EQ(Clicks(), std::vector<std::string>{})
        << "aimed at the ring on TL: the new place is not pressed";
    EXPECT_EQ(FocusedName(), "TR");
    Moves({FocusMove::Press});
    EXPECT_EQ(Clicks(), std::vector<std::string>{"TR"});
}

}  // namespace
}  // namespace pp::test
