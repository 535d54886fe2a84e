#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/time/Routine.h"

#include <functional>
#include <string>

namespace pp {

class AdService;
class FieldList;
struct AdInfo;

// The game's single front to the ad service. One instance survives scene
// reloads; a later copy removes itself.
class VantroAdsManager : public Behaviour {
  public:
    static inline VantroAdsManager* Instance = nullptr;

    // Seconds left until an interstitial may be shown.
    float AdsTimer = 0.0f;
    // The countdown's starting value.
    float AdsTimerSettings = 0.0f;
    // The countdown runs only while the player's level + 1 is at least this.
    int AdsAfterLevel = 1;
    bool canShowInterstetial = false;
    // A rewarded video has been requested or is on screen.
    bool isShowingRV = false;
    // An interstitial has been requested or is on screen; cleared 1 s after it closes.
    bool isShowingInterstetial = false;

    // What a granted gift calls. By default it is announced (PlayEvents) for the HUD's reward
    // operations; a test replaces them to see which one the gift table picked.
    struct GiftCalls {
        std::function<void(int poolID)> robotLengthUpgrade;
        std::function<void(int poolID)> powerUpgrade;
        std::function<void()> moneyBag;
        std::function<void()> rvItem;
        std::function<void()> rvMaxLength;
    };
    GiftCalls giftCalls = HudGiftCalls();

    void OnCreate() override;
    // Starts the countdown, subscribes to the ad service and loads the banner.
    void OnStart() override;
    // The interstitial countdown.
    void OnUpdate() override;
    void OnDestroy() override;

    // Requests an interstitial if the countdown and the guards allow it.
    void ShowInterstitialAd(const std::string& placement);
    // Starts the rewarded flow; the gift is granted when the service reports the reward.
    void ShowRewardedAd(int GiftID, const std::string& placement, int subGiftID = 0);
    bool IsRewardedAdReady() const;
    void ShowBannerAd();
    void HideBannerAd();
    void PauseGame();
    void ResumeGame();

    // A rewarded offer was shown to the player. Static: it only reports, so
    // an offer can be shown whether or not the manager is in the scene.
    static void SuggestRewardedAd(const std::string& suggestedRVName);

    int CurrentGiftID() const { return currentGiftID; }
    int CurrentSubGiftID() const { return currentSubGiftID; }
    const std::string& LastVideoPlacementName() const { return lastVideoPlacementName; }

    static GiftCalls HudGiftCalls();
    static void RegisterFields(FieldList& f);

  private:
    void ResetAdsTimer();
    void GrantGift();
    void OnRewardedRewarded(const AdInfo& info);
    void OnRewardedEndedUnwatched(const AdInfo& info);
    void OnRewardedStarted(const AdInfo& info);
    void OnInterstitialOpened(const AdInfo& info);
    void OnInterstitialClosed(const AdInfo& info);
    void OnBannerLoaded(const AdInfo& info);
    void Unsubscribe();
    Routine WaitToReset();

    int currentGiftID = 0;
    int currentSubGiftID = 0;
    std::string lastVideoPlacementName;
    bool onloadFirstTime = false;
    // The placement of the last loaded banner, shown again by ShowBannerAd.
    std::string bannerPlacement;

    // The service subscribed to and the subscriptions, in subscription order.
    AdService* subscribedAds = nullptr;
    int subscriptions[7] = {};
};

}  // namespace pp
