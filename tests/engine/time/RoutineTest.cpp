/*
 * Checks how coroutine sequences and delayed calls started on a Behaviour advance with game time.
 * The sequences append a line to a log after each wait, so the log's content after a given stretch
 * of time shows which waits have ended. The tests start work through the component, move the clock
 * in small steps and compare the log.
 */
#include "engine/time/RoutineScheduler.h"
#include "support/WorldFixture.h"

#include <gmock/gmock.h>

namespace pp::test {
namespace {

using ::testing::ElementsAre;

class Sequencer : public Behaviour {
  public:
    std::vector<std::string> log;
    // The name is taken by value so that it lives in the coroutine's own frame; a reference to the
    // caller's temporary string would dangle after the first suspension.
    Routine Steps(std::string name, float a, bool real) {
        log.push_back(name + ":begin");
        if (real) {
            co_await Wait::RealSeconds(a);
        } else {
            co_await Wait::Seconds(a);
        }
        log.push_back(name + ":after wait");
        co_await Wait::NextFrame();
        log.push_back(name + ":next frame");
    }
    Routine Fixed() {
        co_await Wait::FixedStep();
        log.push_back("fixed:" + std::to_string(Time::inFixedStep));
    }
};

class Routines : public WorldFixture {
  protected:
    // The scene owns the component, so this pointer is dead once a test destroys the object.
    Sequencer* seq = scene().CreateObject("s")->AddComponent<Sequencer>();
};

TEST_F(Routines, StartRunsToTheFirstWaitThenResumesWhenDue) {
    seq->StartRoutine("A", seq->Steps("a", 0.5f, false));
    EXPECT_THAT(seq->log, ElementsAre("a:begin"));
    Step(0.45);
    EXPECT_EQ(seq->log.size(), 1u);
    Step(0.05);
    EXPECT_THAT(seq->log, ElementsAre("a:begin", "a:after wait"));
    Frames(1);
    EXPECT_THAT(seq->log, ElementsAre("a:begin", "a:after wait", "a:next frame"));
    EXPECT_FALSE(seq->IsRoutineRunning("A"));
}

// At half speed 0.35 s gives 0.175 s of scaled time, short of 0.2, and 0.1 s more gives 0.225.
TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    seq->StartRoutine("S", seq->Steps("scaled", 0.2f, false));
    seq->StartRoutine("R", seq->Steps("real", 0.2f, true));
    Time::timeScale = 0.0f;
    Step(1.0);
    EXPECT_THAT(seq->log, ElementsAre("scaled:begin", "real:begin", "real:after wait", "real:next frame"));
    Time::timeScale = 0.5f;  // 0.2 s of scaled time need 0.4 s now
    Step(0.35);
    EXPECT_EQ(seq->log.size(), 4u);
    Step(0.1);
    ASSERT_GE(seq->log.size(), 5u);
    EXPECT_EQ(seq->log[4], "scaled:after wait");
}

TEST_F(Routines, StopByNameEndsOnlyThatNameAndEvenWhenDueThisFrame) {
    seq->StartRoutine("A", seq->Steps("a1", 0.1f, false));
    seq->StartRoutine("A", seq->Steps("a2", 0.1f, false));
    seq->StartRoutine("B", seq->Steps("b", 0.1f, false));
    // Stops one frame of 1/60 s short of the 0.1 s wait.
    Step(0.1 - 1.0 / 60);
    // Due in the coming frame: stopping now means it never runs again.
    seq->StopRoutines("A");
    EXPECT_FALSE(seq->IsRoutineRunning("A"));
    Step(0.5);
    EXPECT_THAT(seq->log, ElementsAre("a1:begin", "a2:begin", "b:begin", "b:after wait", "b:next frame"));
}

TEST_F(Routines, DeactivatingTheObjectEndsItsSequencesButNotItsDelayedCalls) {
    int calls = 0;
    seq->StartRoutine("A", seq->Steps("a", 0.1f, false));
    seq->Invoke("Call", 0.2f, [&] { ++calls; });
    seq->Object().SetActive(false);
    Step(0.5);
    EXPECT_THAT(seq->log, ElementsAre("a:begin"));
    EXPECT_EQ(calls, 1);
}

TEST_F(Routines, FixedStepWaitResumesInsideTheFixedStep) {
    seq->StartRoutine("F", seq->Fixed());
    Step(0.05);
    // The flag prints as 1 when it is true.
    EXPECT_THAT(seq->log, ElementsAre("fixed:1"));
}

TEST_F(Routines, DelayedCallsRunOnceAndCancelByName) {
    std::vector<std::string> ran;
    seq->Invoke("X", 0.3f, [&] { ran.push_back("X"); });
    seq->Invoke("Y", 0.3f, [&] { ran.push_back("Y"); });
    EXPECT_TRUE(seq->IsInvoking("X"));
    Step(0.2);
    seq->CancelInvoke("X");
    EXPECT_FALSE(seq->IsInvoking("X"));
    Step(1.0);
    EXPECT_THAT(ran, ElementsAre("Y"));
    EXPECT_FALSE(seq->IsInvoking("Y"));
}

// The 2 s run goes past the delayed call's 1 s, so a surviving call would fail the test.
TEST_F(Routines, DestroyingTheOwnerFreesSuspendedSequences) {
    seq->StartRoutine("A", seq->Steps("a", 10.0f, false));
    seq->Invoke("Later", 1.0f, [] { FAIL() << "a delayed call outlived its object"; });
    scene().Destroy(&seq->Object());
    Step(2.0);
    EXPECT_EQ(world->Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace pp::test
