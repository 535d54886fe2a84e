/*
 * Runs short scripts against a live scene and checks what they do to the walker, the HUD and the
 * output. Run parses the text, builds a ScriptRunner on the fixture's input and output stream,
 * then alternates BeforeFrame with one scene frame until the runner reports something other than
 * Running. Tests then read the results from the fixture: the press count, the walker's position,
 * the input's held state and the JSON lines that Snapshots parses back.
 */
#include "ScriptRunner.h"

#include "SimScript.h"
#include "engine/ui/Button.h"
#include "game/autopilot/WalkFixture.h"

#include <gmock/gmock.h>

#include <sstream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

using ::testing::HasSubstr;

// A HUD over the walking fixture: a play button in the middle of the screen
// (where a joystick press would land), a hidden one, a greyed-out one, one
// under a cover drawn after it; and a zone a few metres away.
const char* kHud = R"(,
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "PlayButton", "components": [{"type": "RectTransform", "sizeDelta": [300, 100]},
                                          {"type": "Image"}, {"type": "Button"}]},
    {"name": "HiddenButton", "active": false,
     "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "GreyButton", "components": [{"type": "RectTransform", "anchoredPosition": [0, -300]},
                                          {"type": "Image"}, {"type": "Button", "interactable": false}]},
    {"name": "CoveredButton", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400]},
                                             {"type": "Image"}, {"type": "Button"}]},
    {"name": "Cover", "components": [{"type": "RectTransform", "anchoredPosition": [0, 400],
                                      "sizeDelta": [200, 200]}, {"type": "Image"}]}]},
  {"name": "Near", "position": [3, 1, -4],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]})";

class ScriptRunnerTest : public WalkFixture {
  protected:
    ScriptRunnerTest() {
        // kHud starts with a comma because it is spliced in after objects the park already lists.
        // The park must be loaded before the button can be found.
        LoadPark(kHud);
        scene().Find("HUD/PlayButton")->GetComponent<Button>()->AddListener([this] { ++plays; });
    }

    // Runs the script frame by frame until it stops running or `seconds` pass.
    ScriptRunner::Status Run(const std::string& text, float seconds = 30.0f) {
        std::string error;
        auto commands = SimScript::Parse(text, error);
        EXPECT_TRUE(commands) << error;
        // The name passed last is only a label: it begins each error message, as in
        // "fixture.txt:2: ...".
        runner.emplace(std::move(*commands), input, out, "fixture.txt");
        // 30 seconds make 1800 frames. The cap keeps a script that never finishes from hanging the
        // test.
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            const ScriptRunner::Status s = runner->BeforeFrame(scene(), 1.0f / 60.0f);
            // Returns before Frames(1), so no frame runs after the script has ended and the caller
            // sees the state exactly as it was left.
            if (s != ScriptRunner::Status::Running) return s;
            Frames(1);
        }
        // Time ran out. Callers expect Done, Quit or Failed, so this value makes their check fail.
        return ScriptRunner::Status::Running;
    }
    std::vector<nlohmann::json> Snapshots() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out.str());
        // Each output line must be a complete JSON document: parse throws on anything else, which
        // fails the test.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    std::ostringstream out;
    std::optional<ScriptRunner> runner;
    int plays = 0;
};

TEST_F(ScriptRunnerTest, WaitsRunFramesAndSnapshotsPrintBetweenThem) {
    // At 60 frames a second the waits last 30, 15 and 0 frames, which puts the snapshots at 0, 0.5
    // and 0.75 seconds. "wait 0" must not cost a frame.
    EXPECT_EQ(Run("snapshot\nwait 0.5\nsnapshot\nwait 0.25\nwait 0\nsnapshot\n"), ScriptRunner::Status::Done);
    const auto lines = Snapshots();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0]["t"].get<double>(), 0.0);
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the printed time must not
    // show the rounding error of adding up 1/60 as a float.
    EXPECT_DOUBLE_EQ(lines[1]["t"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(lines[2]["t"].get<double>(), 0.75);
    EXPECT_EQ(lines[2]["mode"], "meta");
}

TEST_F(ScriptRunnerTest, EachButtonLineIsOnePress) {
    EXPECT_EQ(Run("button PlayButton\nbutton PlayButton\nsnapshot"), ScriptRunner::Status::Done);
    // Two equal lines in a row must count twice, so the first press has to be complete before the
    // second begins.
    EXPECT_EQ(plays, 2);
    EXPECT_FALSE(input.IsHeld());
    ASSERT_EQ(Snapshots().size(), 1u);
}

TEST_F(ScriptRunnerTest, StickCommandsTakeEffectInTheNextFrame) {
    // Full stick along the rig's right: the walker moves 21 m/s x 1/60 s per frame.
    ASSERT_EQ(Run("stick 1 0\nwait 0.5\nstick 0 0\nwait 0.5"), ScriptRunner::Status::Done);
    // The x axis turned 135 degrees about y, roughly (-0.71, 0, -0.71).
    const glm::vec3 right = glm::angleAxis(glm::radians(135.0f), glm::vec3(0, 1, 0)) * glm::vec3(1, 0, 0);
    // 30 frames of 0.35 m make 10.5 m. The tolerance is well below one frame's step, so a stick
    // that starts or stops a frame late fails, as does any drift during the second wait.
    EXPECT_NEAR(glm::dot(Position(), right), 21.0f * 0.5f, 0.05f);
    EXPECT_FALSE(input.IsHeld());
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptThere) {
    // The lines after quit must have no effect: the snapshot prints nothing, and the input stays
    // held because release is never reached.
    EXPECT_EQ(Run("press\nquit\nsnapshot\nrelease"), ScriptRunner::Status::Quit);
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(input.IsHeld());
}

TEST_F(ScriptRunnerTest, GotoGoesOnWithTheNextLineOnArrival) {
    // The HUD's play button lies where the joystick's finger would go down.
    ASSERT_EQ(Run("goto Near\nsnapshot\nquit"), ScriptRunner::Status::Quit);
    EXPECT_EQ(plays, 0) << "walking must not press the HUD";
    // Near is a 2 m box centred on x 3, z -4, so 1 m either way is the box's own extent.
    EXPECT_NEAR(Position().x, 3.0f, 1.0f);
    EXPECT_NEAR(Position().z, -4.0f, 1.0f);
    EXPECT_EQ(Snapshots().size(), 1u);
    EXPECT_FALSE(input.IsHeld());
}

struct ScriptError {
    const char* script;
    const char* error;
};

// The base is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ScriptRunnerErrorTest : public ScriptRunnerTest, public ::testing::WithParamInterface<ScriptError> {};

TEST_P(ScriptRunnerErrorTest, FailsNamingTheLine) {
    EXPECT_EQ(Run(GetParam().script), ScriptRunner::Status::Failed);
    EXPECT_EQ(runner->Error(), GetParam().error);
    EXPECT_EQ(plays, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptRunnerErrorTest,
    ::testing::Values(
        ScriptError{"wait 0.1\nbutton HiddenButton",
                    "fixture.txt:2: button HiddenButton: HiddenButton is hidden"},
        ScriptError{"# grey\n\nbutton GreyButton",
                    "fixture.txt:3: button GreyButton: GreyButton is not interactable"},
        ScriptError{"button Nope", "fixture.txt:1: button Nope: no button named Nope"},
        ScriptError{
            "button CoveredButton",
            "fixture.txt:1: button CoveredButton: CoveredButton is covered by something drawn over it"},
        ScriptError{"snapshot\ngoto Nowhere", "fixture.txt:2: goto Nowhere: no object named Nowhere"},
        ScriptError{"clean", "fixture.txt:1: clean: no pool is being cleaned"}));

TEST_F(ScriptRunnerTest, CleanWaitsForTheRunToStartBeforeGivingUp) {
    std::string error;
    // Steps the runner by hand instead of through Run, because the number of frames before it
    // gives up is what is measured.
    runner.emplace(*SimScript::Parse("clean", error), input, out, "fixture.txt");
    int frames = 0;
    // Stops after 600 frames, or 10 seconds, so the check below can only pass if
    // kCleanStartSeconds is no longer than about that.
    while (runner->BeforeFrame(scene(), 1.0f / 60.0f) == ScriptRunner::Status::Running && frames < 600) {
        Frames(1);
        ++frames;
    }
    // The tolerance of 0.05 seconds is three frames.
    EXPECT_NEAR(frames / 60.0f, ScriptRunner::kCleanStartSeconds, 0.05f);
    EXPECT_FALSE(input.IsHeld());
}

}  // namespace
}  // namespace pp::test
