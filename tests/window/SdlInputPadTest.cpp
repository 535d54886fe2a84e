#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UIInput.h"
#include "support/WorldFixture.h"

#include <SDL.h>

#include <ostream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

// A gamepad's events pushed into SDL's queue, as a connected pad would send them: the window's
// input reads them like any other, and a floating joystick reads what it made of them.
class PadClickLog : public Behaviour {
  public:
    std::vector<std::string> got;
    void Hit(const std::string& what) { got.push_back(what); }
    static void RegisterFields(FieldList& f) { f.Method("Hit", &PadClickLog::Hit); }
};
PP_REGISTER_COMPONENT(PadClickLog);

std::string PadButtonJson(const std::string& name, int x, int y) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) +
           R"(], "sizeDelta": [160, 120]}, {"type": "Image"}, {"type": "Button", "onClick": [{"target": "/Log",
           "component": "PadClickLog", "method": "Hit", "arg": ")" +
           name + R"("}]}]})";
}

::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected) {
    if (glm::length(actual - expected) < 2e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of ("
                                         << expected.x << ", " << expected.y << ")";
}

class SdlPad : public WorldFixture {
  protected:
    SdlPad() {
        SDL_Init(SDL_INIT_EVENTS);
        UIFocus::Hide();
        Input::Reset();
        // No window: 720x1280, the centre at (360, 640).
        input = std::make_unique<SdlInput>(nullptr);
        FloatingJoystick::SetUiHitTest([](glm::vec2 p) { return UIInput::IsOverUi(p); });
        world->AddFrameStartHook([this] {
            Input::BeginFrame(*input);
            UIInput::ProcessPointer(Input::GetPointerDown(), Input::GetPointerUp(), Input::PointerPosition());
            UIFocus::Apply(scene(), Input::Frame());
        });
        // The HUD's buttons sit in the top corners, away from the centre.
        LoadLayout(R"({"objects": [{"name": "Log", "components": [{"type": "PadClickLog"}]},
            {"name": "Joystick", "components": [{"type": "FloatingJoystick", "radius": 100}]},
            {"name": "Hud", "components": [{"type": "Canvas"}], "children": [)" +
                   PadButtonJson("SettingsButton", 250, 550) + "," + PadButtonJson("HomeButton", -250, 550) +
                   "]}]}");
        Frames(1);
        joystick = scene().Find("/Joystick")->GetComponent<FloatingJoystick>();
    }
    ~SdlPad() override {
        UIFocus::Hide();
        UIInput::Reset();
        FloatingJoystick::SetUiHitTest(nullptr);
        input.reset();
        Input::Reset();
        SDL_Quit();
    }

    // x right, y down, each -1 to 1, as SDL reports the left stick.
    void Stick(glm::vec2 v) {
        for (const auto& [axis, value] :
             {std::pair{SDL_CONTROLLER_AXIS_LEFTX, v.x}, {SDL_CONTROLLER_AXIS_LEFTY, v.y}}) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.axis = static_cast<Uint8>(axis);
            e.caxis.value = static_cast<Sint16>(value * 32767.0f);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
    }
    void Pad(SDL_GameControllerButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    std::vector<std::string>& Clicks() { return scene().Find("/Log")->GetComponent<PadClickLog>()->got; }

    std::unique_ptr<SdlInput> input;
    FloatingJoystick* joystick = nullptr;
    const glm::vec2 centre{360.0f, 640.0f};
};

struct StickCase {
    const char* name;
    glm::vec2 stick;      // as SDL reports it, y down
    glm::vec2 direction;  // what the joystick reads, y up
};

void PrintTo(const StickCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlPadStick : public SdlPad, public ::testing::WithParamInterface<StickCase> {};

// A held: a finger that went down at the centre and sits the stick's way, a radius for a full
// deflection. The joystick's own rules (its clamp, its dead zone) then apply as to a finger.
TEST_P(SdlPadStick, WhileAIsHeldTheJoystickReadsTheStickAsADragFromTheCentre) {
    const StickCase& c = GetParam();
    // Pushed over before A goes down: the drag still starts at the centre, not where the stick is.
    Stick(c.stick);
    Frames(1);
    Pad(SDL_CONTROLLER_BUTTON_A, true);
    Frames(1);
    ASSERT_TRUE(joystick->IsActive());
    EXPECT_TRUE(Near(Input::PointerDownPosition(), centre));
    EXPECT_TRUE(Near(joystick->Origin(), centre));
    EXPECT_TRUE(Near(joystick->Direction(), c.direction));
    EXPECT_TRUE(Near(Input::KeyAxes(), {0.0f, 0.0f})) << "the stick moves the finger, not the keys as well";

    // The stick moves on: the finger follows within the same press.
    Stick({0.0f, 0.0f});
    Frames(1);
    EXPECT_TRUE(joystick->IsActive());
    EXPECT_TRUE(Near(joystick->Direction(), {0.0f, 0.0f}));
    Stick(c.stick);
    Frames(1);
    EXPECT_TRUE(Near(joystick->Direction(), c.direction));

    Pad(SDL_CONTROLLER_BUTTON_A, false);
    Frames(1);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(joystick->IsActive());
    EXPECT_TRUE(Clicks().empty());
}

// Without A the stick steers as the arrows do: no finger, the same direction.
TEST_P(SdlPadStick, WithoutATheStickSteersAsTheKeysDo) {
    const StickCase& c = GetParam();
    Stick(c.stick);
    Frames(1);
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_FALSE(joystick->IsActive());
    EXPECT_TRUE(Near(joystick->Direction(), c.direction));
}

INSTANTIATE_TEST_SUITE_P(Deflections, SdlPadStick,
                         ::testing::Values(StickCase{"RightHalfway", {0.5f, 0.0f}, {0.5f, 0.0f}},
                                           StickCase{"PushedUpIsPositiveY", {0.0f, -0.8f}, {0.0f, 0.8f}},
                                           StickCase{"DownLeft", {-0.3f, 0.4f}, {-0.3f, -0.4f}},
                                           StickCase{"CornerClampedToOne", {1.0f, 1.0f}, {0.7071f, -0.7071f}},
                                           // A pad at rest is never quite centred.
                                           StickCase{"Resting", {0.1f, -0.08f}, {0.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlPad, APullsNoFingerWhereTheUiWouldTakeItButWorksTheButtons) {
    // The settings' card over the centre: a press there would be the card's, so A is Enter.
    LoadLayout(R"({"objects": [{"name": "Popup", "components": [{"type": "Canvas", "sortOrder": 2}],
        "children": [{"name": "Card", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]},
        {"type": "Image"}], "children": [)" +
               PadButtonJson("OK", 0, -150) + "]}]}]}");
    Frames(1);
    Pad(SDL_CONTROLLER_BUTTON_A, true);
    Frames(1);
    EXPECT_FALSE(Input::GetPointer());
    ASSERT_NE(UIFocus::Focused(), nullptr) << "the first A shows the focus";
    Pad(SDL_CONTROLLER_BUTTON_A, false);
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    Frames(1);
    EXPECT_EQ(UIFocus::Focused()->Object().name, "OK");
    EXPECT_TRUE(Clicks().empty());
    Pad(SDL_CONTROLLER_BUTTON_A, true);
    Pad(SDL_CONTROLLER_BUTTON_A, false);
    Frames(1);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"OK"});
    EXPECT_FALSE(Input::GetPointer());
}

TEST_F(SdlPad, WhileAButtonHasTheFocusAPressesItAndTheStickHidesIt) {
    Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Frames(1);
    ASSERT_NE(UIFocus::Focused(), nullptr);
    EXPECT_EQ(UIFocus::Focused()->Object().name, "HomeButton") << "first in reading order";
    Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Pad(SDL_CONTROLLER_BUTTON_A, true);
    Frames(1);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"SettingsButton"});
    EXPECT_FALSE(Input::GetPointer()) << "a press of the focused button is no finger";
    Pad(SDL_CONTROLLER_BUTTON_A, false);
    Stick({0.0f, -1.0f});
    Frames(1);
    EXPECT_EQ(UIFocus::Focused(), nullptr);
    EXPECT_TRUE(Near(joystick->Direction(), {0.0f, 1.0f}));
}

struct BackCase {
    const char* name;
    SDL_GameControllerButton button;
    std::vector<std::string> clicked;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlPadMenu : public SdlPad, public ::testing::WithParamInterface<BackCase> {};

// B is Escape (the home button before the settings), Start goes straight to the settings.
TEST_P(SdlPadMenu, PressesTheButtonItStandsFor) {
    Pad(GetParam().button, true);
    Pad(GetParam().button, false);
    Frames(1);
    EXPECT_EQ(Clicks(), GetParam().clicked);
    EXPECT_FALSE(Input::GetPointerDown());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SdlPadMenu,
    ::testing::Values(BackCase{"BIsEscape", SDL_CONTROLLER_BUTTON_B, {"HomeButton"}},
                      BackCase{"StartOpensTheSettings", SDL_CONTROLLER_BUTTON_START, {"SettingsButton"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlPad, APadPulledOutMidPressLetsGo) {
    Stick({0.6f, 0.0f});
    Pad(SDL_CONTROLLER_BUTTON_A, true);
    Frames(1);
    ASSERT_TRUE(joystick->IsActive());
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = 12345;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Frames(1);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(joystick->IsActive());
    EXPECT_TRUE(Near(joystick->Direction(), {0.0f, 0.0f})) << "nor does its stick steer on";
}

}  // namespace
}  // namespace pp::test
