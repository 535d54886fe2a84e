#pragma once

#include <string>
#include <string_view>

#include "engine/services/Signal.h"

namespace pp {

struct AdInfo {
    std::string placement;
};

// Banner, interstitial and rewarded ads. Show* only asks; what happens is told by the signals,
// which fire only from Update, so a handler never runs inside the call that asked.
class AdService {
  public:
    using AdInfo = pp::AdInfo;

    virtual ~AdService() = default;

    // Standard size, at the bottom of the screen.
    virtual void LoadBanner() = 0;
    virtual void ShowBanner(std::string_view placement) = 0;
    virtual void HideBanner() = 0;
    virtual bool IsBannerVisible() const = 0;

    virtual void ShowInterstitial(std::string_view placement) = 0;

    virtual void ShowRewarded(std::string_view placement) = 0;
    virtual bool IsRewardedReady() const = 0;

    // Called by the main loop once a frame, with time that ignores the game's time scale.
    virtual void Update(double unscaledDeltaSeconds) = 0;

    Signal<const AdInfo&> rewardedRewarded;
    Signal<const AdInfo&> rewardedFailed;
    Signal<const AdInfo&> rewardedClosed;
    Signal<const AdInfo&> rewardedStarted;
    Signal<const AdInfo&> interstitialOpened;
    Signal<const AdInfo&> interstitialClosed;
    Signal<const AdInfo&> bannerLoaded;
};

}  // namespace pp
