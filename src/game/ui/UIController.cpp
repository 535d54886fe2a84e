#include "game/ui/UIController.h"
#include "engine/math/Saturating.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/Random.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameAudio.h"
#include "game/core/GameManager.h"
#include "game/core/GamePreferences.h"
#include "game/core/Park.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/MoneyBagController.h"
#include "game/monetisation/Analytics.h"
#include "game/poolclean/PlayerController.h"
#include "game/poolclean/RobotController.h"
#include "game/ui/AdCardWords.h"
#include "game/ui/ScorePops.h"
#include "game/ui/VaccumUpgradeUI.h"

namespace pp {

void UIController::RegisterFields(FieldList& f) {
    f.Add("startPanel", &UIController::startPanel)
        .Add("inGamePanel", &UIController::inGamePanel)
        .Add("losePanel", &UIController::losePanel)
        .Add("winPanel", &UIController::winPanel)
        .Add("commonPanel", &UIController::commonPanel)
        .Add("playerUpgradePanel", &UIController::playerUpgradePanel)
        .Add("normalGpPanel", &UIController::normalGpPanel)
        .Add("poolIsClean", &UIController::poolIsClean)
        .Add("enterNormalGPImage", &UIController::enterNormalGPImage)
        .Add("homeButtonTransform", &UIController::homeButtonTransform)
        .Add("progressImageParent", &UIController::progressImageParent)
        .Add("progressImage", &UIController::progressImage)
        .Add("startNormalGPUIArea", &UIController::startNormalGPUIArea)
        .Add("exitNormalGPUIArea", &UIController::exitNormalGPUIArea)
        .Add("levelsTMPRO", &UIController::levelsTMPRO)
        .Add("coinTMPRO", &UIController::coinTMPRO)
        .Add("floatingJoystick", &UIController::floatingJoystick)
        .Add("scoreCanvas", &UIController::scoreCanvas)
        .Add("scoreHolder", &UIController::scoreHolder)
        .Add("noMoneyHolder", &UIController::noMoneyHolder)
        .Add("plusOneTransform", &UIController::plusOneTransform)
        .Add("DragToMoveObject", &UIController::DragToMoveObject)
        .Add("tutorialInfinityHand", &UIController::tutorialInfinityHand)
        .Add("goHomeTutorialHand", &UIController::goHomeTutorialHand)
        .Add("tutorialShowEnd", &UIController::tutorialShowEnd)
        .Add("canClickExitVaccumGP", &UIController::canClickExitVaccumGP)
        .Add("isFirstTouch", &UIController::isFirstTouch)
        .Add("UpdgradePlayerSpeedButton", &UIController::UpdgradePlayerSpeedButton)
        .Add("playerSpeedLevelTxt", &UIController::playerSpeedLevelTxt)
        .Add("playerSpeedPriceTxt", &UIController::playerSpeedPriceTxt)
        .Add("playerSpeedNoMoneyObjectsList", &UIController::playerSpeedNoMoneyObjectsList)
        .Add("UpdgradePlayerCapacityButton", &UIController::UpdgradePlayerCapacityButton)
        .Add("playerCapacityLevelTxt", &UIController::playerCapacityLevelTxt)
        .Add("playerCapacityPriceTxt", &UIController::playerCapacityPriceTxt)
        .Add("playerCapNoMoneyObjectsList", &UIController::playerCapNoMoneyObjectsList)
        .Add("UpdgradeFuelButton", &UIController::UpdgradeFuelButton)
        .Add("FuelLevelTxt", &UIController::FuelLevelTxt)
        .Add("FuelPriceTxt", &UIController::FuelPriceTxt)
        .Add("trashHolderCapNoMoneyObjectsList", &UIController::trashHolderCapNoMoneyObjectsList)
        .Add("vaccumUpgradeUIList", &UIController::vaccumUpgradeUIList)
        .Add("RvItemUI", &UIController::RvItemUI)
        .Add("freeButton", &UIController::freeButton)
        .Add("adsButton", &UIController::adsButton)
        .Add("unlimitedModetexture", &UIController::unlimitedModetexture)
        .Add("timerParent_RVItem", &UIController::timerParent_RVItem)
        .Add("timerFillImage_RVItem", &UIController::timerFillImage_RVItem)
        .Add("timeToEndMaxPowerRVReward", &UIController::timeToEndMaxPowerRVReward, "s")
        .Add("rvLengthButton", &UIController::rvLengthButton)
        .Add("isExitClicked", &UIController::isExitClicked)
        .Add("moneyBagUI", &UIController::moneyBagUI)
        .Add("moneyTxt", &UIController::moneyTxt)
        .Add("poolUnlockedBanner", &UIController::poolUnlockedBanner)
        .Add("poolUnlockedText", &UIController::poolUnlockedText);

    // Operations the layout's buttons bind to.
    f.Method("StartGameUI", &UIController::StartGameUI)
        .Method("EndGameUI", &UIController::EndGameUI)
        .Method("ToggleNormalGPUI", &UIController::ToggleNormalGPUI)
        .Method("ToggleTutorialUI", &UIController::ToggleTutorialUI)
        .Method("ToggleDragAndMoveButton", &UIController::ToggleDragAndMoveButton)
        .Method("UpdateCurrentScore", &UIController::UpdateCurrentScore)
        .Method("OnClickPlayButton", &UIController::OnClickPlayButton)
        .Method("OnClickRestartButton", &UIController::OnClickRestartButton)
        .Method("OnClickNextButton", &UIController::OnClickNextButton)
        .Method("OnClickGotoGamePlayButton", &UIController::OnClickGotoGamePlayButton)
        .Method("OnClickExitNormalGamePlay", &UIController::OnClickExitNormalGamePlay)
        .Method("UpdatePlayerUpgradeButtons", &UIController::UpdatePlayerUpgradeButtons)
        .Method("UpdateTrashHolderCapacityButton", &UIController::UpdateTrashHolderCapacityButton)
        .Method("OnClickPlayerSpeedUpgradeButton", &UIController::OnClickPlayerSpeedUpgradeButton)
        .Method("OnClickPlayerCapacityUpgradeButton", &UIController::OnClickPlayerCapacityUpgradeButton)
        .Method("OnClickTrashHolderCapacityUpgradeButton",
                &UIController::OnClickTrashHolderCapacityUpgradeButton)
        .Method("OnClickRobotLengthUpgrade", &UIController::OnClickRobotLengthUpgrade)
        .Method("OnClickMagnetUpgrade", &UIController::OnClickMagnetUpgrade)
        .Method("OnClickRobotLengthUpgradeWithAds", &UIController::OnClickRobotLengthUpgradeWithAds)
        .Method("OnClickMagnetUpgradeWithAds", &UIController::OnClickMagnetUpgradeWithAds)
        .Method("OnClickExitUpgradeButton", &UIController::OnClickExitUpgradeButton)
        .Method("ShowNoMoney", &UIController::ShowNoMoney)
        .Method("OnClickCollectRVItem", &UIController::OnClickCollectRVItem)
        .Method("OnClickExitRVItem", &UIController::OnClickExitRVItem)
        .Method("OnClickTakeMoneyBag", &UIController::OnClickTakeMoneyBag)
        .Method("OnClickExitTakeMoneyBag", &UIController::OnClickExitTakeMoneyBag)
        .Method("OnClickRVMaxLengthButton", &UIController::OnClickRVMaxLengthButton)
        .Method("OnClickExitRVMaxLengthButton", &UIController::OnClickExitRVMaxLengthButton);
}
PP_REGISTER_COMPONENT(UIController);

namespace {
// Accepts null, so a panel that is not wired up is simply passed over.
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void UIController::OnCreate() {
    Instance = this;
    ListenToPlay();
    // The ads manager tells nobody when a video ends without a reward; the
    // money bag offer listens itself so that the character is never left frozen.
    subscribedAds = &Services::Ads();
    // The window's own ad cards tell the player what a video is for, in the game's words.
    if (auto* local = dynamic_cast<LocalAdService*>(subscribedAds))
        local->SetCardWords(&AdCardWords::Describe);
    closedSubscription =
        subscribedAds->rewardedClosed.Subscribe([this](const AdInfo&) { OnRewardedNotGranted(); });
    failedSubscription =
        subscribedAds->rewardedFailed.Subscribe([this](const AdInfo&) { OnRewardedNotGranted(); });
}

void UIController::OnDestroy() {
    // Uses the pointer stored in OnCreate, so the ids go back to the very service that issued
    // them. It is null if OnCreate never ran.
    if (subscribedAds) {
        subscribedAds->rewardedClosed.Unsubscribe(closedSubscription);
        subscribedAds->rewardedFailed.Unsubscribe(failedSubscription);
        subscribedAds = nullptr;
    }
    // Leaves the pointer alone if another controller has replaced this one.
    if (Instance == this) Instance = nullptr;
}

void UIController::OnStart() {
    firstTouch = false;
    isExitClicked = false;

    Show(startPanel, true);
    Show(commonPanel, true);
    Show(inGamePanel, false);
    Show(losePanel, false);
    Show(winPanel, false);
    Show(poolIsClean, false);

    ToggleUI(false, "");
    ToggleVaccumUpgrade(false, -1);

    // Stored levels count from 0, so a stored 4 reads LEVEL 5.
    if (levelsTMPRO)
        levelsTMPRO->text = "LEVEL " + std::to_string(SaturatingAdd(GamePreferences::GetLevel(), 1));

    canClickExitVaccumGP = true;
    ResetNormalGPUIFillImage();
    UpdateCoinsUI();
    UpdateRobotLevelButton(-1);
    UpdateMagnetLevelButton(-1);

    // Arms the first press: OnUpdate calls StartGameUI on it and then clears the flag. Both flags
    // set here replace whatever values the scene gave them.
    isFirstTouch = true;
    tutorialShowEnd = true;

    // The drag hint and the two tutorial hands exclude each other: a stored tutorial value of 0 or
    // less shows the hands, a higher one shows the drag hint unless the player has already
    // steered.
    const bool tutorialPending = GamePreferences::GetTutorial() <= 0;
    Show(DragToMoveObject, !tutorialPending && !playerHasMoved);
    Show(tutorialInfinityHand, tutorialPending);
    Show(goHomeTutorialHand, tutorialPending);
    firstTouchTutorial = tutorialPending;
}

// The order matters: hints are dismissed before the tutorialShowEnd check, so they react even
// while that flag holds back the start press and the countdown below it.
void UIController::OnUpdate() {
    // The drag hint goes for good with the first steer it asked for.
    if (!playerHasMoved && DragToMoveObject && DragToMoveObject->ActiveInHierarchy() && floatingJoystick &&
        floatingJoystick->IsActiveAndEnabled() && glm::length(floatingJoystick->Direction()) > 0.0f) {
        playerHasMoved = true;
        Show(DragToMoveObject, false);
    }
    // Read once for the frame, so a single press can both dismiss the hand and start the game.
    const bool pressed = Input::GetPointerDown();
    // The hand goes on the first press, even during a tutorial camera tour.
    if (firstTouchTutorial && pressed) {
        Show(tutorialInfinityHand, false);
        firstTouchTutorial = false;
    }
    // While this is false the reward countdown stands still too, not just the start of the game.
    if (!tutorialShowEnd) return;
    if (pressed && isFirstTouch) {
        StartGameUI();
        isFirstTouch = false;
    }
    if (startTimerMaxPowerEndRVReward) {
        // The fill is the share of time left: 3 s of 10 gives 0.3. A total of zero or less gives 0
        // instead of a division by zero.
        currentTimeToEndMaxPowerRV -= Time::deltaTime;
        if (timerFillImage_RVItem)
            timerFillImage_RVItem->SetFillAmount(timeToEndMaxPowerRVReward > 0.0f
                                                     ? currentTimeToEndMaxPowerRV / timeToEndMaxPowerRVReward
                                                     : 0.0f);
        if (currentTimeToEndMaxPowerRV <= 0.0f) {
            // Cleared before the call, so the end runs once per countdown, and a new countdown
            // begun inside the call would not be switched off here.
            startTimerMaxPowerEndRVReward = false;
            EndRewardRVItem();
        }
    }
}

// The name picks the branch, and only the named panel and what depends on it change. A misspelt
// name is not reported; it lands in the last branch.
void UIController::ToggleUI(bool enable, const std::string& panelName) {
    if (panelName == "player") {
        Show(playerUpgradePanel, enable);
        // The player rows follow the coins only while someone looks at them.
        if (enable) {
            // Refreshed on opening because the coins may have changed while the panel was hidden.
            UpdatePlayerUpgradeButtons("speed");
            UpdatePlayerUpgradeButtons("capacity");
            UpdateTrashHolderCapacityButton();
        }
    } else if (panelName == "normalGP") {
        Show(normalGpPanel, enable);
        // The common panel is the counterpart of this one: showing either hides the other.
        Show(commonPanel, !enable);
    } else if (panelName == "poolIsClean") {
        Show(poolIsClean, enable);
        // Nothing is left to reach: an offer of a longer arm has lost its moment.
        if (enable) ToggleRVLengthToMaxButton(false);
    } else {
        // For any other name these three are hidden whatever enable says, so passing true shows
        // nothing.
        Show(normalGpPanel, false);
        Show(poolIsClean, false);
        Show(playerUpgradePanel, false);
    }
}

// Keeps the two area flags opposite, so exactly one of them is set after a call.
void UIController::ToggleNormalGPUI(bool enable) {
    exitNormalGPUIArea = !enable;
    startNormalGPUIArea = enable;
}

void UIController::ToggleHomeButtonAnim(bool enable) {
    if (homeButtonTransform) homeButtonTransform->Object().SetActive(enable);
}

void UIController::ToggleDragAndMoveButton(bool enable) {
    // Once the player has steered, a request to show the hint is ignored; hiding works at any
    // time.
    Show(DragToMoveObject, enable && !playerHasMoved);
}

void UIController::ShowPoolUnlocked(int poolID) {
    if (!poolUnlockedBanner) return;
    // Pool ids count from 0, so id 2 is announced as POOL 3.
    if (poolUnlockedText) poolUnlockedText->text = "POOL " + std::to_string(poolID + 1) + " UNLOCKED!";
    // Shown anew (its pop and confetti replay on activation), then gone by itself.
    poolUnlockedBanner->SetActive(false);
    poolUnlockedBanner->SetActive(true);
    // Drops the hide still pending from an earlier unlock. Otherwise a second pool unlocked 2 s
    // after the first would lose its banner after 1 s instead of 3.
    CancelInvoke("HidePoolUnlocked");
    Invoke("HidePoolUnlocked", 3.0f, [this] { Show(poolUnlockedBanner, false); });
}

void UIController::ToggleTutorialUI(bool enable) {
    Show(tutorialInfinityHand, enable);
}

void UIController::ResetNormalGPUIFillImage() {
    if (enterNormalGPImage) enterNormalGPImage->SetFillAmount(0.0f);
}

void UIController::UpdateCoinsUI() {
    // The label's writer is its coin counter; this only has the coins said again.
    Park::Current().AnnounceCoins();
}

void UIController::UpdateCurrentScore() {
    UpdateCoinsUI();
}

// Reached from the first press in OnUpdate and from the play button. Each call sends the level
// start event, so it should run once per level start.
void UIController::StartGameUI() {
    Show(startPanel, false);
    Show(inGamePanel, true);
    if (GameManager::instance) GameManager::instance->isGameOn = true;
    // The level as the player sees it ("LEVEL 1" for stored level 0), as the
    // complete event names it, so that a level's start, fail and complete pair up.
    Analytics::GameStartLevel(SaturatingAdd(GamePreferences::GetLevel(), 1));
}

void UIController::OnClickPlayButton() {
    StartGameUI();
}

void UIController::EndGameUI(bool winner) {
    // Stops the game before any panel changes. A win is shown at once, while a loss goes through
    // LosePanelCor and its delay; in both cases the in-game and common panels go immediately.
    if (GameManager::instance) GameManager::instance->isGameOn = false;
    Show(inGamePanel, false);
    Show(commonPanel, false);
    if (winner) {
        Show(winPanel, true);
        Analytics::GameEndLevel(SaturatingAdd(GamePreferences::GetLevel(), 1), 0);
    } else {
        StartRoutine("LosePanelCor", LosePanelCor());
    }
}

Routine UIController::LosePanelCor() {
    // The lose panel and its event come one second after the loss. The level number is read after
    // the wait, so it is the one stored at that moment.
    co_await Wait::Seconds(1.0f);
    Show(losePanel, true);
    Analytics::GameRetryLevel(SaturatingAdd(GamePreferences::GetLevel(), 1));
}

void UIController::OnClickRestartButton() {
    // Without a GameManager the press does nothing.
    if (GameManager::instance) GameManager::instance->RestartLevel(0.0f);
}

void UIController::OnClickNextButton() {
    if (GameManager::instance) GameManager::instance->NextLevel(0.0f);
}

void UIController::ShowScore(int Value) {
    if (!scoreHolder) return;
    if (ScorePops::Instance && ScorePops::Instance->Merge(Value)) return;
    RobotController* robot = RobotController::Instance;
    Camera* cam = Camera::Main();
    glm::vec3 screen{0.0f};
    if (robot && robot->MagnetPosTransform && cam)
        screen = cam->WorldToScreenPoint(robot->MagnetPosTransform->Position(), Canvas::ScreenSize());
    screen.x = Random::Range(screen.x - 10.0f, screen.x + 10.0f);

    SceneObject* parent = scoreCanvas ? &scoreCanvas->Object() : nullptr;
    SceneObject* popup = Object().GetScene().Instantiate(*scoreHolder, parent);
    if (!popup) return;
    if (auto* rect = popup->GetComponent<RectTransform>()) rect->SetScreenPosition({screen.x, screen.y});
    popup->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (popup->GetTransform().ChildCount() > 0) {
        if (auto* label = popup->GetTransform().GetChild(0)->Object().GetComponent<Text>())
            label->text = "+$" + std::to_string(Value);
    }
    if (ScorePops::Instance) ScorePops::Instance->Track(*popup, Value);
}

void UIController::ShowNoMoney() {
    // Comes before the template check, so the sound plays even when there is no popup to show.
    GameAudio::Play("no_money");
    if (!noMoneyHolder) return;
    Camera* cam = Camera::Main();
    SceneObject* parent = scoreCanvas ? &scoreCanvas->Object() : nullptr;
    SceneObject* popup = Object().GetScene().Instantiate(*noMoneyHolder, parent);
    if (!popup) return;
    // Without the anchor or the camera the popup is not moved and stays where Instantiate put it,
    // unlike in ShowScore, which falls back to zero.
    if (plusOneTransform && cam) {
        const glm::vec3 screen = cam->WorldToScreenPoint(plusOneTransform->Position(), Canvas::ScreenSize());
        if (auto* rect = popup->GetComponent<RectTransform>()) rect->SetScreenPosition({screen.x, screen.y});
    }
    popup->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void UIController::OnClickGotoGamePlayButton() {
    if (CharacterControl::Instance) CharacterControl::Instance->CharacterSitOnPumpMachine();
    Analytics::TrackEvent("Go_Pool_Click");
    // Reset on entry, so that an exit from the previous run does not count for this one.
    isExitClicked = false;
}

void UIController::OnClickExitNormalGamePlay() {
    // Stopped first, so that OnUpdate cannot end the reward later, when the run it belonged to is
    // over.
    startTimerMaxPowerEndRVReward = false;
    // The unlimited mode belongs to the run being left: without this its flag
    // would outlive the run (pools 0 and 1 have no countdown) and keep
    // suppressing the max-length offer in every later run.
    if (PlayerController::Instance && PlayerController::Instance->isRVMode) {
        PlayerController::Instance->isRVMode = false;
        ToggleUnlimitedCapacity(false);
        // With the countdown stopped above, OnUpdate will not reach its end, so the timer is put
        // away here.
        Show(timerParent_RVItem, false);
    }
    // Both offers are closed before the switch, so neither stays on screen after the run.
    ToggleRVLengthToMaxButton(false);
    ToggleRVPanel(false);
    StartRoutine("ExitNormalGPCor", ExitNormalGPCor());
    Analytics::TrackEvent("Home_Click");
}

Routine UIController::ExitNormalGPCor() {
    // The flag lets one press through per wait. A second press within that second skips the
    // switch, so ToggleGamePlays is not called twice for one exit.
    if (canClickExitVaccumGP) {
        // Movement is turned off before the switch, so the player cannot steer in the pool while
        // it happens.
        if (PlayerController::Instance) PlayerController::Instance->allowNormalPlayMovement = false;
        if (GameManager::instance) GameManager::instance->ToggleGamePlays(true, -1);
        canClickExitVaccumGP = false;
    }
    co_await Wait::Seconds(1.0f);
    // Opens the exit again for the next run; until this line has run, a press on the button does
    // not leave the pool.
    canClickExitVaccumGP = true;
}

}  // namespace pp
