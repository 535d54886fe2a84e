/*
 * Loads small scenes from JSON, builds a RenderList from them and checks what it holds: mesh
 * instances grouped by shape, camera and lighting, particles, and UI items in screen pixels. Each
 * Build takes the scene as it stands at that moment, so several tests change objects or input and
 * build again to see the effect. Screen size and pointer presses are static state outside the
 * scene, which the fixture puts back. UI layouts use a 1080 x 1920 canvas and are checked on a 720
 * x 1280 screen, so lengths are multiplied by 2/3.
 */
#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/FigureRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInput.h"
#include "support/WorldFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class RenderListTest : public WorldFixture {
  protected:
    // Runs after each test, even one that an ASSERT ended early, so a button still held down or
    // another screen size does not reach the next test.
    ~RenderListTest() override {
        UIInput::Reset();
        Canvas::SetScreenSize({720, 1280});
    }
    void Build(double time = 0.0) { list.Build(scene(), 720.0f / 1280.0f, time); }
    static glm::vec3 Where(const RenderInstance& i) { return glm::vec3(i.model[3]); }

    // Kept across the Builds of one test, so anything left over from an earlier frame would show
    // in the later checks.
    RenderList list;
};

void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(RenderListTest, GathersWhatIsActiveAndVisibleWithItsWorldTransform) {
    // Hidden is switched off by its renderer, Off by its object, and Under is active itself but
    // sits below Off. Water is written before FarWater, so the far-to-near order checked below
    // cannot simply be the layout's order.
    LoadLayout(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 5, -10], "components": [{"type": "Camera"}]},
        {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "colour": "#ff8000",
            "intensity": 0.5, "ambient": 0.3, "shadows": false}]},
        {"name": "Park", "position": [10, 0, 0], "scale": [2, 2, 2], "children": [
            {"name": "Ball", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "shape": "sphere",
                "colour": "#ff0000"}]},
            {"name": "Hidden", "components": [{"type": "MeshRenderer", "shape": "sphere", "visible": false}]},
            {"name": "Off", "active": false, "components": [{"type": "MeshRenderer", "shape": "sphere"}],
             "children": [{"name": "Under", "components": [{"type": "MeshRenderer", "shape": "sphere"}]}]},
            {"name": "Deck", "components": [{"type": "MeshRenderer", "shape": "plane", "castShadows": false}]},
            {"name": "Crate", "components": [{"type": "MeshRenderer", "shape": "roundedBox"}]},
            {"name": "Water", "position": [0, 1, 3], "components": [{"type": "MeshRenderer", "shape": "box",
                "colour": "#20c0d080"}]},
            {"name": "FarWater", "position": [0, 1, 30], "components": [{"type": "MeshRenderer",
                "shape": "box", "colour": "#20c0d080"}]}]}]})");
    Build();

    const auto& balls = list.Opaque(MeshShape::Sphere).instances;
    ASSERT_EQ(balls.size(), 1u) << "the invisible and the inactive ones are left out";
    // Park stands at x = 10 with scale 2, so the ball's local x of 1 becomes 10 + 2 * 1 = 12.
    ExpectNear(Where(balls[0]), {12, 0, 0}, "ball: parent position plus scaled local position");
    EXPECT_NEAR(glm::length(glm::vec3(balls[0].model[0])), 2.0f, 1e-5f);
    EXPECT_EQ(balls[0].colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(list.Opaque(MeshShape::RoundedBox).instances.size(), 1u);

    const RenderList::Batch& deck = list.Opaque(MeshShape::Plane);
    ASSERT_EQ(deck.instances.size(), 1u);
    EXPECT_EQ(deck.shadowCasters, 0u);
    EXPECT_EQ(list.Opaque(MeshShape::Sphere).shadowCasters, 1u);

    // See-through water is its own batch, drawn far to near.
    const RenderList::Batch& water = list.Transparent(MeshShape::Box);
    ASSERT_EQ(water.instances.size(), 2u);
    EXPECT_TRUE(list.Opaque(MeshShape::Box).instances.empty());
    // With Park's scale the two stand at z = 60 and z = 6, seen from a camera at z = -10. Drawing
    // the farther one first lets the nearer one blend over it.
    EXPECT_GT(Where(water.instances[0]).z, Where(water.instances[1]).z);
    // The last two digits of #20c0d080 are the alpha, 0x80 = 128. An alpha below full is what
    // sends these boxes to the transparent batch.
    EXPECT_NEAR(water.instances[0].colour.a, 128.0f / 255.0f, 1e-5f);
    EXPECT_EQ(list.BatchCount(), 4);

    ASSERT_TRUE(list.GetView().present);
    ExpectNear(list.GetView().position, {0, 5, -10}, "camera");
    const RenderList::Lighting& light = list.GetLighting();
    EXPECT_TRUE(light.fromScene);
    // A turn of 90 degrees about x carries the z axis to -y.
    ExpectNear(light.direction, {0, -1, 0}, "the sun shines along its forward axis, turned to point down");
    ExpectNear(light.colour, {1, 128.0f / 255.0f, 0}, "light colour");
    EXPECT_FLOAT_EQ(light.intensity, 0.5f);
    EXPECT_FLOAT_EQ(light.ambient, 0.3f);
    EXPECT_FALSE(light.shadows);

    scene().Find("/Cam")->SetActive(false);
    scene().Find("/Park")->SetActive(false);
    Build();
    // The view found by the first Build must not linger once the camera is inactive.
    EXPECT_FALSE(list.GetView().present);
    EXPECT_EQ(list.InstanceCount(), 0u) << "an inactive parent hides its whole subtree";
}

TEST_F(RenderListTest, ManyItemsOfOneShapeMakeOneBatch) {
    std::string items;
    // Lays the items on a grid 10 wide and 30 high: item 137 goes to x = 7, y = 13. No shape is
    // named, and the items are then looked up as boxes, the default.
    for (int i = 0; i < 300; ++i) {
        items += std::string(i ? "," : "") + R"({"name": "Money", "position": [)" + std::to_string(i % 10) +
                 ", " + std::to_string(i / 10) +
                 R"(, 0], "components": [{"type": "MeshRenderer", "colour": "#2fb34a"}]})";
    }
    LoadLayout(R"({"objects": [{"name": "Pile", "children": [)" + items + "]}]}");
    Build();
    const auto& money = list.Opaque(MeshShape::Box).instances;
    ASSERT_EQ(money.size(), 300u);
    EXPECT_EQ(list.BatchCount(), 1);
    std::set<std::pair<int, int>> spots;
    for (const RenderInstance& i : money) spots.insert({int(Where(i).x), int(Where(i).y)});
    EXPECT_EQ(spots.size(), 300u) << "each item keeps its own place";

    // The next frame reuses the arrays instead of adding to them.
    Build();
    EXPECT_EQ(list.Opaque(MeshShape::Box).instances.size(), 300u);
}

TEST_F(RenderListTest, LiveParticlesBecomeBillboards) {
    LoadLayout(
        R"({"objects": [{"name": "Splash", "position": [0, 2, 0], "components": [{"type": "ParticleEffect",
        "loop": true, "playOnAwake": true, "emissionRate": 120, "startSize": 0.2, "colour": "#ffffff"}]}]})");
    Step(0.25);
    Build();
    const auto& effect = *scene().Find("/Splash")->GetComponent<ParticleEffect>();
    // An effect without particles would get through the loop below with nothing compared.
    ASSERT_FALSE(effect.Particles().empty());
    ASSERT_EQ(list.Particles().size(), effect.Particles().size());
    for (size_t i = 0; i < effect.Particles().size(); ++i) {
        ExpectNear(Where(list.Particles()[i]), effect.Particles()[i].position, "particle centre");
        // Only an upper bound: a particle may be smaller than its start size of 0.2, but not
        // larger.
        EXPECT_LE(glm::length(glm::vec3(list.Particles()[i].model[0])), 0.2f + 1e-5f);
    }
    scene().Find("/Splash")->SetActive(false);
    Build();
    EXPECT_TRUE(list.Particles().empty());
}

// Reduces the UI list to names and kinds. The kind is needed because one object can give two
// items, as Gauge does with its rectangle and its text.
std::vector<std::pair<std::string, UiDrawItem::Kind>> Order(const RenderList& list) {
    std::vector<std::pair<std::string, UiDrawItem::Kind>> out;
    for (const UiDrawItem& i : list.Ui()) out.emplace_back(i.object->name, i.kind);
    return out;
}

TEST_F(RenderListTest, UiComesOutInDrawOrderInScreenPixels) {
    Canvas::SetScreenSize({720, 1280});  // two thirds of the reference size
    // Popups is written first but has sortOrder 1, so its children must come out after those of
    // Hud, which names no order.
    LoadLayout(R"({"objects": [
        {"name": "Popups", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
            {"name": "Card", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                "pivot": [0, 0], "anchoredPosition": [150, 300], "sizeDelta": [300, 600]},
                {"type": "Image", "colour": "#ffffff", "sprite": "rounded"}]},
            {"name": "Popping", "scale": [0.5, 0.5, 1], "components": [{"type": "RectTransform",
                "anchoredPosition": [100, -600], "sizeDelta": [400, 200]}, {"type": "Image"}],
             "children": [{"name": "Badge", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
                "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [80, 80]}, {"type": "Image"}]}]}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Gauge", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                "pivot": [0.5, 1], "sizeDelta": [-60, 90]},
                {"type": "Image", "colour": "#00ff00", "fillMethod": "horizontal", "fillAmount": 0.25},
                {"type": "Text", "text": "25%", "fontSize": 60, "alignment": "left"}]},
            {"name": "Gone", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            {"name": "Clear", "components": [{"type": "RectTransform"}, {"type": "Image", "colour": "#00000000"}]},
            {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [300, 150]},
                {"type": "Image", "colour": "#40a0ff"}, {"type": "Button"}],
             "children": [{"name": "PlayLabel", "components": [{"type": "RectTransform"},
                {"type": "Text", "text": "PLAY", "colour": "#ffffff"}]}]},
            {"name": "Locked", "components": [{"type": "RectTransform", "anchoredPosition": [0, -300]},
                {"type": "Image", "colour": "#40a0ff"}, {"type": "Button", "interactable": false}]},
            {"name": "Off", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
                {"name": "Nested", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})");
    // Turns off the component and leaves the object active, unlike Gone. Nested must vanish
    // although its canvas has the highest sortOrder of the layout.
    scene().Find("/Hud/Off")->GetComponent<Canvas>()->SetEnabled(false);
    Build();

    using K = UiDrawItem::Kind;
    EXPECT_THAT(Order(list),
                ElementsAre(Pair("Gauge", K::Rect), Pair("Gauge", K::Text), Pair("Play", K::Rect),
                            Pair("PlayLabel", K::Text), Pair("Locked", K::Rect), Pair("Card", K::Rect),
                            Pair("Popping", K::Rect), Pair("Badge", K::Rect)))
        << "the higher sortOrder on top; inactive, invisible and disabled-canvas elements left out";

    const auto& items = list.Ui();
    // Gauge: the top strip of the 1080 x 1920 canvas, 30 in from each side, 90 high.
    EXPECT_FLOAT_EQ(items[0].rect.min.x, 20.0f);
    // A sizeDelta of -60 on full-width anchors leaves 1020 of the 1080 units, from 30 to 1050,
    // which is 20 to 700 pixels.
    EXPECT_FLOAT_EQ(items[0].rect.max.x, 700.0f);
    EXPECT_NEAR(items[0].rect.min.y, 0.0f, 1e-3f) << "y counts down from the top";
    EXPECT_NEAR(items[0].rect.max.y, 60.0f, 1e-3f);
    EXPECT_EQ(items[0].fillMethod, Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(items[0].fillAmount, 0.25f);
    EXPECT_EQ(items[1].text, "25%");
    EXPECT_NEAR(items[1].fontPixels, 40.0f, 1e-3f);
    EXPECT_EQ(items[1].alignment, Text::Alignment::Left);
    // Card: canvas (150, 300)..(450, 900), y flipped.
    EXPECT_NEAR(items[5].rect.min.x, 100.0f, 1e-3f);
    // The card's top edge at 900 units is 600 pixels above the bottom of the screen, so counted
    // from the top it lies at 1280 - 600 = 680. Its bottom edge at 300 units lies at 1080.
    EXPECT_NEAR(items[5].rect.min.y, 1280.0f - 600.0f, 1e-3f);
    EXPECT_NEAR(items[5].rect.max.y, 1280.0f - 200.0f, 1e-3f);
    EXPECT_NEAR(items[5].cornerRadius, 0.2f * 200.0f, 1e-3f);

    // Every rect is where the engine's own layout (which hit-testing uses) puts it, scales included.
    for (const UiDrawItem& item : items) {
        const UiRect r = item.object->GetComponent<RectTransform>()->Rect();
        const float s = 720.0f / 1080.0f;
        EXPECT_NEAR(item.rect.min.x, r.min.x * s, 1e-3f) << item.object->name;
        EXPECT_NEAR(item.rect.max.x, r.max.x * s, 1e-3f) << item.object->name;
        // Flipping y swaps the ends: the layout's upper edge, r.max.y, gives the smaller screen y.
        EXPECT_NEAR(item.rect.min.y, 1280.0f - r.max.y * s, 1e-3f) << item.object->name;
        EXPECT_NEAR(item.rect.max.y, 1280.0f - r.min.y * s, 1e-3f) << item.object->name;
    }
    // 80 units, halved by Popping and multiplied by 2/3 for the screen, make about 26.7 pixels.
    EXPECT_NEAR(items[7].rect.Size().x, 80.0f * 0.5f * 720.0f / 1080.0f, 1e-3f)
        << "the badge shrinks with its parent";

    // The greyed-out button and its look: grey, not its blue.
    const glm::vec4 play = items[2].colour, locked = items[4].colour;
    // Both colours are copies, so they still hold the look from before the press when the list is
    // built again below.
    EXPECT_EQ(play, glm::vec4(0x40 / 255.0f, 0xa0 / 255.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(locked.r, locked.b);

    // Held down, the button and its label darken.
    const glm::vec2 centre = Canvas::ScreenSize() * 0.5f;
    // The middle of the screen, (360, 640), lies on Play. The press has to come before the next
    // Build, and the assertion after it makes sure that a button was hit at all.
    UIInput::ProcessPointer(true, false, centre);
    ASSERT_NE(UIInput::PressedButton(), nullptr);
    Build();
    EXPECT_LT(list.Ui()[2].colour.b, play.b);
    // The label was pure white, so a red below 1 is the darkening passed on from the button above
    // it.
    EXPECT_LT(list.Ui()[3].colour.r, 1.0f);
    EXPECT_EQ(list.Ui()[0].colour, items[0].colour) << "only the pressed button changes";
}

// A card shrunk to fit a short window takes its captions with it, so they stay inside their
// buttons; a label scaled to nothing (popping in) is not drawn at all.
TEST_F(RenderListTest, TextShrinksWithTheScaleOfItsParents) {
    LoadLayout(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Card", "scale": [0.5, 0.5, 1], "components": [{"type": "RectTransform", "sizeDelta": [600, 600]}],
         "children": [{"name": "Row", "scale": [0.8, 0.8, 1], "components": [{"type": "RectTransform"}],
           "children": [{"name": "Caption", "components": [{"type": "RectTransform"},
             {"type": "Text", "text": "RESET PROGRESS", "fontSize": 60}]}]}]},
        {"name": "Popping", "scale": [0, 0, 1], "components": [{"type": "RectTransform"},
           {"type": "Text", "text": "NEW", "fontSize": 60}]},
        {"name": "Plain", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "OK", "fontSize": 60}]}]}]})");
    Build();
    const auto& items = list.Ui();
    ASSERT_EQ(items.size(), 2u) << "the label at scale 0 is left out";
    EXPECT_EQ(items[0].text, "RESET PROGRESS");
    // The scales of all ancestors multiply: 60 units are 40 pixels on this screen, Card halves
    // them to 20 and Row brings them to 16.
    EXPECT_NEAR(items[0].fontPixels, 60.0f * (720.0f / 1080.0f) * 0.5f * 0.8f, 1e-3f);
    EXPECT_EQ(items[1].text, "OK");
    EXPECT_NEAR(items[1].fontPixels, 40.0f, 1e-3f);
}

TEST_F(RenderListTest, FiguresArePartsInTheirShapesBatchesAndSitLowerThanTheyStand) {
    LoadLayout(R"({"objects": [
        {"name": "Standing", "position": [0, 0, 0], "components": [{"type": "FigureRenderer", "height": 2},
            {"type": "Animator"}]},
        {"name": "Seated", "position": [5, 0, 0], "components": [{"type": "FigureRenderer", "height": 2,
            "bodyColour": "#ff0000"}, {"type": "Animator"}]}]})");
    // No Step follows, so the seated pose has to show in the very next Build.
    scene().Find("/Seated")->GetComponent<Animator>()->SetBool("sit", true);
    Build();
    const auto& heads = list.Opaque(MeshShape::Sphere).instances;
    ASSERT_EQ(heads.size(), 2u);
    // Each figure is one sphere for the head and capsules for its other parts, so a second figure
    // adds instances but no batch.
    EXPECT_EQ(list.Opaque(MeshShape::Capsule).instances.size(), 2 * (FigureRenderer::kPartCount - 1));
    EXPECT_EQ(list.BatchCount(), 2);
    // The heads come in scene order, which x confirms here, so the heights below compare standing
    // with seated.
    EXPECT_NEAR(Where(heads[0]).x, 0.0f, 1e-4f);
    EXPECT_NEAR(Where(heads[1]).x, 5.0f, 1e-4f);
    // Hips down to knee height: a good part of the legs' length.
    EXPECT_LT(Where(heads[1]).y, Where(heads[0]).y - 0.3f);
    EXPECT_GT(Where(heads[0]).y, 1.6f) << "near the top of a 2 m figure";
    const auto& capsules = list.Opaque(MeshShape::Capsule).instances;
    // Which capsule carries the body colour is left open; one pure red part is enough, since only
    // Seated asks for red.
    EXPECT_TRUE(std::any_of(capsules.begin(), capsules.end(), [](const RenderInstance& i) {
        return i.colour == glm::vec4(1, 0, 0, 1);
    })) << "the body colour from the layout";
}

}  // namespace
}  // namespace pp::test
