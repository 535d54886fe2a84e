/*
 * Builds a small park from a JSON layout and drives a character through it in tests. Build loads
 * the layout, runs one frame so that the components start, and only then fills in `character`, so
 * it has to come before the helpers that look objects up. Those helpers add pickup areas,
 * shredders, money piles and stations to the loaded scene and return raw pointers into it. A test
 * hands a zone's collider to the character's trigger hooks itself, as Carry does. Input is
 * scripted through `input`, which a hook feeds in at the start of each frame.
 */
#pragma once

#include "engine/anim/Animator.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/LockedItem.h"
#include "game/meta/MoneyBagController.h"
#include "game/meta/MoneyCollector.h"
#include "game/meta/MoneyCollectorItem.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PickUps.h"
#include "game/meta/PoolController.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/ShredderController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIController.h"
#include "support/WorldFixture.h"

#include <functional>
#include <string>

namespace pp::test {

// A character in a small park: the camera rig, the start marker, three pump
// machines with their seats and pools, the HUD's panels and a queue that
// lists the pools. `extra` adds objects to the layout's top level.
inline std::string CharacterParkLayout(const std::string& extra = "") {
    // The text must stay valid JSON, so the joining comma is added only when `extra` has content.
    // `extra` is therefore one or more complete objects with commas between them and none at
    // either end. Pumps and pools share the IDs 0 to 2, and the helpers below find them by these
    // exact names. The seats have different offsets, and only Pump1's is turned.
    return R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "vibrationDelay": 0.3}]},
  {"name": "Joystick", "components": [{"type": "FloatingJoystick", "radius": 100}]},
  {"name": "Rig", "position": [0, 10, -10], "children": [{"name": "MainCamera"}]},
  {"name": "Start", "position": [40, 0, 40]},
  {"name": "UI", "components": [{"type": "UIController", "playerUpgradePanel": "PlayerPanel",
                                 "normalGpPanel": "NormalGP", "poolIsClean": "Clean",
                                 "homeButtonTransform": "Home", "progressImageParent": "Progress",
                                 "goHomeTutorialHand": "Hand"}],
   "children": [{"name": "PlayerPanel", "active": false}, {"name": "NormalGP", "active": false},
                {"name": "Clean", "active": true}, {"name": "Home", "active": false},
                {"name": "Progress", "active": false}, {"name": "Hand", "active": true}]},
  {"name": "Pump0", "position": [100, 0, 0], "components": [{"type": "PumpMachineController", "ID": 0,
                                                            "sitPosTransform": "Seat"}],
   "children": [{"name": "Seat", "position": [1, 0, 1]}]},
  {"name": "Pump1", "position": [100, 0, 20], "components": [{"type": "PumpMachineController", "ID": 1,
                                                             "sitPosTransform": "Seat"}],
   "children": [{"name": "Seat", "position": [3, 0, 4], "rotation": [0, 90, 0]}]},
  {"name": "Pump2", "position": [100, 0, 40], "components": [{"type": "PumpMachineController", "ID": 2,
                                                             "sitPosTransform": "Seat"}],
   "children": [{"name": "Seat", "position": [-2, 0, 1]}]},
  {"name": "Pool0", "components": [{"type": "PoolController", "ID": 0, "playerPosNearPool": "Beside"}],
   "children": [{"name": "Beside", "position": [-20, 0, 5]}]},
  {"name": "Pool1", "components": [{"type": "PoolController", "ID": 1, "playerPosNearPool": "Beside"}],
   "children": [{"name": "Beside", "position": [-20, 0, 25]}]},
  {"name": "Pool2", "components": [{"type": "PoolController", "ID": 2, "playerPosNearPool": "Beside"}],
   "children": [{"name": "Beside", "position": [-20, 0, 45]}]},
  {"name": "Queue", "components": [{"type": "QueueController",
                                    "poolControllerList": ["/Pool0", "/Pool1", "/Pool2"]}]},
  {"name": "Character", "components": [
     {"type": "CharacterMover"}, {"type": "Animator"},
     {"type": "CharacterControl", "flotingJoystick": "/Joystick", "_controller": ".", "_characterAnimator": ".",
      "camTransform": "/Rig", "mainCamTransform": "/Rig/MainCamera", "startPosTransform": "/Start",
      "gatherPoint": "Gather", "footstepParticle": "Feet"}],
   "children": [{"name": "Gather", "position": [0, 2, -0.5]},
                {"name": "Feet", "components": [{"type": "ParticleEffect", "loop": true}]}]})" +
           (extra.empty() ? "" : ",\n" + extra) + "\n]}";
}

// Builds the park with the tutorial done (unless told otherwise), lets the
// character set itself up, and makes the park's zones from code.
class CharacterParkTest : public WorldFixture {
  public:
    // Public, so that the rows of table tests can drive the fixture.
    using WorldFixture::Frames;
    using WorldFixture::scene;
    using WorldFixture::Step;

    CharacterParkTest() {
        // Input is shared by the whole process, so it is reset before and after each test to keep
        // one test's keys and touches out of the next.
        Input::Reset();
        // The hook captures `this` and reads `input` anew each frame, so a change made between
        // frames counts from the next one. The world must not run frames once this fixture is
        // gone.
        world->AddFrameStartHook([this] { Input::BeginFrame(input); });
    }
    ~CharacterParkTest() override {
        // Published by hand in MakeTutorial.
        TutorialController::instance = nullptr;
        Input::Reset();
    }

    // `beforeStart` runs once the layout is loaded, before its first frame.
    void Build(bool tutorialDone = true, const std::string& extra = "",
               const std::function<void()>& beforeStart = {}) {
        // Stored before the layout loads, so that the first frame already sees it. With false
        // nothing is written, which leaves the store as it was.
        if (tutorialDone) store.SetInt("tutorial", 1);
        LoadLayout(CharacterParkLayout(extra));
        ui = UIController::Instance;
        // The layout gives the UI no joystick, so the link is made here, before the first frame.
        if (ui) ui->floatingJoystick = Obj("Joystick")->GetComponent<FloatingJoystick>();
        if (beforeStart) beforeStart();
        Frames(1);
        character = CharacterControl::Instance;
        // A fatal assertion leaves only this function; the calling test still goes on, with
        // `character` null.
        ASSERT_NE(character, nullptr);
    }

    SceneObject* Obj(const std::string& path) { return scene().Find(path); }
    // The lookup is not checked for null, so the ID must be 0 to 2 or match a pump added through
    // `extra`. Pool has the same precondition.
    PumpMachineController* Pump(int id) {
        return Obj("Pump" + std::to_string(id))->GetComponent<PumpMachineController>();
    }
    PoolController* Pool(int id) { return Obj("Pool" + std::to_string(id))->GetComponent<PoolController>(); }
    // Needs a finished Build, as `character` is null until then; so does Anim.
    Transform& Gather() { return *character->gatherPoint; }
    Animator& Anim() { return *character->_characterAnimator; }
    FloatingJoystick& Joystick() { return *Obj("Joystick")->GetComponent<FloatingJoystick>(); }

    // A tagged trigger volume, far from the character, so that only direct
    // calls of the trigger hooks reach it.
    SceneObject* Zone(const std::string& name, const std::string& tag) {
        // Zones all land on the same spot, and names may repeat, so tests should keep the returned
        // pointer instead of searching by name.
        SceneObject* o = scene().CreateObject(name);
        o->tag = tag;
        o->GetTransform().SetPosition({-200.0f, 0.0f, 0.0f});
        o->AddComponent<BoxCollider>()->isTrigger = true;
        return o;
    }
    Collider& Volume(Component* zone) { return Volume(&zone->Object()); }
    // Asks for the base type Collider, which matches the BoxCollider that Zone adds.
    Collider& Volume(SceneObject* zone) { return *zone->GetComponent<Collider>(); }

    // The pool number also picks the pump: Area(1, 2) makes Area1, tied to Pump1, with the
    // children Bag1_0 and Bag1_1.
    PickUpArea* Area(int pool, int bags) {
        SceneObject* o = Zone("Area" + std::to_string(pool), "PickupArea");
        auto* area = o->AddComponent<PickUpArea>();
        area->thisPumpMachineController = Pump(pool);
        for (int i = 0; i < bags; ++i)
            AddBag(o->GetTransform(), "Bag" + std::to_string(pool) + "_" + std::to_string(i));
        return area;
    }
    SceneObject* AddBag(Transform& parent, const std::string& name) {
        SceneObject* bag = scene().CreateObject(name, &parent.Object());
        bag->AddComponent<PickUps>();
        return bag;
    }
    ShredderController* Shredder() {
        SceneObject* o = Zone("Shredder", "Shredder");
        auto* shredder = o->AddComponent<ShredderController>();
        shredder->targetTransform = &scene().CreateObject("Mouth", o)->GetTransform();
        // Set in the zone's local space, so the target is 3 above it, at (-200, 3, 0) in the
        // world.
        shredder->targetTransform->SetLocalPosition({0.0f, 3.0f, 0.0f});
        return shredder;
    }
    MoneyCollector* Pile(int items) {
        SceneObject* o = Zone("Pile", "MoneyCollector");
        auto* pile = o->AddComponent<MoneyCollector>();
        pile->moneyParentName = "ShredderMoneyPile";
        // The items are children of the pile's own object, so zero gives a pile without any.
        for (int i = 0; i < items; ++i)
            scene().CreateObject("Money" + std::to_string(i), o)->AddComponent<MoneyCollectorItem>();
        return pile;
    }
    LockedItem* Station(int pool) {
        SceneObject* o = Zone("Locked" + std::to_string(pool), "LockedItem");
        auto* station = o->AddComponent<LockedItem>();
        // Only the pool is linked; a label or a sphere collider has to be set by the test that
        // needs one.
        station->poolController = Pool(pool);
        return station;
    }
    // The tutorial's controller with its arrows showing.
    TutorialController* MakeTutorial() {
        SceneObject* o = scene().CreateObject("Tutorial");
        auto* tutorial = o->AddComponent<TutorialController>();
        // Set by hand so that code going through the static pointer finds this object. The
        // destructor clears it, or the next test would see a pointer into a scene that is gone.
        TutorialController::instance = tutorial;
        tutorial->arrowAboveMoneyCollector = scene().CreateObject("MoneyArrow", o);
        tutorial->arrowAboveShredder = scene().CreateObject("ShredderArrow", o);
        tutorial->handAnimationForGoButton = scene().CreateObject("GoHand", o);
        return tutorial;
    }

    // Carries n bags of the pool, standing in its pickup area until done.
    void Carry(int pool, int n) {
        // Counting from what is already held lets a test call Carry several times, for one pool or
        // for several.
        const int before = Gather().ChildCount();
        PickUpArea* area = Area(pool, n);
        character->OnTriggerStay(Volume(area));
        // One stay call has to be enough for all the bags. The time grows with their number: 3
        // bags get 0.6 seconds, 0.1 for each and 0.3 to spare. The exit comes after that, so the
        // character stays in the area throughout.
        Step(0.1 * n + 0.3);
        character->OnTriggerExit(Volume(area));
        ASSERT_EQ(Gather().ChildCount(), before + n);
    }

    // Script this before the Step or Frames call that is to see it.
    ScriptedInput input;
    // Owned by the scene, like `ui`; both are null until Build has run.
    CharacterControl* character = nullptr;
    UIController* ui = nullptr;
};

}  // namespace pp::test
