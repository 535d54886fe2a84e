#include "game/monetisation/VantroAdsManager.h"

#include "engine/scene/Scene.h"
#include "game/monetisation/Analytics.h"

namespace pp {

void VantroAdsManager::RegisterFields(FieldList&) {}
PP_REGISTER_COMPONENT(VantroAdsManager);

void VantroAdsManager::OnCreate() {
    if (Instance && Instance != this) {
        Object().GetScene().Destroy(&Object());
        return;
    }
    Instance = this;
    Object().GetScene().KeepAcrossLoads(&Object());
}

void VantroAdsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void VantroAdsManager::SuggestRewardedAd(const std::string& suggestedRVName) {
    Analytics::TrackEvent("rewarded:suggested:" + suggestedRVName);
}

// PLACEHOLDER: owner replaces
void VantroAdsManager::ShowInterstitialAd(const std::string& /*placement*/) {}
void VantroAdsManager::ShowRewardedAd(int /*GiftID*/, const std::string& /*placement*/, int /*subGiftID*/) {}
bool VantroAdsManager::IsRewardedAdReady() const {
    return {};
}
void VantroAdsManager::ShowBannerAd() {}
void VantroAdsManager::HideBannerAd() {}
void VantroAdsManager::PauseGame() {}
void VantroAdsManager::ResumeGame() {}

}  // namespace pp
