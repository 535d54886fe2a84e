/*
 * Checks the down, held and up flags that Input derives for game code in each frame. A hook at the
 * start of every world frame polls a source through Input::BeginFrame and records the flags as
 * letters, and the tests compare the recorded list. The sources are ScriptedInput, driven by calls
 * between frames, and a small one that reports nothing but a held button and a position.
 */
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInput.h"
#include "support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

using ::testing::ElementsAre;

// The pointer as game code sees it in one frame: D went down, H held, U released.
std::string PointerFlags() {
    std::string s;
    if (Input::GetPointerDown()) s += 'D';
    if (Input::GetPointer()) s += 'H';
    if (Input::GetPointerUp()) s += 'U';
    return s.empty() ? "-" : s;
}

class InputFrames : public WorldFixture {
  protected:
    // Clears the static Input state, so a pointer left down by an earlier test cannot turn a D
    // into an H.
    InputFrames() { Input::Reset(); }
    ~InputFrames() override { Input::Reset(); }

    // The hook keeps a reference, so the source must live until the last frame has run.
    void Drive(InputSource& source) {
        world->AddFrameStartHook([this, &source] {
            Input::BeginFrame(source);
            seen.push_back(PointerFlags());
        });
    }

    std::vector<std::string> seen;
};

// ---- Scripted pointer sequences --------------------------------------------

struct SequenceCase {
    const char* name;
    // Calls on the scripted input; "|" runs one frame.
    const char* script;
    // One entry per frame, in order.
    std::vector<std::string> frames;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptedSequence : public InputFrames, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ScriptedSequence, GivesOneDownAndOneUpPerPressOnTheRightFrames) {
    ScriptedInput input;
    Drive(input);
    std::istringstream words(GetParam().script);
    // Words are split at blanks, so each "|" needs spaces around it.
    for (std::string w; words >> w;) {
        if (w == "|")
            Frames(1);
        else if (w == "press")
            input.Press();
        else if (w == "release")
            input.Release();
        else if (w == "tap")
            input.Tap();
        else if (w == "stick")
            input.SetStick({1, 0});
        else if (w == "stick0")
            input.SetStick({0, 0});
        else
            FAIL() << "unknown word " << w;
    }
    EXPECT_EQ(seen, GetParam().frames);
}

// A press and release before the same frame give "DU" without H, so a quick touch is not lost. A
// tap while already held gives "DHU": the old touch ends and the new one begins in one frame, and
// the new one ends in the next.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptedSequence,
    ::testing::Values(
        SequenceCase{"Tap", "tap | | |", {"DH", "U", "-"}},
        SequenceCase{"HoldAcrossFrames", "press | | release | |", {"DH", "H", "U", "-"}},
        SequenceCase{"PressAndReleaseBeforeAFrameArriveTogether", "press release | |", {"DU", "-"}},
        SequenceCase{"TapWhileHeldIsAPressOfItsOwn", "press | tap | |", {"DH", "DHU", "U"}},
        SequenceCase{"StickHoldsUntilZero", "stick | | stick | stick0 |", {"DH", "H", "H", "U"}},
        SequenceCase{"ReleaseWithNothingHeld", "release | |", {"-", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A window-like source that tells only whether the button is held.
class HeldOnlySource : public InputSource {
  public:
    bool held = false;
    glm::vec2 at{10, 20};
    void Poll(InputFrame& frame) override {
        // The down and up flags are left alone, so Input has to work them out from the change in
        // the held state between frames.
        frame.pointerHeld = held;
        frame.pointerPosition = at;
    }
};

TEST_F(InputFrames, ASourceThatReportsOnlyTheHeldStateStillGivesDownAndUp) {
    HeldOnlySource source;
    Drive(source);
    source.held = true;
    Frames(1);
    EXPECT_EQ(Input::PointerDownPosition(), glm::vec2(10, 20));
    // Moves during the hold: the current position follows, but the down position must stay at (10,
    // 20).
    source.at = {30, 40};
    Frames(1);
    source.held = false;
    // The first of these frames reports the release, and the second shows that it is not repeated.
    Frames(2);
    EXPECT_THAT(seen, ElementsAre("DH", "H", "U", "-"));
    EXPECT_EQ(Input::PointerDownPosition(), glm::vec2(10, 20));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(30, 40));
}

TEST_F(InputFrames, AQuitRequestLastsOneFrame) {
    ScriptedInput input;
    Drive(input);
    std::vector<bool> quit;
    // Added after Drive so that it reads the request after the poll of the same frame; reading
    // before the poll would show it one frame late.
    world->AddFrameStartHook([&] { quit.push_back(Input::QuitRequested()); });
    Frames(1);
    input.RequestQuit();
    Frames(2);
    EXPECT_THAT(quit, ElementsAre(false, true, false));
}

}  // namespace
}  // namespace pp::test
