/*
 * Binds each data member of the panel to a string key with the member's own spelling, and
 * registers the type as a component.
 */
#include "game/ui/VaccumUpgradeUI.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace pp {

void VaccumUpgradeUI::RegisterFields(FieldList& f) {
    // The compiler does not check these strings against the members, so spellings such as Updgrade
    // and Lenghth must change together with whatever data names them.
    f.Add("ID", &VaccumUpgradeUI::ID)
        .Add("UpdgradeRobotLengthButton", &VaccumUpgradeUI::UpdgradeRobotLengthButton)
        .Add("robotLengthLevelTxt", &VaccumUpgradeUI::robotLengthLevelTxt)
        .Add("robotLengthPriceTxt", &VaccumUpgradeUI::robotLengthPriceTxt)
        .Add("robotLengthNoMoneyObjectsList", &VaccumUpgradeUI::robotLengthNoMoneyObjectsList)
        .Add("adsLenghthButton", &VaccumUpgradeUI::adsLenghthButton)
        .Add("UpdgradeMagnetButton", &VaccumUpgradeUI::UpdgradeMagnetButton)
        .Add("MagnetLevelTxt", &VaccumUpgradeUI::MagnetLevelTxt)
        .Add("MagnetPriceTxt", &VaccumUpgradeUI::MagnetPriceTxt)
        .Add("magnetPowerNoMoneyObjectsList", &VaccumUpgradeUI::magnetPowerNoMoneyObjectsList)
        .Add("adsPowerButton", &VaccumUpgradeUI::adsPowerButton);
}
PP_REGISTER_COMPONENT(VaccumUpgradeUI);

}  // namespace pp
