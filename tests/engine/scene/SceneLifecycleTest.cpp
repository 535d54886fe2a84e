/*
 * Drives a small scene through loads, frames, activation, destruction, cloning and reparenting,
 * and checks which component callbacks run and in what order. Recorder components append strings
 * such as "a:Start" to the Calls() list, so a test acts on the scene, runs frames and compares the
 * list. The list is shared by all tests and has to be cleared before a phase whose calls are to be
 * judged alone. Survivor and StartCounter use static counters instead, to follow objects that
 * outlive a reload or destroy themselves.
 */
#include "support/Recorder.h"
#include "support/WorldFixture.h"

#include <gmock/gmock.h>

namespace pp::test {
namespace {

using ::testing::ElementsAre;

class SceneLifecycle : public WorldFixture {
  protected:
    SceneLifecycle() {
        Calls().clear();
        Time::fixedDeltaTime = 100.0f;  // no fixed steps unless a test asks
    }
};

TEST_F(SceneLifecycle, LoadRunsCreateAndEnableForAllBeforeAnyStartThenFrameOrder) {
    LoadLayout(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})");
    // Loading wakes one object completely before the next, so a:Enable comes before b:Create.
    // Start is not part of the load: it waits for the first frame, when both objects exist.
    EXPECT_THAT(Calls(), ElementsAre("a:Create", "a:Enable", "b:Create", "b:Enable"));
    Calls().clear();
    Time::fixedDeltaTime = 1.0f / 60.0f;  // one fixed step a frame
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("a:Start", "b:Start", "a:FixedUpdate", "b:FixedUpdate", "a:Update",
                                     "b:Update", "a:LateUpdate", "b:LateUpdate"));
}

TEST_F(SceneLifecycle, InactiveObjectWakesOnFirstActivationOnly) {
    LoadLayout(R"({"objects": [{"name": "P", "active": false, "children": [
        {"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}]})");
    Frames(2);
    EXPECT_TRUE(Calls().empty());
    SceneObject* p = scene().Find("/P");
    ASSERT_NE(p, nullptr);
    // Only this first activation brings Create and Start. The second one below adds just Enable,
    // and no frame follows it, so the list ends there without another Update.
    p->SetActive(true);
    Frames(1);
    p->SetActive(false);
    p->SetActive(true);
    EXPECT_THAT(Calls(), ElementsAre("c:Create", "c:Enable", "c:Start", "c:Update", "c:LateUpdate",
                                     "c:Disable", "c:Enable"));
}

TEST_F(SceneLifecycle, DisabledBehaviourGetsNoUpdatesAndStartWaitsForEnable) {
    SceneObject* o = scene().CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    // Create and Enable have already run by now, as the object is active. Disabling before the
    // first frame holds Start back until the component is enabled again.
    r->SetEnabled(false);
    Frames(1);
    r->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("r:Create", "r:Enable", "r:Disable", "r:Enable", "r:Start", "r:Update",
                                     "r:LateUpdate"));
}

TEST_F(SceneLifecycle, DestroyTakesEffectAtEndOfFrameAndAfterDelay) {
    SceneObject* now = scene().CreateObject("now");
    now->AddComponent<Recorder>()->label = "n";
    SceneObject* later = scene().CreateObject("later");
    later->AddComponent<Recorder>()->label = "l";
    Frames(1);
    Calls().clear();
    scene().Destroy(now);
    scene().Destroy(later, 0.5f);
    EXPECT_EQ(scene().Find("now"), now);  // still there during the frame
    Frames(1);
    EXPECT_EQ(scene().Find("now"), nullptr);
    EXPECT_NE(scene().Find("later"), nullptr);
    Step(0.5);
    EXPECT_EQ(scene().Find("later"), nullptr);
    const auto& c = Calls();
    EXPECT_EQ(std::count(c.begin(), c.end(), "n:Destroy"), 1);
    EXPECT_EQ(std::count(c.begin(), c.end(), "l:Destroy"), 1);
    // Had Disable not been recorded, find would return end(), which is not before the Destroy
    // entry, so this also proves that Disable ran.
    EXPECT_LT(std::find(c.begin(), c.end(), "n:Disable"), std::find(c.begin(), c.end(), "n:Destroy"));
}

// Keeps a pointer to another object, to check clone remapping.
class Pointer : public Behaviour {
  public:
    SceneObject* target = nullptr;
    Transform* anchor = nullptr;
    Pointer* peer = nullptr;
    static void RegisterFields(FieldList& f) {
        f.Add("target", &Pointer::target).Add("anchor", &Pointer::anchor).Add("peer", &Pointer::peer);
    }
};
PP_REGISTER_COMPONENT(Pointer);

TEST_F(SceneLifecycle, InstantiatePointsInnerReferencesAtTheCopyAndKeepsOuterOnes) {
    LoadLayout(R"({"objects": [{"name": "Outside"}]})");
    // A leading slash starts at the template's root, so "/Tail" is the Tail child of Thing, while
    // "../Tail" climbs from Head to Thing and down again. For peer the path names an object, and
    // the field gets the Pointer component on it.
    scene().AddTemplateSource("Thing", R"({"name": "Thing", "children": [
        {"name": "Head", "components": [{"type": "Pointer", "target": "/Head/..", "peer": "../Tail"}]},
        {"name": "Tail", "components": [{"type": "Pointer", "target": "/Tail"}]}]})");
    SceneObject* proto = scene().LoadTemplate("Thing");
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(proto->IsPrototype());
    SceneObject* outside = scene().Find("/Outside");
    SceneObject* a = scene().Instantiate(*proto, outside, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    SceneObject* b = scene().Instantiate(*proto);
    auto* headA = a->GetTransform().Find("Head")->Object().GetComponent<Pointer>();
    auto* tailA = a->GetTransform().Find("Tail")->Object().GetComponent<Pointer>();
    EXPECT_EQ(headA->peer, tailA);
    EXPECT_EQ(tailA->target, &tailA->Object());
    auto* headB = b->GetTransform().Find("Head")->Object().GetComponent<Pointer>();
    EXPECT_NE(headB->peer, tailA);
    EXPECT_EQ(glm::vec3(1, 2, 3), a->GetTransform().Position());
    EXPECT_EQ(a->GetTransform().Parent(), &outside->GetTransform());
    // A pointer from a live object at something outside the subtree stays as it is.
    headA->target = outside;
    // The source is now a live object, not a prototype. outside is its parent, hence not among the
    // objects being copied, and has no counterpart to point to.
    SceneObject* c = scene().Instantiate(*a);
    EXPECT_EQ(c->GetTransform().Find("Head")->Object().GetComponent<Pointer>()->target, outside);
}

// Lets one instance stay at a time. The first to be created becomes instance and is kept across
// loads; a later one asks for its own destruction. The tests reset created but not instance, which
// is cleared only when its owner is destroyed.
class Survivor : public Behaviour {
  public:
    static inline int created = 0;
    static inline Survivor* instance = nullptr;
    void OnCreate() override {
        ++created;
        if (instance) {
            Object().GetScene().Destroy(&Object());
            return;
        }
        instance = this;
        Object().GetScene().KeepAcrossLoads(&Object());
    }
    void OnDestroy() override {
        // A rejected copy must not clear the pointer to the one that stays.
        if (instance == this) instance = nullptr;
    }
};
PP_REGISTER_COMPONENT(Survivor);

class StartCounter : public Survivor {
  public:
    static inline int started = 0;
    void OnStart() override { ++started; }
};
PP_REGISTER_COMPONENT(StartCounter);

TEST_F(SceneLifecycle, ACopyThatDestroysItselfAtCreationNeverStarts) {
    Survivor::created = 0;
    StartCounter::started = 0;
    LoadLayout(R"({"objects": [{"name": "One", "components": [{"type": "StartCounter"}]},
                               {"name": "Two", "components": [{"type": "StartCounter"}]}]})");
    // Two asks for its destruction during the load, before the first frame runs the pending
    // Starts, and must be passed over there.
    Frames(2);
    EXPECT_EQ(Survivor::created, 2);
    EXPECT_EQ(StartCounter::started, 1);
    EXPECT_EQ(scene().Find("/Two"), nullptr);
}

TEST_F(SceneLifecycle, ReloadRebuildsTheLayoutButKeepsObjectsKeptAcrossLoads) {
    Survivor::created = 0;
    LoadLayout(R"({"objects": [{"name": "Keep", "components": [{"type": "Survivor"}]},
                               {"name": "Plain", "components": [{"type": "Recorder"}]}]})");
    Frames(1);
    SceneObject* kept = scene().Find("/Keep");
    SceneObject* plainBefore = scene().Find("/Plain");
    plainBefore->name = "Renamed";
    // Reload builds a second Keep from the layout, which finds instance already set and destroys
    // itself; that makes created 2. plainBefore must not be used from here on, as Plain is
    // replaced by a new object.
    scene().Reload();
    Frames(2);
    EXPECT_EQ(scene().Find("/Keep"), kept);
    EXPECT_EQ(scene().Find("/Renamed"), nullptr);  // rebuilt from the layout
    EXPECT_NE(scene().Find("/Plain"), nullptr);
    EXPECT_EQ(Survivor::created, 2);
    EXPECT_EQ(Survivor::instance, kept->GetComponent<Survivor>());
    EXPECT_EQ(scene().FindAllWithTag("").size(), 2u);  // the second copy is gone
}

TEST_F(SceneLifecycle, SetParentWithAndWithoutKeepingTheWorldPosition) {
    SceneObject* parent = scene().CreateObject("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* a = scene().CreateObject("a");
    a->GetTransform().SetPosition({1, 2, 3});
    SceneObject* b = scene().CreateObject("b");
    b->GetTransform().SetPosition({1, 2, 3});

    // With true the local values are recomputed: a's offset from the parent is (-9, 2, 3), turned
    // back by 90 degrees (-3, 2, -9) and halved (-1.5, 1, -4.5), with a local scale of 0.5. With
    // false b keeps its local (1, 2, 3) and moves in the world.
    a->GetTransform().SetParent(&parent->GetTransform(), true);
    b->GetTransform().SetParent(&parent->GetTransform(), false);
    auto near = [](glm::vec3 x, glm::vec3 y) { return glm::length(x - y) < 1e-4f; };
    EXPECT_TRUE(near(a->GetTransform().Position(), {1, 2, 3}));
    EXPECT_TRUE(near(a->GetTransform().LossyScale(), {1, 1, 1}));
    EXPECT_TRUE(near(b->GetTransform().LocalPosition(), {1, 2, 3}));
    // Rotated 90 degrees about y and scaled 2: local (1,2,3) -> (10 + 6, 4, -2)
    EXPECT_TRUE(near(b->GetTransform().Position(), {16, 4, -2}));
    EXPECT_EQ(parent->GetTransform().ChildCount(), 2);
    EXPECT_EQ(parent->GetTransform().GetChild(1), &b->GetTransform());
    EXPECT_TRUE(near(parent->GetTransform().InverseTransformPoint(b->GetTransform().Position()), {1, 2, 3}));
}

TEST_F(SceneLifecycle, ReparentingUnderAnInactiveParentDisablesAndBack) {
    SceneObject* off = scene().CreateObject("off");
    off->SetActive(false);
    SceneObject* o = scene().CreateObject("o");
    o->AddComponent<Recorder>();
    Frames(1);
    Calls().clear();
    // Nothing calls SetActive on o: the parent's state alone disables it. Both callbacks come
    // without a frame in between, and going back brings no second Create or Start.
    o->GetTransform().SetParent(&off->GetTransform());
    EXPECT_FALSE(o->ActiveInHierarchy());
    o->GetTransform().SetParent(nullptr);
    EXPECT_THAT(Calls(), ElementsAre("r:Disable", "r:Enable"));
}

}  // namespace
}  // namespace pp::test
