/*
 * Drives a FloatingJoystick with scripted pointer and key input and checks the direction that game
 * code reads from it. At the start of each world frame a hook feeds the script into the static
 * Input state, and the joystick turns the drag since the press into a direction with y up and a
 * knob position in screen pixels with y down. Tests set the input first and then run a frame, as a
 * change to the script reaches Input at the next frame start.
 */
#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace pp::test {
namespace {

::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected) {
    // Measures the distance between the two points, so one tolerance covers both axes; a failure
    // prints both values.
    if (glm::length(actual - expected) < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of ("
                                         << expected.x << ", " << expected.y << ")";
}

class JoystickTest : public WorldFixture {
  protected:
    JoystickTest() {
        // Input is shared by the whole process, so it is cleared here and again in the destructor
        // to keep tests apart.
        Input::Reset();
        // Polling at the frame start means that behaviours updated in that frame already see the
        // new input.
        world->AddFrameStartHook([this] { Input::BeginFrame(input); });
        stick = scene().CreateObject("Joystick")->AddComponent<FloatingJoystick>();
        // Makes pixels read as hundredths: a drag of 50 px gives 0.5.
        stick->radius = 100.0f;
    }
    ~JoystickTest() override {
        // The hit test is static too and would otherwise still claim presses in the next test.
        FloatingJoystick::SetUiHitTest(nullptr);
        Input::Reset();
    }

    ScriptedInput input;
    FloatingJoystick* stick = nullptr;
    const glm::vec2 origin{200.0f, 900.0f};
};

// ---- Dragging --------------------------------------------------------------

struct DragCase {
    const char* name;
    glm::vec2 offset;  // screen pixels from where the finger went down, y down
    // Y points up here, opposite to offset, and the length is at most 1.
    glm::vec2 direction;
    // In pixels with y down like offset, but no longer than the radius.
    glm::vec2 knobOffset;
};

// GoogleTest finds this overload by argument type and prints the case name in place of raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the parameter interface alone, because WorldFixture already brings in the test base class.
class JoystickDrag : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, DirectionAndKnobFollowTheDragFromWhereTheFingerWentDown) {
    const DragCase& c = GetParam();
    input.PressAt(origin);
    Frames(1);
    EXPECT_TRUE(stick->IsActive());
    // The press itself is an offset of zero, so the stick is active while its direction is still
    // zero.
    EXPECT_TRUE(Near(stick->Direction(), {0, 0}));
    input.MoveTo(origin + c.offset);
    Frames(1);
    EXPECT_TRUE(stick->IsActive());
    EXPECT_TRUE(Near(stick->Origin(), origin));
    // A drag of (300, -400) is 500 px long. Cut to 100 px it puts the knob at (60, -80), and
    // dividing by the radius and flipping y gives (0.6, 0.8). A drag of (6, -6) is about 8.5 px,
    // inside the 10 px dead zone, so it reads zero while the knob still moves.
    EXPECT_TRUE(Near(stick->Direction(), c.direction));
    EXPECT_TRUE(Near(stick->Knob(), origin + c.knobOffset));
}

// Radius 100 px, dead zone 0.1.
INSTANTIATE_TEST_SUITE_P(
    Offsets, JoystickDrag,
    ::testing::Values(DragCase{"RightHalfway", {50, 0}, {0.5f, 0}, {50, 0}},
                      DragCase{"UpOnScreenIsPositiveY", {0, -50}, {0, 0.5f}, {0, -50}},
                      DragCase{"DownLeft", {-30, 40}, {-0.3f, -0.4f}, {-30, 40}},
                      DragCase{"BeyondTheRadiusClampedAlongTheDrag", {300, -400}, {0.6f, 0.8f}, {60, -80}},
                      DragCase{"FarDownClampedToOne", {0, 250}, {0, -1}, {0, 100}},
                      DragCase{"InsideTheDeadZoneReadsZeroButTheKnobMoves", {6, -6}, {0, 0}, {6, -6}},
                      DragCase{"JustPastTheDeadZoneIsNotRescaled", {0, -12}, {0, 0.12f}, {0, -12}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records what a behaviour reads of a joystick in each hook.
class JoystickProbe : public Behaviour {
  public:
    // Must be set before the first frame, since both hooks dereference it.
    FloatingJoystick* watched = nullptr;
    std::vector<glm::vec2> fixed, updates;
    void OnFixedUpdate() override { fixed.push_back(watched->Direction()); }
    void OnUpdate() override { updates.push_back(watched->Direction()); }
};

TEST_F(JoystickTest, EveryHookOfTheFrameReadsTheNewDirectionWhateverTheUpdateOrder) {
    // One fixed step per frame, so that each list gets one entry per frame and the last entries
    // can be compared.
    Time::fixedDeltaTime = 1.0f / 60.0f;
    // The probe is updated before a joystick created after it.
    auto* probe = scene().CreateObject("probe")->AddComponent<JoystickProbe>();
    auto* late = scene().CreateObject("late")->AddComponent<FloatingJoystick>();
    late->radius = 100.0f;
    probe->watched = late;
    input.PressAt(origin);
    Frames(1);
    input.MoveTo(origin + glm::vec2(0, -70));
    Frames(1);
    ASSERT_EQ(probe->updates.size(), 2u);
    ASSERT_EQ(probe->fixed.size(), 2u);
    // A drag of 70 px up; a value one frame old would be zero here.
    EXPECT_TRUE(Near(probe->fixed.back(), {0, 0.7f}));
    EXPECT_TRUE(Near(probe->updates.back(), {0, 0.7f}));
}

TEST_F(JoystickTest, ScriptedStickReadsBackItsDirectionInTheFrameOfTheCall) {
    // At a radius of 150 the script has to drag 90 px sideways for 0.6; if it assumed 100 px, the
    // stick would read 0.4.
    stick->radius = 150.0f;  // the script follows the joystick's radius
    input.SetStick({0.6f, -0.8f});
    Frames(1);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(stick->IsActive());
    EXPECT_TRUE(Near(stick->Origin(), {360, 640}));  // centre of the default 720x1280 screen
    EXPECT_TRUE(Near(stick->Direction(), {0.6f, -0.8f}));

    // Calling SetStick while the finger is down moves it; a new press would move the origin as
    // well.
    input.SetStick({-0.5f, 0.0f});
    Frames(1);
    EXPECT_FALSE(Input::GetPointerDown());  // the same finger, moved
    EXPECT_TRUE(Near(stick->Origin(), {360, 640}));
    EXPECT_TRUE(Near(stick->Direction(), {-0.5f, 0}));

    input.SetStick({0.0f, 0.0f});
    Frames(1);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(stick->IsActive());
    EXPECT_TRUE(Near(stick->Direction(), {0, 0}));
}

TEST_F(JoystickTest, APressThatStartsOverUiNeverMovesItButADragMayCrossUi) {
    // Treats the strip below y = 1100 as UI. The hit test matters where a press begins, so sliding
    // out of the strip starts nothing and sliding into it interrupts nothing.
    FloatingJoystick::SetUiHitTest([](glm::vec2 p) { return p.y > 1100.0f; });
    input.PressAt({360, 1200});
    Frames(1);
    input.MoveTo({360, 1000});
    Frames(1);
    EXPECT_FALSE(stick->IsActive());
    EXPECT_TRUE(Near(stick->Direction(), {0, 0}));

    // No frame runs between this release and the next press, so both arrive together and the
    // joystick must still see a new touch.
    input.Release();
    input.PressAt({360, 1000});
    Frames(1);
    input.MoveTo({360, 1200});
    Frames(1);
    EXPECT_TRUE(stick->IsActive());
    EXPECT_TRUE(Near(stick->Direction(), {0, -1}));
}

TEST_F(JoystickTest, ReleaseOrDisableReturnToZeroAndOnlyANewPressStartsADrag) {
    input.PressAt(origin);
    Frames(1);
    input.MoveTo(origin + glm::vec2(80, 0));
    Frames(1);
    ASSERT_TRUE(Near(stick->Direction(), {0.8f, 0}));

    input.Release();
    Frames(1);
    EXPECT_FALSE(stick->IsActive());
    EXPECT_TRUE(Near(stick->Direction(), {0, 0}));
    EXPECT_TRUE(Near(stick->Knob(), stick->Origin()));

    const glm::vec2 second{500, 300};
    input.PressAt(second);
    Frames(1);
    input.MoveTo(second + glm::vec2(0, -100));
    Frames(1);
    EXPECT_TRUE(Near(stick->Origin(), second));
    EXPECT_TRUE(Near(stick->Direction(), {0, 1}));

    stick->SetEnabled(false);
    // Checked without running a frame: disabling clears the direction immediately.
    EXPECT_TRUE(Near(stick->Direction(), {0, 0}));
    stick->SetEnabled(true);
    Frames(2);  // the finger is still down, but it went down before
    EXPECT_FALSE(stick->IsActive());
    EXPECT_TRUE(Near(stick->Direction(), {0, 0}));
}

TEST_F(JoystickTest, KeyboardSteersWhenNoDragIsInProgress) {
    input.SetKeyAxes({1, 1});
    Frames(1);
    EXPECT_FALSE(stick->IsActive());
    // Both keys together give a vector of length 1, each part being 1 divided by the square root
    // of 2, so a diagonal is no faster.
    EXPECT_TRUE(Near(stick->Direction(), {0.70710678f, 0.70710678f}));

    input.PressAt(origin);
    Frames(1);
    input.MoveTo(origin + glm::vec2(0, 50));
    Frames(1);
    EXPECT_TRUE(Near(stick->Direction(), {0, -0.5f}));  // the finger wins

    input.Release();
    // The keyboard takes over in the very frame of the release, with no frame of zero between.
    input.SetKeyAxes({-1, 0});
    Frames(1);
    EXPECT_TRUE(Near(stick->Direction(), {-1, 0}));
    input.SetKeyAxes({0, 0});
    Frames(1);
    EXPECT_TRUE(Near(stick->Direction(), {0, 0}));
}

}  // namespace
}  // namespace pp::test
