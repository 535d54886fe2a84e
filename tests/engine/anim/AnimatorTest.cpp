/*
 * Tests the parameter store and state clock of Animator on objects made in a test world. Values
 * are set by name and read back by kind: floats may be damped over time, triggers stay set until
 * consumed or reset, and a read with the wrong kind yields a default. The remaining test plays
 * named states and follows their time through configured speed, a stopped time scale and a copy of
 * the object.
 */
#include "engine/anim/Animator.h"
#include "engine/services/Log.h"
#include "support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace pp::test {
namespace {

using ::testing::ElementsAre;
using Kind = AnimatorParameter::Kind;

class AnimatorTest : public WorldFixture {
  protected:
    Animator* Make(const char* name = "figure") {
        return scene().CreateObject(name)->AddComponent<Animator>();
    }
};

// Both animators chase the same target, one in steps of 1/60 s and the other in steps of 1/30 s on
// every second frame. On even frames they have covered the same time, so their values must agree:
// damping has to depend on elapsed time, not on the number of calls.
TEST_F(AnimatorTest, DampedFloatSettlesInAFewDampTimesWithoutOvershootAtAnyFrameRate) {
    Animator* at60 = Make("at60");
    Animator* at30 = Make("at30");
    const float dampTime = 0.2f;
    float previous = 0.0f;
    for (int frame = 1; frame <= 60; ++frame) {
        at60->SetFloat("Speed", 1.0f, dampTime, 1.0f / 60.0f);
        if (frame % 2 == 0) at30->SetFloat("Speed", 1.0f, dampTime, 1.0f / 30.0f);
        const float v = at60->GetFloat("Speed");
        // Never falling and never passing 1 together rule out overshoot and ringing on the way up.
        ASSERT_GE(v, previous) << "frame " << frame;
        ASSERT_LE(v, 1.0f) << "frame " << frame;
        previous = v;
        if (frame == 12) {  // one dampTime in: well on the way, not there
            EXPECT_GT(v, 0.4f);
            EXPECT_LT(v, 0.8f);
        }
        if (frame % 2 == 0) {
            ASSERT_NEAR(at30->GetFloat("Speed"), v, 1e-4f) << "frame " << frame;
        }
    }
    EXPECT_NEAR(at60->GetFloat("Speed"), 1.0f, 0.01f);  // five dampTimes

    // Heading back, the speed it had carries on for a moment.
    at60->SetFloat("Bob", 0.0f);
    // Six frames are 0.1 s, half a dampTime, so the value is still climbing. The next step aims at
    // 0 yet must end higher, which works because the smoothing remembers a rate of change as well
    // as the value.
    for (int frame = 0; frame < 6; ++frame) at60->SetFloat("Bob", 1.0f, dampTime, 1.0f / 60.0f);
    const float rising = at60->GetFloat("Bob");
    at60->SetFloat("Bob", 0.0f, dampTime, 1.0f / 60.0f);
    EXPECT_GT(at60->GetFloat("Bob"), rising);

    // A dampTime of zero skips the smoothing and lands exactly on the target, past any motion left
    // from before.
    at60->SetFloat("Speed", 3.0f, 0.0f, 1.0f / 60.0f);
    EXPECT_EQ(at60->GetFloat("Speed"), 3.0f);
}

TEST_F(AnimatorTest, ATriggerIsConsumedOncePerSetAndWaitsUntilThen) {
    Animator* a = Make();
    a->SetTrigger("Jump");
    // Two sets before a consume count as one, so the second ConsumeTrigger below finds nothing.
    a->SetTrigger("Jump");
    Frames(3);
    EXPECT_TRUE(a->GetTrigger("Jump"));  // looking does not consume it
    EXPECT_TRUE(a->ConsumeTrigger("Jump"));
    EXPECT_FALSE(a->ConsumeTrigger("Jump"));
    EXPECT_FALSE(a->GetTrigger("Jump"));

    a->SetTrigger("Jump");
    a->ResetTrigger("Jump");
    EXPECT_FALSE(a->ConsumeTrigger("Jump"));
    a->SetTrigger("Jump");
    EXPECT_TRUE(a->ConsumeTrigger("Jump"));
}

TEST_F(AnimatorTest, UnknownNamesAndOtherKindsReadAsDefaultsAndTheRendererSeesEveryParameter) {
    Animator* a = Make();
    a->SetBool("Sit", true);
    a->SetFloat("Speed", 0.5f);
    a->SetTrigger("Wave");

    EXPECT_FALSE(a->GetBool("Missing"));
    EXPECT_EQ(a->GetFloat("Missing"), 0.0f);
    EXPECT_FALSE(a->ConsumeTrigger("Missing"));
    EXPECT_EQ(a->GetFloat("Sit"), 0.0f);
    EXPECT_FALSE(a->GetBool("Wave"));
    EXPECT_FALSE(a->GetTrigger("Sit"));
    EXPECT_FALSE(a->ConsumeTrigger("Sit"));
    EXPECT_TRUE(a->GetBool("Sit"));  // still there after the wrong-kind reads

    std::vector<std::string> warnings;
    // The sink holds a reference to the local list, so it is removed right after the one call
    // under test.
    const int sink = Log::AddSink([&](Log::Level level, std::string_view text) {
        if (level == Log::Level::Warning) warnings.emplace_back(text);
    });
    // Sit was a bool; writing it as a float replaces its kind, with one warning, and the old bool
    // then reads as false.
    a->SetFloat("Sit", 2.0f);
    Log::RemoveSink(sink);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(a->GetBool("Sit"));
    EXPECT_EQ(a->GetFloat("Sit"), 2.0f);

    using Seen = std::tuple<std::string, Kind, bool, float>;
    std::vector<Seen> seen;
    a->ForEachParameter(
        [&](const AnimatorParameter& p) { seen.emplace_back(p.name, p.kind, p.boolValue, p.floatValue); });
    // Sit keeps its first place although its kind changed, and Wave carries true because its
    // trigger has not been consumed.
    EXPECT_THAT(seen,
                ElementsAre(Seen{"Sit", Kind::Float, false, 2.0f}, Seen{"Speed", Kind::Float, false, 0.5f},
                            Seen{"Wave", Kind::Trigger, true, 0.0f}));
}

TEST_F(AnimatorTest, StateTimeRunsAtTheConfiguredSpeedInScaledTime) {
    LoadLayout(R"({"objects": [{"name": "Guy", "components": [{"type": "Animator", "speed": 2}]}]})");
    SceneObject* guy = scene().Find("/Guy");
    auto* a = guy->GetComponent<Animator>();
    a->Play("Walk");
    // Half a second at speed 2 gives a state time of 1.
    Step(0.5);
    EXPECT_NEAR(a->StateTime(), 1.0f, 1e-3f);
    a->Play("Walk");  // already playing: carries on
    EXPECT_NEAR(a->StateTime(), 1.0f, 1e-3f);
    a->Play("Sit");
    EXPECT_EQ(a->CurrentState(), "Sit");
    EXPECT_EQ(a->StateTime(), 0.0f);
    Time::timeScale = 0.0f;
    Step(0.5);
    EXPECT_EQ(a->StateTime(), 0.0f);

    // A copy takes the configuration, not the figure's current pose.
    a->SetBool("Swim", true);
    auto* copy = scene().Instantiate(*guy)->GetComponent<Animator>();
    EXPECT_EQ(copy->speed, 2.0f);
    EXPECT_FALSE(copy->GetBool("Swim"));
    EXPECT_EQ(copy->CurrentState(), "");
}

}  // namespace
}  // namespace pp::test
