#include "game/monetisation/VantroAdsManager.h"
#include "engine/math/Saturating.h"

#include "engine/scene/Scene.h"
#include "engine/services/AdService.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/core/DVR.h"
#include "game/core/GameAudio.h"
#include "game/core/GamePreferences.h"
#include "game/core/PlayEvents.h"
#include "game/meta/CharacterControl.h"
#include "game/monetisation/Analytics.h"

namespace pp {

namespace {

// The money bag's offer freezes the character until the bag is paid out or declined.
constexpr int kMoneyBagGift = 2;

}  // namespace

void VantroAdsManager::RegisterFields(FieldList&) {}
PP_REGISTER_COMPONENT(VantroAdsManager);

VantroAdsManager::GiftCalls VantroAdsManager::HudGiftCalls() {
    GiftCalls calls;
    calls.robotLengthUpgrade = [](int poolID) { PlayEvents::Current().RobotLengthGifted.Emit(poolID); };
    calls.powerUpgrade = [](int poolID) { PlayEvents::Current().MagnetPowerGifted.Emit(poolID); };
    calls.moneyBag = [] { PlayEvents::Current().MoneyBagGifted.Emit(); };
    calls.rvItem = [] { PlayEvents::Current().RewardedItemGifted.Emit(); };
    calls.rvMaxLength = [] { PlayEvents::Current().MaxLengthGifted.Emit(); };
    return calls;
}

void VantroAdsManager::OnCreate() {
    if (Instance && Instance != this) {
        Object().GetScene().Destroy(&Object());
        return;
    }
    Instance = this;
    Object().GetScene().KeepAcrossLoads(&Object());
}

void VantroAdsManager::OnStart() {
    if (Instance != this) return;
    ResetAdsTimer();

    AdService& ads = Services::Ads();
    subscribedAds = &ads;
    subscriptions[0] = ads.rewardedRewarded.Subscribe([this](const AdInfo& i) { OnRewardedRewarded(i); });
    subscriptions[1] = ads.rewardedFailed.Subscribe([this](const AdInfo& i) { OnRewardedEndedUnwatched(i); });
    subscriptions[2] = ads.rewardedClosed.Subscribe([this](const AdInfo& i) { OnRewardedEndedUnwatched(i); });
    subscriptions[3] = ads.rewardedStarted.Subscribe([this](const AdInfo& i) { OnRewardedStarted(i); });
    subscriptions[4] = ads.interstitialOpened.Subscribe([this](const AdInfo& i) { OnInterstitialOpened(i); });
    subscriptions[5] = ads.interstitialClosed.Subscribe([this](const AdInfo& i) { OnInterstitialClosed(i); });
    subscriptions[6] = ads.bannerLoaded.Subscribe([this](const AdInfo& i) { OnBannerLoaded(i); });

    ads.LoadBanner();
}

void VantroAdsManager::OnUpdate() {
    if (SaturatingAdd(GamePreferences::GetLevel(), 1) < AdsAfterLevel) return;
    // Scaled time: the countdown stands still while an interstitial pauses the game.
    if (AdsTimer > 0.0f) AdsTimer -= Time::deltaTime;
    canShowInterstetial = AdsTimer <= 0.0f;
}

void VantroAdsManager::OnDestroy() {
    if (Instance != this) return;
    Unsubscribe();
    Instance = nullptr;
}

void VantroAdsManager::Unsubscribe() {
    // A program that swapped its ad service may already have deleted the old one.
    if (!subscribedAds || subscribedAds != &Services::Ads()) return;
    AdService& ads = *subscribedAds;
    ads.rewardedRewarded.Unsubscribe(subscriptions[0]);
    ads.rewardedFailed.Unsubscribe(subscriptions[1]);
    ads.rewardedClosed.Unsubscribe(subscriptions[2]);
    ads.rewardedStarted.Unsubscribe(subscriptions[3]);
    ads.interstitialOpened.Unsubscribe(subscriptions[4]);
    ads.interstitialClosed.Unsubscribe(subscriptions[5]);
    ads.bannerLoaded.Unsubscribe(subscriptions[6]);
    subscribedAds = nullptr;
}

void VantroAdsManager::ResetAdsTimer() {
    AdsTimerSettings = static_cast<float>(DVR::INTERSTITIAL_TIMER());
    AdsTimer = AdsTimerSettings;
    AdsAfterLevel = 1;
}

void VantroAdsManager::ShowInterstitialAd(const std::string& placement) {
    if (!canShowInterstetial || isShowingRV || isShowingInterstetial) return;
    Services::Ads().ShowInterstitial(placement);
    isShowingInterstetial = true;
}

void VantroAdsManager::ShowRewardedAd(int GiftID, const std::string& placement, int subGiftID) {
    lastVideoPlacementName = placement;
    isShowingRV = true;
    currentGiftID = GiftID;
    currentSubGiftID = subGiftID;
    Services::Ads().ShowRewarded(placement);
}

bool VantroAdsManager::IsRewardedAdReady() const {
    return Services::Ads().IsRewardedReady();
}

void VantroAdsManager::ShowBannerAd() {
    Services::Ads().ShowBanner(bannerPlacement);
}

void VantroAdsManager::HideBannerAd() {
    Services::Ads().HideBanner();
}

void VantroAdsManager::PauseGame() {
    Time::timeScale = 0.0f;
    GameAudio::SetAdShowing(true);
}

void VantroAdsManager::ResumeGame() {
    Time::timeScale = 1.0f;
    GameAudio::SetAdShowing(false);
}

void VantroAdsManager::SuggestRewardedAd(const std::string& suggestedRVName) {
    Analytics::TrackEvent("rewarded:suggested:" + suggestedRVName);
}

void VantroAdsManager::GrantGift() {
    switch (currentGiftID) {
        case 0:
            if (giftCalls.robotLengthUpgrade) giftCalls.robotLengthUpgrade(currentSubGiftID);
            break;
        case 1:
            if (giftCalls.powerUpgrade) giftCalls.powerUpgrade(currentSubGiftID);
            break;
        case 2:
            if (giftCalls.moneyBag) giftCalls.moneyBag();
            break;
        case 3:
            if (giftCalls.rvItem) giftCalls.rvItem();
            break;
        case 4:
            if (giftCalls.rvMaxLength) giftCalls.rvMaxLength();
            break;
        default:
            break;
    }
}

void VantroAdsManager::OnRewardedRewarded(const AdInfo&) {
    // The video is over: the gift's own sound (an upgrade, money) is its feedback.
    GameAudio::SetAdShowing(false);
    GrantGift();
    Analytics::TrackEvent("rewarded:taken:" + lastVideoPlacementName);
    ResetAdsTimer();
    isShowingRV = false;
    ResumeGame();
}

void VantroAdsManager::OnRewardedEndedUnwatched(const AdInfo&) {
    const bool wasPending = isShowingRV;
    isShowingRV = false;
    ResumeGame();
    // The character froze itself when it walked into the bag and only a payout or a decline
    // frees it; a video that was not watched is neither, so it would stay frozen for good.
    // The bag stays in the park, so the player can walk into it again.
    if (wasPending && currentGiftID == kMoneyBagGift && CharacterControl::Instance)
        CharacterControl::Instance->disableInput = false;
}

void VantroAdsManager::OnRewardedStarted(const AdInfo&) {
    isShowingRV = true;
    // The video has its own sound; the game's goes quiet until it ends.
    GameAudio::SetAdShowing(true);
}

void VantroAdsManager::OnInterstitialOpened(const AdInfo&) {
    PauseGame();
    ResetAdsTimer();
}

void VantroAdsManager::OnInterstitialClosed(const AdInfo&) {
    ResumeGame();
    ResetAdsTimer();
    StopRoutines("WaitToReset");
    StartRoutine("WaitToReset", WaitToReset());
}

// Real time: the game may be paused or slowed again right after the close,
// and the guard must still let go after one second.
Routine VantroAdsManager::WaitToReset() {
    co_await Wait::RealSeconds(1.0f);
    isShowingInterstetial = false;
}

void VantroAdsManager::OnBannerLoaded(const AdInfo& info) {
    bannerPlacement = info.placement;
    Services::Ads().ShowBanner(info.placement);
    if (!onloadFirstTime) {
        onloadFirstTime = true;
        Services::Ads().LoadBanner();
    }
    if (GamePreferences::GetTutorial() == 0) HideBannerAd();
}

}  // namespace pp
