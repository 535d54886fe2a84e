/*
 * Runs three rewarded offers of the HUD: unlimited mode, the money bag, and a longer robot arm
 * near the end of a cleaning. Opening an offer shows its panel and, unless pool 1 gets it free,
 * suggests a video under a placement name; a press then asks VantroAdsManager for a video under
 * that same name. The payout is a separate step: a Reward method that the play events call later,
 * so nothing is granted at the press, except for pool 1's free item. Between press and payout the
 * money bag lives in three members: the bag, its worth and a pending flag.
 */
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/EconomyController.h"
#include "game/core/GamePreferences.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/MoneyBagController.h"
#include "game/meta/PoolController.h"
#include "game/meta/PumpMachineController.h"
#include "game/monetisation/VantroAdsManager.h"
#include "game/poolclean/PlayerController.h"
#include "game/ui/UIController.h"

#include <memory>
#include <string>

namespace pp {

namespace {

void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
void AllowRobotMovement(bool allow) {
    if (PlayerController::Instance) PlayerController::Instance->allowNormalPlayMovement = allow;
}
// The old robot is removed before the new one is generated, so callers must not hold on to the
// previous robot across this call.
void RebuildRobot(int poolID, bool maxLevel) {
    if (!PlayerController::Instance) return;
    PlayerController::Instance->RemoveCurrentRobot();
    PlayerController::Instance->GenerateRobot(poolID, maxLevel);
}
int CurrentVaccumID() {
    return CharacterControl::Instance ? CharacterControl::Instance->_currentVaccumID : -1;
}
// Gives -1 for a missing bag or a bag without a pool, and that -1 goes on into the worth lookup
// and the placement name.
int BagPoolID(const MoneyBagController* bag) {
    return bag && bag->poolController ? bag->poolController->ID : -1;
}

}  // namespace

// Unlike CurrentVaccumID above, this prefers the pump machine the character is at; both give -1
// when there is no character.
int UIController::CurrentPoolID() const {
    const CharacterControl* character = CharacterControl::Instance;
    if (!character) return -1;
    if (character->_currentPumpMachineController) return character->_currentPumpMachineController->ID;
    return character->_currentVaccumID;
}

// --- the rewarded item: unlimited mode ---

void UIController::ToggleRVPanel(bool enable) {
    if (enable && RvItemUI) {
        Transform& t = RvItemUI->GetTransform();
        // The scale is read before it is zeroed because it is the target of the tween; read
        // afterwards, the panel would grow from zero to zero and stay invisible.
        const glm::vec3 scale = t.LocalScale();
        t.SetLocalScale(glm::vec3(0.0f));
        Tweens::Scale(t, scale, 0.25f).SetEase(Ease::Linear);
    }
    CharacterControl* character = CharacterControl::Instance;
    // Pool 1 offers the item free, other pools for a video. Away from a pump machine the two
    // buttons keep the state they had. The video is suggested on opening, not on closing.
    if (character && character->_currentPumpMachineController) {
        const int pool = character->_currentPumpMachineController->ID;
        if (pool == 1) {
            ToggleFreeButton(true);
        } else {
            ToggleFreeButton(false);
            if (enable) VantroAdsManager::SuggestRewardedAd("RV_Unlimited_pool" + std::to_string(pool));
        }
    }
    Show(RvItemUI, enable);
    // The two robot offers exclude each other: opening this one withdraws the max-length button.
    if (enable) ToggleRVLengthToMaxButton(false);
}

void UIController::ToggleFreeButton(bool enable) {
    Show(freeButton, enable);
    Show(adsButton, !enable);
}

// Follows the button choice of ToggleRVPanel: pool 1 is rewarded on the spot, while for other
// pools the reward waits until the RewardedItemGifted event calls RewardRVItem.
void UIController::OnClickCollectRVItem() {
    const int pool = CurrentPoolID();
    if (pool == 1) {
        RewardRVItem();
        return;
    }
    if (VantroAdsManager::Instance)
        VantroAdsManager::Instance->ShowRewardedAd(3, "RV_Unlimited_pool" + std::to_string(pool), 0);
}

void UIController::OnClickExitRVItem() {
    ToggleRVPanel(false);
    AllowRobotMovement(true);
}

void UIController::RewardRVItem() {
    // The mode flag is switched before the rebuild here and in EndRewardRVItem, so the robot is
    // generated with the flag already at its new value.
    if (PlayerController::Instance) PlayerController::Instance->isRVMode = true;
    RebuildRobot(CurrentVaccumID(), true);
    ToggleRVPanel(false);
    AllowRobotMovement(true);
    ToggleUnlimitedCapacity(true);
    // A vacuum ID of 1 or less gets unlimited mode without a countdown or timer. Otherwise the
    // clock starts from the full length, 30 seconds by default, so a second reward refills it
    // rather than adding to it.
    if (CurrentVaccumID() > 1) {
        currentTimeToEndMaxPowerRV = timeToEndMaxPowerRVReward;
        startTimerMaxPowerEndRVReward = true;
        Show(timerParent_RVItem, true);
    }
}

void UIController::EndRewardRVItem() {
    if (PlayerController::Instance) PlayerController::Instance->isRVMode = false;
    ToggleUnlimitedCapacity(false);
    // Movement stays off while the robot is swapped and comes back once the new one exists.
    AllowRobotMovement(false);
    RebuildRobot(CurrentVaccumID(), false);
    AllowRobotMovement(true);
    Show(timerParent_RVItem, false);
}

void UIController::ToggleUnlimitedCapacity(bool enable) {
    // One badge sequence at a time, so a second start cannot be cut short by the first one's end.
    StopRoutines("TurnOnUnlimitCapacityCor");
    // Tweens already started outlive the routine, and a leftover shrink would hide the badge when
    // it completes, so they are killed too.
    if (unlimitedModetexture) Tweens::Kill(unlimitedModetexture->GetTransform());
    if (enable) {
        StartRoutine("TurnOnUnlimitCapacityCor", TurnOnUnlimitCapacityCor());
    } else if (unlimitedModetexture) {
        unlimitedModetexture->SetActive(false);
        // A killed tween can leave the badge at any size, so full scale is put back while it is
        // hidden.
        unlimitedModetexture->GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
}

Routine UIController::TurnOnUnlimitCapacityCor() {
    SceneObject* badge = unlimitedModetexture;
    if (!badge) co_return;
    // Tween callbacks run only while the badge exists, so they may hold it.
    Transform* t = &badge->GetTransform();
    t->SetLocalScale(glm::vec3(0.0f));
    badge->SetActive(true);
    Tweens::Scale(*t, glm::vec3(1.25f), 0.5f).SetEase(Ease::Linear).OnComplete([t] {
        Tweens::Scale(*t, glm::vec3(0.8f), 0.25f).SetEase(Ease::Linear).OnComplete([t] {
            Tweens::Scale(*t, glm::vec3(1.0f), 0.25f).SetEase(Ease::Linear);
        });
    });
    co_await Wait::Seconds(4.0f);
    Tweens::Scale(*t, glm::vec3(0.0f), 0.35f).SetEase(Ease::Linear).OnComplete([badge, t] {
        badge->SetActive(false);
        t->SetLocalScale(glm::vec3(1.0f));
    });
}

// --- the money bag of a clean pool ---

void UIController::ToggleMoneyBagUI(bool _enable, MoneyBagController* _moneyBagController) {
    // Opening records the bag and its worth. Hiding leaves both in place, because
    // OnClickTakeMoneyBag closes the panel first and still needs them for the video and the
    // payout.
    if (_enable) {
        currentMoneyBagController = _moneyBagController;
        const int pool = BagPoolID(_moneyBagController);
        currentValueOfMoneyBag =
            EconomyController::instance ? EconomyController::instance->GetRVSuitcaseMoney(pool) : 0;
        if (moneyTxt) {
            // Appended rather than "+" + text: GCC 12 sees an overlapping copy in the latter.
            std::string text = "+";
            text += GamePreferences::FormatNumberText(currentValueOfMoneyBag);
            moneyTxt->text = std::move(text);
        }
        VantroAdsManager::SuggestRewardedAd("MoneyBag-" + std::to_string(pool));
    }
    Show(moneyBagUI, _enable);
}

// Each way out of the bag offer ends here: declined, no video possible, video ended unpaid, or
// paid. A new exit must do the same, or the character stays without input.
void UIController::GiveCharacterInputBack() {
    if (CharacterControl::Instance) CharacterControl::Instance->disableInput = false;
}

void UIController::OnClickTakeMoneyBag() {
    ToggleMoneyBagUI(false);
    if (!VantroAdsManager::Instance || !currentMoneyBagController) {
        // No video can come: the character must not wait for one.
        GiveCharacterInputBack();
        return;
    }
    // Set before the request, so that a failure reported during the call itself is still
    // recognised as the bag's and gives the input back.
    moneyBagVideoPending = true;
    VantroAdsManager::Instance->ShowRewardedAd(
        2, "MoneyBag-" + std::to_string(BagPoolID(currentMoneyBagController)), 0);
}

void UIController::OnRewardedNotGranted() {
    // Only one rewarded video plays at a time, so an end while the bag waits is the bag's.
    if (!moneyBagVideoPending) return;
    // Clearing the flag makes a second end report harmless, such as a failure followed by a close.
    moneyBagVideoPending = false;
    GiveCharacterInputBack();
}

void UIController::OnClickExitTakeMoneyBag() {
    ToggleMoneyBagUI(false);
    if (currentMoneyBagController) {
        // The pool ID is read from the bag, so this has to come before the pointer is cleared
        // below.
        SaveManager::SetPlayerMissedMoneyBag(BagPoolID(currentMoneyBagController));
        currentMoneyBagController->Object().SetActive(false);
    }
    currentMoneyBagController = nullptr;
    currentValueOfMoneyBag = 0;
    GiveCharacterInputBack();
}

void UIController::RewardPlayerAfterMoneyBag() {
    // Cleared first, so that the video's closing after a payout is not taken for an unpaid end.
    moneyBagVideoPending = false;
    MoneyBagController* bag = currentMoneyBagController;
    // Paid once: a repeated reward finds the worth already taken.
    const int worth = currentValueOfMoneyBag;
    currentValueOfMoneyBag = 0;
    if (bag) {
        Transform& t = bag->Object().GetTransform();
        // The tween belongs to the bag and may finish after this controller is gone; the token is
        // checked before the callback touches a member.
        std::weak_ptr<bool> alive = Object().LifeToken();
        // A paid bag no longer meets the character: its shrinking volume would
        // otherwise report a new entry and offer the bag, full value, again.
        const std::vector<Collider*> volumes = bag->Object().GetComponentsInChildren<Collider>();
        for (Collider* c : volumes) c->SetEnabled(false);
        const glm::vec3 scale = t.LocalScale();
        Tweens::Scale(t, glm::vec3(0.0f), 0.5f)
            .SetEase(Ease::Linear)
            .OnComplete([this, bag, alive, volumes, scale] {
                bag->Object().SetActive(false);
                // Put away as it was, should the bag be shown again.
                bag->Object().GetTransform().SetLocalScale(scale);
                for (Collider* c : volumes) c->SetEnabled(true);
                // A bag offered meanwhile is not forgotten with this one.
                if (!alive.expired() && currentMoneyBagController == bag) currentMoneyBagController = nullptr;
            });
    }
    if (CharacterControl::Instance) CharacterControl::Instance->StartMoneyAnim();
    // The coins go in before the rows are refreshed, since the rows compare their prices with the
    // new balance. A repeated payout adds 0.
    GamePreferences::AddGameCoins(worth);
    UpdateRobotLevelButton(-1);
    UpdateMagnetLevelButton(-1);
    GiveCharacterInputBack();
}

// --- the last length level, near the end of a cleaning ---

void UIController::ToggleRVLengthToMaxButton(bool enable) {
    // A request for the state already shown does nothing, so repeated MaxLengthOfferDue events
    // suggest the video once per showing.
    if (!rvLengthButton || rvLengthButton->ActiveSelf() == enable) return;
    if (!enable) {
        rvLengthButton->SetActive(false);
        return;
    }
    // A clean pool has nothing left for a longer arm to reach.
    if (isExitClicked || (poolIsClean && poolIsClean->ActiveSelf())) return;
    rvLengthButton->SetActive(true);
    VantroAdsManager::SuggestRewardedAd("RV_MaxLength");
}

void UIController::OnClickRVMaxLengthButton() {
    if (VantroAdsManager::Instance) VantroAdsManager::Instance->ShowRewardedAd(4, "RV_MaxLength", 0);
}

void UIController::OnClickExitRVMaxLengthButton() {
    ToggleRVLengthToMaxButton(false);
    // Set after hiding; from now on the toggle refuses to show the button while this flag holds.
    isExitClicked = true;
}

void UIController::RewardRVMaxLength() {
    ToggleRVLengthToMaxButton(false);
    const int pool = PlayerController::Instance ? PlayerController::Instance->currentPoolID : -1;
    if (pool < 0) return;
    // Goes through the normal length upgrade without a charge, so the row's cap still applies. The
    // level is raised before the rebuild, so that the new robot comes after the new level is
    // stored.
    RobotLengthUpgradeClicked(pool, true);
    AllowRobotMovement(false);
    RebuildRobot(pool, false);
    AllowRobotMovement(true);
}

}  // namespace pp
