#pragma once

#include "engine/scene/Behaviour.h"
#include "game/ui/TabberPanels.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pp {

class FieldList;
class SceneObject;

// Turns a group of panels and a row of tab buttons into a tabbed view:
// exactly one panel is shown, its tab is not interactable and the others
// are. Tab i shows panel i when pressed.
class Tabber : public Behaviour {
  public:
    Tabber() = default;
    // A clone gets the configured values only: the press listeners belong to the original.
    Tabber(const Tabber& other);

    TabberPanels tabberPanels;
    // Index of the shown panel.
    int activePanel = 0;
    // When disabled, keep the current panel instead of returning to the first.
    bool retainPageOnDisable = false;
    // Write the log lines of every step.
    bool debugMode = false;

    static void RegisterFields(FieldList& f);

    // Takes the tabs and panels from their parents where asked, binds the tabs and shows panel 0.
    void OnStart() override;
    virtual void DeactivateAllPanels();
    virtual void ActivateActivePanel();
    virtual void CyclePanelForwards();
    virtual void CycleForwardEditor();
    virtual void CycleBackwardsEditor();
    virtual void CyclePanelBackwards();
    virtual void CycleTo(int panel);
    void SetTab(int tabIndex);

    void OnCreate() override;
    void OnDestroy() override;

  protected:
    void OnDisable() override;

  private:
    int PanelCount() const { return static_cast<int>(tabberPanels.panels.size()); }
    // The panel's object, or null when the index names none or its object is gone.
    SceneObject* PanelObject(int index);
    Button* LiveTab(int index);
    // Whether what a list holds still exists; the first look takes its life token.
    template <class T>
    bool Alive(const T* held);
    void WatchLists();
    void HidePanel(int index);
    void DebugLog(const std::string& line) const;

    // Life tokens of the objects the lists point at, so that a panel or tab
    // destroyed on its own is skipped rather than touched.
    std::unordered_map<const void*, std::weak_ptr<bool>> lives_;
    // Press listeners added to the tabs, removed again when the Tabber goes.
    std::vector<std::pair<Button*, int>> listeners_;
};

}  // namespace pp
