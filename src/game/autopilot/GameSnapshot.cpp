/*
 * Builds a JSON picture of the running game by reading it, without changing the scene. Take walks
 * the object tree once to gather pump machines, money piles, canvases and customers, then combines
 * these with the game's singletons and the saved progress. A singleton that is null gives a
 * fallback value, an empty list or a missing key instead of stopping the snapshot. Mode is worked
 * out first because it decides where the current pool is read from, and Line turns the finished
 * object into text.
 */
#include "game/autopilot/GameSnapshot.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/BotController.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/MoneyCollector.h"
#include "game/meta/PickUpArea.h"
#include "game/meta/PoolController.h"
#include "game/meta/PumpMachineController.h"
#include "game/meta/QueueController.h"
#include "game/poolclean/LevelInfo.h"
#include "game/poolclean/PlayerController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace pp {

namespace {

// Every live object, active or not (a clean pool's pump machine is hidden
// but still names its pickup area).
void ForEachLiveObject(const Scene& scene, const std::function<void(const SceneObject&)>& visit) {
    // Held in a named std::function so that the lambda can call itself. A parent is visited before
    // its children, which sets the order of the lists gathered in Take.
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        // Returning here skips the whole subtree, so children of an object that is not live are
        // not visited either.
        if (!o.IsLive()) return;
        visit(o);
        for (const Transform* child : o.GetTransform().Children()) walk(child->Object());
    };
    for (const SceneObject* root : scene.Roots()) walk(*root);
}

// Bags are counted as direct children of the pickup area. A machine with the right ID but no
// usable area is passed over and the search goes on, so 0 means either an empty area or no match.
int BagsAtPool(const std::vector<const PumpMachineController*>& machines, int poolID) {
    for (const PumpMachineController* m : machines) {
        if (m->ID == poolID && m->thisPickUpArea && m->thisPickUpArea->HasObject())
            return m->thisPickUpArea->GetTransform().ChildCount();
    }
    return 0;
}

}  // namespace

std::string GameSnapshot::Mode() {
    // A cleaning level exists only in the normal gameplay. (GameManager::isGameOn
    // says nothing here: the HUD sets it at the first touch of the start screen.)
    if (LevelInfo::Instance) return "normal";
    if (const CharacterControl* cc = CharacterControl::Instance) {
        // The seat sets "sitBool"; without an animator, the seat's own marks:
        // input off and zones ignored.
        if (cc->_characterAnimator) {
            // With an animator its flag alone decides: if it is false the result is "meta", even
            // when input is off.
            if (cc->_characterAnimator->GetBool("sitBool")) return "seated";
        } else if (cc->disableInput && !cc->CanCollide()) {
            return "seated";
        }
    }
    return "meta";
}

nlohmann::ordered_json GameSnapshot::Take(const Scene& scene) {
    std::vector<const PumpMachineController*> machines;
    std::vector<const MoneyCollector*> piles;
    std::vector<const Canvas*> canvases;
    int customers = 0;
    ForEachLiveObject(scene, [&](const SceneObject& o) {
        if (const auto* m = o.GetComponent<PumpMachineController>()) machines.push_back(m);
        if (const auto* p = o.GetComponent<MoneyCollector>()) piles.push_back(p);
        // Machines and piles are taken before this test, so inactive ones still count; canvases
        // and customers must be active in the hierarchy.
        if (!o.ActiveInHierarchy()) return;
        if (const auto* c = o.GetComponent<Canvas>(); c && c->IsEnabled()) canvases.push_back(c);
        if (o.GetComponent<BotController>()) ++customers;
    });

    const std::string mode = Mode();
    const CharacterControl* cc = CharacterControl::Instance;
    // -1 stands for no character. In "normal" mode the player's pool replaces this value, provided
    // a PlayerController exists.
    int currentPool = cc ? cc->_currentVaccumID : -1;
    if (mode == "normal" && PlayerController::Instance)
        currentPool = PlayerController::Instance->currentPoolID;

    // The ordered type keeps insertion order, so the order of the assignments below is the order
    // of the keys in the output.
    nlohmann::ordered_json out;
    // Frames are 1/60 s: three decimals give the exact frame time without float noise.
    out["t"] = std::round(Time::realtimeSinceStartup * 1000.0) / 1000.0;
    out["mode"] = mode;
    out["coins"] = GamePreferences::GetGameCoins();
    out["carried"] = cc && cc->gatherPoint ? cc->gatherPoint->ChildCount() : 0;
    out["currentPool"] = currentPool;
    // Where the character stands on the ground, to the centimetre.
    if (cc) {
        const glm::vec3 at = cc->GetTransform().Position();
        // An array of x and z; height is left out. For example, 3.14159 becomes 314.159, then 314,
        // then 3.14. Without a character the key is absent, not null.
        out["at"] = {std::round(static_cast<double>(at.x) * 100.0) / 100.0,
                     std::round(static_cast<double>(at.z) * 100.0) / 100.0};
    }
    const UIController* ui = UIController::Instance;
    const double fill = ui && ui->progressImage ? ui->progressImage->FillAmount() : 0.0;
    // Four decimals: a fill of 0.123456 is written as 0.1235.
    out["progress"] = std::round(fill * 10000.0) / 10000.0;

    // Created as an array up front so that a missing queue gives [] and not null.
    nlohmann::ordered_json pools = nlohmann::ordered_json::array();
    if (const QueueController* queue = QueueController::instance) {
        for (const PoolController* pool : queue->poolControllerList) {
            if (!pool) continue;
            const int id = pool->ID;
            pools.push_back({{"id", id},
                             {"unlocked", SaveManager::IsPoolUnlocked(id)},
                             {"clean", SaveManager::IsPoolClean(id)},
                             {"paid", SaveManager::GetPoolPrice(id)},
                             {"bags", BagsAtPool(machines, id)}});
        }
    }
    out["pools"] = std::move(pools);

    nlohmann::ordered_json pileCounts = nlohmann::ordered_json::object();
    for (const MoneyCollector* pile : piles) {
        const std::string name = pile->moneyParentName.empty() ? pile->Object().name : pile->moneyParentName;
        const int items = pile->GetTransform().ChildCount();
        // Piles that share a name are added up: 3 items and then 4 give 7. The right side is
        // evaluated before the left (C++17), so contains() does not see the entry that the
        // left-hand pileCounts[name] creates.
        pileCounts[name] = pileCounts.contains(name) ? pileCounts[name].get<int>() + items : items;
    }
    out["piles"] = std::move(pileCounts);

    std::vector<std::string> panels;
    // Adds a name once, in the order first met, so an offer that is also a canvas child is not
    // listed twice. Two different panels with the same name show as one.
    auto note = [&](const SceneObject* o) {
        if (o && o->IsLive() && o->ActiveInHierarchy() &&
            std::find(panels.begin(), panels.end(), o->name) == panels.end())
            panels.push_back(o->name);
    };
    for (const Canvas* canvas : canvases) {
        for (const Transform* child : canvas->GetTransform().Children()) note(&child->Object());
    }
    // Offers may sit deeper than a canvas's own children.
    if (ui) {
        note(ui->RvItemUI);
        note(ui->rvLengthButton);
    }
    if (SettingsPanel::instance) note(SettingsPanel::instance->panel);
    out["panels"] = panels;
    out["timeScale"] = Time::timeScale;
    out["customers"] = customers;

    // The tutorial's guide: which arrows are shown, which of the character's
    // zones are open, and whether it may walk.
    std::vector<std::string> arrows;
    if (const TutorialController* t = TutorialController::instance) {
        // Unlike the panels, arrows are not checked for duplicates; they follow the order of this
        // list.
        for (const SceneObject* a :
             {t->arrowAboveVaccum, t->arrowAboveTrashHolder, t->arrowAboveShredder,
              t->arrowAboveMoneyCollector, t->arrowAbovePlayerUpgrades, t->arrowAboveRobotUpgrades,
              t->arrowAboveUnlockPool, t->arrowAboveVacuumPoolOne}) {
            if (a && a->IsLive() && a->ActiveInHierarchy()) arrows.push_back(a->name);
        }
    }
    out["arrows"] = arrows;
    std::vector<std::string> gates;
    if (cc) {
        // std::pair deduces its types by value, so each literal decays to const char*. That gives
        // the elements one common type, which the braced list needs despite the differing name
        // lengths.
        for (const auto& [open, name] : {std::pair{cc->canColliderWithVaccum, "vaccum"},
                                         std::pair{cc->canColliderWithTrashHolder, "trashHolder"},
                                         std::pair{cc->canColliderWithShredder, "shredder"},
                                         std::pair{cc->canColliderWithMoneyCollector, "money"},
                                         std::pair{cc->canCollideWithLockedItem, "lockedItem"},
                                         std::pair{cc->canColliderWithUpgrades, "upgrades"}}) {
            if (open) gates.emplace_back(name);
        }
    }
    out["gates"] = gates;
    // Without a character, input is reported as off.
    out["inputOff"] = cc ? cc->disableInput : true;
    out["tutorial"] = GamePreferences::GetTutorial();
    return out;
}

std::string GameSnapshot::Line(const Scene& scene) {
    // dump() without an indent writes no line breaks. It throws if a string is not valid UTF-8,
    // which matters because object names go into the output.
    return Take(scene).dump();
}

}  // namespace pp
