#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"

#include <gmock/gmock.h>

#include <set>

namespace pp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A zone of radius 1 at the origin and a ball of radius 0.25 that floats
// (no gravity) 3 m to its right.
constexpr const char* kZoneAndBall = R"({"objects": [
    {"name": "Zone", "components": [
        {"type": "SphereCollider", "radius": 1.0, "isTrigger": true},
        {"type": "TriggerLog", "label": "zone"}]},
    {"name": "Ball", "position": [3, 0, 0], "components": [
        {"type": "Rigidbody", "useGravity": false},
        {"type": "SphereCollider", "radius": 0.25},
        {"type": "TriggerLog", "label": "ball"}]}]})";

class TriggerReports : public PhysicsFixture {
  protected:
    void SetUp() override { LoadLayout(kZoneAndBall); }
    // Puts the ball inside the zone and lets the enter happen.
    void BallInside() {
        T("/Ball").SetPosition({0.2f, 0, 0});
        Steps(2);
        PhysicsCalls().clear();
    }
};

TEST_F(TriggerReports, EnterOnceThenStayOnEveryLaterStepThenExitOnce) {
    // 0.1 m a step: inside while |x| < 1.25, that is 25 steps.
    Get<Rigidbody>("/Ball")->SetVelocity({-5, 0, 0});
    Steps(60);
    const auto zone = CallsWith(" zone ");
    ASSERT_GE(zone.size(), 3u);
    EXPECT_NE(zone.front().find("zone Enter Ball"), std::string::npos) << zone.front();
    EXPECT_NE(zone.back().find("zone Exit Ball"), std::string::npos) << zone.back();
    for (size_t i = 1; i + 1 < zone.size(); ++i) EXPECT_NE(zone[i].find("zone Stay Ball"), std::string::npos);
    // One report a step: no stay in the step of the enter, none missing after it.
    for (size_t i = 1; i < zone.size(); ++i) {
        EXPECT_EQ(std::stoi(zone[i]), std::stoi(zone[i - 1]) + 1) << zone[i - 1] << " / " << zone[i];
    }
    EXPECT_NEAR(static_cast<double>(zone.size()), 26.0, 2.0);
    // The ball's own side hears the same, about the zone.
    const auto ball = CallsWith(" ball ");
    ASSERT_EQ(ball.size(), zone.size());
    EXPECT_NE(ball.front().find("ball Enter Zone"), std::string::npos);
    EXPECT_NE(ball.back().find("ball Exit Zone"), std::string::npos);
}

TEST_F(TriggerReports, ABodyRestingInsideKeepsGettingStays) {
    BallInside();
    Steps(150);  // long enough for the ball to fall asleep
    EXPECT_TRUE(Get<Rigidbody>("/Ball")->IsSleeping());
    EXPECT_EQ(CallsWith("zone Stay Ball").size(), 150u);
    EXPECT_THAT(CallsWith("Exit"), IsEmpty());
}

struct EndCase {
    const char* what;
    void (*end)(Scene& scene);
    const char* otherSideHears;  // what the other side gets right away
    const char* gone;            // the side that gets nothing
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.what;
}

class TriggerPairEnds : public TriggerReports, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TriggerPairEnds, TheOtherSideHearsExitAtOnceAndNothingAfter) {
    const EndCase& c = GetParam();
    BallInside();
    c.end(scene());
    // Before any further step or frame end: only the other side, once.
    EXPECT_THAT(PhysicsCalls(), ElementsAre(std::string("2 ") + c.otherSideHears));
    PhysicsCalls().clear();
    Steps(5);
    EXPECT_THAT(CallsWith(c.gone), IsEmpty());
    EXPECT_THAT(PhysicsCalls(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerPairEnds,
    ::testing::Values(
        EndCase{"ball_collider_disabled",
                [](Scene& s) { s.Find("/Ball")->GetComponent<SphereCollider>()->SetEnabled(false); },
                "zone Exit Ball", "ball "},
        EndCase{"ball_deactivated", [](Scene& s) { s.Find("/Ball")->SetActive(false); }, "zone Exit Ball",
                "ball "},
        EndCase{"zone_collider_disabled",
                [](Scene& s) { s.Find("/Zone")->GetComponent<SphereCollider>()->SetEnabled(false); },
                "ball Exit Zone", "zone "},
        EndCase{"rigidbody_parent_deactivated",
                [](Scene& s) {
                    SceneObject* holder = s.CreateObject("Holder");
                    s.Find("/Ball")->GetTransform().SetParent(&holder->GetTransform());
                    holder->SetActive(false);
                },
                "zone Exit Ball", "ball "}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.what); });

TEST_F(TriggerReports, ReenablingStartsANewPairWithItsOwnEnter) {
    BallInside();
    auto* collider = Get<SphereCollider>("/Ball");
    collider->SetEnabled(false);
    collider->SetEnabled(true);
    PhysicsCalls().clear();
    Steps(2);
    EXPECT_THAT(CallsWith("zone"), ElementsAre("3 zone Enter Ball", "4 zone Stay Ball"));
}

TEST_F(TriggerReports, DestroyedObjectEndsItsPairsAtTheEndOfTheFrame) {
    BallInside();
    scene().Destroy(At("/Ball"));
    Steps(1);  // the step still sees it; the frame's end removes it
    EXPECT_EQ(At("/Ball"), nullptr);
    EXPECT_THAT(CallsWith("zone"), ElementsAre("3 zone Stay Ball", "3 zone Exit Ball"));
    PhysicsCalls().clear();
    Steps(3);
    EXPECT_THAT(PhysicsCalls(), IsEmpty());
}

TEST_F(TriggerReports, ATriggerBelowARigidbodyAlsoReportsToTheBodysObject) {
    LoadLayout(R"({"objects": [{"name": "Carrier", "position": [10, 0, 0], "components": [
        {"type": "Rigidbody", "useGravity": false}, {"type": "TriggerLog", "label": "carrier"}],
        "children": [{"name": "Sensor", "components": [
            {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
            {"type": "TriggerLog", "label": "sensor"}]}]}]})");
    T("/Carrier").SetPosition({0.5f, 0, 0});
    Steps(1);
    EXPECT_THAT(CallsWith("Enter"),
                ElementsAre("1 zone Enter Sensor", "1 sensor Enter Zone", "1 carrier Enter Zone"));
}

TEST_F(TriggerReports, TwoTriggersWithoutBodiesReportEachOther) {
    LoadLayout(R"({"objects": [{"name": "Probe", "position": [0, 5, 0], "components": [
        {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
        {"type": "TriggerLog", "label": "probe"}]}]})");
    Steps(1);
    T("/Probe").SetPosition({0, 1.2f, 0});
    Steps(1);
    T("/Probe").SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_THAT(CallsWith("probe"), ElementsAre("2 probe Enter Zone", "3 probe Exit Zone"));
    EXPECT_THAT(CallsWith("zone"), ElementsAre("2 zone Enter Probe", "3 zone Exit Probe"));
}

// A ball asleep on a floor; a trigger without a body is moved onto it and away.
TEST_F(TriggerReports, ATriggerMovedByCodeMeetsSleepingBodies) {
    LoadLayout(R"({"objects": [
        {"name": "Floor", "position": [20, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Sleeper", "position": [20, 0.25, 0], "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25}]},
        {"name": "Scanner", "position": [30, 0, 0], "components": [
            {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
            {"type": "TriggerLog", "label": "scanner"}]}]})");
    Steps(150);
    ASSERT_TRUE(Get<Rigidbody>("/Sleeper")->IsSleeping());
    PhysicsCalls().clear();
    T("/Scanner").SetPosition({20, 0.3f, 0});
    Steps(2);
    T("/Scanner").SetPosition({25, 0.3f, 0});
    Steps(1);
    EXPECT_THAT(CallsWith("Sleeper"), ElementsAre("151 scanner Enter Sleeper", "152 scanner Stay Sleeper",
                                                  "153 scanner Exit Sleeper"));
    EXPECT_TRUE(Get<Rigidbody>("/Sleeper")->IsSleeping());
    // It feels the static floor as well, as a sensor feels walls.
    EXPECT_THAT(CallsWith("Floor"),
                ElementsAre("151 scanner Enter Floor", "152 scanner Stay Floor", "153 scanner Stay Floor"));
}

// The pool-cleaning case: a dirt item that the magnet's volume holds runs
// into a kill volume, whose report destroys it.
class Magnet : public Behaviour {
  public:
    std::set<Rigidbody*> held;
    std::vector<std::string> exits;
    void OnTriggerStay(Collider& other) override {
        if (Rigidbody* rb = other.AttachedRigidbody()) held.insert(rb);
    }
    void OnTriggerExit(Collider& other) override {
        exits.push_back(other.Object().name);
        held.erase(other.AttachedRigidbody());
    }
    void OnFixedUpdate() override {
        // Touches every held body: a stale one would be a use after free.
        for (Rigidbody* rb : held) rb->AddForce({0, 0, 5}, ForceMode::Acceleration);
    }
};

int g_killStep = -1;

class Dirt : public Behaviour {
  public:
    bool deactivateFirst = false;
    void OnTriggerEnter(Collider& other) override {
        if (!other.Object().CompareTag("KILLItem")) return;
        g_killStep = PhysicsStep();
        if (deactivateFirst) Object().SetActive(false);
        Object().GetScene().Destroy(&Object());
    }
};

class KillVolume : public PhysicsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(KillVolume, AnItemDestroyedInItsEnterLeavesTheMagnetCleanly) {
    LoadLayout(R"({"objects": [
        {"name": "MagnetVolume", "components": [{"type": "SphereCollider", "radius": 3, "isTrigger": true}]},
        {"name": "Kill", "tag": "KILLItem", "position": [0, 0, 2.5], "components": [
            {"type": "BoxCollider", "size": [4, 4, 0.5], "isTrigger": true}]},
        {"name": "Item", "tag": "Item", "position": [0, 0, 0], "components": [
            {"type": "Rigidbody", "useGravity": false},
            {"type": "CapsuleCollider", "radius": 0.1, "height": 0.4}]},
        {"name": "Other", "tag": "Item", "position": [1, 0, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true},
            {"type": "CapsuleCollider", "radius": 0.1, "height": 0.4}]}]})");
    auto* magnet = At("/MagnetVolume")->AddComponent<Magnet>();
    At("/Item")->AddComponent<Dirt>()->deactivateFirst = GetParam();
    g_killStep = -1;
    std::weak_ptr<bool> itemAlive = At("/Item")->LifeToken();
    // The magnet's volume moves with the arm from code every frame, and
    // pulls the item along +z into the kill volume.
    for (int i = 0; i < 120 && !itemAlive.expired(); ++i) {
        T("/MagnetVolume").SetPosition({0.001f * static_cast<float>(i % 2), 0, 0});
        Steps(1);
    }
    ASSERT_TRUE(itemAlive.expired()) << "the item never reached the kill volume";
    // Gone at the end of the very frame whose step reported the enter.
    EXPECT_EQ(g_killStep, PhysicsStep());
    EXPECT_EQ(At("/Item"), nullptr);
    EXPECT_EQ(std::count(magnet->exits.begin(), magnet->exits.end(), "Item"), 1);
    EXPECT_EQ(magnet->held.size(), 1u);
    EXPECT_EQ(magnet->held.count(Get<Rigidbody>("/Other")), 1u);
    // Later steps never touch the item again (ASan would see it).
    Steps(10);
    EXPECT_EQ(magnet->held.count(Get<Rigidbody>("/Other")), 1u);
    EXPECT_EQ(std::count(magnet->exits.begin(), magnet->exits.end(), "Item"), 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, KillVolume, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "deactivated_then_destroyed" : "destroyed");
                         });

}  // namespace
}  // namespace pp::test
