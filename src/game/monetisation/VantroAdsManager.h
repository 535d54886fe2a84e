#pragma once

#include "engine/scene/Behaviour.h"

#include <string>

namespace pp {

class FieldList;

// The game's single front to the ad service. One instance survives scene
// reloads; a later copy removes itself.
class VantroAdsManager : public Behaviour {
  public:
    static inline VantroAdsManager* Instance = nullptr;

    void OnCreate() override;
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

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
