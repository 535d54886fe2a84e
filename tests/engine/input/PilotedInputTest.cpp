/*
 * Tests PilotedInput, which wraps a window's input source and lets a scripted pilot play in the
 * person's place. Each frame goes through Input::BeginFrame, which polls the wrapper; pointer and
 * keys come from the pilot, while screen size and the close request still come from the window. A
 * callback tells the wrapper whether something covers the game, and during that time the pilot's
 * finger is kept away from it.
 */
#include "engine/input/Input.h"
#include "engine/input/PilotedInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

using ::testing::ElementsAre;

// Stands in for the window: a person's pointer and keys, the window's size and its close box.
class FakeWindow : public InputSource {
  public:
    InputFrame next;
    int polls = 0;
    void Poll(InputFrame& frame) override {
        ++polls;
        frame = next;
        // The rest of next stays as set, like a button held down, but a close request is delivered
        // once.
        next.quitRequested = false;
    }
};

class PilotedFrames : public ::testing::Test {
  protected:
    PilotedFrames() {
        Input::Reset();
        auto owned = std::make_unique<FakeWindow>();
        // Keeps a plain pointer before ownership moves into the wrapper; it is valid for as long
        // as input lives.
        window = owned.get();
        // The callback reads the member on each call, so a test can cover or uncover the game
        // between frames by setting covered.
        input = std::make_unique<PilotedInput>(std::move(owned), [this] { return covered; });
    }
    ~PilotedFrames() override { Input::Reset(); }

    // One frame; what the game saw of the pointer: D down, H held, U up, "-" nothing.
    std::string Frame() {
        // Reads Input after the poll, so the letters describe what game code would see in this
        // same frame.
        Input::BeginFrame(*input);
        std::string s;
        if (Input::GetPointerDown()) s += 'D';
        if (Input::GetPointer()) s += 'H';
        if (Input::GetPointerUp()) s += 'U';
        return s.empty() ? "-" : s;
    }

    FakeWindow* window = nullptr;
    std::unique_ptr<PilotedInput> input;
    bool covered = false;
};

TEST_F(PilotedFrames, TheGameSeesThePilotsHandsAndNotThePersons) {
    // The person presses at another place and steers another way than the pilot, so any leak would
    // show in the values below.
    window->next.pointerDown = true;
    window->next.pointerHeld = true;
    window->next.pointerPosition = {5, 5};
    window->next.keyAxes = {-1, 0};
    input->Pilot().PressAt({100, 200});
    input->Pilot().SetKeyAxes({0, 1});
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(window->polls, 1) << "the window must still read its events every frame";
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 200));
    EXPECT_EQ(Input::PointerDownPosition(), glm::vec2(100, 200));
    EXPECT_EQ(Input::KeyAxes(), glm::vec2(0, 1));

    input->Pilot().Release();
    EXPECT_EQ(Frame(), "U") << "the person's held button must not keep the game's pointer down";
}

TEST_F(PilotedFrames, TheWindowsSizeAndCloseBoxStillCount) {
    window->next.screenSize = {1280, 720};
    Frame();
    EXPECT_EQ(Input::ScreenSize(), glm::vec2(1280, 720));
    // The pilot's stick goes down at the centre of the window as it is now.
    input->Pilot().SetStick({1, 0});
    Frame();
    // Half of 1280 x 720, the size the window reported, not of a default screen.
    EXPECT_EQ(Input::PointerDownPosition(), glm::vec2(640, 360));

    EXPECT_FALSE(Input::QuitRequested());
    window->next.quitRequested = true;
    Frame();
    EXPECT_TRUE(Input::QuitRequested());
    Frame();
    EXPECT_FALSE(Input::QuitRequested());
    input->Pilot().RequestQuit();
    Frame();
    EXPECT_TRUE(Input::QuitRequested()) << "the pilot may quit too";
}

// A cover (a full-screen ad) over the game, by frames: "c" covers, "u" uncovers, "p" presses,
// "r" releases, "|" runs a frame.
struct CoverCase {
    const char* name;
    const char* script;
    // One entry for each "|" in the script.
    std::vector<std::string> frames;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class PilotedCover : public PilotedFrames, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(PilotedCover, KeepsThePilotsFingerOffACoveredGame) {
    std::vector<std::string> seen;
    std::istringstream words(GetParam().script);
    // Words before a "|" all take effect in that frame, so "u r |" uncovers and releases together.
    for (std::string w; words >> w;) {
        if (w == "|")
            seen.push_back(Frame());
        else if (w == "c")
            covered = true;
        else if (w == "u")
            covered = false;
        else if (w == "p")
            input->Pilot().PressAt({300, 400});
        else if (w == "r")
            input->Pilot().Release();
        else
            FAIL() << "unknown word " << w;
    }
    EXPECT_EQ(seen, GetParam().frames);
}

// In "p | c | | u r |" the cover lifts the finger once (U) and then nothing follows, even on
// release. In "p | c | u | |" the pilot never let go, so uncovering gives a fresh D, as the game
// had already been told of an up.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PilotedCover,
    ::testing::Values(CoverCase{"HeldPressIsLiftedOnceWhenCovered", "p | c | | u r |", {"DH", "U", "-", "-"}},
                      CoverCase{"PressUnderTheCoverNeverReachesTheGame", "c p | r | u |", {"-", "-", "-"}},
                      CoverCase{"StillHeldWhenUncoveredIsANewTouch", "p | c | u | |", {"DH", "U", "DH", "H"}},
                      CoverCase{"UncoveredPlayIsUntouched", "p | | r | |", {"DH", "H", "U", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PilotedFrames, ANewTouchAfterTheCoverStartsWhereTheFingerIs) {
    input->Pilot().PressAt({300, 400});
    Frame();
    covered = true;
    // The finger moves while covered, so the new touch must begin at (310, 420) and not at the
    // first press.
    input->Pilot().MoveTo({310, 420});
    Frame();
    covered = false;
    EXPECT_EQ(Frame(), "DH");
    EXPECT_EQ(Input::PointerDownPosition(), glm::vec2(310, 420));
}

}  // namespace
}  // namespace pp::test
