#pragma once

#include "engine/scene/Behaviour.h"

#include <string>

namespace pp {

class FieldList;
class FloatingJoystick;
class Image;
class MoneyBagController;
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

    // Labels and input.
    Text* coinTMPRO = nullptr;
    FloatingJoystick* floatingJoystick = nullptr;

    // While false (a tutorial camera tour runs) the update stops after its first step.
    bool tutorialShowEnd = true;
    // Guards the home button.
    bool canClickExitVaccumGP = true;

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

    void ResetNormalGPUIFillImage();
    void UpdateCoinsUI();
    void OnClickPlayButton();
    // The Go button of a pump machine's panel.
    void OnClickGotoGamePlayButton();
    // The home button of the pool-cleaning HUD.
    void OnClickExitNormalGamePlay();

    // Upgrade rows.
    void UpdateRobotLevelButton(int poolID = -1);
    void UpdateMagnetLevelButton(int poolID = -1);
    void RefreshAllButtonUI();
    void UpdatePlayerUpgradeButtons(const std::string& buttonName);
    // Shows or hides a pool's robot upgrade and go panel.
    void ToggleVaccumUpgrade(bool enable, int id = -1);
    void RobotLengthUpgradeClicked(int poolID, bool _isAds);
    void PowerUpgradeClicked(int poolID, bool _isAds);

    // Rewarded offers.
    void ToggleMoneyBagUI(bool _enable, MoneyBagController* _moneyBagController = nullptr);
    void RewardPlayerAfterMoneyBag();
    void RewardRVItem();
    void RewardRVMaxLength();
    void ToggleRVPanel(bool enable);
    void ToggleFreeButton(bool enable);
    void ToggleRVLengthToMaxButton(bool enable);

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
