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

}  // namespace pp
