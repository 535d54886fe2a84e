/*
 * Checks easing curves and the tweens that use them to move, scale and rotate transforms or feed a
 * float to a callback. A tween is built through a chain of setters on its handle, then advanced
 * either by Step, which updates the tween manager alone with exact time steps, or by the world's
 * own frames. Callbacks count or log what happened, and the handle's IsActive and the manager's
 * ActiveCount show whether a tween has gone. Exact comparisons are used where a tween must land on
 * its end value without rounding error, near ones where arithmetic lies in between.
 */
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/time/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace pp {
namespace {

// ---- Ease curves -----------------------------------------------------------

struct EaseCase {
    const char* name;
    Ease ease;
    float t;
    float expected;  // a point that tells this curve from its neighbours
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter by
// name in failure output; otherwise it would print the struct's raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name;
}

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, ExactEndsContinuousNearThemAndCharacteristicPoint) {
    const EaseCase& c = GetParam();
    // Exact equality matters here: a tween that ends at 0.9999999 of its way would leave its
    // target slightly off.
    EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    // The ends are pinned; the curve itself must still arrive there.
    EXPECT_NEAR(Evaluate(c.ease, 0.001f), 0.0f, 0.01f);
    // The tolerance leaves room for steep curves: OutBack rises by about 4.7 times t near its
    // start, which is 0.0047 at t = 0.001 and still within 0.01.
    EXPECT_NEAR(Evaluate(c.ease, 0.999f), 1.0f, 0.01f);
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Tween, EaseCurve,
                         ::testing::Values(EaseCase{"Default", Ease::Default, 0.5f, 0.75f},  // OutQuad
                                           EaseCase{"Linear", Ease::Linear, 0.3f, 0.3f},
                                           EaseCase{"InSine", Ease::InSine, 0.5f, 0.2928932f},
                                           EaseCase{"OutSine", Ease::OutSine, 0.5f, 0.7071068f},
                                           EaseCase{"InQuad", Ease::InQuad, 0.5f, 0.25f},
                                           EaseCase{"OutQuad", Ease::OutQuad, 0.5f, 0.75f},
                                           EaseCase{"InOutQuad", Ease::InOutQuad, 0.25f, 0.125f},
                                           EaseCase{"InOutQuad_late", Ease::InOutQuad, 0.75f, 0.875f},
                                           EaseCase{"OutBack", Ease::OutBack, 0.5f, 1.0876975f},  // overshoot
                                           EaseCase{"OutQuart", Ease::OutQuart, 0.5f, 0.9375f},
                                           EaseCase{"InOutExpo", Ease::InOutExpo, 0.25f, 0.015625f},
                                           EaseCase{"InOutExpo_late", Ease::InOutExpo, 0.75f, 0.984375f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Tweens in a World -----------------------------------------------------

class TweenTest : public ::testing::Test {
  protected:
    // The world must be declared first, since the two members below are initialised from it in
    // declaration order.
    World world;
    SceneObject* obj = world.GetScene().CreateObject("x");
    Transform& tr = obj->GetTransform();

    // Steps only the tweens, with exact time steps.
    void Step(float dt) { world.Tweens().Update(dt, dt); }
};

TEST_F(TweenTest, StartIsReadAfterTheDelayAndEndIsExact) {
    TweenHandle h = Tweens::LocalMove(tr, {3, -2, 5}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(0.25f);
    EXPECT_EQ(tr.LocalPosition(), glm::vec3(0.0f));
    tr.SetLocalPosition({1, 1, 1});  // moved while the tween waits: it starts from here
    Step(0.5f);                      // 0.25 s of delay left, 0.25 s of play
    // A quarter of the way from (1, 1, 1) to (3, -2, 5): x is 1 + 2 * 0.25, y is 1 - 3 * 0.25 and
    // z is 1 + 4 * 0.25. Had the start been read when the tween was created, x would be 0.75.
    EXPECT_NEAR(tr.LocalPosition().x, 1.5f, 1e-5f);
    EXPECT_NEAR(tr.LocalPosition().y, 0.25f, 1e-5f);
    EXPECT_NEAR(tr.LocalPosition().z, 2.0f, 1e-5f);
    EXPECT_TRUE(h.IsActive());
    // Just 0.75 s of play is left, so this step overshoots and the tween must clamp to its end.
    Step(1.0f);
    EXPECT_EQ(tr.LocalPosition(), glm::vec3(3, -2, 5));
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, EveryKindLandsOnItsEndValue) {
    SceneObject* parent = world.GetScene().CreateObject("parent");
    // The offset and scale make world and local positions differ: the child has to reach local
    // (-4.5, 1, 1.5) to stand at world (1, 2, 3).
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale(glm::vec3(2.0f));
    SceneObject* child = world.GetScene().CreateObject("child", parent);
    Transform& c = child->GetTransform();

    tr.SetLocalPosition({7, 8, 9});
    tr.SetLocalScale({3, 4, 5});
    // Two tweens run on the same transform at once, each driving one axis of a different property,
    // so neither may write back the axes it does not own.
    Tweens::LocalMoveZ(tr, -1.0f, 0.5f);
    Tweens::ScaleY(tr, 0.5f, 0.75f).SetEase(Ease::OutBack);
    Tweens::Move(c, {1, 2, 3}, 0.5f).SetEase(Ease::InOutExpo);
    SceneObject* other = world.GetScene().CreateObject("other");
    Tweens::Scale(other->GetTransform(), {2, 3, 4}, 0.6f).SetEase(Ease::InSine);
    float value = 0.0f;
    // OutBack goes past 8 on its way, so the exact check below also shows that the last value
    // passed is the end and not an overshoot.
    Tweens::Float(-3.0f, 8.0f, 0.4f, [&](float v) { value = v; }).SetEase(Ease::OutBack);

    // Longer than the slowest tween here, which takes 0.75 s.
    world.RunFor(1.0);
    EXPECT_EQ(tr.LocalPosition(), glm::vec3(7, 8, -1));  // only z moved
    EXPECT_EQ(tr.LocalScale(), glm::vec3(3, 0.5f, 5));   // only y scaled
    EXPECT_NEAR(c.Position().x, 1.0f, 1e-5f);            // world position through the parent
    EXPECT_NEAR(c.Position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(c.Position().z, 3.0f, 1e-5f);
    EXPECT_EQ(other->GetTransform().LocalScale(), glm::vec3(2, 3, 4));
    EXPECT_EQ(value, 8.0f);
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

// With legs of 0.5 s, three loops last 1.5 s, inside the 2 s run. A restart loop ends at 1
// whatever its count; a yoyo ends at 0 after an even number of legs and at 1 after an odd one.
TEST_F(TweenTest, LoopsRestartOrYoyoAndCompleteOnce) {
    struct Case {
        int loops;
        LoopType type;
        float endX;
        int restarts;  // jumps back to the start
        int turns;     // changes of direction
    };
    for (const Case& k : {Case{3, LoopType::Restart, 1.0f, 2, 0}, Case{2, LoopType::Yoyo, 0.0f, 0, 1},
                          Case{3, LoopType::Yoyo, 1.0f, 0, 2}}) {
        SCOPED_TRACE(testing::Message() << k.loops << (k.type == LoopType::Yoyo ? " yoyo" : " restart"));
        // The cases share one transform, so each has to begin from the origin again.
        tr.SetLocalPosition({0, 0, 0});
        int completes = 0;
        // A two-leg yoyo ends where it started, so its end position alone would not show that it
        // ever travelled; the maximum does.
        float maxX = 0.0f;
        int restarts = 0;
        int turns = 0;
        float last = 0.0f;
        int direction = 1;
        TweenHandle h = Tweens::LocalMove(tr, {1, 0, 0}, 0.5f)
                            .SetEase(Ease::Linear)
                            .SetLoops(k.loops, k.type)
                            .OnUpdate([&] {
                                const float x = tr.LocalPosition().x;
                                maxX = std::max(maxX, x);
                                // A drop of more than half the path within one update can only be
                                // a jump back to the start, as a yoyo's return leg moves in small
                                // steps.
                                if (x < last - 0.5f) {
                                    ++restarts;
                                    // The movement after a jump is forward again, so the jump is
                                    // not counted as a turn as well.
                                    direction = 1;
                                } else if (x != last) {
                                    const int d = x > last ? 1 : -1;
                                    // A turn is a change of sign between two moves; updates that
                                    // leave x unchanged are skipped above and keep the old
                                    // direction.
                                    if (d != direction) ++turns;
                                    direction = d;
                                }
                                last = x;
                            })
                            .OnComplete([&] { ++completes; });
        world.RunFor(2.0);
        EXPECT_EQ(tr.LocalPosition().x, k.endX);
        EXPECT_GT(maxX, 0.95f);
        EXPECT_EQ(restarts, k.restarts);
        EXPECT_EQ(turns, k.turns);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(h.IsActive());
    }
}

// A loop count of -1 means no end. The range checks inside the callback also catch overshoot at
// the turning points, where time left over from one leg carries into the next.
TEST_F(TweenTest, EndlessYoyoKeepsGoingAndNeverCompletes) {
    int completes = 0;
    int turns = 0;
    float last = 0.0f;
    int direction = 1;
    TweenHandle h = Tweens::LocalMove(tr, {1, 0, 0}, 0.25f)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnUpdate([&] {
                            const float x = tr.LocalPosition().x;
                            EXPECT_GE(x, 0.0f);
                            EXPECT_LE(x, 1.0f);
                            if (x != last) {
                                const int d = x > last ? 1 : -1;
                                if (d != direction) ++turns;
                                direction = d;
                            }
                            last = x;
                        })
                        .OnComplete([&] { ++completes; });
    world.RunFor(5.0);
    // Twenty legs have 19 turns between them; the bound of 18 tolerates one that falls on the edge
    // of the run.
    EXPECT_GE(turns, 18);  // 20 legs in 5 s
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(world.Tweens().ActiveCount(), 1u);
}

// Within one update the setter runs first, then OnUpdate, and OnComplete comes last and once.
TEST_F(TweenTest, CallbacksRunInOrderAndChainsStartFromTheEnd) {
    std::vector<std::string> log;
    TweenHandle h =
        Tweens::Float(0.0f, 1.0f, 0.5f, [&](float v) { log.push_back("set " + std::to_string(v)); })
            .SetEase(Ease::Linear)
            .OnUpdate([&] { log.push_back("update"); })
            .OnComplete([&] { log.push_back("complete"); });
    Step(0.25f);
    Step(0.25f);
    // The tween ended at 0.5 s, so this third step must add nothing to the log.
    Step(0.25f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"set 0.500000", "update", "set 1.000000", "update", "complete"}));
    // A dead handle ignores everything, OnComplete included.
    h.SetEase(Ease::OutBack).SetDelay(1).SetLoops(-1).SetUpdate(true).OnComplete([&] {
        log.push_back("late");
    });
    h.Kill(true);
    // Still the five entries from above: neither the late callback nor a second "complete" was
    // added.
    EXPECT_EQ(log.size(), 5u);
    EXPECT_FALSE(TweenHandle().SetLoops(2).IsActive());

    // Chain on the same transform: the second leg starts on the next update,
    // from where the first one ended.
    Tweens::LocalMove(tr, {1, 0, 0}, 0.5f).OnComplete([&] { Tweens::LocalMove(tr, {1, 0, 2}, 0.5f); });
    Step(0.5f);
    EXPECT_EQ(tr.LocalPosition(), glm::vec3(1, 0, 0));
    // The finished leg is gone and the one created inside its callback is registered, so adding a
    // tween while the manager is updating must work. None of the current step's time goes to the
    // new leg.
    EXPECT_EQ(world.Tweens().ActiveCount(), 1u);
    Step(0.25f);
    EXPECT_EQ(tr.LocalPosition().x, 1.0f);
    EXPECT_GT(tr.LocalPosition().z, 0.0f);
    Step(0.25f);
    EXPECT_EQ(tr.LocalPosition(), glm::vec3(1, 0, 2));
}

// One way of ending a tween early. The kill comes 0.25 s after the start, so a delay of 1 s means
// the tween has not begun to play, and with no delay the linear move stands at x = 0.25.
struct KillCase {
    const char* name;
    bool complete;
    bool viaTransform;  // Tweens::Kill(transform) instead of the handle
    float delay;
    int loops;
    float expectedX;
    int expectedCompletes;
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses WithParamInterface because TweenTest already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class TweenKill : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(TweenKill, StopsOrCompletesExactlyOnce) {
    const KillCase& k = GetParam();
    int completes = 0;
    int updates = 0;
    tr.SetLocalPosition({0, 0, 0});
    TweenHandle h = Tweens::LocalMove(tr, {1, 0, 0}, 1.0f)
                        .SetEase(Ease::Linear)
                        .SetDelay(k.delay)
                        .SetLoops(k.loops, LoopType::Yoyo)
                        .OnUpdate([&] { ++updates; })
                        .OnComplete([&] { ++completes; });
    Step(0.25f);
    // Completing by a kill jumps to the end and calls OnComplete but not OnUpdate, so this count
    // must stay as it is from here on.
    const int updatesBefore = updates;
    if (k.viaTransform)
        Tweens::Kill(tr, k.complete);
    else
        h.Kill(k.complete);
    h.Kill(true);  // a second kill finds nothing left to do
    // Long enough for an undelayed single leg to finish if it were still alive, which would show
    // up in the position or the counts.
    Step(1.0f);
    EXPECT_EQ(tr.LocalPosition().x, k.expectedX);
    EXPECT_EQ(completes, k.expectedCompletes);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

// Completing goes to where the whole run would have ended, not to the end of the current leg: the
// two-leg yoyo is put back at 0, while a single leg goes to 1, even out of its delay.
INSTANTIATE_TEST_SUITE_P(Tween, TweenKill,
                         ::testing::Values(KillCase{"Stop", false, false, 0.0f, 1, 0.25f, 0},
                                           KillCase{"Complete", true, false, 0.0f, 1, 1.0f, 1},
                                           KillCase{"StopViaTransform", false, true, 0.0f, 1, 0.25f, 0},
                                           KillCase{"CompleteViaTransform", true, true, 0.0f, 1, 1.0f, 1},
                                           KillCase{"CompleteDuringDelay", true, false, 1.0f, 1, 1.0f, 1},
                                           KillCase{"CompleteYoyoBackHome", true, false, 0.0f, 2, 0.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, KillingATransformLeavesOtherTweensAlone) {
    SceneObject* other = world.GetScene().CreateObject("other");
    Tweens::LocalMove(tr, {1, 0, 0}, 1.0f);
    Tweens::Scale(tr, {2, 2, 2}, 1.0f);
    Tweens::LocalMove(other->GetTransform(), {1, 0, 0}, 1.0f);
    // Completes both the move and the scale on this transform, so one call covers tweens of
    // different kinds.
    Tweens::Kill(tr, true);
    EXPECT_EQ(tr.LocalPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(tr.LocalScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(world.Tweens().ActiveCount(), 1u);
    world.Tweens().KillAll();
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
    // KillAll drops tweens without completing them; had it completed this one, x would be 1.
    EXPECT_EQ(other->GetTransform().LocalPosition(), glm::vec3(0.0f));
}

// Covers three ties to an object: a tween on its transform, a float tween given it as owner, and a
// float tween with no owner, which must keep running.
TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    int calls = 0;
    TweenHandle move =
        Tweens::Move(tr, {5, 0, 0}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    TweenHandle value = Tweens::Float(
                            0, 1, 1.0f, [&](float) { ++calls; }, obj)
                            .OnUpdate([&] { ++calls; })
                            .OnComplete([&] { ++calls; });
    TweenHandle unowned = Tweens::Float(0, 1, 1.0f, [](float) {});
    world.RunFor(0.25);
    world.GetScene().Destroy(obj);
    world.Frame(1.0 / 60);  // the object goes at the end of this frame
    // Taken after the frame in which the object goes, because callbacks may still run earlier in
    // that frame.
    const int callsBefore = calls;
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_TRUE(unowned.IsActive());
    world.RunFor(2.0);  // under ASan: nothing may touch the freed transform
    // Killing with completion must not call OnComplete either, since the target is gone.
    move.SetLoops(3).Kill(true);
    value.Kill(true);
    EXPECT_EQ(calls, callsBefore);
    // The unowned tween lasts 1 s and has finished by itself within the 2 s run.
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesAllButUnscaledTweens) {
    SceneObject* ui = world.GetScene().CreateObject("ui");
    Time::timeScale = 0.0f;
    Tweens::LocalMove(tr, {1, 0, 0}, 0.5f);
    // SetUpdate(true) puts this tween on unscaled time, so it finishes while the scale is zero.
    Tweens::LocalMove(ui->GetTransform(), {1, 0, 0}, 0.5f).SetUpdate(true);
    world.RunFor(1.0);
    EXPECT_EQ(tr.LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(ui->GetTransform().LocalPosition(), glm::vec3(1, 0, 0));
    Time::timeScale = 1.0f;
    // The frozen tween was held, not dropped: it plays to its end once the scale is back.
    world.RunFor(1.0);
    EXPECT_EQ(tr.LocalPosition(), glm::vec3(1, 0, 0));
}

// The hop height is added to the straight line between start and end, and power is the height at
// the top of a hop.
TEST_F(TweenTest, JumpHopsAboveTheLineAndLandsExactly) {
    for (int count : {1, 2}) {
        SCOPED_TRACE(count);
        tr.SetLocalPosition({0, 0, 0});
        const glm::vec3 end{4, 1, -2};
        const float power = 2.0f;
        Tweens::Jump(tr, end, power, count, 1.0f).SetEase(Ease::Linear);
        Step(0.25f);
        // The line is at 0.25 here, so the check asks for more than 0.25 + 1.4 = 1.65; the top of
        // the first of two hops is at 0.25 + 2 = 2.25.
        const float lineY = 0.25f * end.y;
        // One hop is still rising at a quarter; two are at the top of the first.
        EXPECT_GT(tr.Position().y, lineY + 0.7f * power);
        EXPECT_NEAR(tr.Position().x, 1.0f, 1e-5f);
        EXPECT_NEAR(tr.Position().z, -0.5f, 1e-5f);
        Step(0.25f);
        if (count == 1)
            EXPECT_NEAR(tr.Position().y, 0.5f * end.y + power, 1e-4f);
        else
            EXPECT_NEAR(tr.Position().y, 0.5f * end.y, 1e-4f);  // touching down between hops
        // Plays the remaining half, after which the position must equal the end exactly, with no
        // hop height left over.
        Step(0.5f);
        EXPECT_EQ(tr.Position(), end);
    }
}

TEST_F(TweenTest, RotateFastTakesTheShortWayBeyond360SpinsLiterally) {
    // 350 -> 10 degrees of yaw: the short way keeps facing roughly +z.
    tr.SetLocalEulerAngles({0, 350, 0});
    // Keeps the lowest value seen in any update, because a swing the long way round would be
    // invisible once the rotation has ended.
    float minForwardZ = 1.0f;
    Tweens::Rotate(tr, {0, 10, 0}, 0.5f).OnUpdate([&] {
        minForwardZ = std::min(minForwardZ, tr.Forward().z);
    });
    world.RunFor(1.0);
    EXPECT_GT(minForwardZ, 0.98f);  // cos(10 deg) = 0.985; the long way would reach -1
    EXPECT_NEAR(tr.EulerAngles().y, 10.0f, 1e-3f);

    // 0 -> 720 literally: two full turns, each passing the back.
    SceneObject* spinner = world.GetScene().CreateObject("spinner");
    Transform& s = spinner->GetTransform();
    int backPasses = 0;
    bool facingBack = false;
    Tweens::LocalRotate(s, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear).OnUpdate([&] {
        const bool back = s.Forward().z < -0.9f;
        // Counts on entering the back sector, not for each update spent in it. The sector below
        // -0.9 is about 52 degrees wide, roughly 0.07 s at 720 degrees a second, so several
        // updates can fall into one pass.
        if (back && !facingBack) ++backPasses;
        facingBack = back;
    });
    world.RunFor(1.5);
    // Start and end are the same orientation, so taking the short way would not move at all and
    // give 0 passes.
    EXPECT_EQ(backPasses, 2);
    EXPECT_NEAR(s.Forward().z, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace pp
