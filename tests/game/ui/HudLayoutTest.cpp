/*
 * Checks where the HUD's pieces go, first as plain geometry and then in running scenes. The
 * parameterized tests build a layout from a screen size, its insets and the canvas scale, and hold
 * it to rules that must be true at every shape: inside the safe area, no overlaps, the character
 * in sight. A small scene then shows that the placer moves real objects to those same rectangles
 * when the screen changes. The last part follows the score label that adds up quick catches, step
 * by step in time.
 */
#include "game/ui/HudLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/HudPlacer.h"
#include "game/ui/ScorePops.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pp::test {
namespace {

// The HUD canvas's scale at a screen: its 1080 x 1920 reference, width and height blended evenly.
float HudScale(glm::vec2 screen) {
    // A canvas outside any scene is enough here, since only its scale formula is used. At 720 x
    // 1280 both ratios are 2/3 (720/1080 and 1280/1920), so the scale is 0.667 and the canvas
    // measures 1080 x 1920 units.
    Canvas canvas;
    canvas.referenceResolution = {1080.0f, 1920.0f};
    canvas.matchWidthOrHeight = 0.5f;
    return canvas.ScaleFactor(screen);
}

// The 0.01 allows for float rounding, so a piece lying exactly on the safe edge still counts as
// inside.
bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.min.x >= outer.min.x - 0.01f && inner.min.y >= outer.min.y - 0.01f &&
           inner.max.x <= outer.max.x + 0.01f && inner.max.y <= outer.max.y + 0.01f;
}
// The comparisons are strict, so pieces that only share an edge do not overlap: with one ending at
// x = 10 and the next starting there, 10 < 10 is false.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct ScreenCase {
    const char* name;
    glm::vec2 screen;
    // In window pixels, not canvas units: top first, bottom third, the two sides second and
    // fourth.
    HudLayout::Insets safe;
    HudLayout::Shape shape;
};
// GoogleTest prints a failing case with this; without it the parameter would show up as raw bytes.
std::ostream& operator<<(std::ostream& os, const ScreenCase& c) {
    return os << c.name;
}

class HudLayoutShapes : public ::testing::TestWithParam<ScreenCase> {
  protected:
    // The scale must come from the same screen as the layout, or the insets and the canvas size
    // would be converted wrongly.
    HudLayout Layout() const {
        return HudLayout(GetParam().screen, GetParam().safe, HudScale(GetParam().screen));
    }
};

TEST_P(HudLayoutShapes, TellsTheShape) {
    // The shape follows from the screen size alone; the insets play no part in it.
    EXPECT_EQ(HudLayout::ShapeOf(GetParam().screen), GetParam().shape);
}

TEST_P(HudLayoutShapes, EveryPieceStaysInsideTheSafeArea) {
    const HudLayout l = Layout();
    const UiRect safe = l.Safe();
    // Each rectangle carries its name so that a failure tells which piece left the safe area. A
    // new HUD piece has to be added here to be covered.
    const std::vector<std::pair<const char*, UiRect>> pieces = {
        {"coins", l.Coins()},     {"level", l.Level()}, {"gear", l.Gear()},   {"gauge", l.Gauge()},
        {"enter", l.EnterFill()}, {"home", l.Home()},   {"badge", l.Badge()}, {"timer", l.BadgeTimer()},
        {"caption", l.Caption()}, {"title", l.Title()}, {"hint", l.Hint()},   {"play", l.Play()},
        {"panel", l.Panel().rect}};
    for (const auto& [name, r] : pieces) {
        EXPECT_TRUE(Inside(r, safe)) << name << " " << r.min.x << "," << r.min.y << " - " << r.max.x << ","
                                     << r.max.y;
        // A piece squeezed to no width, or turned inside out, could still pass the check above.
        EXPECT_GT(r.Size().x, 0.0f) << name;
    }
    // The ribbons drawn at their scale fit the safe width.
    EXPECT_LE(HudLayout::kRibbonWidth * l.RibbonScale(), safe.Size().x);
    // A cleaning caption dropped below the home button stays on the screen.
    UiRect dropped = l.Caption();
    // Y grows upwards, so dropping the caption means subtracting. Both edges move by the same
    // amount, which keeps its height.
    dropped.min.y -= l.CaptionCleaningDrop();
    dropped.max.y -= l.CaptionCleaningDrop();
    EXPECT_TRUE(Inside(dropped, safe));
}

TEST_P(HudLayoutShapes, PiecesShownTogetherDoNotTouch) {
    const HudLayout l = Layout();
    // The park's top bar, with the caption under it.
    EXPECT_FALSE(Overlap(l.Coins(), l.Level()));
    EXPECT_FALSE(Overlap(l.Level(), l.Gear()));
    EXPECT_FALSE(Overlap(l.Coins(), l.Gear()));
    // Here the caption is in its normal place; the drop applies only to the cleaning HUD below.
    for (const UiRect& r : {l.Coins(), l.Level(), l.Gear()}) EXPECT_FALSE(Overlap(r, l.Caption()));
    // The cleaning HUD, the caption dropped for it.
    UiRect caption = l.Caption();
    caption.min.y -= l.CaptionCleaningDrop();
    caption.max.y -= l.CaptionCleaningDrop();
    for (const UiRect& r : {l.Gauge(), l.EnterFill(), l.Home(), l.Badge(), l.BadgeTimer()}) {
        EXPECT_FALSE(Overlap(r, l.Gear()));
        EXPECT_FALSE(Overlap(r, caption));
    }
    EXPECT_FALSE(Overlap(l.Gauge(), l.Home()));
    EXPECT_FALSE(Overlap(l.Home(), l.Badge()));
    // The start screen.
    EXPECT_FALSE(Overlap(l.Title(), l.Hint()));
    EXPECT_FALSE(Overlap(l.Hint(), l.Play()));
    EXPECT_FALSE(Overlap(l.Title(), l.Play()));
}

TEST_P(HudLayoutShapes, PanelsAndStartButtonsLeaveTheCharacterInSight) {
    const HudLayout l = Layout();
    // Everything here is in canvas units. On a 1080 x 1920 canvas the character's box runs from
    // 486 to 594 across and from 825.6 to 1152 up.
    const glm::vec2 c = l.CanvasSize();
    // The character stands about the middle of the screen, its feet a little below it.
    const UiRect character{{c.x * 0.45f, c.y * 0.43f}, {c.x * 0.55f, c.y * 0.6f}};
    const HudLayout::Place panel = l.Panel();
    EXPECT_FALSE(Overlap(panel.rect, character));
    EXPECT_FALSE(Overlap(l.Play(), character));
    EXPECT_FALSE(Overlap(l.Hint(), character));
    // Shrunk, never below a size whose buttons still take a thumb.
    EXPECT_GE(panel.scale, 0.6f);
    // The rectangle already includes the scale, so whoever draws the panel must not shrink the
    // rectangle a second time.
    EXPECT_NEAR(panel.rect.Size().x, HudLayout::kPanelSize.x * panel.scale, 0.01f);
    // The camera keeps the bands the HUD takes free.
    EXPECT_GE(l.TopShare(false) * c.y, c.y - l.Coins().min.y);
    // A share is a part of the canvas height, measured here from the top edge down to the piece's
    // lower edge. If that edge is at 1780 on a canvas 1920 high, the band is 140 and the share
    // must be at least 0.073. True asks for the cleaning HUD's band.
    EXPECT_GE(l.TopShare(true) * c.y, c.y - l.EnterFill().min.y);
    EXPECT_GE(l.BottomShare() * c.y, l.Safe().min.y - 0.01f);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, HudLayoutShapes,
    ::testing::Values(
        ScreenCase{"phone_720x1280", {720, 1280}, {}, HudLayout::Shape::Phone},
        ScreenCase{"tall_390x844", {390, 844}, {}, HudLayout::Shape::TallPhone},
        ScreenCase{"tall_1080x2340_notch", {1080, 2340}, {130, 0, 60, 0}, HudLayout::Shape::TallPhone},
        ScreenCase{"tablet_1536x2048", {1536, 2048}, {40, 0, 40, 0}, HudLayout::Shape::Tablet},
        ScreenCase{"landscape_1280x720", {1280, 720}, {}, HudLayout::Shape::Landscape},
        ScreenCase{"landscape_2340x1080_notch", {2340, 1080}, {0, 90, 40, 90}, HudLayout::Shape::Landscape}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// The layouts share one screen and one scale, so any difference between them comes from the
// insets.
TEST(HudLayout, SafeAreaPushesTheTopBarInAndDown) {
    const glm::vec2 screen{1080, 2340};
    const float k = HudScale(screen);
    const HudLayout bare(screen, {}, k);
    const HudLayout notched(screen, {120, 30, 0, 30}, k);
    // Insets are given in pixels and positions in canvas units, hence the division by the scale.
    EXPECT_NEAR(bare.Gear().max.y - notched.Gear().max.y, 120.0f / k, 0.01f);
    EXPECT_NEAR(bare.Gear().max.x - notched.Gear().max.x, 30.0f / k, 0.01f);
    EXPECT_NEAR(notched.Coins().min.x - bare.Coins().min.x, 30.0f / k, 0.01f);
    // Insets larger than the window leave the whole window rather than nothing.
    const HudLayout eaten(screen, {5000, 0, 5000, 0}, k);
    // The two insets take 10000 pixels from a height of 2340, so plain subtraction would give a
    // negative height.
    EXPECT_GT(eaten.Safe().Size().y, 0.0f);
}

// --- the placer on a small HUD ---

class HudPlacerScene : public WorldFixture {
  protected:
    // Loads the scene but runs no frame, so each test has to step once before it reads a position.
    // Start is active from the beginning, which the world label test needs.
    void Build() {
        LoadLayout(R"({"objects": [
          {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]},
             {"type": "HudPlacer", "canvas": ".", "coins": "Common/Coins", "level": "Common/Level",
              "gear": "Gear", "panels": ["Panel"], "ribbons": ["Banner/Ribbon"], "startPanel": "Start",
              "worldLabels": "Common/Prices"}],
           "children": [
             {"name": "Common", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [0, 0]}], "children": [
               {"name": "Prices"},
               {"name": "Coins", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                                 "anchoredPosition": [220, -90], "sizeDelta": [340, 100]}]},
               {"name": "Level", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                                                 "anchoredPosition": [0, -90], "sizeDelta": [400, 90]}]}]},
             {"name": "Gear", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                              "sizeDelta": [130, 130]}]},
             {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                               "anchoredPosition": [0, 520], "sizeDelta": [980, 780]}]},
             {"name": "Banner", "components": [{"type": "RectTransform"}], "children": [
               {"name": "Ribbon", "components": [{"type": "RectTransform", "sizeDelta": [960, 170]}]}]},
             {"name": "Start"}]}]})");
    }
    RectTransform* Rect(const std::string& path) { return scene().Find(path)->GetComponent<RectTransform>(); }
    // Each of the four edges may be off by less than half a canvas unit.
    static bool Near(const UiRect& a, const UiRect& b) {
        return glm::all(glm::lessThan(glm::abs(a.min - b.min), glm::vec2(0.5f))) &&
               glm::all(glm::lessThan(glm::abs(a.max - b.max), glm::vec2(0.5f)));
    }
};

TEST_F(HudPlacerScene, PutsThePiecesWhereTheLayoutSaysAtEveryShape) {
    Build();
    // The sizes follow each other in one scene, so placing the pieces only once at the start would
    // fail from the second size on.
    for (const glm::vec2 screen : {glm::vec2(390, 844), glm::vec2(1280, 720), glm::vec2(1536, 2048)}) {
        Canvas::SetScreenSize(screen);
        Frames(1);
        const HudLayout l(screen, {}, HudScale(screen));
        EXPECT_TRUE(Near(Rect("/HUD/Common/Coins")->Rect(), l.Coins())) << screen.x;
        EXPECT_TRUE(Near(Rect("/HUD/Common/Level")->Rect(), l.Level())) << screen.x;
        EXPECT_TRUE(Near(Rect("/HUD/Gear")->Rect(), l.Gear())) << screen.x;
        EXPECT_TRUE(Near(Rect("/HUD/Panel")->Rect(), l.Panel().rect)) << screen.x;
        EXPECT_FLOAT_EQ(scene().Find("/HUD/Banner/Ribbon")->GetTransform().LocalScale().x, l.RibbonScale());
    }
    // The size is static, and later tests in the same program would otherwise start with the
    // tablet's.
    Canvas::SetScreenSize({720, 1280});
}

TEST_F(HudPlacerScene, WorldLabelsHideWhileTheTitleShows) {
    Build();
    Frames(1);
    EXPECT_FALSE(scene().Find("/HUD/Common/Prices")->ActiveSelf());
    // Switching the title off does not show the labels by itself; that happens in the frame after
    // it.
    scene().Find("/HUD/Start")->SetActive(false);
    Frames(1);
    EXPECT_TRUE(scene().Find("/HUD/Common/Prices")->ActiveSelf());
}

// --- "+$" labels of quick catches ---

class ScorePopsScene : public WorldFixture {
  protected:
    void Build() {
        LoadLayout(R"({"objects": [
          {"name": "Popups", "components": [{"type": "ScorePops"}]},
          {"name": "Pop", "components": [{"type": "ScoreController", "destroyAfter": 0.5}],
           "children": [{"name": "Label", "components": [{"type": "Text", "text": "+$2"}]}]}]})");
        // Taken without running a frame, so the instance has to be set during loading.
        pops = ScorePops::Instance;
        pop = scene().Find("/Pop");
    }
    ScorePops* pops = nullptr;
    SceneObject* pop = nullptr;
};

// With a life of 0.5 s, the label from time 0 would be gone at 0.5. The catches at 0.3 move its
// end to 0.8, so it is still there at 0.6 and gone at 1.0.
TEST_F(ScorePopsScene, QuickCatchesAddUpInOneGrowingLabel) {
    Build();
    ASSERT_NE(pops, nullptr);
    EXPECT_FALSE(pops->Merge(2)) << "nothing shows yet: a label of its own";
    pops->Track(*pop, 2);
    Step(0.3);
    EXPECT_TRUE(pops->Merge(3));
    EXPECT_TRUE(pops->Merge(1));
    // The tracked 2 plus the merged 3 and 1.
    EXPECT_EQ(pops->Total(), 6);
    EXPECT_EQ(scene().Find("/Pop/Label")->GetComponent<Text>()->text, "+$6");
    Step(0.3);
    EXPECT_GT(pop->GetTransform().LocalScale().x, 1.0f);
    // Each catch kept it up: 0.6 s after the first it still shows, then goes.
    EXPECT_TRUE(pop->IsLive());
    Step(0.4);
    // Looked up by path because pop may no longer point to a living object.
    EXPECT_EQ(scene().Find("/Pop"), nullptr);
    EXPECT_FALSE(pops->Merge(4)) << "the label is gone: the next catch gets a new one";
    // A refused catch is not counted: the total is 0 here, not 4.
    EXPECT_EQ(pops->Total(), 0);
}

}  // namespace
}  // namespace pp::test
