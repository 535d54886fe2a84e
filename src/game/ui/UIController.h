#pragma once

#include "engine/scene/Behaviour.h"

#include <string>

namespace pp {

class FieldList;
class Image;
class SceneObject;
class Text;
class Transform;

// The single controller of everything drawn on the screen.
class UIController : public Behaviour {
  public:
    static inline UIController* Instance = nullptr;

    // Screens.
    SceneObject* commonPanel = nullptr;
    SceneObject* playerUpgradePanel = nullptr;
    SceneObject* normalGpPanel = nullptr;
    SceneObject* poolIsClean = nullptr;

    // Pool-cleaning HUD.
    Transform* homeButtonTransform = nullptr;
    SceneObject* progressImageParent = nullptr;
    Image* progressImage = nullptr;
    SceneObject* goHomeTutorialHand = nullptr;

    // Popups.
    Transform* scoreCanvas = nullptr;
    SceneObject* scoreHolder = nullptr;

    // Rewarded offers of a cleaning run.
    SceneObject* RvItemUI = nullptr;
    SceneObject* freeButton = nullptr;
    SceneObject* adsButton = nullptr;
    SceneObject* rvLengthButton = nullptr;
    // The player declined the max-length offer in this visit.
    bool isExitClicked = false;

    void OnCreate() override;
    void OnDestroy() override;

    // Shows or hides a named panel: "player", "normalGP", "poolIsClean";
    // any other name hides the pool-cleaning panels and the player upgrades.
    void ToggleUI(bool enable, const std::string& panelName = "");
    void ToggleHomeButtonAnim(bool enable);
    // The "+$" popup near the magnet head.
    void ShowScore(int Value);

    void ToggleRVPanel(bool enable);
    void ToggleFreeButton(bool enable);
    void ToggleRVLengthToMaxButton(bool enable);

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
