/*
 * Checks where two kinds of UI marker land on a canvas while they follow a target in the 3D scene.
 * The fixture builds a camera, a target and a marker, runs frames, and compares the centre of the
 * marker's rectangle with the target's point projected through the main camera. Parameterised
 * cases run on both components and cover a moving target, a moving camera, the height offset and
 * the loss of whatever the marker needs. A separate fixture covers the on/off flag that just one
 * of them has.
 */
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/FlagScore.h"
#include "game/camera/GameObject3dUI.h"
#include "support/WorldFixture.h"

#include <string>

namespace pp::test {
namespace {

// A camera at eye height 3.7 looking along +z, a target 10 units ahead on
// the floor, and a marker element on a canvas. With the default yOffset the
// marked point lies on the camera's axis: the centre of the window.
std::string Layout(const std::string& marker) {
    // The marker argument is spliced in as the last component of Mark, so it must be a complete
    // JSON object with its closing brace.
    return R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 3.7, 0], "components": [{"type": "Camera"}]},
        {"name": "Target", "position": [0, 0, 10]},
        {"name": "Other", "position": [4, 0, 20]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Holder", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                "sizeDelta": [0, 0]}], "children": [
                {"name": "Mark", "components": [{"type": "RectTransform", "sizeDelta": [80, 40]},
                    )" +
           marker + R"(]}]}]}]})";
}

struct MarkerKind {
    const char* name;
    // The component's JSON without its closing brace.
    const char* component;
};

// GoogleTest finds this by argument lookup and prints the kind's name in messages instead of the
// raw bytes of the struct.
void PrintTo(const MarkerKind& k, std::ostream* os) {
    *os << k.name;
}

// What both markers share: FlagScore switched on behaves as GameObject3dUI.
class MarkerTest : public WorldFixture, public ::testing::WithParamInterface<MarkerKind> {
  protected:
    // The screen size is static and outlives a test's world, so it is set before the layout loads
    // and put back afterwards. A 720x1280 window on the 1080x1920 canvas makes one window pixel
    // 1.5 canvas units.
    MarkerTest() { Canvas::SetScreenSize({720, 1280}); }
    ~MarkerTest() override { Canvas::SetScreenSize({720, 1280}); }

    // Completes the parameter's open JSON object: the references come first, then extra, which
    // must start with a comma, then the closing brace. The pointers stored below belong to the
    // current world, so a test that replaces the world has to call this again before using them.
    void Make(const std::string& extra = "") {
        LoadLayout(Layout(std::string(GetParam().component) +
                          R"(, "targetTransform": "/Target", "mainCanvas": "/Canvas")" + extra + "}"));
        canvas = scene().Find("/Canvas")->GetComponent<Canvas>();
        mark = scene().Find("/Canvas/Holder/Mark")->GetComponent<RectTransform>();
        cam = scene().Find("/Cam");
        target = scene().Find("/Target");
    }
    glm::vec2 MarkAt() const { return mark->Rect().Center(); }
    // Where a world point shows on the canvas, through the main camera.
    glm::vec2 Projected(glm::vec3 world) const {
        // Goes from world to window pixels and then to canvas units, and drops the depth. It
        // repeats the marker's expected path with engine calls only, so expected values do not
        // depend on the component under test.
        const glm::vec3 s = Camera::Main()->WorldToScreenPoint(world, Canvas::ScreenSize());
        return canvas->ScreenToCanvas({s.x, s.y});
    }
    void ExpectMarkAt(glm::vec2 expected) const {
        EXPECT_NEAR(MarkAt().x, expected.x, 0.05f);
        EXPECT_NEAR(MarkAt().y, expected.y, 0.05f);
    }
    // The default y equals the default yOffset that the layout relies on, so this gives the marked
    // point only for cases that leave yOffset out.
    glm::vec3 Raised(const SceneObject* o, float y = 3.7f) const {
        return o->GetTransform().Position() + glm::vec3(0, y, 0);
    }

  public:
    // Reached by the table of cases below.
    Canvas* canvas = nullptr;
    RectTransform* mark = nullptr;
    SceneObject* cam = nullptr;
    SceneObject* target = nullptr;
};

TEST_P(MarkerTest, ShowsThePointYOffsetAboveTheTarget) {
    Make();
    Frames(1);
    // On the camera's axis: the middle of the 1080x1920 canvas.
    ExpectMarkAt({540, 960});

    // The marked height is -2 + 3.7 = 1.7, which is below the camera's 3.7, and x is 3 to the
    // right. The two inequalities below check those directions without relying on the projection
    // helper.
    target->GetTransform().SetPosition({3, -2, 15});
    Frames(1);
    ExpectMarkAt(Projected({3, 1.7f, 15}));
    EXPECT_GT(MarkAt().x, 540.0f);
    EXPECT_LT(MarkAt().y, 960.0f);
}

TEST_P(MarkerTest, FollowsTheTargetsScreenPointWhenTheCameraMoves) {
    Make();
    Frames(1);
    cam->GetTransform().SetPosition({-2, 3.7f, 0});
    Frames(1);
    ExpectMarkAt(Projected(Raised(target)));
    EXPECT_GT(MarkAt().x, 560.0f) << "the camera moved left, so the target shows right of the middle";

    // Turning the camera without moving it checks that its rotation counts as well as its
    // position.
    cam->GetTransform().SetEulerAngles({0, 30, 0});
    Frames(1);
    ExpectMarkAt(Projected(Raised(target)));
}

// The marked point is now the target's own origin, 3.7 below the camera's axis at depth 10, so it
// must show clearly under the middle height of 960.
TEST_P(MarkerTest, ZeroYOffsetMarksTheTargetItself) {
    Make(R"(, "yOffset": 0)");
    Frames(1);
    ExpectMarkAt(Projected({0, 0, 10}));
    EXPECT_LT(MarkAt().y, 900.0f);
}

TEST_P(MarkerTest, WorldToUISpaceGivesTheCanvasPointRaisedByYOffset) {
    Make(R"(, "yOffset": 1.5)");
    Frames(1);
    const glm::vec3 world{2, 1, 12};
    glm::vec3 got{0.0f};
    // Mark carries just one of the two components, so exactly one of these lines fills got. The
    // world point passed in is unrelated to the target, which shows that the method works from its
    // arguments.
    if (auto* m = mark->Object().GetComponent<GameObject3dUI>()) got = m->WorldToUISpace(canvas, world);
    if (auto* f = mark->Object().GetComponent<FlagScore>()) got = f->WorldToUISpace(canvas, world);
    // The raised height is 1 + 1.5 = 2.5.
    const glm::vec2 expected = Projected({2, 2.5f, 12});
    EXPECT_NEAR(got.x, expected.x, 0.01f);
    EXPECT_NEAR(got.y, expected.y, 0.01f);
    EXPECT_EQ(got.z, 0.0f);
}

// Every way of losing what the marker needs: it stays where it was.
TEST_P(MarkerTest, WithoutTargetCameraOrCanvasItStaysWhereItIs) {
    struct Case {
        const char* what;
        void (*lose)(MarkerTest&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers; they reach the
    // scene through the fixture they are given.
    const Case cases[] = {
        {"no target",
         [](MarkerTest& t) {
             if (auto* m = t.mark->Object().GetComponent<GameObject3dUI>()) m->targetTransform = nullptr;
             if (auto* f = t.mark->Object().GetComponent<FlagScore>()) f->targetTransform = nullptr;
         }},
        {"no canvas",
         [](MarkerTest& t) {
             if (auto* m = t.mark->Object().GetComponent<GameObject3dUI>()) m->mainCanvas = nullptr;
             if (auto* f = t.mark->Object().GetComponent<FlagScore>()) f->mainCanvas = nullptr;
         }},
        {"no main camera", [](MarkerTest& t) { t.cam->SetActive(false); }},
        {"target behind the camera",
         [](MarkerTest& t) {
             t.target->GetTransform().SetPosition({1, 0, -10});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old world is destroyed before the next is built; the assignment alone would
        // construct the new one first and let two exist at once.
        world.reset();
        world = std::make_unique<World>();
        Make();
        Frames(1);
        const glm::vec2 before = MarkAt();
        c.lose(*this);
        // Moves the target after the loss, since a marker that still followed would otherwise stay
        // put as well and pass. In the last case the target goes from (1, 0, -10) to (3, 1, -10),
        // which is still behind the camera.
        target->GetTransform().Translate({2, 1, 0}, Space::World);
        Frames(3);
        ExpectMarkAt(before);
    }
}

TEST_P(MarkerTest, DestroyedTargetIsDroppedAndANewOneIsFollowed) {
    Make();
    Frames(1);
    const glm::vec2 before = MarkAt();
    // From here on the fixture's target pointer dangles and must not be used again in this test.
    scene().Destroy(target);
    Frames(1);
    // Reading the freed target would be caught by the address sanitizer.
    Frames(3);
    ExpectMarkAt(before);

    // The replacement stands at (4, 0, 20), so with the default offset the marked point is (4,
    // 3.7, 20).
    Transform* other = &scene().Find("/Other")->GetTransform();
    if (auto* m = mark->Object().GetComponent<GameObject3dUI>()) {
        EXPECT_EQ(m->targetTransform, nullptr);
        m->targetTransform = other;
    }
    if (auto* f = mark->Object().GetComponent<FlagScore>()) {
        EXPECT_EQ(f->targetTransform, nullptr);
        f->targetTransform = other;
    }
    Frames(1);
    ExpectMarkAt(Projected({4, 3.7f, 20}));
}

// The component strings are left open for Make to finish. FlagScore is switched on here because
// its flag is off by default.
INSTANTIATE_TEST_SUITE_P(Kinds, MarkerTest,
                         ::testing::Values(MarkerKind{"GameObject3dUI", R"({"type": "GameObject3dUI")"},
                                           MarkerKind{"FlagScore",
                                                      R"({"type": "FlagScore", "flagenabled": true)"}),
                         [](const auto& info) { return std::string(info.param.name); });

class FlagScoreTest : public WorldFixture {
  protected:
    FlagScoreTest() { Canvas::SetScreenSize({720, 1280}); }
};

TEST_F(FlagScoreTest, SwitchedOffItStaysAndSwitchedOnItFollows) {
    LoadLayout(Layout(R"({"type": "FlagScore", "targetTransform": "/Target", "mainCanvas": "/Canvas"})"));
    auto* flag = scene().Find("/Canvas/Holder/Mark")->GetComponent<FlagScore>();
    auto* mark = scene().Find("/Canvas/Holder/Mark")->GetComponent<RectTransform>();
    ASSERT_FALSE(flag->flagenabled);
    const glm::vec2 laidOut = mark->Rect().Center();
    scene().Find("/Target")->GetTransform().SetPosition({5, 0, 10});
    Frames(3);
    // Compared exactly, without a tolerance: a switched-off marker is not written at all, even
    // though the target has moved.
    EXPECT_EQ(mark->Rect().Center(), laidOut);

    flag->flagenabled = true;
    Frames(1);
    // The target stands at (5, 0, 10), so its raised point is level with the camera: the marker
    // moves right while its height stays at the middle.
    EXPECT_GT(mark->Rect().Center().x, 600.0f);
    EXPECT_NEAR(mark->Rect().Center().y, 960.0f, 0.05f);

    flag->flagenabled = false;
    // Taken after switching off, before the target crosses to the other side, so any further
    // following would show as a large jump in x.
    const glm::vec2 left = mark->Rect().Center();
    scene().Find("/Target")->GetTransform().SetPosition({-5, 0, 10});
    Frames(2);
    EXPECT_EQ(mark->Rect().Center(), left);
}

}  // namespace
}  // namespace pp::test
