// The UI pass's own drawings: the held joystick, greyed buttons, outlined labels, confetti and
// the icons drawn from shapes.
#include "engine/fx/UiBurst.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/RenderList.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// Touches are scripted on `input` and reach the engine through a frame start hook, so a press,
// move or release counts only once Frames has run, and the list shows it only after a Build
// following that.
class UiDrawing : public WorldFixture {
  protected:
    UiDrawing() {
        Input::Reset();
        Canvas::SetScreenSize({720, 1280});
        input.SetScreenSize({720, 1280});
        world->AddFrameStartHook([this] { Input::BeginFrame(input); });
    }
    // Static input state outlives the test, so a finger or pressed button left over would
    // otherwise reach the next one.
    ~UiDrawing() override {
        UIInput::Reset();
        Input::Reset();
    }
    void Build() { list.Build(scene(), 720.0f / 1280.0f, 0.0); }
    // Returns copies, in draw order, of the items an object produced, so they stay valid after a
    // later Build. One object may yield several items, or none when nothing of it is drawn.
    std::vector<UiDrawItem> ItemsOf(const std::string& name) {
        std::vector<UiDrawItem> out;
        for (const UiDrawItem& i : list.Ui())
            if (i.object && i.object->name == name) out.push_back(i);
        return out;
    }

    ScriptedInput input;
    RenderList list;
};

TEST_F(UiDrawing, HeldJoystickShowsItsRingAtTheFingerAndTheKnobWhereItDragged) {
    LoadLayout(R"({"objects": [
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Stick", "components": [{"type": "FloatingJoystick", "radius": 100}]}]})");
    Frames(1);
    Build();
    EXPECT_TRUE(ItemsOf("Stick").empty()) << "no finger, no joystick";

    input.PressAt({200, 1000});
    Frames(1);
    // The press needs its own frame before the move, so that the joystick takes (200, 1000) as its
    // centre. The drag of (60, -80) has length 100, exactly the radius in the layout.
    input.MoveTo({260, 920});
    Frames(1);
    Build();
    const std::vector<UiDrawItem> drawn = ItemsOf("Stick");
    ASSERT_FALSE(drawn.empty());
    const FloatingJoystick* stick = scene().Find("/Stick")->GetComponent<FloatingJoystick>();
    const auto ring =
        std::find_if(drawn.begin(), drawn.end(), [](const UiDrawItem& i) { return i.ringWidth > 0; });
    ASSERT_NE(ring, drawn.end()) << "a ring";
    EXPECT_EQ(ring->rect.Center(), glm::vec2(200, 1000)) << "centred where the finger went down";
    // The ring spans the radius of 100 on both sides of its centre.
    EXPECT_FLOAT_EQ(ring->rect.Size().x, 200.0f) << "as wide as the full deflection";
    EXPECT_TRUE(ring->ellipse);
    // Items come back to front, so the stick's last one is the knob on top of the ring.
    const UiDrawItem& knob = drawn.back();
    EXPECT_EQ(knob.rect.Center(), stick->Knob());
    EXPECT_NE(knob.rect.Center(), ring->rect.Center()) << "the knob follows the drag";
    EXPECT_EQ(list.Ui().back().object->name, "Stick") << "drawn over the rest of the UI";

    input.Release();
    Frames(1);
    Build();
    EXPECT_TRUE(ItemsOf("Stick").empty()) << "gone with the finger";
}

TEST_F(UiDrawing, GreyedButtonIsDrawnGreyYetTakesThePressAndAButtonSwitchedOffIsGreyAndDeaf) {
    LoadLayout(R"({"objects": [
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Buy", "components": [{"type": "RectTransform", "sizeDelta": [300, 130]},
                {"type": "Image", "colour": "#2fb34a"}, {"type": "Button", "greyed": true}],
             "children": [{"name": "Price", "components": [{"type": "RectTransform"},
                {"type": "Text", "text": "100", "colour": "#ffffff"}]}]}]}]})");
    Build();
    const UiDrawItem back = ItemsOf("Buy").front();
    EXPECT_NEAR(back.colour.r, back.colour.g, 1e-4f) << "grey, not green";
    EXPECT_NEAR(back.colour.g, back.colour.b, 1e-4f);
    const UiDrawItem price = ItemsOf("Price").front();
    EXPECT_GT(price.colour.r - back.colour.r, 0.3f) << "the price stays readable on the grey";
    Button* buy = scene().Find("/Hud/Buy")->GetComponent<Button>();
    // Greying is only a look: the button at the screen centre still receives presses. Disabling
    // the component, further down, greys it too but also hides it from ButtonAt.
    EXPECT_EQ(UIInput::ButtonAt(scene(), {360, 640}), buy) << "a greyed button still takes the press";

    buy->greyed = false;
    Build();
    // The green #2fb34a has 0xb3 against a red of 0x2f, a gap of 132 / 255 or about 0.52, well
    // above the 0.3 asked for.
    EXPECT_GT(ItemsOf("Buy").front().colour.g, ItemsOf("Buy").front().colour.r + 0.3f) << "green again";

    buy->SetEnabled(false);
    Build();
    EXPECT_NEAR(ItemsOf("Buy").front().colour.r, ItemsOf("Buy").front().colour.g, 1e-4f);
    EXPECT_EQ(UIInput::ButtonAt(scene(), {360, 640}), nullptr);
}

TEST_F(UiDrawing, OutlinesCoinsAndConfettiComeOutAsShapesOfTheOneBatch) {
    LoadLayout(R"({"objects": [
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Label", "components": [{"type": "RectTransform"},
                {"type": "Text", "text": "+$5", "outline": "#0b1f33"}]},
            {"name": "Coin", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
                {"type": "Image", "colour": "#ffc531", "sprite": "coin"}]},
            {"name": "Confetti", "components": [{"type": "RectTransform"}, {"type": "UiBurst", "count": 12}]}]}]})");
    Frames(1);
    Build();
    EXPECT_GT(ItemsOf("Label").front().outline.a, 0.99f);
    const std::vector<UiDrawItem> coin = ItemsOf("Coin");
    // A coin is at least a rim, a face on top of it and a dollar sign drawn as text.
    ASSERT_GE(coin.size(), 3u);
    EXPECT_TRUE(coin.front().ellipse);
    EXPECT_LT(coin.front().colour.r, coin[1].colour.r) << "a darker rim under the gold face";
    EXPECT_TRUE(std::any_of(coin.begin(), coin.end(), [](const UiDrawItem& i) {
        return i.kind == UiDrawItem::Kind::Text && i.text == "$";
    }));
    EXPECT_EQ(ItemsOf("Confetti").size(), 12u) << "one piece of paper a rect";
}

// Runs the burst without a world, so the test sets the frame time and calls OnUpdate itself. At
// 1/60 s per update the checks fall at 0.2 s, 1.2 s and 4.2 s.
TEST(UiBurstTest, PiecesFlyUpThenFallAndAreGoneAfterTheirLifetime) {
    UiBurst burst;
    burst.count = 30;
    burst.Play();
    ASSERT_EQ(burst.Pieces().size(), 30u);
    Time::unscaledDeltaTime = 1.0f / 60.0f;
    for (int i = 0; i < 12; ++i) burst.OnUpdate();
    float risen = 0.0f;
    // y counts up here, unlike in screen pixels, so a positive sum means the pieces rose.
    for (const auto& p : burst.Pieces()) risen += p.position.y;
    EXPECT_GT(risen / 30.0f, 50.0f) << "thrown upward first";
    for (int i = 0; i < 60; ++i) burst.OnUpdate();
    float falling = 0.0f;
    for (const auto& p : burst.Pieces()) falling += p.velocity.y;
    // The strict comparison also fails if no pieces are left, as the sum would then be zero, so it
    // shows that some are still alive while falling.
    EXPECT_LT(falling, 0.0f) << "then coming down";
    for (int i = 0; i < 60 * 3; ++i) burst.OnUpdate();
    EXPECT_TRUE(burst.Pieces().empty());
    // The frame time is static; zero keeps this test's value from leaking into later ones.
    Time::unscaledDeltaTime = 0.0f;
}

}  // namespace
}  // namespace pp::test
