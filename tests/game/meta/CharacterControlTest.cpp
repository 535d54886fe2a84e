/*
 * Drives the player's character through a small park and checks how it walks, which zones it
 * reacts to, what it does in them at what rhythm, and how it copes when things vanish. Zones are
 * entered by calling the trigger hooks directly with a zone's collider. A hook sets the filling
 * type and the current zone if that zone's gate is open, and the action loop then acts on those
 * two as frames run. The gates are booleans that the tutorial opens one after another, so tests
 * outside the tutorial open them all first. Tables of rows feed the parameterised tests.
 */
#include "CharacterParkFixture.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/services/LogCapture.h"
#include "game/core/EconomyController.h"
#include "game/core/GamePreferences.h"
#include "game/ui/VaccumUpgradeUI.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <ostream>
#include <vector>

namespace pp::test {
namespace {

// The tolerance applies to each axis on its own, not to the distance between the points. A failure
// therefore names the axis that is off.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A closed gate makes the character ignore that kind of zone. A test that calls the hooks itself
// opens all six first, or nothing would happen.
void OpenAllGates(CharacterControl& c) {
    c.canColliderWithTrashHolder = c.canColliderWithShredder = c.canColliderWithMoneyCollector = true;
    c.canCollideWithLockedItem = c.canColliderWithVaccum = c.canColliderWithUpgrades = true;
}

// --- movement ---

struct StickRow {
    const char* name;
    glm::vec2 stick;
    // This velocity is added to the walk and also moves the character while the stick is at rest.
    glm::vec3 playerVelocity;
    bool walks;
    glm::vec3 perSecond;  // expected displacement per second
};
// Gives failures the row's name. Without it GoogleTest would print the struct as bytes.
void PrintTo(const StickRow& row, std::ostream* os) {
    *os << row.name;
}

class CharacterStick : public CharacterParkTest, public ::testing::WithParamInterface<StickRow> {};

// Fresh install: speed factor 5 + 8 * 0.25 = 7, times the acceleration 3.
const StickRow kStickRows[] = {
    {"FullRight", {1.0f, 0.0f}, {0, 0, 0}, true, {21.0f, 0.0f, 0.0f}},
    {"DiagonalBackLeft", {-0.6f, -0.8f}, {0, 0, 0}, true, {-12.6f, 0.0f, -16.8f}},
    {"JustAboveTheThreshold", {0.0f, 0.32f}, {0, 0, 0}, true, {0.0f, 0.0f, 6.72f}},
    {"ThresholdDeflectionStands", {0.3f, 0.0f}, {0, 0, 0}, false, {0.0f, 0.0f, 0.0f}},
    {"VelocityAloneWhileStanding", {0.3f, 0.0f}, {0, 0, 2}, false, {0.0f, 0.0f, 2.0f}},
    {"VelocityAddsToTheWalk", {1.0f, 0.0f}, {0, 0, 2}, true, {21.0f, 0.0f, 2.0f}},
};

TEST_P(CharacterStick, MovesCameraRelativeAboveTheThresholdAndStandsBelowIt) {
    const StickRow& row = GetParam();
    Build();
    character->playerVelocity = row.playerVelocity;
    input.SetStick(row.stick);
    // The first frame runs before the start is recorded, so the measurement covers only the half
    // second that follows.
    Frames(1);
    const glm::vec3 from = character->GetTransform().Position();
    const glm::quat facing = character->GetTransform().Rotation();
    Step(0.5);
    const glm::vec3 moved = character->GetTransform().Position() - from;
    // Speed 7 times 3 is 21 units a second at full deflection, so FullRight moves 10.5 in half a
    // second. Each axis scales with the stick: -0.6 gives -12.6 and 0.32 gives 6.72 per second.
    ExpectNear(moved, row.perSecond * 0.5f, 0.02f, "displacement");
    // The magnitude is the squared length of the stick. A deflection of 0.3 gives 0.09 and stands,
    // while 0.32 gives 0.1024 and walks, so the threshold lies between these two.
    EXPECT_NEAR(character->InputMagnitude(), glm::dot(row.stick, row.stick), 1e-4f);
    EXPECT_EQ(character->CanDoAction(), !row.walks);
    ParticleEffect* feet = character->footstepParticle;
    EXPECT_EQ(feet->IsPlaying(), row.walks);
    if (row.walks) {
        const glm::vec3 dir = glm::normalize(glm::vec3(row.stick.x, 0.0f, row.stick.y));
        ExpectNear(character->GetTransform().Forward(), dir, 1e-3f, "faces where it walks");
    } else {
        // The dot product of two unit quaternions is 1 when they are the same rotation.
        EXPECT_NEAR(glm::dot(facing, character->GetTransform().Rotation()), 1.0f, 1e-5f) << "did not turn";
    }
    // The animator receives three times the squared deflection, even while the character stands:
    // 0.3 gives 0.27 and full deflection gives 3.
    EXPECT_NEAR(Anim().GetFloat("InputMagnitude"), glm::dot(row.stick, row.stick) * 3.0f, 0.02f)
        << "damped over 0.1 s, settled after 0.5 s";
}

INSTANTIATE_TEST_SUITE_P(Rows, CharacterStick, ::testing::ValuesIn(kStickRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterParkTest, FrozenCharacterNeitherMovesNorUpdatesHolding) {
    Build();
    // The bag would switch Holding on in the next update, so Holding staying false shows that the
    // update was skipped. Once the input is enabled again, one frame is enough to set it.
    AddBag(Gather(), "Bag");
    character->disableInput = true;
    input.SetStick({1.0f, 0.0f});
    Step(0.3);
    ExpectNear(character->GetTransform().Position(), glm::vec3(0.0f), 1e-6f, "frozen");
    EXPECT_FALSE(Anim().GetBool("Holding"));
    EXPECT_FLOAT_EQ(Anim().GetFloat("InputMagnitude"), 0.0f);

    character->disableInput = false;
    Frames(1);
    EXPECT_TRUE(Anim().GetBool("Holding"));
    EXPECT_GT(character->GetTransform().Position().x, 0.0f);
}

TEST_F(CharacterParkTest, SpeedAndCapacityFollowTheStoredUpgradeLevels) {
    Build();
    struct Row {
        int speedLevel, capacityLevel;  // -1: nothing stored
        float speed;
        int capacity;
    };
    // Speed is 5 plus a quarter of the level, so level 9 gives 7.25. Capacity is the level plus 2,
    // so level 98 gives 100. The row of -1 must come first: it writes nothing and relies on the
    // defaults, which later rows replace in the store.
    for (const Row& row :
         {Row{-1, -1, 7.0f, 10}, Row{9, 9, 7.25f, 11}, Row{0, 0, 5.0f, 2}, Row{15, 98, 8.75f, 100}}) {
        if (row.speedLevel >= 0) store.SetInt("playerSpeed", row.speedLevel);
        if (row.capacityLevel >= 0) store.SetInt("playerCapacity", row.capacityLevel);
        // The character holds speed and capacity in its own fields, so a level written to the
        // store shows only after these two calls.
        character->RefreshPlayerSpeed();
        character->RefreshPlayerCapacity();
        EXPECT_FLOAT_EQ(character->movementSpeed, row.speed) << "speed level " << row.speedLevel;
        EXPECT_EQ(character->maxPickUp, row.capacity) << "capacity level " << row.capacityLevel;
    }
    // Levels at the int limits (a damaged save) read as the nearest level the upgrades sell.
    for (const Row& row :
         {Row{2147483647, 2147483647, 8.75f, 100}, Row{-2147483647 - 1, -2147483647 - 1, 5.0f, 2}}) {
        store.SetInt("playerSpeed", row.speedLevel);
        store.SetInt("playerCapacity", row.capacityLevel);
        character->RefreshPlayerSpeed();
        character->RefreshPlayerCapacity();
        EXPECT_FLOAT_EQ(character->movementSpeed, row.speed) << "speed level " << row.speedLevel;
        EXPECT_EQ(character->maxPickUp, row.capacity) << "capacity level " << row.capacityLevel;
    }
}

TEST_F(CharacterParkTest, JoystickAxesAreTakenFromTheRigAtEachSetUpOnly) {
    Build();
    Transform& rig = *character->camTransform;
    // Pushes the stick up for a tenth of a second and returns the direction walked. The stick is
    // then released and one frame runs, so the next call starts from a standing character.
    auto walkUp = [&] {
        const glm::vec3 from = character->GetTransform().Position();
        input.SetStick({0.0f, 1.0f});
        Step(0.1);
        input.SetStick({0.0f, 0.0f});
        Frames(1);
        return glm::normalize(character->GetTransform().Position() - from);
    };
    ExpectNear(walkUp(), {0, 0, 1}, 1e-3f, "rig facing +z");

    rig.SetEulerAngles({0.0f, 90.0f, 0.0f});
    ExpectNear(walkUp(), {0, 0, 1}, 1e-3f, "turning the rig changes nothing before the next set-up");
    // The walking axes are worked out from the rig here and kept until the next set-up. That is
    // why the turned rig had no effect on the walk before this call.
    character->InitializeCharacterControl();
    ExpectNear(walkUp(), rig.Forward(), 1e-3f, "after the set-up, up is the rig's forward");
    ExpectNear(rig.Forward(), {1, 0, 0}, 1e-3f, "the rig faces +x");

    // Looking straight down, the screen's up is the rig's up.
    rig.SetEulerAngles({90.0f, 0.0f, 0.0f});
    character->InitializeCharacterControl();
    // A rig pitched by 90 degrees has a forward vector with no part along the ground, so it cannot
    // give a walking direction. Its up vector, flattened onto the ground, takes over.
    const glm::vec3 up = rig.Up();
    ExpectNear(walkUp(), glm::normalize(glm::vec3(up.x, 0.0f, up.z)), 1e-3f, "top-down rig");
}

// --- zones ---

enum class Hook { Enter, Stay, Exit };

struct GateRow {
    const char* name;
    const char* tag;
    Hook hook;
    // A pointer to member, so one test body can close and open whichever gate the row names.
    bool CharacterControl::*gate;
    // Makes the zone (with all gates open for what must come before the hook).
    std::function<Component*(CharacterParkTest&, SceneObject&)> prepare;
    // Tells whether the hook had its effect. It receives the component that prepare returned, to
    // compare with what the character now holds as current.
    std::function<bool(CharacterParkTest&, CharacterControl&, Component*)> effect;
};
void PrintTo(const GateRow& row, std::ostream* os) {
    *os << row.name;
}

// Panel is static and public because the free functions below, which the rows use, call it with
// the fixture passed in.
class CharacterGate : public CharacterParkTest, public ::testing::WithParamInterface<GateRow> {
  public:
    static SceneObject* Panel(CharacterParkTest& t) { return t.ui->playerUpgradePanel; }
};

// Sets the panel to the state the hook is expected to change, so the effect is false until the
// hook runs. The collider is returned only because prepare must return some component.
Component* PanelShown(CharacterParkTest& t, SceneObject& zone) {
    CharacterGate::Panel(t)->SetActive(true);
    return zone.GetComponent<Collider>();
}
Component* PanelHidden(CharacterParkTest& t, SceneObject& zone) {
    CharacterGate::Panel(t)->SetActive(false);
    return zone.GetComponent<Collider>();
}
bool PanelIsShown(CharacterParkTest& t, CharacterControl&, Component*) {
    return CharacterGate::Panel(t)->ActiveSelf();
}
bool PanelIsHidden(CharacterParkTest& t, CharacterControl& c, Component* z) {
    return !PanelIsShown(t, c, z);
}

// Builds a row's prepare function from one that adds the zone's component. With stayFirst the
// character also enters the zone, since an exit can show its effect only after a stay. The lambda
// captures add by value because the parameter is gone by the time the test calls it.
template <class T>
std::function<Component*(CharacterParkTest&, SceneObject&)> With(std::function<T*(SceneObject&)> add,
                                                                 bool stayFirst) {
    return [add, stayFirst](CharacterParkTest& t, SceneObject& zone) -> Component* {
        T* c = add(zone);
        if (stayFirst) {
            OpenAllGates(*t.character);
            t.character->OnTriggerStay(*zone.GetComponent<Collider>());
        }
        return c;
    };
}

// Puts one bag under the area, so the character has something to pick up there.
std::function<PickUpArea*(SceneObject&)> AddArea = [](SceneObject& z) {
    auto* a = z.AddComponent<PickUpArea>();
    z.GetScene().CreateObject("Bag", &z)->AddComponent<PickUps>();
    return a;
};
std::function<ShredderController*(SceneObject&)> AddShredder = [](SceneObject& z) {
    return z.AddComponent<ShredderController>();
};
std::function<MoneyCollector*(SceneObject&)> AddPile = [](SceneObject& z) {
    return z.AddComponent<MoneyCollector>();
};
// Pool 0 is marked clean first, because the station of pool 1 refuses the character while the pool
// before it is dirty.
std::function<LockedItem*(SceneObject&)> AddStation = [](SceneObject& z) {
    SaveManager::SetPoolClean(0);
    auto* s = z.AddComponent<LockedItem>();
    s->poolController = z.GetScene().Find("Pool1")->GetComponent<PoolController>();
    return s;
};

// In each row prepare has to leave the effect false. The test expects that with the gate closed,
// and only then is the change with the gate open proof that the hook did it.
const GateRow kGateRows[] = {
    {"RobotUpgradeEnterHidesPlayerPanel", "RobotUpgrade", Hook::Enter,
     &CharacterControl::canColliderWithUpgrades, PanelShown, PanelIsHidden},
    {"PlayerUpgradesEnterShowsPanel", "PlayerUpgrades", Hook::Enter,
     &CharacterControl::canColliderWithUpgrades, PanelHidden, PanelIsShown},
    {"PlayerUpgradesExitHidesPanel", "PlayerUpgrades", Hook::Exit, &CharacterControl::canColliderWithUpgrades,
     PanelShown, PanelIsHidden},
    {"RobotUpgradeExitHidesPlayerPanel", "RobotUpgrade", Hook::Exit,
     &CharacterControl::canColliderWithUpgrades, PanelShown, PanelIsHidden},
    {"PumpMachineEnterSelectsDirtyPool", "PumpMachine", Hook::Enter, &CharacterControl::canColliderWithVaccum,
     [](CharacterParkTest& t, SceneObject& zone) -> Component* {
         auto* pump = zone.AddComponent<PumpMachineController>();
         pump->ID = 2;
         (void)t;
         return pump;
     },
     [](CharacterParkTest&, CharacterControl& c, Component* z) {
         return c._currentVaccumID == 2 && c._currentPumpMachineController == z;
     }},
    {"LockedItemStayPays", "LockedItem", Hook::Stay, &CharacterControl::canCollideWithLockedItem,
     With(AddStation, false),
     [](CharacterParkTest&, CharacterControl& c, Component* z) {
         return c.fillingType == FillingType::lockedItem && c.currentLockerItem == z;
     }},
    {"LockedItemExit", "LockedItem", Hook::Exit, &CharacterControl::canCollideWithLockedItem,
     With(AddStation, true),
     [](CharacterParkTest&, CharacterControl& c, Component*) {
         // Leaving a station forgets it completely. The pickup area further down differs: its exit
         // stops the filling but keeps the area as current.
         return c.fillingType == FillingType::nothing && !c.currentLockerItem;
     }},
    {"MoneyCollectorStayCollects", "MoneyCollector", Hook::Stay,
     &CharacterControl::canColliderWithMoneyCollector, With(AddPile, false),
     [](CharacterParkTest&, CharacterControl& c, Component* z) {
         return c.fillingType == FillingType::collectingMoney && c.currentMoneyCollector == z;
     }},
    {"MoneyCollectorExit", "MoneyCollector", Hook::Exit, &CharacterControl::canColliderWithMoneyCollector,
     With(AddPile, true),
     [](CharacterParkTest&, CharacterControl& c, Component*) {
         return c.fillingType == FillingType::nothing && !c.currentMoneyCollector;
     }},
    {"ShredderStayDrops", "Shredder", Hook::Stay, &CharacterControl::canColliderWithShredder,
     With(AddShredder, false),
     [](CharacterParkTest&, CharacterControl& c, Component* z) {
         return c.fillingType == FillingType::shredderArea && c.currentShredderController == z;
     }},
    {"ShredderExit", "Shredder", Hook::Exit, &CharacterControl::canColliderWithShredder,
     With(AddShredder, true),
     [](CharacterParkTest&, CharacterControl& c, Component*) {
         return c.fillingType == FillingType::nothing && !c.currentShredderController;
     }},
    {"PickupAreaStayPicks", "PickupArea", Hook::Stay, &CharacterControl::canColliderWithTrashHolder,
     With(AddArea, false),
     [](CharacterParkTest&, CharacterControl& c, Component* z) {
         return c.fillingType == FillingType::pickupArea && c.currentPickupArea == z;
     }},
    {"PickupAreaExitKeepsTheArea", "PickupArea", Hook::Exit, &CharacterControl::canColliderWithTrashHolder,
     With(AddArea, true),
     [](CharacterParkTest&, CharacterControl& c, Component* z) {
         return c.fillingType == FillingType::nothing && c.currentPickupArea == z;
     }},
};

TEST_P(CharacterGate, ReactsOnlyThroughItsOpenGate) {
    const GateRow& row = GetParam();
    Build();
    SceneObject* zone = Zone("Zone", row.tag);
    Component* made = row.prepare(*this, *zone);
    Collider& volume = *zone->GetComponent<Collider>();
    // Calls the hook directly, so the result does not depend on the character moving into the
    // volume or on collision timing.
    auto call = [&] {
        switch (row.hook) {
            case Hook::Enter:
                character->OnTriggerEnter(volume);
                break;
            case Hook::Stay:
                character->OnTriggerStay(volume);
                break;
            case Hook::Exit:
                character->OnTriggerExit(volume);
                break;
        }
    };
    // All gates are open except the row's own, so no other gate can be what blocks the first call.
    OpenAllGates(*character);
    character->*row.gate = false;
    // Both calls run on the same character and zone. The closed one must therefore leave
    // everything as prepare made it, or the second check would start from a changed state.
    call();
    EXPECT_FALSE(row.effect(*this, *character, made)) << "closed gate";
    character->*row.gate = true;
    call();
    EXPECT_TRUE(row.effect(*this, *character, made)) << "open gate";
}

INSTANTIATE_TEST_SUITE_P(Rows, CharacterGate, ::testing::ValuesIn(kGateRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterParkTest, RobotUpgradePadShowsTheRobotRowsOfTheNearestPoolStillToClean) {
    std::string panels;
    // Writes the scene text for three hidden upgrade panels, one for each pool ID, each with a go
    // button and a hand as children.
    for (int i = 0; i < 3; ++i)
        panels += std::string(i ? ",\n" : "") + R"({"name": "Panel)" + std::to_string(i) +
                  R"(", "active": false, "components": [{"type": "VaccumUpgradeUI", "ID": )" +
                  std::to_string(i) + R"(}], "children": [{"name": "GoButton"}, {"name": "GoHand"}]})";
    Build(true, panels);
    for (int i = 0; i < 3; ++i)
        ui->vaccumUpgradeUIList.push_back(Obj("Panel" + std::to_string(i))->GetComponent<VaccumUpgradeUI>());
    OpenAllGates(*character);
    SceneObject* pad = Zone("Pad", "RobotUpgrade");
    auto shown = [&](int i) { return Obj("Panel" + std::to_string(i))->ActiveSelf(); };
    auto child = [&](int i, const char* name) {
        return Obj("Panel" + std::to_string(i) + "/" + name)->ActiveSelf();
    };

    // Pool 2 is nearest but locked, pool 0 is open but clean: the pad sells pool 1's robot.
    SaveManager::SetPoolUnlock(0);
    // Pools 0 and 1 are open and pool 0 is clean, which leaves pool 1 as the only open pool still
    // to clean. Distance alone would have picked pool 2.
    SaveManager::SetPoolUnlock(1);
    SaveManager::SetPoolClean(0);
    character->GetTransform().SetPosition({100.0f, 0.0f, 38.0f});
    character->OnTriggerEnter(Volume(pad));
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(2));
    EXPECT_FALSE(child(1, "GoButton")) << "the go button belongs to the pump machine";
    EXPECT_FALSE(child(1, "GoHand"));
    EXPECT_EQ(character->RobotPadPoolID(), 1);
    EXPECT_EQ(character->_currentVaccumID, -1) << "the pad is not a pump machine";
    character->OnTriggerExit(Volume(pad));
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(child(1, "GoButton")) << "back for the pump machine";
    EXPECT_TRUE(child(1, "GoHand")) << "the hand comes back as it was";

    // Every open pool clean: the nearest open one.
    SaveManager::SetPoolClean(1);
    // Nothing is left to clean now, so distance decides between the open pools, and this position
    // is closest to pool 0.
    character->GetTransform().SetPosition({100.0f, 0.0f, -3.0f});
    character->OnTriggerEnter(Volume(pad));
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    character->OnTriggerExit(Volume(pad));
    EXPECT_FALSE(shown(0));
}

TEST_F(CharacterParkTest, ZoneEdgeCases) {
    Build();
    OpenAllGates(*character);
    LogCapture log;

    // The pump machine of a clean pool becomes current but opens nothing.
    SaveManager::SetPoolClean(2);
    Pump(2)->Object().tag = "PumpMachine";
    character->OnTriggerEnter(Volume(Pump(2)->Object().AddComponent<BoxCollider>()));
    EXPECT_TRUE(log.Contains("THIS POOL WITH ID: 2 is Clear"));
    EXPECT_EQ(character->_currentPumpMachineController, Pump(2));
    // Entering the pump machine of a clean pool sets the machine but not the pool ID. Code that
    // reads one must not assume the other is set.
    EXPECT_EQ(character->_currentVaccumID, -1);

    // The station of pool 2 refuses while pool 1 is dirty.
    LockedItem* station = Station(2);
    character->OnTriggerStay(Volume(station));
    EXPECT_TRUE(log.Contains("this locker cant be opened now"));
    EXPECT_EQ(character->fillingType, FillingType::nothing);
    EXPECT_EQ(character->currentLockerItem, nullptr);

    // A money bag freezes the character whatever the gates.
    character->canColliderWithUpgrades = character->canColliderWithVaccum = false;
    character->OnTriggerEnter(Volume(Zone("Bag", "MoneyBag")->AddComponent<MoneyBagController>()));
    EXPECT_TRUE(character->disableInput);
}

TEST_F(CharacterParkTest, SeatedCharacterIgnoresZonesButHearsExits) {
    Build();
    OpenAllGates(*character);
    ShredderController* shredder = Shredder();
    // The shredder is entered before the character sits down, so there is something to leave
    // later.
    character->OnTriggerStay(Volume(shredder));
    character->_currentPumpMachineController = Pump(1);
    character->CharacterSitOnPumpMachine();
    EXPECT_FALSE(character->CanCollide());

    PickUpArea* area = Area(1, 2);
    character->OnTriggerStay(Volume(area));
    EXPECT_EQ(character->currentPickupArea, nullptr);
    character->OnTriggerEnter(Volume(Zone("Upgrades", "PlayerUpgrades")));
    EXPECT_FALSE(ui->playerUpgradePanel->ActiveSelf());

    // The exit still has to work in the seat, otherwise the character would keep a shredder it is
    // no longer standing at.
    character->OnTriggerExit(Volume(shredder));
    EXPECT_EQ(character->currentShredderController, nullptr);
}

TEST_F(CharacterParkTest, PendingTutorialOpensTheZonesOneAfterAnother) {
    Build();
    store.SetInt("tutorial", 0);
    TutorialController* tutorial = MakeTutorial();
    // Opens everything and then closes five gates again, which leaves only the pickup area open,
    // as at the tutorial's first step.
    OpenAllGates(*character);
    character->canColliderWithShredder = character->canColliderWithMoneyCollector = false;
    character->canCollideWithLockedItem = character->canColliderWithVaccum = false;
    character->canColliderWithUpgrades = false;
    LogCapture log;

    // The last bag taken closes the pickup area and opens the shredder.
    PickUpArea* area = Area(0, 1);
    character->OnTriggerStay(Volume(area));
    EXPECT_TRUE(character->canColliderWithTrashHolder) << "a bag is still there";
    // 0.2 seconds are 12 frames, enough for the single bag to move from the area into the
    // character's hands.
    Step(0.2);
    ASSERT_EQ(Gather().ChildCount(), 1);
    // The same call as before now finds the area empty. That is what moves the tutorial on: the
    // pickup gate closes and the shredder's opens.
    character->OnTriggerStay(Volume(area));
    EXPECT_FALSE(character->canColliderWithTrashHolder);
    EXPECT_TRUE(character->canColliderWithShredder);

    // The bag shredded with its arrow showing opens the money pile. Pool 0's stored count is
    // not zero, so a tutorial bag that lowered it would show.
    SaveManager::SetTrashesInHolder(0, 6);
    ShredderController* shredder = Shredder();
    character->OnTriggerStay(Volume(shredder));
    Step(0.2);
    EXPECT_FALSE(character->canColliderWithMoneyCollector) << "not before the bag has fallen";
    Step(0.8);
    EXPECT_TRUE(character->canColliderWithMoneyCollector);
    EXPECT_FLOAT_EQ(Gather().ChildCount(), 0);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(0), 6) << "tutorial bags do not count in the save";

    // Leaving the shredder closes it again while the tutorial is pending.
    character->OnTriggerExit(Volume(shredder));
    EXPECT_FALSE(character->canColliderWithShredder);

    // The money pile with its arrow showing starts the tour of the park.
    ui->tutorialShowEnd = false;
    Anim().SetFloat("InputMagnitude", 2.0f);
    character->OnTriggerStay(Volume(Pile(2)));
    EXPECT_TRUE(character->canCollideWithLockedItem);
    EXPECT_TRUE(character->canColliderWithVaccum);
    EXPECT_TRUE(ui->tutorialShowEnd);
    EXPECT_TRUE(character->disableInput);
    EXPECT_FLOAT_EQ(Anim().GetFloat("InputMagnitude"), 0.0f);
    EXPECT_FALSE(character->canColliderWithUpgrades);

    // Standing at the station of pool 1 once pool 0 is clean ends the tutorial.
    tutorial->arrowAboveMoneyCollector->SetActive(false);
    // The tutorial ends at pool 1's station only when pool 0 is clean, since the station refuses
    // the character until then.
    SaveManager::SetPoolClean(0);
    character->OnTriggerStay(Volume(Station(1)));
    EXPECT_EQ(store.GetInt("tutorial", 0), 1);
    EXPECT_TRUE(log.Contains("unlock pool 1 and tutorial done"));
    EXPECT_TRUE(character->canColliderWithUpgrades) << "TutorialDone opens every gate";
    EXPECT_TRUE(character->canColliderWithTrashHolder);
    EXPECT_TRUE(character->canColliderWithShredder);
    EXPECT_TRUE(character->canColliderWithMoneyCollector);
}

// Paid for under a higher price, pool 1 unlocks at the start with nothing left to pay and its
// station goes away: the tutorial used to wait at "stand on the lock" for good.
TEST_F(CharacterParkTest, PendingTutorialSkipsTheStationOfAPoolOneAlreadyUnlocked) {
    Build(false);
    store.SetInt("tutorial", 0);
    config.SetInt("I_ECO_POOL_PRICE_TWO", 25);
    // 30 paid against a price of 25 leaves less than nothing to pay, so the station finds the debt
    // settled without any coins from the player.
    SaveManager::AddPoolPrice(1, 30);
    SaveManager::SetPoolClean(0);
    scene().CreateObject("Economy")->AddComponent<EconomyController>();
    Station(1);
    Step(1.0);
    ASSERT_TRUE(SaveManager::IsPoolUnlocked(1)) << "the station unlocks a pool with nothing left to pay";

    TutorialController* tutorial = MakeTutorial();
    tutorial->arrowAboveUnlockPool = scene().CreateObject("UnlockArrow", &tutorial->Object());
    tutorial->arrowAboveVacuumPoolOne = scene().CreateObject("PoolOneArrow", &tutorial->Object());
    // Both arrows start hidden, so the one found showing at the end was switched on by the
    // tutorial skipping the station.
    tutorial->arrowAboveVacuumPoolOne->SetActive(false);
    tutorial->arrowAboveUnlockPool->SetActive(false);
    OpenAllGates(*character);
    LogCapture log;
    character->OnTriggerStay(Volume(Pile(2)));
    EXPECT_EQ(store.GetInt("tutorial", 0), 1);
    EXPECT_TRUE(log.Contains("unlock pool 1 and tutorial done"));
    EXPECT_FALSE(tutorial->arrowAboveUnlockPool->ActiveSelf()) << "no arrow over a station that is gone";
    EXPECT_TRUE(tutorial->arrowAboveVacuumPoolOne->ActiveSelf()) << "the next goal is pool 1's pump machine";
}

TEST_F(CharacterParkTest, TutorialCollidersOpenOnlyOnceTheTutorialIsDone) {
    Build(false);
    const std::vector<bool CharacterControl::*> gates = {
        &CharacterControl::canColliderWithTrashHolder,    &CharacterControl::canColliderWithShredder,
        &CharacterControl::canColliderWithMoneyCollector, &CharacterControl::canCollideWithLockedItem,
        &CharacterControl::canColliderWithVaccum,         &CharacterControl::canColliderWithUpgrades};
    character->CheckTutorialColliders();
    for (auto gate : gates) EXPECT_FALSE(character->*gate);
    // Nothing is called on the character after this. Finishing the tutorial has to reach it and
    // open the gates by itself.
    GamePreferences::TutorialDone();
    for (auto gate : gates) EXPECT_TRUE(character->*gate);
}

// --- the action loop ---

struct LoopRow {
    const char* name;
    FillingType kind;
    int framesApart;        // at 60 frames per second
    bool actsWhileWalking;  // only money is collected on the move
};
void PrintTo(const LoopRow& row, std::ostream* os) {
    *os << row.name;
}

class CharacterLoop : public CharacterParkTest, public ::testing::WithParamInterface<LoopRow> {
  protected:
    // Stands the character in a zone of the given kind with enough to act on for several cycles,
    // such as 12 bags, 4 carried bags or a pile of 60.
    void EnterZone(FillingType kind) {
        OpenAllGates(*character);
        switch (kind) {
            case FillingType::pickupArea:
                character->OnTriggerStay(Volume(Area(1, 12)));
                break;
            case FillingType::shredderArea:
                for (int i = 0; i < 4; ++i) AddBag(Gather(), "Carried" + std::to_string(i));
                character->OnTriggerStay(Volume(Shredder()));
                break;
            case FillingType::collectingMoney:
                character->OnTriggerStay(Volume(Pile(60)));
                break;
            case FillingType::lockedItem:
                // Without a clean pool 0 the station of pool 1 would turn the character away, and
                // the check at the end would fail.
                SaveManager::SetPoolClean(0);
                character->OnTriggerStay(Volume(Station(1)));
                break;
            default:
                break;
        }
        // An ASSERT in a helper leaves only the helper. The test that called it goes on, with this
        // failure recorded.
        ASSERT_EQ(character->fillingType, kind);
    }
};

// Each action waits its time, then one frame more: 0.075 s is 5 frames, 0.015
// and 0.01 s are one.
const LoopRow kLoopRows[] = {
    {"PickUpBags", FillingType::pickupArea, 6, false},
    {"DropBags", FillingType::shredderArea, 6, false},
    {"CollectMoney", FillingType::collectingMoney, 2, true},
    {"PayStation", FillingType::lockedItem, 2, false},
};

TEST_P(CharacterLoop, ActsAtItsRhythmWhileStanding) {
    const LoopRow& row = GetParam();
    Build();
    EnterZone(row.kind);
    std::vector<int> actionFrames;
    int last = character->LoopActions(row.kind);
    // At 6 frames apart, 20 frames hold at least three actions, for example at frames 1, 7 and 13.
    // Three actions give the two gaps compared below.
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        const int now = character->LoopActions(row.kind);
        if (now != last) {
            // A jump of two or more within a frame would mean that two loops are running or that a
            // cycle acts twice.
            EXPECT_EQ(now, last + 1) << "one action a cycle";
            actionFrames.push_back(frame);
        }
        last = now;
    }
    ASSERT_GE(actionFrames.size(), 3u);
    for (size_t i = 1; i < actionFrames.size(); ++i)
        EXPECT_EQ(actionFrames[i] - actionFrames[i - 1], row.framesApart) << "action " << i;
}

TEST_P(CharacterLoop, WalkingStopsEverythingButCollectingMoney) {
    const LoopRow& row = GetParam();
    Build();
    input.SetStick({1.0f, 0.0f});
    // The character is already walking when it enters the zone, so no action can slip in while it
    // stands.
    Frames(1);
    EnterZone(row.kind);
    const int before = character->LoopActions(row.kind);
    const int carried = Gather().ChildCount();
    Step(0.5);
    EXPECT_EQ(character->LoopActions(row.kind) > before, row.actsWhileWalking);
    if (!row.actsWhileWalking) {
        EXPECT_EQ(Gather().ChildCount(), carried) << "no bag moved";
    }

    input.SetStick({0.0f, 0.0f});
    // The count is taken again after the walk. Money went on being collected meanwhile, so
    // comparing with the earlier count would prove nothing for that row.
    const int walking = character->LoopActions(row.kind);
    Step(0.3);
    EXPECT_GT(character->LoopActions(row.kind), walking) << "standing still acts";
}

INSTANTIATE_TEST_SUITE_P(Rows, CharacterLoop, ::testing::ValuesIn(kLoopRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterParkTest, PickupFillsTheCapacityWithTheTopBagsAndStops) {
    Build();
    // A second set-up must not start a second loop.
    character->InitializeCharacterControl();
    ASSERT_EQ(character->maxPickUp, 10);
    PickUpArea* area = Area(1, 12);
    OpenAllGates(*character);
    character->OnTriggerStay(Volume(area));
    // Half a second is 30 frames, and one bag every 6 frames makes 5.
    Step(0.5);
    EXPECT_EQ(Gather().ChildCount(), 5) << "one bag every 6 frames";
    // Another 120 frames leave time for 20 more bags, but the capacity of 10 stops the loop with 2
    // of the 12 left in the area.
    Step(1.5);
    EXPECT_EQ(Gather().ChildCount(), 10);
    EXPECT_EQ(area->GetTransform().ChildCount(), 2);
    EXPECT_EQ(Gather().GetChild(0)->Object().name, "Bag1_11") << "the top bag goes first";
    EXPECT_EQ(Gather().GetChild(9)->Object().name, "Bag1_2");
    EXPECT_EQ(character->NumberOfPickUpsInHand(), 10);
    EXPECT_TRUE(Anim().GetBool("Holding"));

    character->OnTriggerExit(Volume(area));
    EXPECT_EQ(character->currentPickupArea, area);
    // The area stays current after the exit, so this checks that the filling type alone stops the
    // loop. No further bag may leave the area.
    Step(0.5);
    EXPECT_EQ(area->GetTransform().ChildCount(), 2);
}

TEST_F(CharacterParkTest, StackIsOneColumnAndTheShredderTakesItTopFirst) {
    Build();
    SaveManager::SetTrashesInHolder(1, 3);
    Carry(1, 3);
    for (int i = 0; i < 3; ++i) {
        Transform* bag = Gather().GetChild(i);
        // Bags sit 1.2 apart starting at 0, so the three are at heights 0, 1.2 and 2.4.
        ExpectNear(bag->LocalPosition(), {0.0f, 1.2f * static_cast<float>(i), 0.0f}, 1e-4f,
                   bag->Object().name);
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(bag->LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    }
    // The names are copied now because the bags change parent as they drop, and their order under
    // the shredder is the reverse of this one.
    const std::vector<std::string> stack = {Gather().GetChild(0)->Object().name,
                                            Gather().GetChild(1)->Object().name,
                                            Gather().GetChild(2)->Object().name};

    ShredderController* shredder = Shredder();
    character->OnTriggerStay(Volume(shredder));
    // Picking up may have played haptics already, so the drops are counted from here.
    const size_t haptics0 = haptics.Played().size();
    Frames(1);
    ASSERT_EQ(shredder->targetTransform->ChildCount(), 1);
    EXPECT_EQ(shredder->targetTransform->GetChild(0)->Object().name, stack[2]);
    // The first bag went in the first frame. The other two follow 6 frames apart, well within
    // these 18 frames.
    Step(0.3);
    ASSERT_EQ(shredder->targetTransform->ChildCount(), 3);
    EXPECT_EQ(shredder->targetTransform->GetChild(1)->Object().name, stack[1]);
    EXPECT_EQ(shredder->targetTransform->GetChild(2)->Object().name, stack[0]);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(1), 0);
    EXPECT_EQ(haptics.Played().size(), haptics0 + 1) << "the burst of drops plays one haptic";
    EXPECT_EQ(character->NumberOfPickUpsInHand(), 0);

    // The bags stay under the shredder while they sink by 2 and shrink to nothing, and are removed
    // only later. Code that counts its children will still see them for a while.
    Step(1.0);
    ASSERT_EQ(shredder->targetTransform->ChildCount(), 3);
    for (Transform* bag : shredder->targetTransform->Children()) {
        EXPECT_EQ(bag->LocalScale(), glm::vec3(0.0f)) << "shredded";
        EXPECT_NEAR(bag->Position().y, shredder->targetTransform->Position().y - 2.0f, 1e-3f);
    }
    Step(2.0);
    EXPECT_EQ(shredder->targetTransform->ChildCount(), 0) << "shredded bags do not pile up in the scene";
}

TEST_F(CharacterParkTest, EachShreddedBagLowersThePoolItCameFrom) {
    Build();
    // One bag is stored for each pool. If both drops were booked to the same pool, the other count
    // would still read 1.
    SaveManager::SetTrashesInHolder(1, 1);
    SaveManager::SetTrashesInHolder(2, 1);
    Carry(1, 1);
    Carry(2, 1);
    character->OnTriggerStay(Volume(Shredder()));
    Step(0.5);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(1), 0);
    EXPECT_EQ(SaveManager::GetTrashesInHolder(2), 0);
}

TEST_F(CharacterParkTest, TakingTheSeatDestroysTheStackButKeepsTheSavedCount) {
    Build();
    SaveManager::SetTrashesInHolder(1, 5);
    Carry(1, 5);
    character->_currentPumpMachineController = Pump(1);
    character->CharacterSitOnPumpMachine();
    EXPECT_EQ(Gather().ChildCount(), 0);
    EXPECT_EQ(character->NumberOfPickUpsInHand(), 0);
    // The bags leave the stack at once, but their objects can still be found until the scene has
    // run a frame.
    Frames(1);
    EXPECT_EQ(scene().Find("Bag1_0"), nullptr) << "destroyed";
    EXPECT_EQ(SaveManager::GetTrashesInHolder(1), 5);
}

// --- objects destroyed under the character ---

TEST_F(CharacterParkTest, BagDestroyedInTheStackClosesTheGap) {
    Build();
    Carry(1, 3);
    // Removes the middle bag of three. The top one has to move from 2.4 down to 1.2, and the next
    // bag picked up then belongs at 2.4 again, with no gap and no overlap.
    scene().Destroy(&Gather().GetChild(1)->Object());
    Frames(2);
    EXPECT_EQ(character->NumberOfPickUpsInHand(), 2);
    ExpectNear(Gather().GetChild(1)->LocalPosition(), {0, 1.2f, 0}, 1e-4f, "moved down");
    Carry(2, 1);
    ASSERT_EQ(Gather().ChildCount(), 3);
    ExpectNear(Gather().GetChild(2)->LocalPosition(), {0, 2.4f, 0}, 1e-4f, "on top");
}

struct LostZoneRow {
    const char* name;
    // Enters the zone and returns its component, which the test then destroys.
    std::function<Component*(CharacterParkTest&)> enter;
    // Reads the character's field for that kind of zone, which has to be null once the zone is
    // gone.
    std::function<Component*(CharacterControl&)> current;
};
void PrintTo(const LostZoneRow& row, std::ostream* os) {
    *os << row.name;
}

class CharacterLostZone : public CharacterParkTest, public ::testing::WithParamInterface<LostZoneRow> {};

const LostZoneRow kLostZoneRows[] = {
    {"PickupArea",
     [](CharacterParkTest& t) -> Component* {
         PickUpArea* a = t.Area(1, 3);
         t.character->OnTriggerStay(t.Volume(a));
         return a;
     },
     [](CharacterControl& c) -> Component* { return c.currentPickupArea; }},
    {"ShredderWithABagFalling",
     [](CharacterParkTest& t) -> Component* {
         t.AddBag(t.Gather(), "Carried");
         ShredderController* s = t.Shredder();
         t.character->OnTriggerStay(t.Volume(s));
         // Three frames let the bag leave the hands and begin to fall, so the shredder is
         // destroyed in the middle of its work.
         t.Frames(3);
         return s;
     },
     [](CharacterControl& c) -> Component* { return c.currentShredderController; }},
    {"MoneyPile",
     [](CharacterParkTest& t) -> Component* {
         MoneyCollector* p = t.Pile(2);
         t.character->OnTriggerStay(t.Volume(p));
         return p;
     },
     [](CharacterControl& c) -> Component* { return c.currentMoneyCollector; }},
    {"Station",
     [](CharacterParkTest& t) -> Component* {
         SaveManager::SetPoolClean(0);
         LockedItem* s = t.Station(1);
         t.character->OnTriggerStay(t.Volume(s));
         return s;
     },
     [](CharacterControl& c) -> Component* { return c.currentLockerItem; }},
    {"PumpMachine",
     [](CharacterParkTest& t) -> Component* {
         SceneObject* z = t.Zone("Pump", "PumpMachine");
         auto* pump = z->AddComponent<PumpMachineController>();
         pump->ID = 2;
         // Gives the machine a seat, so sitting down would have a place to go if the machine were
         // still there.
         pump->sitPosTransform = &t.scene().CreateObject("Seat", z)->GetTransform();
         t.character->OnTriggerEnter(t.Volume(pump));
         return pump;
     },
     [](CharacterControl& c) -> Component* { return c._currentPumpMachineController; }},
};

TEST_P(CharacterLostZone, IsForgottenWhenDestroyed) {
    const LostZoneRow& row = GetParam();
    Build();
    OpenAllGates(*character);
    Component* zone = row.enter(*this);
    // Without this the null check further down would also pass for a zone the character never took
    // up.
    ASSERT_EQ(row.current(*character), zone);
    scene().Destroy(&zone->Object());
    Frames(2);
    EXPECT_EQ(row.current(*character), nullptr);
    EXPECT_EQ(character->fillingType, FillingType::nothing);

    // Everything that used the zone goes on without it.
    character->CharacterSitOnPumpMachine();
    Step(1.3);
    character->BackToMeta();
    Step(0.3);
    EXPECT_TRUE(character->CanCollide());
}

INSTANTIATE_TEST_SUITE_P(Rows, CharacterLostZone, ::testing::ValuesIn(kLostZoneRows),
                         [](const auto& info) { return std::string(info.param.name); });

// --- effects ---

TEST_F(CharacterParkTest, PaymentThrowsOneMoneyItemOntoTheStation) {
    Build();
    SceneObject* money = scene().CreateObject("MoneyTemplate");
    // The template stands far from the character, so a thrown item starting at the character
    // cannot be mistaken for one that was left at the template's place.
    money->GetTransform().SetPosition({50.0f, 0.0f, 50.0f});
    character->moneyCollectorItem = money->AddComponent<MoneyCollectorItem>();
    LockedItem* station = Station(1);
    station->moneyLandingTransform = &scene().CreateObject("Landing", &station->Object())->GetTransform();
    station->moneyLandingTransform->SetLocalPosition({0.0f, 1.0f, 0.0f});
    // Counted once the template, the station and the landing point exist, so the difference is the
    // thrown item alone.
    const size_t objects = scene().ObjectCount();

    character->GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    character->DropMoneyInLockedItem(station);
    ASSERT_EQ(scene().ObjectCount(), objects + 1);
    // A new object without a parent goes to the end of the scene's roots, so the last root is the
    // thrown item.
    SceneObject* flying = scene().Roots().back();
    ExpectNear(flying->GetTransform().Position(), {2, 0, 0}, 1e-4f, "starts at the character");
    Step(0.2);
    // The landing point is at height 1, so being above it in mid-flight shows an arc and not a
    // straight line.
    EXPECT_GT(flying->GetTransform().Position().y, 1.0f) << "jumps";
    Step(0.3);
    EXPECT_EQ(haptics.Played().size(), 1u);
    EXPECT_EQ(scene().ObjectCount(), objects) << "landed and gone";
}

TEST_F(CharacterParkTest, MoneyBurstOfFourteenNotesVanishes) {
    Build();
    SceneObject* note = scene().CreateObject("Note");
    note->SetActive(false);
    character->moneyForAnimPrefab = note;
    // The character has children of its own, so the notes are those from this index on.
    const int children = character->GetTransform().ChildCount();
    character->StartMoneyAnim();
    ASSERT_EQ(character->GetTransform().ChildCount(), children + 14);
    Step(0.3);
    for (int i = children; i < children + 14; ++i) {
        const glm::vec3 p = character->GetTransform().GetChild(i)->LocalPosition();
        // The notes are scattered at random, so only the box is checked: 3 to either side, and
        // between 4 and 9 above the character.
        EXPECT_TRUE(p.x >= -3 && p.x <= 3 && p.y >= 4 && p.y <= 9 && p.z >= -3 && p.z <= 3) << i;
    }
    // At 0.3 seconds all the notes were still there, and by 0.65 they must all be gone with only
    // the earlier children left.
    Step(0.35);
    EXPECT_EQ(character->GetTransform().ChildCount(), children);
}

}  // namespace
}  // namespace pp::test
