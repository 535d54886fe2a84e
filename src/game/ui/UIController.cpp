#include "game/ui/UIController.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/services/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/CharacterControl.h"
#include "game/meta/PumpMachineController.h"
#include "game/monetisation/VantroAdsManager.h"
#include "game/poolclean/RobotController.h"

namespace pp {

void UIController::RegisterFields(FieldList& f) {
    f.Add("commonPanel", &UIController::commonPanel)
        .Add("playerUpgradePanel", &UIController::playerUpgradePanel)
        .Add("normalGpPanel", &UIController::normalGpPanel)
        .Add("poolIsClean", &UIController::poolIsClean)
        .Add("homeButtonTransform", &UIController::homeButtonTransform)
        .Add("progressImageParent", &UIController::progressImageParent)
        .Add("progressImage", &UIController::progressImage)
        .Add("goHomeTutorialHand", &UIController::goHomeTutorialHand)
        .Add("scoreCanvas", &UIController::scoreCanvas)
        .Add("scoreHolder", &UIController::scoreHolder)
        .Add("RvItemUI", &UIController::RvItemUI)
        .Add("freeButton", &UIController::freeButton)
        .Add("adsButton", &UIController::adsButton)
        .Add("rvLengthButton", &UIController::rvLengthButton);
}
PP_REGISTER_COMPONENT(UIController);

namespace {
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void UIController::OnCreate() {
    Instance = this;
}

void UIController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UIController::ToggleUI(bool enable, const std::string& panelName) {
    if (panelName == "player") {
        Show(playerUpgradePanel, enable);
    } else if (panelName == "normalGP") {
        Show(normalGpPanel, enable);
        Show(commonPanel, !enable);
    } else if (panelName == "poolIsClean") {
        Show(poolIsClean, enable);
    } else {
        Show(normalGpPanel, false);
        Show(poolIsClean, false);
        Show(playerUpgradePanel, false);
    }
}

void UIController::ToggleHomeButtonAnim(bool enable) {
    if (homeButtonTransform) homeButtonTransform->Object().SetActive(enable);
}

void UIController::ShowScore(int Value) {
    if (!scoreHolder) return;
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
}

void UIController::ToggleRVPanel(bool enable) {
    if (enable && RvItemUI) {
        Transform& t = RvItemUI->GetTransform();
        const glm::vec3 scale = t.LocalScale();
        t.SetLocalScale(glm::vec3(0.0f));
        Tweens::Scale(t, scale, 0.25f).SetEase(Ease::Linear);
    }
    CharacterControl* character = CharacterControl::Instance;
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
    if (enable) ToggleRVLengthToMaxButton(false);
}

void UIController::ToggleFreeButton(bool enable) {
    Show(freeButton, enable);
    Show(adsButton, !enable);
}

void UIController::ToggleRVLengthToMaxButton(bool enable) {
    if (!rvLengthButton || rvLengthButton->ActiveSelf() == enable) return;
    if (!enable) {
        rvLengthButton->SetActive(false);
        return;
    }
    if (isExitClicked) return;
    rvLengthButton->SetActive(true);
    VantroAdsManager::SuggestRewardedAd("RV_MaxLength");
}

// PLACEHOLDER: owner replaces
void UIController::ResetNormalGPUIFillImage() {}
void UIController::UpdateCoinsUI() {}
void UIController::OnClickPlayButton() {}
void UIController::OnClickGotoGamePlayButton() {}
void UIController::OnClickExitNormalGamePlay() {}
void UIController::UpdateRobotLevelButton(int /*poolID*/) {}
void UIController::UpdateMagnetLevelButton(int /*poolID*/) {}
void UIController::RefreshAllButtonUI() {}
void UIController::UpdatePlayerUpgradeButtons(const std::string& /*buttonName*/) {}
void UIController::ToggleVaccumUpgrade(bool /*enable*/, int /*id*/) {}
void UIController::RobotLengthUpgradeClicked(int /*poolID*/, bool /*_isAds*/) {}
void UIController::PowerUpgradeClicked(int /*poolID*/, bool /*_isAds*/) {}
void UIController::ToggleMoneyBagUI(bool /*_enable*/, MoneyBagController* /*_moneyBagController*/) {}
void UIController::RewardPlayerAfterMoneyBag() {}
void UIController::RewardRVItem() {}
void UIController::RewardRVMaxLength() {}

}  // namespace pp
