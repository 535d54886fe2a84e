#pragma once

#include "engine/services/Signal.h"

#include <string>

namespace pp {

class FloatingJoystick;
class MoneyBagController;
class PumpMachineController;
class SceneObject;

// The moments of play that the views show, announced by the gameplay
// behaviours, which never include the HUD's or the tutorial's header. The HUD
// (UIController) and the guide (TutorialController) subscribe once, when the
// first of them is created, and pass each signal on to their current
// instance; with neither in the scene nothing happens, as before. A signal
// whose name ends in "Asked" carries an answer back by reference: the
// gameplay side sets its default before it asks, a view overwrites it.
// The park's state itself (coins, pools, upgrades, the tutorial stage) is
// announced by Park; these are what happens around it.
class PlayEvents {
  public:
    PlayEvents() = default;
    PlayEvents(const PlayEvents&) = delete;
    PlayEvents& operator=(const PlayEvents&) = delete;

    static PlayEvents& Current();

    // --- for the HUD ---

    // Coins were earned in play or paid into a station: what the upgrade
    // buttons can afford may have changed.
    Signal<> CoinsMoved;
    // A station's payments reached the pool's price and the pool opened.
    Signal<int> StationOpened;
    // A piece of dirt worth `value` was sucked up.
    Signal<int> DirtSucked;
    // The rewarded item in the pool was picked up.
    Signal<> RewardedItemPicked;
    // The share of the level's dirt cleaned, 0 to 1.
    Signal<float> CleaningProgressed;
    // The robot is one level short of its longest near the end of a run.
    Signal<> MaxLengthOfferDue;
    // The pool's last dirt is gone.
    Signal<> PoolCleanedInRun;
    // With the tutorial pending, once the clean pool's run has wound down.
    Signal<> GoHomeHintDue;
    // The character walked onto an upgrade pad ("robot" or "player") or off it.
    Signal<const std::string&, bool> UpgradePadTouched;
    // The robot-upgrade pad shows (true) or hides the robot rows of pool `id`.
    Signal<bool, int> RobotPadRowsShown;
    // The character walked onto the pump machine of pool `id` (true) or off
    // it or sat down at it (false).
    Signal<bool, int> PumpMachineTouched;
    // The character sat down at a pump machine; the run starts in a second.
    Signal<> CleaningRunDue;
    // The first run starts at once, without the start screen.
    Signal<> FirstRunStarted;
    // The tutorial's tour has ended the start screen's wait.
    Signal<> StartScreenReleased;
    // A gift granted by a watched rewarded video.
    Signal<int> RobotLengthGifted;
    Signal<int> MagnetPowerGifted;
    Signal<> MoneyBagGifted;
    Signal<> RewardedItemGifted;
    Signal<> MaxLengthGifted;

    // The money bag's offer: `opened` is set when a view opened it.
    Signal<MoneyBagController*, bool&> MoneyBagOfferAsked;
    // Whether the start screen still waits for the first touch.
    Signal<bool&> StartScreenAsked;
    // Whether the title (the start panel, before the first touch) is on screen.
    Signal<bool&> TitleShowingAsked;
    // The panel the flying coin icon is made in and the coin label it flies to.
    Signal<SceneObject*&, SceneObject*&> CoinLabelAsked;
    // The joystick the HUD shows, if it has one.
    Signal<FloatingJoystick*&> JoystickAsked;

    // --- for the guide ---

    // Show or hide a guide arrow by its name ("all", "money", "shredder", ...).
    Signal<const std::string&, bool> GuideArrowToggled;
    // Whether that guide arrow is showing.
    Signal<const std::string&, bool&> GuideArrowAsked;
    // The character reached the money pile during the tutorial.
    Signal<> WaterParkTourDue;
    // The pump machine the first run starts at.
    Signal<PumpMachineController*&> TutorialPumpAsked;
    // The character sat down at pool one's pump machine.
    Signal<> GoButtonHintDone;
};

}  // namespace pp
