/*
 * Sells and displays upgrades: robot length and magnet power per pool, and the speed, carrying
 * capacity and trash holder of the player. A refresh compares the stored level with a cap and the
 * price with the coins, and puts the row in one of three states: buyable, too dear or at its
 * maximum. A press repeats those checks itself instead of trusting the button, then lets Park take
 * the coins and raise the level together. After a purchase the vacuum rows are refreshed as well,
 * since fewer coins may put them out of reach. Gifted vacuum levels take the same path without the
 * price.
 */
#include "engine/math/Saturating.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameAudio.h"
#include "game/core/GamePreferences.h"
#include "game/core/Park.h"
#include "game/core/SaveManager.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/PumpMachineController.h"
#include "game/monetisation/Analytics.h"
#include "game/monetisation/VantroAdsManager.h"
#include "game/poolclean/PlayerController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UIController.h"
#include "game/ui/VaccumUpgradeUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pp {

namespace {

void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
void ShowAll(const std::vector<SceneObject*>& objects, bool on) {
    for (SceneObject* o : objects) Show(o, on);
}
// A row at its cap switches its button off; one the coins do not cover stays
// pressable but greyed, so that a press answers with a shake and "not enough money".
enum class Buy { Yes, TooDear, Max };
// Greyed and disabled are separate: Max sets both, TooDear just greys, so the press still arrives
// and can be refused visibly.
void SetButton(Button* b, Buy state) {
    if (!b) return;
    b->SetEnabled(state != Buy::Max);
    b->greyed = state != Buy::Yes;
}
void SetLabel(Text* t, const std::string& text) {
    if (t) t->text = text;
}
// Prices are reals in the store and whole coins on screen and at the till.
// A price at the int limit is a float just above it, where a plain cast is undefined.
int Coins(float price) {
    // A negative price counts as 0, so a purchase cannot add coins. Labels, affordability checks
    // and charges all go through this function, which keeps the price shown equal to the price
    // taken.
    return std::max(0, SaturatingCast<int>(price));
}

// Lets RefreshVacRow treat the length and power halves of a row alike. The list is held by
// reference, so this must not outlive the row it was built from.
struct VacWidgets {
    Button* buy;
    Text* level;
    Text* price;
    const std::vector<SceneObject*>& affordableOnly;
    SceneObject* ads;
};

}  // namespace

PumpMachineController* UIController::PumpMachineOf(int poolID) const {
    return PumpMachineController::OfPool(poolID);
}

// Null entries are skipped, and the result is null for a pool without a row; callers have to check
// it.
VaccumUpgradeUI* UIController::RowOf(int poolID) const {
    for (VaccumUpgradeUI* row : vaccumUpgradeUIList)
        if (row && row->ID == poolID) return row;
    return nullptr;
}

// Levels count from 0, so the last usable one is the number of templates minus one. With 5
// templates and a pump limit of 7 the cap is min(7, 4) = 4; with a limit of 3 it is 3. Without a
// PlayerController there are 0 templates and the cap is -1, which makes the row read MAX.
int UIController::VacCapFor(const PumpMachineController* pump, VacRow kind) const {
    const PlayerController* robots = PlayerController::Instance;
    const int templates = robots
                              ? static_cast<int>(kind == VacRow::Length ? robots->robotControllersList.size()
                                                                        : robots->MagnetsList.size())
                              : 0;
    // Without a pump machine only the templates limit the row.
    const int last = templates - 1;
    if (!pump) return last;
    return std::min(kind == VacRow::Length ? pump->maxVaccumLevel : pump->maxPowerLevel, last);
}

// Uses the pool's own pump machine, wherever the character stands; purchases and the refresh of
// all rows rely on this cap.
int UIController::VacCap(int poolID, VacRow kind) const {
    return VacCapFor(PumpMachineOf(poolID), kind);
}

void UIController::RefreshVacRow(VaccumUpgradeUI& row, VacRow kind, int cap) {
    const bool length = kind == VacRow::Length;
    const VacWidgets w =
        length ? VacWidgets{row.UpdgradeRobotLengthButton, row.robotLengthLevelTxt, row.robotLengthPriceTxt,
                            row.robotLengthNoMoneyObjectsList, row.adsLenghthButton}
               : VacWidgets{row.UpdgradeMagnetButton, row.MagnetLevelTxt, row.MagnetPriceTxt,
                            row.magnetPowerNoMoneyObjectsList, row.adsPowerButton};
    const int p = row.ID;
    const int level = length ? SaveManager::GetRobotLevel(p) : SaveManager::GetMagnetLevel(p);
    // The cap is tested before the price, so a finished row reads MAX however many coins there
    // are.
    if (level >= cap) {
        SetButton(w.buy, Buy::Max);
        SetLabel(w.level, "MAX");
        SetLabel(w.price, "MAX");
        ShowAll(w.affordableOnly, false);
        Show(w.ads, false);
        return;
    }
    const int price =
        Coins(length ? SaveManager::GetRobotLevelPrice(p) : SaveManager::GetMagnetLevelPrice(p));
    SetLabel(w.price, GamePreferences::FormatNumberText(price));
    // The label is one above the stored level: a stored 0 is shown as level 1.
    SetLabel(w.level, "LEVEL" + GamePreferences::FormatNumberText(level + 1));
    // Having exactly the price is enough: 50 coins buy a level that costs 50. The video button is
    // hidden then, as it is meant for rows the coins do not cover.
    if (price <= GamePreferences::GetGameCoins()) {
        SetButton(w.buy, Buy::Yes);
        ShowAll(w.affordableOnly, true);
        Show(w.ads, false);
        return;
    }
    SetButton(w.buy, Buy::TooDear);
    ShowAll(w.affordableOnly, false);
    // Pool 1's first length level is the tutorial's: it is bought, never watched for.
    if (p == 1 && SaveManager::GetRobotLevel(1) == 0) return;
    // Reached just by a row below its cap that is too dear. The placement name has to match the
    // one the "WithAds" click methods build, so that the video suggested here is the one asked for
    // later.
    Show(w.ads, true);
    VantroAdsManager::SuggestRewardedAd((length ? "Upgrade_Length_Pool-" : "Upgrade_Power_Pool-") +
                                        std::to_string(p));
}

void UIController::UpdateRobotLevelButton(int poolID) {
    // A negative ID refreshes each row against its own pool's cap.
    if (poolID < 0) {
        for (VaccumUpgradeUI* row : vaccumUpgradeUIList)
            if (row) RefreshVacRow(*row, VacRow::Length, VacCap(row->ID, VacRow::Length));
        return;
    }
    VaccumUpgradeUI* row = RowOf(poolID);
    if (!row) return;
    // The pump machine the character is at wins over the one of poolID; the latter is the
    // fallback.
    const CharacterControl* character = CharacterControl::Instance;
    const PumpMachineController* pump = character && character->_currentPumpMachineController
                                            ? character->_currentPumpMachineController
                                            : PumpMachineOf(poolID);
    // With the tutorial at 0 or below the cap is 0, so the row reads MAX from level 0 on. The
    // refresh of all rows has no such gate and overwrites this when it follows, as it does in
    // UpgradeVacuum.
    const int cap = GamePreferences::GetTutorial() <= 0 ? 0 : VacCapFor(pump, VacRow::Length);
    RefreshVacRow(*row, VacRow::Length, cap);
}

void UIController::UpdateMagnetLevelButton(int poolID) {
    if (poolID < 0) {
        for (VaccumUpgradeUI* row : vaccumUpgradeUIList)
            if (row) RefreshVacRow(*row, VacRow::Power, VacCap(row->ID, VacRow::Power));
        return;
    }
    // Only the first row answers a one-pool refresh; the refresh of all rows
    // that every caller runs next decides what the rows show.
    if (vaccumUpgradeUIList.empty() || !vaccumUpgradeUIList.front() ||
        vaccumUpgradeUIList.front()->ID != poolID)
        return;
    const CharacterControl* character = CharacterControl::Instance;
    const PumpMachineController* pump = character && character->_currentPumpMachineController
                                            ? character->_currentPumpMachineController
                                            : PumpMachineOf(poolID);
    const int cap = GamePreferences::GetTutorial() <= 0 ? 0 : VacCapFor(pump, VacRow::Power);
    RefreshVacRow(*vaccumUpgradeUIList.front(), VacRow::Power, cap);
}

// Covers the length and power rows of the pools; the player and trash-holder rows have their own
// refresh methods.
void UIController::RefreshAllButtonUI() {
    UpdateRobotLevelButton(-1);
    UpdateMagnetLevelButton(-1);
}

void UIController::UpdatePlayerUpgradeButtons(const std::string& buttonName) {
    const bool speed = buttonName == "speed";
    if (!speed && buttonName != "capacity") return;
    CharacterControl* character = CharacterControl::Instance;
    if (!character) return;
    Button* buy = speed ? UpdgradePlayerSpeedButton : UpdgradePlayerCapacityButton;
    Text* levelTxt = speed ? playerSpeedLevelTxt : playerCapacityLevelTxt;
    Text* priceTxt = speed ? playerSpeedPriceTxt : playerCapacityPriceTxt;
    const std::vector<SceneObject*>& affordableOnly =
        speed ? playerSpeedNoMoneyObjectsList : playerCapNoMoneyObjectsList;
    const int level =
        speed ? GamePreferences::GetPlayerSpeedLevel() : GamePreferences::GetPlayerCapacityLevel();
    const int cap = speed ? character->maxMovementSpeed : character->maxPlayerCap;

    // The cap is compared with the level as displayed, one above the stored one. With a cap of 10,
    // a stored 8 gives 9 < 10 and the row still sells; a stored 9 reads MAX. BuyPlayerUpgrade must
    // keep the same test, or the button and the purchase would disagree.
    if (level + 1 < cap) {
        const int price = Coins(speed ? GamePreferences::GetPlayerSpeedPriceGrowth()
                                      : GamePreferences::GetPlayerCapacityPriceGrowth());
        SetLabel(priceTxt, GamePreferences::FormatNumberText(price));
        SetLabel(levelTxt, "LEVEL " + GamePreferences::FormatNumberText(level + 1));
        // This is more than a repaint: while the row still sells, it also has the character
        // refresh the matching speed or capacity.
        if (speed)
            character->RefreshPlayerSpeed();
        else
            character->RefreshPlayerCapacity();
        // Decided once and used for both the button and the extra objects, so the two cannot
        // contradict each other.
        const bool affordable = GamePreferences::GetGameCoins() >= price;
        SetButton(buy, affordable ? Buy::Yes : Buy::TooDear);
        ShowAll(affordableOnly, affordable);
    } else {
        SetButton(buy, Buy::Max);
        SetLabel(priceTxt, "MAX");
        SetLabel(levelTxt, "MAX");
        ShowAll(affordableOnly, false);
    }
}

void UIController::UpdateTrashHolderCapacityButton() {
    // The cap first: a row at its cap reads MAX and ignores presses whatever the coins, rather
    // than staying pressable (and doing nothing) while the coins are short.
    const int level = SaveManager::GetTrashHolderCapacityLevel();
    const CharacterControl* character = CharacterControl::Instance;
    // Without a character the cap is unknown and the row is closed. Here the stored level itself
    // is compared: with a cap of 5, level 4 still sells and level 5 reads MAX, unlike the player
    // rows with their level + 1.
    if (!character || level >= character->maxTrashHolderCap) {
        SetButton(UpdgradeFuelButton, Buy::Max);
        SetLabel(FuelPriceTxt, "MAX");
        SetLabel(FuelLevelTxt, "MAX");
        ShowAll(trashHolderCapNoMoneyObjectsList, false);
        return;
    }
    const int price = Coins(SaveManager::GetTrashHolderPrice());
    if (GamePreferences::GetGameCoins() < price) {
        SetButton(UpdgradeFuelButton, Buy::TooDear);
        ShowAll(trashHolderCapNoMoneyObjectsList, false);
        return;
    }
    ShowAll(trashHolderCapNoMoneyObjectsList, true);
    SetButton(UpdgradeFuelButton, Buy::Yes);
    SetLabel(FuelPriceTxt, GamePreferences::FormatNumberText(price));
    SetLabel(FuelLevelTxt, "LEVEL " + GamePreferences::FormatNumberText(level + 1));
}

// A purchase is refused, not given away, when the coins do not cover it:
// the store's subtraction does nothing then, but the level would still rise.
void UIController::BuyPlayerUpgrade(const std::string& row) {
    const bool speed = row == "speed";
    const CharacterControl* character = CharacterControl::Instance;
    if (!character) return;
    const int level =
        speed ? GamePreferences::GetPlayerSpeedLevel() : GamePreferences::GetPlayerCapacityLevel();
    // The same limit as in UpdatePlayerUpgradeButtons. The saturating add keeps a level at the int
    // limit from overflowing, which could otherwise slip under the cap.
    if (SaturatingAdd(level, 1) >= (speed ? character->maxMovementSpeed : character->maxPlayerCap)) return;
    const int price = Coins(speed ? GamePreferences::GetPlayerSpeedPriceGrowth()
                                  : GamePreferences::GetPlayerCapacityPriceGrowth());
    // The -1 stands in the place of a pool ID, since these upgrades belong to the player and not
    // to a pool. A false result means that nothing was bought, so the sound, the analytics event
    // and the refreshes are skipped.
    if (!Park::Current().Buy(speed ? Upgrade::PlayerSpeed : Upgrade::PlayerCapacity, -1, price)) {
        RefusePurchase(speed ? UpdgradePlayerSpeedButton : UpdgradePlayerCapacityButton);
        return;
    }
    UpdateRobotLevelButton(-1);
    UpdateMagnetLevelButton(-1);
    GameAudio::Play("upgrade");
    Analytics::TrackEvent(speed ? "Upgrade_Player_Speed" : "Upgrade_Player_Capacity");
    // The row's own refresh comes after the purchase, because it reads the new level and the next
    // price from the store.
    UpdatePlayerUpgradeButtons(row);
}

void UIController::OnClickPlayerSpeedUpgradeButton() {
    BuyPlayerUpgrade("speed");
}

void UIController::OnClickPlayerCapacityUpgradeButton() {
    BuyPlayerUpgrade("capacity");
}

void UIController::OnClickTrashHolderCapacityUpgradeButton() {
    const CharacterControl* character = CharacterControl::Instance;
    // At the cap a press is ignored silently; the popup and the shake are kept for a lack of
    // coins.
    if (!character || SaveManager::GetTrashHolderCapacityLevel() >= character->maxTrashHolderCap) return;
    const int price = Coins(SaveManager::GetTrashHolderPrice());
    if (!Park::Current().Buy(Upgrade::TrashHolder, -1, price)) {
        RefusePurchase(UpdgradeFuelButton);
        return;
    }
    // The coins have just dropped, so the vacuum rows are compared again along with the trash
    // holder's own row.
    UpdateRobotLevelButton(-1);
    UpdateMagnetLevelButton(-1);
    UpdateTrashHolderCapacityButton();
    GameAudio::Play("upgrade");
}

// The popup comes first and does not depend on the button: with a null button, or one without a
// RectTransform, just the shake is left out.
void UIController::RefusePurchase(Button* button) {
    ShowNoMoney();
    auto* rect = button ? button->Object().GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    // A shake that starts over from the button's resting place, however often it is pressed.
    const float home = shakeHome.try_emplace(rect, rect->anchoredPosition.x).first->second;
    rect->anchoredPosition.x = home;
    Tweens::Float(
        0.0f, 1.0f, 0.4f,
        [rect, home](float k) {
            // 18.85 is about 6π, so k from 0 to 1 makes three full swings in 0.4 s, while (1 - k)
            // fades them out. At k = 1/12 the sine is 1 and the offset about 22 * 0.92 = 20; at k
            // = 1 it is 0 and the button is back at home.
            rect->anchoredPosition.x = home + 22.0f * std::sin(k * 18.85f) * (1.0f - k);
        },
        &button->Object())
        .SetEase(Ease::Linear);
}

void UIController::OnClickRobotLengthUpgrade(int poolID) {
    RobotLengthUpgradeClicked(poolID, false);
}

void UIController::OnClickMagnetUpgrade(int poolID) {
    PowerUpgradeClicked(poolID, false);
}

// The single path for bought, watched and gifted vacuum levels. It checks the cap, raises the
// level with or without payment, and then repaints; a return before the repaint means that the
// level did not change.
void UIController::UpgradeVacuum(int poolID, bool _isAds, VacRow kind) {
    const bool length = kind == VacRow::Length;
    // Past the last template there is no robot or head to build, watched video or not.
    const int level = length ? SaveManager::GetRobotLevel(poolID) : SaveManager::GetMagnetLevel(poolID);
    if (level >= VacCap(poolID, kind)) return;
    const Upgrade upgrade = length ? Upgrade::RobotLength : Upgrade::MagnetPower;
    // A watched or gifted level skips the price and the refusal, but not the cap check above.
    if (_isAds) {
        Park::Current().LevelUp(upgrade, poolID);
    } else {
        const int price = Coins(length ? SaveManager::GetRobotLevelPrice(poolID)
                                       : SaveManager::GetMagnetLevelPrice(poolID));
        if (!Park::Current().Buy(upgrade, poolID, price)) {
            const VaccumUpgradeUI* row = RowOf(poolID);
            // A pool without a row passes null, which still shows the no-money popup.
            RefusePurchase(row ? (length ? row->UpdgradeRobotLengthButton : row->UpdgradeMagnetButton)
                               : nullptr);
            return;
        }
    }
    // The one-pool refresh runs before the refresh of all rows. The order matters, because the
    // first may use the tutorial's cap of 0 and the second has the last word.
    if (length)
        UpdateRobotLevelButton(poolID);
    else
        UpdateMagnetLevelButton(poolID);
    UpdateRobotLevelButton(-1);
    UpdateMagnetLevelButton(-1);
    GameAudio::Play("upgrade");
    Analytics::TrackEvent((length ? "Upgrade_Vacuum_Length:Pool-" : "Upgrade_Vacuum_Magnet:Pool-") +
                          std::to_string(poolID));
    // The first length upgrade of pool 1 is what the tutorial hand points at, so buying length
    // there puts the hand away; a power upgrade leaves it alone.
    if (length && poolID == 1 && TutorialController::instance)
        Show(TutorialController::instance->handAnimUpgradeTutorial, false);
}

void UIController::RobotLengthUpgradeClicked(int poolID, bool _isAds) {
    UpgradeVacuum(poolID, _isAds, VacRow::Length);
}

void UIController::PowerUpgradeClicked(int poolID, bool _isAds) {
    UpgradeVacuum(poolID, _isAds, VacRow::Power);
}

// Asks for the video and changes no level. The pool ID travels with the request, since the later
// RobotLengthGifted event has to name the pool to upgrade.
void UIController::OnClickRobotLengthUpgradeWithAds(int poolID) {
    if (VantroAdsManager::Instance)
        VantroAdsManager::Instance->ShowRewardedAd(0, "Upgrade_Length_Pool-" + std::to_string(poolID),
                                                   poolID);
}

// The counterpart for magnet power, paid out through MagnetPowerGifted and PowerUpgradeClicked.
void UIController::OnClickMagnetUpgradeWithAds(int poolID) {
    if (VantroAdsManager::Instance)
        VantroAdsManager::Instance->ShowRewardedAd(1, "Upgrade_Power_Pool-" + std::to_string(poolID), poolID);
}

void UIController::ToggleVaccumUpgrade(bool enable, int id) {
    // For a negative ID `enable` is ignored: all panels are hidden, even if it is true.
    if (id < 0) {
        for (VaccumUpgradeUI* row : vaccumUpgradeUIList)
            if (row) row->Object().SetActive(false);
    } else if (VaccumUpgradeUI* row = RowOf(id)) {
        row->Object().SetActive(enable);
    }
    if (id == 1 && TutorialController::instance) {
        // The hand needs an unbought first length level and more than 35 coins: 36 will do, 35
        // will not.
        const bool showHand = SaveManager::GetRobotLevel(1) == 0 && GamePreferences::GetGameCoins() > 35;
        Show(TutorialController::instance->handAnimUpgradeTutorial, showHand);
    }
}

void UIController::ToggleRobotUpgrades(bool enable, int id) {
    VaccumUpgradeUI* row = RowOf(id);
    if (!row) return;
    if (Transform* go = row->GetTransform().Find("GoButton")) go->Object().SetActive(!enable);
    // The tutorial's hand at the go button waits hidden while the pad shows the panel.
    if (Transform* hand = row->GetTransform().Find("GoHand")) {
        // One flag serves all pools, so a show must be followed by its hide before the next show.
        // Two shows in a row would record the hand as hidden, because the first one hid it, and it
        // would not come back.
        if (enable) {
            goHandWasShown_ = hand->Object().ActiveSelf();
            hand->Object().SetActive(false);
        } else if (goHandWasShown_) {
            hand->Object().SetActive(true);
            goHandWasShown_ = false;
        }
    }
    // The rows are brought up to date before the panel appears, so it does not open with old
    // prices or levels.
    if (enable) RefreshAllButtonUI();
    ToggleVaccumUpgrade(enable, id);
}

// Closes the whole panel of the pool but does not touch its go button or hand; putting those back
// is the job of ToggleRobotUpgrades.
void UIController::OnClickExitUpgradeButton(int poolID) {
    ToggleVaccumUpgrade(false, poolID);
}

}  // namespace pp
