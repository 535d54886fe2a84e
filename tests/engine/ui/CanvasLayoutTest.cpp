/*
 * Checks how canvases scale to the window and how nested rectangles are placed inside them.
 * Layouts are loaded from JSON text, the screen size is set, and the resulting rectangles are
 * compared in canvas units. Those units count up from the bottom-left, whereas screen points are
 * pixels counted down from the top-left, so several tests go through both conversions. Rectangles
 * must follow later changes of screen size or scale without reloading the layout.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/WorldFixture.h"

#include <ostream>
#include <string>

namespace pp::test {
namespace {

// The screen size is process-wide: every test sets its own and puts the default back.
class UiLayout : public WorldFixture {
  protected:
    ~UiLayout() override { Canvas::SetScreenSize({720, 1280}); }
    SceneObject* At(const char* path) { return scene().Find(path); }
    // The path must lead to an object with a RectTransform, as both lookups are used unchecked.
    UiRect RectOf(const char* path) { return At(path)->GetComponent<RectTransform>()->Rect(); }
};

void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

struct ScaleCase {
    const char* what;
    glm::vec2 screen;
    float match;
    float scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.what;
}

class CanvasScaling : public UiLayout, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaling, ScaleFactorAndCornersOfTheWindow) {
    const ScaleCase& c = GetParam();
    LoadLayout(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas",
        "referenceResolution": [1080, 1920], "matchWidthOrHeight": )" +
               std::to_string(c.match) + "}]}]}");
    // Set after loading, so the canvas has to take up a size that changes during its life.
    Canvas::SetScreenSize(c.screen);
    const Canvas& canvas = *At("/Hud")->GetComponent<Canvas>();
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
    // A minimised window has no area, so just the fallback scale of 1 is checked and the
    // conversions are skipped.
    if (c.screen.x <= 0) return;

    const glm::vec2 size = canvas.CanvasSize();
    // Canvas size times scale gives the window back: 720 pixels at a scale of 2/3 are 1080 units.
    EXPECT_NEAR(size.x * c.scale, c.screen.x, 1e-2f);
    // Screen pixels start at the top-left, canvas units at the bottom-left.
    const glm::vec2 bottomLeft = canvas.ScreenToCanvas({0, c.screen.y});
    const glm::vec2 topRight = canvas.ScreenToCanvas({c.screen.x, 0});
    EXPECT_NEAR(bottomLeft.x, 0, 1e-3f);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-3f);
    EXPECT_NEAR(topRight.x, size.x, 1e-2f);
    EXPECT_NEAR(topRight.y, size.y, 1e-2f);
    // A point off both axes and off the centre shows that the two conversions undo each other,
    // including the flip of y.
    const glm::vec2 back = canvas.CanvasToScreen(canvas.ScreenToCanvas({100, 200}));
    EXPECT_NEAR(back.x, 100, 1e-3f);
    EXPECT_NEAR(back.y, 200, 1e-3f);
}

// The scale is the width ratio and the height ratio blended in log space by match. For "narrow"
// the ratios are 540/1080 = 0.5 and 1920/1920 = 1, and an even blend is the square root of their
// product, 0.7071.
INSTANTIATE_TEST_SUITE_P(
    Ui, CanvasScaling,
    ::testing::Values(ScaleCase{"reference", {1080, 1920}, 0.5f, 1.0f},
                      ScaleCase{"default_window", {720, 1280}, 0.5f, 2.0f / 3.0f},
                      ScaleCase{"double", {2160, 3840}, 0.5f, 2.0f},
                      // Log-space blend: the ratios 16/9 and 9/16 cancel out (a linear blend gives 1.17).
                      ScaleCase{"landscape_blended", {1920, 1080}, 0.5f, 1.0f},
                      ScaleCase{"landscape_by_width", {1920, 1080}, 0.0f, 1920.0f / 1080.0f},
                      ScaleCase{"landscape_by_height", {1920, 1080}, 1.0f, 1080.0f / 1920.0f},
                      ScaleCase{"narrow", {540, 1920}, 0.5f, 0.70710678f},
                      ScaleCase{"minimised", {0, 0}, 0.5f, 1.0f}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.what); });

// Panel: inset 50 / 100 from the canvas edges. Badge: 200x100 hanging from
// the panel's top-right corner, 10 and 20 in. Half: the left half of Badge.
constexpr const char* kNested = R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}],
    "children": [{"name": "Panel", "components": [{"type": "RectTransform",
        "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -200]}],
      "children": [{"name": "Badge", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
          "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, -20], "sizeDelta": [200, 100]}],
        "children": [{"name": "Grouping", "children": [{"name": "Half", "components": [{"type": "RectTransform",
            "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]}]}]}]}]}]}]})";

TEST_F(UiLayout, NestedAnchoredRectsFollowTheCanvasAndTheParentsScale) {
    Canvas::SetScreenSize({1080, 1920});
    LoadLayout(kNested);
    // The stretched panel is the canvas size plus its negative sizeDelta: 1080 - 100 = 980 wide
    // and 1920 - 200 = 1720 high, centred.
    ExpectRect(RectOf("/Hud/Panel"), {50, 100}, {1030, 1820}, "panel");
    // The pivot is the badge's own top-right corner, at (1030 - 10, 1820 - 20) = (1020, 1800); its
    // size then extends left and down.
    ExpectRect(RectOf("/Hud/Panel/Badge"), {820, 1700}, {1020, 1800}, "badge");
    // An object without a RectTransform in between passes its parent's rect on.
    ExpectRect(RectOf("/Hud/Panel/Badge/Grouping/Half"), {820, 1700}, {920, 1800}, "half");

    // A landscape window is wider in canvas units; the stretched panel follows.
    Canvas::SetScreenSize({1920, 1080});
    // The blended scale is 1 here, so the canvas measures 1920 by 1080 units and the insets stay
    // at 50 and 100.
    ExpectRect(RectOf("/Hud/Panel"), {50, 100}, {1870, 980}, "landscape panel");
    ExpectRect(RectOf("/Hud/Panel/Badge"), {1660, 860}, {1860, 960}, "landscape badge");

    // Scaling the panel shrinks it and its children about the panel's pivot (its centre).
    Canvas::SetScreenSize({1080, 1920});
    At("/Hud/Panel")->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // The centre (540, 960) stays put while the half sizes shrink from 490 and 860 to 245 and 430.
    ExpectRect(RectOf("/Hud/Panel"), {295, 530}, {785, 1390}, "scaled panel");
    // Distances from the panel's centre are halved: the left edge goes from 820 to 540 + 280 / 2 =
    // 680.
    ExpectRect(RectOf("/Hud/Panel/Badge"), {680, 1330}, {780, 1380}, "badge of the scaled panel");
    ExpectRect(RectOf("/Hud/Panel/Badge/Grouping/Half"), {680, 1330}, {730, 1380},
               "half of the scaled panel");
}

TEST_F(UiLayout, ContainsScreenPointConvertsFromTopLeftPixels) {
    Canvas::SetScreenSize({720, 1280});  // two thirds of the reference
    LoadLayout(kNested);
    // Badge spans canvas x 820..1020, y 1700..1800: pixels x 546.7..680, y 80..146.7 from the top.
    const RectTransform& badge = *At("/Hud/Panel/Badge")->GetComponent<RectTransform>();
    // Pixel (600, 100) is canvas (900, 1770), inside the badge.
    EXPECT_TRUE(badge.ContainsScreenPoint({600, 100}));
    EXPECT_FALSE(badge.ContainsScreenPoint({600, 1280 - 100})) << "y must count from the top";
    // Pixel x 700 is canvas x 1050, past the badge's right edge at 1020.
    EXPECT_FALSE(badge.ContainsScreenPoint({700, 100}));
}

TEST_F(UiLayout, SetScreenPositionPutsThePivotOnThePointUnderAMovedScaledParent) {
    Canvas::SetScreenSize({720, 1280});
    LoadLayout(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}],
        "children": [{"name": "Holder", "scale": [2, 2, 1], "components": [{"type": "RectTransform",
            "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 50]}],
          "children": [{"name": "Marker", "components": [{"type": "RectTransform", "pivot": [0.5, 0],
              "anchoredPosition": [30, 40], "sizeDelta": [60, 80]}]}]}]}]})");
    auto* marker = At("/Hud/Holder/Marker")->GetComponent<RectTransform>();
    const Canvas& canvas = *marker->GetCanvas();
    // The last target lies off the screen to the left, so positions must not be clamped to the
    // window. The marker is not reset in between, so each move starts from the one before.
    for (const glm::vec2 target : {glm::vec2(200, 300), glm::vec2(650, 1200), glm::vec2(-40, 10)}) {
        marker->SetScreenPosition(target);
        const UiRect r = marker->Rect();
        // Mixing the corners by the pivot gives the pivot's place in the rectangle, here the
        // middle of the bottom edge.
        const glm::vec2 pivot = canvas.CanvasToScreen(glm::mix(r.min, r.max, marker->pivot));
        EXPECT_NEAR(pivot.x, target.x, 1e-3f);
        EXPECT_NEAR(pivot.y, target.y, 1e-3f);
        // The width of 60 is doubled by the holder's scale.
        EXPECT_NEAR(r.Size().x, 120, 1e-3f) << "moving must not resize it";
    }
}

// Values read from a layout must obey the same 0 to 1 range as those set in code: 1.5 becomes 1
// and -0.25 becomes 0.
TEST_F(UiLayout, FillAmountFromTheLayoutIsClampedToo) {
    LoadLayout(R"({"objects": [{"name": "Over", "components": [{"type": "Image", "fillAmount": 1.5}]},
        {"name": "Under", "components": [{"type": "Image", "fillAmount": -0.25, "fillMethod": 3}]}]})");
    EXPECT_EQ(At("/Over")->GetComponent<Image>()->FillAmount(), 1.0f);
    Image& under = *At("/Under")->GetComponent<Image>();
    EXPECT_EQ(under.FillAmount(), 0.0f);
    EXPECT_EQ(under.fillMethod, Image::FillMethod::Radial360);
    under.SetFillAmount(0.4f);
    EXPECT_FLOAT_EQ(under.FillAmount(), 0.4f);
}

}  // namespace
}  // namespace pp::test
