/*
 * Checks which button a screen point hits, when a click runs its calls, and how a press and its
 * release become a click. Most tests share one layout of overlapping buttons and a popup cover on
 * a second canvas, and change it before asking. Buttons report through a log component that the
 * layout binds by name, so the tests can compare what ran and in which order. The pointer state in
 * UIInput and the screen size are shared by the whole process, so the fixture resets both before
 * and after.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIInput.h"
#include "support/WorldFixture.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// The target of the buttons' layout-bound calls.
class UiClickLog : public Behaviour {
  public:
    std::vector<std::string> got;
    void Hit(const std::string& what) { got.push_back(what); }
    // Exposes the method under the name that the onClick entries of the layout use, with their
    // "arg" as its parameter.
    static void RegisterFields(FieldList& f) { f.Method("Hit", &UiClickLog::Hit); }
};
// Makes the type known by name, so that a layout can create it as a component.
PP_REGISTER_COMPONENT(UiClickLog);

// Screen 1080x1920, so canvas units are pixels counted from the bottom.
// Popup (sortOrder 1, first in the hierarchy) holds a full-screen Cover,
// off at first. Hud: Back 600x600 in the middle with its image; Front
// 300x300 over its centre, later in the hierarchy, with an Icon child
// centred on Front's right edge.
constexpr const char* kHud = R"({"objects": [
    {"name": "Log", "components": [{"type": "UiClickLog"}]},
    {"name": "Popup", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
        {"name": "Cover", "active": false, "components": [{"type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "/Log", "component": "UiClickLog", "method": "Hit", "arg": "back"}]}]},
        {"name": "Front", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "/Log", "component": "UiClickLog", "method": "Hit", "arg": "front"}]}],
         "children": [{"name": "Icon", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5],
             "anchorMax": [1, 0.5], "sizeDelta": [100, 100]}, {"type": "Image"}]}]}]}]})";

// Inside both Back (x 240 to 840) and Front (x 390 to 690), so it shows which one wins.
constexpr glm::vec2 kCentre{540, 960};
// Icon is 100 wide around x = 690, so it reaches to 740, while Front ends at 690.
constexpr glm::vec2 kIconOutsideFront{720, 960};  // on Icon and Back, off Front
// Canvas y is 1920 - 1220 = 700: within Back, which starts at 660, but below Front, which starts
// at 810.
constexpr glm::vec2 kBackOnly{300, 1220};
constexpr glm::vec2 kNothing{50, 50};

class UiInput : public WorldFixture {
  protected:
    UiInput() {
        Canvas::SetScreenSize({1080, 1920});
        // A press held over from an earlier test would point to a button of a scene that no longer
        // exists.
        UIInput::Reset();
        LoadLayout(kHud);
    }
    ~UiInput() override {
        UIInput::Reset();
        Canvas::SetScreenSize({720, 1280});
    }
    SceneObject* At(const char* path) { return scene().Find(path); }
    Button* ButtonOf(const char* path) { return At(path)->GetComponent<Button>(); }
    std::vector<std::string>& Clicks() { return At("/Log")->GetComponent<UiClickLog>()->got; }
};

// A change to the standard layout and what a point should then hit. The button and overUi are
// separate answers, because something can cover a point without being pressable.
struct HitCase {
    const char* what;
    std::function<void(Scene&)> change;
    glm::vec2 point;
    const char* button;  // path of the button expected, "" for none
    bool overUi;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.what;
}

class UiHitTest : public UiInput, public ::testing::WithParamInterface<HitCase> {};

TEST_P(UiHitTest, PicksTheTopmostPressableButton) {
    const HitCase& c = GetParam();
    // An empty function means the layout is tested as loaded.
    if (c.change) c.change(scene());
    // An empty path turns into a null pointer, the value expected when no button is hit.
    Button* expected = *c.button ? ButtonOf(c.button) : nullptr;
    EXPECT_EQ(UIInput::ButtonAt(c.point), expected);
    EXPECT_EQ(UIInput::IsOverUi(c.point), c.overUi);
}

// The path must name an object that has a Button, since nothing is checked on the way.
Button& ButtonIn(Scene& s, const char* path) {
    return *s.Find(path)->GetComponent<Button>();
}

// The topmost raycast target decides alone. If it belongs to no usable button, the press is
// swallowed and does not fall through to a button below; to let a press through, the thing on top
// must be hidden or stop being a raycast target. An image without a button of its own, such as
// Icon, counts for the button above it in the hierarchy.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiHitTest,
    ::testing::Values(HitCase{"later_sibling_on_top", nullptr, kCentre, "/Hud/Front", true},
                      HitCase{"back_where_front_is_not", nullptr, kBackOnly, "/Hud/Back", true},
                      HitCase{"nothing_there", nullptr, kNothing, "", false},
                      HitCase{"icon_counts_as_its_button", nullptr, kIconOutsideFront, "/Hud/Front", true},
                      HitCase{"hidden_front", [](Scene& s) { s.Find("/Hud/Front")->SetActive(false); },
                              kCentre, "/Hud/Back", true},
                      HitCase{"disabled_front_without_raycast_image",
                              [](Scene& s) {
                                  ButtonIn(s, "/Hud/Front").SetEnabled(false);
                                  // Both changes are needed: with the image left as a raycast
                                  // target, it would still cover Back, as the next case shows.
                                  s.Find("/Hud/Front")->GetComponent<Image>()->raycastTarget = false;
                              },
                              kCentre, "/Hud/Back", true},
                      HitCase{"disabled_front_image_still_covers",
                              [](Scene& s) { ButtonIn(s, "/Hud/Front").SetEnabled(false); }, kCentre, "",
                              true},
                      HitCase{"greyed_out_front_swallows_the_press",
                              [](Scene& s) { ButtonIn(s, "/Hud/Front").interactable = false; }, kCentre, "",
                              true},
                      HitCase{"cover_on_a_higher_canvas",
                              [](Scene& s) { s.Find("/Popup/Cover")->SetActive(true); }, kCentre, "", true},
                      HitCase{"cover_not_a_raycast_target",
                              [](Scene& s) {
                                  s.Find("/Popup/Cover")->SetActive(true);
                                  s.Find("/Popup/Cover")->GetComponent<Image>()->raycastTarget = false;
                              },
                              kCentre, "/Hud/Front", true},
                      HitCase{"cover_on_a_disabled_canvas",
                              [](Scene& s) {
                                  s.Find("/Popup/Cover")->SetActive(true);
                                  // The object stays active; disabling the canvas component is
                                  // enough to take its children out of the hit test.
                                  s.Find("/Popup")->GetComponent<Canvas>()->SetEnabled(false);
                              },
                              kCentre, "/Hud/Front", true},
                      HitCase{"cover_on_a_lower_canvas",
                              [](Scene& s) {
                                  s.Find("/Popup/Cover")->SetActive(true);
                                  // Popup comes before Hud in the hierarchy, and this order value
                                  // now also places it below, so Front is hit again.
                                  s.Find("/Popup")->GetComponent<Canvas>()->sortOrder = -1;
                              },
                              kCentre, "/Hud/Front", true}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.what); });

struct ClickCase {
    const char* what;
    std::function<void(Scene&)> change;
    bool runs;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.what;
}

class UiClick : public UiInput, public ::testing::WithParamInterface<ClickCase> {};

// The call bound in the layout logs "front" before the listener added in code logs its own entry,
// and Click returns whether anything was run.
TEST_P(UiClick, RunsTheBoundCallsThenTheListenersOnlyWhenPressable) {
    const ClickCase& c = GetParam();
    Button& front = *ButtonOf("/Hud/Front");
    front.AddListener([this] { Clicks().push_back("listener"); });
    // AddListener returns an id, which is what removes exactly this listener and leaves the first
    // one in place.
    const int removed = front.AddListener([this] { Clicks().push_back("removed"); });
    front.RemoveListener(removed);
    // Applied after the listeners are added, so a refused click has something it could have run
    // wrongly.
    if (c.change) c.change(scene());
    EXPECT_EQ(front.Click(), c.runs);
    const std::vector<std::string> expected =
        c.runs ? std::vector<std::string>{"front", "listener"} : std::vector<std::string>{};
    EXPECT_EQ(Clicks(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, UiClick,
    ::testing::Values(ClickCase{"pressable", nullptr, true},
                      ClickCase{"parent_hidden", [](Scene& s) { s.Find("/Hud")->SetActive(false); }, false},
                      ClickCase{"disabled", [](Scene& s) { ButtonIn(s, "/Hud/Front").SetEnabled(false); },
                                false},
                      ClickCase{"not_interactable",
                                [](Scene& s) { ButtonIn(s, "/Hud/Front").interactable = false; }, false}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.what); });

TEST_F(UiInput, ACloneKeepsTheBoundCallsButNotTheCodeListeners) {
    Button& front = *ButtonOf("/Hud/Front");
    front.AddListener([this] { Clicks().push_back("listener"); });
    // The clone is placed under Hud, as a button needs a canvas above it to be shown.
    SceneObject* copy = scene().Instantiate(*At("/Hud/Front"), At("/Hud"));
    EXPECT_TRUE(copy->GetComponent<Button>()->Click());
    // The copied call still targets the one log object, so its entry appears there; the listener's
    // entry does not.
    EXPECT_EQ(Clicks(), std::vector<std::string>{"front"});
    front.RemoveAllListeners();
    EXPECT_TRUE(front.Click());
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"front", "front"})) << "the layout's calls stay";
}

// The first two arguments of ProcessPointer say whether the pointer went down and whether it went
// up in this frame; both false means it is held or idle. The result is the button clicked, or
// null.
TEST_F(UiInput, ReleaseClicksOnlyOverTheButtonThatWasPressed) {
    Button* front = ButtonOf("/Hud/Front");
    UIInput::ProcessPointer(true, false, kCentre);
    EXPECT_TRUE(front->IsPressed());
    UIInput::ProcessPointer(false, false, kNothing);
    // Sliding off clears the pressed look but not the memory of which button was pressed, so
    // sliding back restores it.
    EXPECT_FALSE(front->IsPressed()) << "slid off";
    UIInput::ProcessPointer(false, false, kCentre);
    EXPECT_TRUE(front->IsPressed()) << "slid back on";
    EXPECT_EQ(UIInput::ProcessPointer(false, true, kBackOnly), nullptr) << "released over another button";
    EXPECT_TRUE(Clicks().empty());
    EXPECT_FALSE(front->IsPressed());

    // The press itself must start on a button; arriving over one before the release is not enough.
    UIInput::ProcessPointer(true, false, kNothing);
    EXPECT_EQ(UIInput::ProcessPointer(false, true, kCentre), nullptr) << "pressed off any button";

    UIInput::ProcessPointer(true, false, kCentre);
    // The release has to look at the state at that moment, since the button was pressable when the
    // press began.
    At("/Hud/Front")->SetActive(false);
    EXPECT_EQ(UIInput::ProcessPointer(false, true, kCentre), nullptr) << "hidden while held";
    EXPECT_TRUE(Clicks().empty());

    At("/Hud/Front")->SetActive(true);
    UIInput::ProcessPointer(true, false, kCentre);
    // Icon lies outside Front's own rectangle, yet both points resolve to the same button, so this
    // is a click.
    EXPECT_EQ(UIInput::ProcessPointer(false, true, kIconOutsideFront), front) << "released on its own icon";
    // With both flags set, the press must be handled before the release, or the tap would be lost.
    EXPECT_EQ(UIInput::ProcessPointer(true, true, kBackOnly), ButtonOf("/Hud/Back"))
        << "a tap within one frame";
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"front", "back"}));
}

// Destroys the button while UIInput still remembers it. The frame lets the destruction take place,
// after which the remembered button must read as null and a release must not reach it.
TEST_F(UiInput, AButtonDestroyedWhileHeldIsForgotten) {
    UIInput::ProcessPointer(true, false, kCentre);
    scene().Destroy(ButtonOf("/Hud/Front"));
    Frames(1);
    EXPECT_EQ(UIInput::PressedButton(), nullptr);
    EXPECT_EQ(UIInput::ProcessPointer(false, true, kCentre), nullptr);
}

// Two panels with a GoButton each, as the pump machines have.
constexpr const char* kPanels =
    R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel0", "children": [{"name": "GoButton", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]},
    {"name": "Panel1", "active": false, "children": [{"name": "GoButton", "components": [{"type": "RectTransform"},
        {"type": "Button"}]}]}]},
    {"name": "Loose", "children": [{"name": "CloseButton", "components": [{"type": "Button"}]}]}]})";

class UiFindButton : public WorldFixture {};

// The search by name looks past hidden buttons to a shown one, and otherwise puts the reason in
// the last argument. A usable match clears that text, which is why it starts out as "stale".
TEST_F(UiFindButton, PicksTheShownOneOfASharedNameOrSaysWhyNot) {
    LoadLayout(kPanels);
    Button* go0 = scene().Find("/Hud/Panel0/GoButton")->GetComponent<Button>();
    // Panel1 is inactive at this point, so looking up by path has to find hidden objects too.
    Button* go1 = scene().Find("/Hud/Panel1/GoButton")->GetComponent<Button>();
    std::string why = "stale";
    EXPECT_EQ(UIInput::FindVisibleButton(scene(), "GoButton", why), go0);
    EXPECT_EQ(why, "");

    scene().Find("/Hud/Panel0")->SetActive(false);
    // The panels swap places, so the answer must depend on what is shown and not on hierarchy
    // order.
    scene().Find("/Hud/Panel1")->SetActive(true);
    EXPECT_EQ(UIInput::FindVisibleButton(scene(), "GoButton", why), go1);

    // The button is still shown, so the reason must name the flag and not call it hidden.
    go1->interactable = false;
    EXPECT_EQ(UIInput::FindVisibleButton(scene(), "GoButton", why), nullptr);
    EXPECT_EQ(why, "GoButton is not interactable");

    // Now it is both hidden and not interactable, and being hidden is the reason reported.
    scene().Find("/Hud/Panel1")->SetActive(false);
    EXPECT_EQ(UIInput::FindVisibleButton(scene(), "GoButton", why), nullptr);
    EXPECT_EQ(why, "GoButton is hidden");

    EXPECT_EQ(UIInput::FindVisibleButton(scene(), "CloseButton", why), nullptr);
    EXPECT_EQ(why, "CloseButton is hidden") << "no canvas draws it";
    EXPECT_EQ(UIInput::FindVisibleButton(scene(), "Nope", why), nullptr);
    EXPECT_EQ(why, "no button named Nope");
}

}  // namespace
}  // namespace pp::test
