#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pp {

class AdService;
class Button;
class FieldList;
class FloatingJoystick;
class Image;
class MoneyBagController;
class PumpMachineController;
class RectTransform;
class SceneObject;
class Text;
class Transform;
class VaccumUpgradeUI;

// The single controller of everything drawn on the screen: the screens, the
// HUDs of both gameplays, the upgrade rows and the rewarded offers.
class UIController : public Behaviour {
  public:
    static inline UIController* Instance = nullptr;

    // Screens.
    SceneObject* startPanel = nullptr;
    SceneObject* inGamePanel = nullptr;
    SceneObject* losePanel = nullptr;
    SceneObject* winPanel = nullptr;
    SceneObject* commonPanel = nullptr;
    SceneObject* playerUpgradePanel = nullptr;
    SceneObject* normalGpPanel = nullptr;
    SceneObject* poolIsClean = nullptr;

    // Pool-cleaning HUD.
    Image* enterNormalGPImage = nullptr;
    Transform* homeButtonTransform = nullptr;
    SceneObject* progressImageParent = nullptr;
    Image* progressImage = nullptr;
    // At most one of the two is true.
    bool startNormalGPUIArea = false;
    bool exitNormalGPUIArea = false;

    // Labels and input.
    Text* levelsTMPRO = nullptr;
    Text* coinTMPRO = nullptr;
    FloatingJoystick* floatingJoystick = nullptr;

    // Popups.
    Transform* scoreCanvas = nullptr;
    SceneObject* scoreHolder = nullptr;
    SceneObject* noMoneyHolder = nullptr;
    // World anchor of the no-money popup.
    Transform* plusOneTransform = nullptr;

    // First-run hints.
    SceneObject* DragToMoveObject = nullptr;
    SceneObject* tutorialInfinityHand = nullptr;
    SceneObject* goHomeTutorialHand = nullptr;

    // While false (a tutorial camera tour runs) the update stops after its first step.
    bool tutorialShowEnd = true;
    // Guards the home button.
    bool canClickExitVaccumGP = true;
    // The next press while tutorialShowEnd holds starts the game UI.
    bool isFirstTouch = true;

    // Player and trash-holder upgrade rows.
    Button* UpdgradePlayerSpeedButton = nullptr;
    Text* playerSpeedLevelTxt = nullptr;
    Text* playerSpeedPriceTxt = nullptr;
    std::vector<SceneObject*> playerSpeedNoMoneyObjectsList;
    Button* UpdgradePlayerCapacityButton = nullptr;
    Text* playerCapacityLevelTxt = nullptr;
    Text* playerCapacityPriceTxt = nullptr;
    std::vector<SceneObject*> playerCapNoMoneyObjectsList;
    Button* UpdgradeFuelButton = nullptr;
    Text* FuelLevelTxt = nullptr;
    Text* FuelPriceTxt = nullptr;
    std::vector<SceneObject*> trashHolderCapNoMoneyObjectsList;
    // One per pool with vacuum upgrades, in the layout's order.
    std::vector<VaccumUpgradeUI*> vaccumUpgradeUIList;

    // Rewarded offers of a cleaning run.
    SceneObject* RvItemUI = nullptr;
    SceneObject* freeButton = nullptr;
    SceneObject* adsButton = nullptr;
    SceneObject* unlimitedModetexture = nullptr;
    SceneObject* timerParent_RVItem = nullptr;
    Image* timerFillImage_RVItem = nullptr;
    // Length of the unlimited mode, in seconds.
    float timeToEndMaxPowerRVReward = 30.0f;
    SceneObject* rvLengthButton = nullptr;
    // The player declined the max-length offer in this visit.
    bool isExitClicked = false;

    // Money bag offer.
    // Celebration of an unlocked pool: shown for a few seconds; its label names the pool.
    SceneObject* poolUnlockedBanner = nullptr;
    Text* poolUnlockedText = nullptr;

    SceneObject* moneyBagUI = nullptr;
    Text* moneyTxt = nullptr;
    // Null when no bag is offered.
    MoneyBagController* currentMoneyBagController = nullptr;
    int currentValueOfMoneyBag = 0;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // --- screens and HUD ---
    // Shows or hides a named panel: "player", "normalGP", "poolIsClean";
    // any other name hides the pool-cleaning panels and the player upgrades.
    void ToggleUI(bool enable, const std::string& panelName = "");
    void ToggleNormalGPUI(bool enable);
    void ToggleHomeButtonAnim(bool enable);
    // Showing is refused once the player has moved: the hint has done its job.
    void ToggleDragAndMoveButton(bool enable);
    void ToggleTutorialUI(bool enable);
    void ResetNormalGPUIFillImage();
    void UpdateCoinsUI();
    void UpdateCurrentScore();
    void StartGameUI();
    void OnClickPlayButton();
    void EndGameUI(bool winner);
    void OnClickRestartButton();
    void OnClickNextButton();
    // The "+$" popup near the magnet head.
    void ShowScore(int Value);
    // The Go button of a pump machine's panel.
    void OnClickGotoGamePlayButton();
    // The home button of the pool-cleaning HUD.
    void OnClickExitNormalGamePlay();

    // --- upgrade rows ---
    void UpdateRobotLevelButton(int poolID = -1);
    void UpdateMagnetLevelButton(int poolID = -1);
    void RefreshAllButtonUI();
    // "speed" or "capacity", compared exactly.
    void UpdatePlayerUpgradeButtons(const std::string& buttonName);
    void UpdateTrashHolderCapacityButton();
    void OnClickPlayerSpeedUpgradeButton();
    void OnClickPlayerCapacityUpgradeButton();
    void OnClickTrashHolderCapacityUpgradeButton();
    void OnClickRobotLengthUpgrade(int poolID);
    void OnClickMagnetUpgrade(int poolID);
    // Raise the level; charge the price unless _isAds.
    void RobotLengthUpgradeClicked(int poolID, bool _isAds = false);
    void PowerUpgradeClicked(int poolID, bool _isAds = false);
    void OnClickRobotLengthUpgradeWithAds(int poolID);
    void OnClickMagnetUpgradeWithAds(int poolID);
    // Shows or hides a pool's robot upgrade and go panel; id < 0 hides them all.
    void ToggleVaccumUpgrade(bool enable, int id = -1);
    // The robot-upgrade pad's view of a pool's panel: its upgrade rows without the go button
    // (and its hand), which belong to the pump machine. Hiding puts the go button back.
    void ToggleRobotUpgrades(bool enable, int id);
    void OnClickExitUpgradeButton(int poolID);
    void ShowNoMoney();

    // --- rewarded offers ---
    void ToggleRVPanel(bool enable);
    void ToggleFreeButton(bool enable);
    void OnClickCollectRVItem();
    void OnClickExitRVItem();
    void RewardRVItem();
    void EndRewardRVItem();
    void ToggleUnlimitedCapacity(bool enable);
    void ToggleMoneyBagUI(bool _enable, MoneyBagController* _moneyBagController = nullptr);
    void OnClickTakeMoneyBag();
    void OnClickExitTakeMoneyBag();
    void RewardPlayerAfterMoneyBag();
    void ToggleRVLengthToMaxButton(bool enable);
    void OnClickRVMaxLengthButton();
    void OnClickExitRVMaxLengthButton();
    void RewardRVMaxLength();

    // Read-only views for tests and the simulator.
    bool IsUnlimitedCountdownRunning() const { return startTimerMaxPowerEndRVReward; }
    float UnlimitedSecondsLeft() const { return currentTimeToEndMaxPowerRV; }
    bool IsMoneyBagVideoPending() const { return moneyBagVideoPending; }
    bool PlayerHasMoved() const { return playerHasMoved; }

    // The banner and confetti of a newly unlocked pool.
    void ShowPoolUnlocked(int poolID);

    static void RegisterFields(FieldList& f);

  private:
    // Subscribes, once, to what play announces (PlayEvents); each handler acts on Instance.
    static void ListenToPlay();
    bool goHandWasShown_ = false;
    enum class VacRow { Length, Power };

    Routine ExitNormalGPCor();
    Routine LosePanelCor();
    Routine TurnOnUnlimitCapacityCor();

    void RefreshVacRow(VaccumUpgradeUI& row, VacRow kind, int cap);
    // The highest level a pool's row sells: its pump machine's limit and the last template.
    int VacCap(int poolID, VacRow kind) const;
    int VacCapFor(const PumpMachineController* pump, VacRow kind) const;
    PumpMachineController* PumpMachineOf(int poolID) const;
    VaccumUpgradeUI* RowOf(int poolID) const;
    // Pool of the pump machine the character is at, else its current vacuum ID.
    int CurrentPoolID() const;
    void UpgradeVacuum(int poolID, bool _isAds, VacRow kind);
    void BuyPlayerUpgrade(const std::string& row);
    // The coins do not cover a press of `button`: the no-money popup and a shake of the button.
    void RefusePurchase(Button* button);
    void GiveCharacterInputBack();
    void OnRewardedNotGranted();

    bool firstTouch = false;
    bool firstTouchTutorial = false;
    bool startTimerMaxPowerEndRVReward = false;
    float currentTimeToEndMaxPowerRV = 0.0f;
    // A money-bag video was asked for and has neither paid out nor ended.
    bool moneyBagVideoPending = false;
    // Resting x of each shaken button, so that a shake never starts from a shaken place.
    std::unordered_map<const RectTransform*, float> shakeHome;
    // The player has steered once: the drag hint stays away from then on.
    bool playerHasMoved = false;
    AdService* subscribedAds = nullptr;
    int closedSubscription = 0;
    int failedSubscription = 0;
};

}  // namespace pp
