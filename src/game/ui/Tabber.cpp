/*
 * Switches between panels by index and keeps the tab buttons in step. OnStart fills the lists,
 * hooks a listener to each tab and shows panel 0; after that a press, a cycle call or a disable
 * all follow the same path: hide the current panel, set activePanel, update the tabs, show the new
 * panel. The lists hold plain pointers, so they are read through Alive, which checks a life token
 * before touching the object.
 */
#include "game/ui/Tabber.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"

#include <string>

namespace pp {

void Tabber::RegisterFields(FieldList& f) {
    f.Add("tabberPanels", &Tabber::tabberPanels)
        .Add("activePanel", &Tabber::activePanel)
        .Add("retainPageOnDisable", &Tabber::retainPageOnDisable)
        .Add("debugMode", &Tabber::debugMode)
        .Method("CyclePanelForwards", &Tabber::CyclePanelForwards)
        .Method("CyclePanelBackwards", &Tabber::CyclePanelBackwards)
        .Method("CycleTo", &Tabber::CycleTo);
}
PP_REGISTER_COMPONENT(Tabber);

// Leaves lives_ and listeners_ empty. With copied listener ids, destroying the clone would unhook
// the original's tabs.
Tabber::Tabber(const Tabber& other)
    : Behaviour(other),
      tabberPanels(other.tabberPanels),
      activePanel(other.activePanel),
      retainPageOnDisable(other.retainPageOnDisable),
      debugMode(other.debugMode) {}

void Tabber::DebugLog(const std::string& line) const {
    if (debugMode) Log::Info(line);
}

template <class T>
bool Tabber::Alive(const T* held) {
    // The token test must come first: held may dangle once the token has expired, and only the
    // short circuit keeps Object() from being called on it. IsDestroyed then catches an object
    // that is marked destroyed while its token still lives.
    if (!held) return false;
    auto it = lives_.find(held);
    // First sight: the lists were just set, so what they hold exists now.
    if (it == lives_.end()) it = lives_.emplace(held, held->Object().LifeToken()).first;
    return !it->second.expired() && !held->Object().IsDestroyed();
}

void Tabber::WatchLists() {
    // The results are dropped on purpose; the calls matter because the first one for a pointer
    // stores its token.
    for (const Button* tab : tabberPanels.tabs) Alive(tab);
    for (const Transform* panel : tabberPanels.panels) Alive(panel);
    Alive(tabberPanels.useTabParent.parent);
    Alive(tabberPanels.usePanelParent.parent);
}

SceneObject* Tabber::PanelObject(int index) {
    if (index < 0 || index >= PanelCount()) return nullptr;
    Transform* panel = tabberPanels.panels[static_cast<size_t>(index)];
    return Alive(panel) ? &panel->Object() : nullptr;
}

Button* Tabber::LiveTab(int index) {
    if (index < 0 || index >= static_cast<int>(tabberPanels.tabs.size())) return nullptr;
    Button* tab = tabberPanels.tabs[static_cast<size_t>(index)];
    return Alive(tab) ? tab : nullptr;
}

void Tabber::HidePanel(int index) {
    if (SceneObject* panel = PanelObject(index)) panel->SetActive(false);
}

void Tabber::OnCreate() {
    // Taken this early so that a listed object destroyed between here and OnStart is noticed.
    WatchLists();
}

void Tabber::OnStart() {
    if (tabberPanels.useTabParent.useParent && Alive(tabberPanels.useTabParent.parent)) {
        // The parent's children replace the configured list, in child order. A child without a
        // Button is logged and skipped, so later tabs move up one index and pair with a different
        // panel.
        tabberPanels.tabs.clear();
        for (Transform* child : tabberPanels.useTabParent.parent->Children()) {
            if (Button* button = child->Object().GetComponent<Button>()) {
                tabberPanels.tabs.push_back(button);
            } else {
                Log::Error("Children of tabParent must have a Button component.");
            }
        }
    }
    if (tabberPanels.usePanelParent.useParent && Alive(tabberPanels.usePanelParent.parent)) {
        const auto& children = tabberPanels.usePanelParent.parent->Children();
        tabberPanels.panels.assign(children.begin(), children.end());
    }
    // The lists may have just been refilled from the parents, and the new entries need their
    // tokens too.
    WatchLists();
    for (int i = 0; i < static_cast<int>(tabberPanels.tabs.size()); ++i) {
        Button* tab = LiveTab(i);
        if (!tab) continue;
        // The index is captured by value, so each tab keeps calling CycleTo with the place it had
        // here. The returned id is stored for OnDestroy.
        listeners_.emplace_back(tab, tab->AddListener([this, i] { CycleTo(i); }));
    }
    // Overrides any start index set in the scene.
    activePanel = 0;
    DeactivateAllPanels();
    ActivateActivePanel();
}

void Tabber::OnDestroy() {
    // Tabs outside this object outlive it; a press must not reach a Tabber that is gone.
    for (auto& [tab, id] : listeners_) {
        // A tab can be destroyed before the Tabber, and its pointer must then not be used.
        if (Alive(tab)) tab->RemoveListener(id);
    }
    listeners_.clear();
}

void Tabber::DeactivateAllPanels() {
    for (int i = 0; i < PanelCount(); ++i) {
        SceneObject* panel = PanelObject(i);
        if (!panel) continue;
        panel->SetActive(false);
        DebugLog(panel->name + " set inactive during DeactivateAllPanels()");
    }
}

void Tabber::ActivateActivePanel() {
    SceneObject* panel = PanelObject(activePanel);
    if (!panel) {
        DebugLog("Unable to set any panel as active. Have you added anything to 'Panels'?");
        return;
    }
    panel->SetActive(true);
    DebugLog(panel->name + " set active during ActivateActivePanel().");
    SetTab(activePanel);
}

void Tabber::SetTab(int tabIndex) {
    for (int i = 0; i < static_cast<int>(tabberPanels.tabs.size()); ++i) {
        Button* tab = LiveTab(i);
        if (!tab) continue;
        const bool selected = i == tabIndex;
        // The selected tab cannot be pressed again, while the rest can.
        tab->interactable = !selected;
        DebugLog("Tab '" + std::to_string(i) + "' interactable " + (selected ? "deactivated" : "activated") +
                 " in SetTab('" + std::to_string(tabIndex) + "')");
    }
}

void Tabber::CyclePanelForwards() {
    const int count = PanelCount();
    // Cycling needs a panel to cycle to; CycleTo reports the empty list.
    if (count == 0) return;
    DebugLog("Cycling to next panel...");
    if (SceneObject* panel = PanelObject(activePanel)) {
        panel->SetActive(false);
        DebugLog(panel->name + " set inactive in CyclePanelForwards().");
    }
    // Wraps at the end and also copes with a negative index: of 3 panels, 2 goes to 0, and -3
    // gives -2, then 1.
    activePanel = ((activePanel + 1) % count + count) % count;
    // ActivateActivePanel sets the tabs too, but returns before that if the panel is gone; this
    // call updates them in either case.
    SetTab(activePanel);
    ActivateActivePanel();
}

void Tabber::CyclePanelBackwards() {
    const int count = PanelCount();
    if (count == 0) return;
    DebugLog("Cycling to previous panel...");
    if (SceneObject* panel = PanelObject(activePanel)) {
        panel->SetActive(false);
        DebugLog(panel->name + " set inactive in CyclePanelBackwards().");
    }
    // From panel 0 it wraps to the last one, so 0 of 3 goes to 2.
    activePanel = activePanel - 1 < 0 ? count - 1 : activePanel - 1;
    SetTab(activePanel);
    ActivateActivePanel();
}

void Tabber::CycleForwardEditor() {
    CyclePanelForwards();
}

void Tabber::CycleBackwardsEditor() {
    CyclePanelBackwards();
}

void Tabber::CycleTo(int panel) {
    const int count = PanelCount();
    if (count == 0) {
        DebugLog("There are no panels. Canceling cycle.");
        activePanel = 0;
        return;
    }
    if (panel < 0 || panel >= count) {
        DebugLog("Cannot cycle to panel " + std::to_string(panel) + ". Available range: 0 - " +
                 std::to_string(count - 1) + ".");
        // Out of range goes to the nearest end instead of being refused: with 3 panels, 7 becomes
        // 2 and -1 becomes 0.
        panel = panel < 0 ? 0 : count - 1;
    }
    // An index set from outside may name no panel: then there is nothing to hide.
    if (SceneObject* current = PanelObject(activePanel)) {
        DebugLog(current->name + " set inactive in CycleTo(" + std::to_string(panel) + ").");
        current->SetActive(false);
    }
    // Set only after the old panel is hidden, since the old index is what finds it.
    activePanel = panel;
    SetTab(panel);
    ActivateActivePanel();
}

void Tabber::OnDisable() {
    if (retainPageOnDisable) {
        DebugLog("UICycle disabled. Retaining page user left off on.");
        return;
    }
    DebugLog("UICycle disabled. Auto cycling back to first panel.");
    CycleTo(0);
    SetTab(0);
}

}  // namespace pp
