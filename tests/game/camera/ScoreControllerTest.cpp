/*
 * Checks the life of a score popup: it rises from where it was placed and destroys itself after a
 * set time. The fixture registers a popup template, loads a canvas and keeps the loaded template
 * as a prototype, from which each test spawns copies. Tests hold a weak life token next to the raw
 * pointer, since the pointer must not be read once the popup is gone.
 */
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/ScoreController.h"
#include "support/WorldFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace pp::test {
namespace {

class ScoreControllerTest : public WorldFixture {
  protected:
    // Extra fields go straight after the component's type, so they need a leading comma; with
    // none, the component's defaults apply.
    void Make(const std::string& fields = "") {
        scene().AddTemplateSource("Score", R"({"name": "Score", "components": [
            {"type": "RectTransform", "sizeDelta": [120, 60]}, {"type": "ScoreController")" +
                                               fields + R"(}],
            "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
        LoadLayout(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
        Frames(1);
        prototype = scene().LoadTemplate("Score");
        ASSERT_NE(prototype, nullptr);
    }
    // Spawns a popup as the HUD does: a copy under the canvas, placed before its first frame.
    SceneObject* Spawn(glm::vec2 at = {300, 500}) {
        SceneObject* popup = scene().Instantiate(*prototype, scene().Find("/Canvas"));
        // Set before any frame runs, because the rise starts from the position found then.
        popup->GetComponent<RectTransform>()->anchoredPosition = at;
        return popup;
    }
    SceneObject* prototype = nullptr;
};

TEST_F(ScoreControllerTest, DefaultLabelIsDestroyedHalfASecondAfterItsFirstActiveFrame) {
    Make();
    SceneObject* popup = Spawn();
    // Expires when the object is destroyed, so it can be asked at any time, unlike popup.
    std::weak_ptr<bool> life = popup->LifeToken();
    Frames(1);  // first active frame
    // The lifetime counts from the first active frame: 28 further frames are 28 / 60 = 0.47 s, and
    // the three after that make 31 / 60 = 0.52 s, on either side of the half second.
    Frames(28);
    EXPECT_FALSE(life.expired()) << "0.47 s";
    EXPECT_TRUE(popup->GetComponent<ScoreController>()->IsInvoking("DestroyScore"));
    Frames(3);
    EXPECT_TRUE(life.expired()) << "0.52 s";
    EXPECT_EQ(scene().Find("/Canvas")->GetTransform().ChildCount(), 0);
}

TEST_F(ScoreControllerTest, ConfiguredLifetimeCountsInScaledTime) {
    Make(R"(, "destroyAfter": 2)");
    std::weak_ptr<bool> life = Spawn()->LifeToken();
    Step(1.9);
    EXPECT_FALSE(life.expired());
    // An interstitial freezes scaled time: the label waits with it.
    Time::timeScale = 0.0f;
    // Longer than the whole lifetime, so a countdown in real time would end here.
    Step(3.0);
    EXPECT_FALSE(life.expired());
    Time::timeScale = 1.0f;
    // Scaled time now stands at 1.9 + 0.15 = 2.05 s, just past the configured 2.
    Step(0.15);
    EXPECT_TRUE(life.expired());
}

// The rise runs from 500 to 500 + 90 = 590, and half of it is 545. The loop stops at 29 frames
// because the default lifetime ends around the 30th, after which rect would dangle.
TEST_F(ScoreControllerTest, RisesFromWhereItWasPutOverItsLifetime) {
    Make(R"(, "riseHeight": 90)");
    SceneObject* popup = Spawn({300, 500});
    RectTransform* rect = popup->GetComponent<RectTransform>();
    std::weak_ptr<bool> life = popup->LifeToken();
    float last = 500.0f;
    for (int frame = 1; frame <= 29; ++frame) {
        Frames(1);
        ASSERT_FALSE(life.expired());
        const glm::vec2 p = rect->anchoredPosition;
        EXPECT_EQ(p.x, 300.0f);
        EXPECT_GT(p.y, last) << "frame " << frame;
        EXPECT_LE(p.y, 590.0f);
        if (frame == 15) {
            EXPECT_GT(p.y, 545.0f) << "an ease out: more than half the rise by half the lifetime";
        }
        last = p.y;
    }
    EXPECT_NEAR(last, 590.0f, 1.0f);
}

TEST_F(ScoreControllerTest, AStreamOfPopupsNeverPilesUp) {
    Make();
    std::vector<std::weak_ptr<bool>> lives;
    // Two popups a frame over about 30 frames of life make some 60 at once; the limit of 64 leaves
    // room for two more frames.
    size_t mostAlive = 0;
    for (int frame = 0; frame < 300; ++frame) {
        // Two dirt items a frame, as a strong magnet sucks them.
        lives.push_back(Spawn()->LifeToken());
        lives.push_back(Spawn()->LifeToken());
        Frames(1);
        mostAlive =
            std::max(mostAlive, static_cast<size_t>(scene().Find("/Canvas")->GetTransform().ChildCount()));
    }
    EXPECT_LE(mostAlive, 64u) << "about half a second of popups at a time";
    // Outlasts the default lifetime, so even the popups of the last frame must be gone.
    Step(0.6);
    for (const auto& life : lives) EXPECT_TRUE(life.expired());
}

}  // namespace
}  // namespace pp::test
