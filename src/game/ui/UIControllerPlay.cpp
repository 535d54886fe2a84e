/*
 * Connects the events of play to the HUD, so that gameplay code needs no pointer to the
 * controller. Some events announce something to show, some deliver a reward already earned, and
 * the "Asked" ones are questions answered by writing into the arguments. Subscriptions are made
 * once and find the current controller anew at each event.
 */
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PlayEvents.h"
#include "game/ui/UIController.h"

namespace pp {

namespace {

// Runs `show` on the HUD when there is one.
template <typename F>
auto OnHud(F show) {
    // Instance is looked up when the event fires, not captured, so a replaced controller is picked
    // up and an event without a HUD is dropped. The arguments are passed on as lvalues, which lets
    // a handler write to a reference such as `bool& opened`.
    return [show](auto&&... args) {
        if (UIController* ui = UIController::Instance) show(*ui, args...);
    };
}

}  // namespace

void UIController::ListenToPlay() {
    // Shared by all controllers, because the subscriptions are never removed here; without it a
    // second controller would double each reaction, for instance two score popups per sucked
    // value.
    static bool listening = false;
    if (listening) return;
    listening = true;

    PlayEvents& play = PlayEvents::Current();
    play.CoinsMoved.Subscribe(OnHud([](UIController& ui) { ui.RefreshAllButtonUI(); }));
    play.StationOpened.Subscribe(OnHud([](UIController& ui, int poolID) { ui.ShowPoolUnlocked(poolID); }));
    play.DirtSucked.Subscribe(OnHud([](UIController& ui, int value) { ui.ShowScore(value); }));
    play.RewardedItemPicked.Subscribe(OnHud([](UIController& ui) { ui.ToggleRVPanel(true); }));
    play.CleaningProgressed.Subscribe(OnHud([](UIController& ui, float share) {
        if (ui.progressImage) ui.progressImage->SetFillAmount(share);
    }));
    play.MaxLengthOfferDue.Subscribe(OnHud([](UIController& ui) { ui.ToggleRVLengthToMaxButton(true); }));
    // Once the clean panel is active, ToggleRVLengthToMaxButton refuses to offer a longer arm.
    play.PoolCleanedInRun.Subscribe(OnHud([](UIController& ui) {
        ui.ToggleUI(true, "poolIsClean");
        ui.ToggleHomeButtonAnim(true);
    }));
    play.GoHomeHintDue.Subscribe(OnHud([](UIController& ui) {
        if (ui.goHomeTutorialHand) ui.goHomeTutorialHand->SetActive(true);
    }));
    play.UpgradePadTouched.Subscribe(
        OnHud([](UIController& ui, const std::string& pad, bool on) { ui.ToggleUI(on, pad); }));
    play.RobotPadRowsShown.Subscribe(
        OnHud([](UIController& ui, bool on, int poolID) { ui.ToggleRobotUpgrades(on, poolID); }));
    play.PumpMachineTouched.Subscribe(
        OnHud([](UIController& ui, bool on, int poolID) { ui.ToggleVaccumUpgrade(on, poolID); }));
    play.CleaningRunDue.Subscribe(OnHud([](UIController& ui) { ui.ResetNormalGPUIFillImage(); }));
    play.FirstRunStarted.Subscribe(OnHud([](UIController& ui) { ui.OnClickPlayButton(); }));
    play.StartScreenReleased.Subscribe(OnHud([](UIController& ui) { ui.tutorialShowEnd = true; }));

    // In both vacuum gifts `true` means no charge; the level cap still holds.
    play.RobotLengthGifted.Subscribe(
        OnHud([](UIController& ui, int poolID) { ui.RobotLengthUpgradeClicked(poolID, true); }));
    play.MagnetPowerGifted.Subscribe(
        OnHud([](UIController& ui, int poolID) { ui.PowerUpgradeClicked(poolID, true); }));
    play.MoneyBagGifted.Subscribe(OnHud([](UIController& ui) { ui.RewardPlayerAfterMoneyBag(); }));
    play.RewardedItemGifted.Subscribe(OnHud([](UIController& ui) { ui.RewardRVItem(); }));
    play.MaxLengthGifted.Subscribe(OnHud([](UIController& ui) { ui.RewardRVMaxLength(); }));

    // `opened` is set by the handler alone, so without a HUD the asker's own initial value stands.
    play.MoneyBagOfferAsked.Subscribe(OnHud([](UIController& ui, MoneyBagController* bag, bool& opened) {
        ui.ToggleMoneyBagUI(true, bag);
        opened = true;
    }));
    play.StartScreenAsked.Subscribe(
        OnHud([](UIController& ui, bool& waiting) { waiting = ui.isFirstTouch; }));
    play.TitleShowingAsked.Subscribe(OnHud([](UIController& ui, bool& showing) {
        showing = ui.isFirstTouch && ui.startPanel && ui.startPanel->ActiveInHierarchy();
    }));
    play.CoinLabelAsked.Subscribe(OnHud([](UIController& ui, SceneObject*& panel, SceneObject*& label) {
        panel = ui.commonPanel;
        label = ui.coinTMPRO ? &ui.coinTMPRO->Object() : nullptr;
    }));
    // Written just when there is a joystick, unlike the coin label above, whose answer may be
    // null.
    play.JoystickAsked.Subscribe(OnHud([](UIController& ui, FloatingJoystick*& joystick) {
        if (ui.floatingJoystick) joystick = ui.floatingJoystick;
    }));
}

}  // namespace pp
