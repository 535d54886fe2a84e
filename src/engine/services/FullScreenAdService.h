#pragma once

#include <optional>
#include <string_view>

#include "engine/services/AdBanner.h"
#include "engine/services/AdService.h"
#include "engine/services/EventLog.h"

namespace pp {

// What the simulator's and the window's ad services share: the banner's life,
// one full-screen ad at a time (a request while one is up is refused and
// logged) and an "ad" line in the event log for every request. Each service
// decides in Update how its full-screen ad runs and ends.
class FullScreenAdService : public AdService {
  public:
    void LoadBanner() override;
    void ShowBanner(std::string_view placement) override;
    void HideBanner() override;
    bool IsBannerVisible() const override;
    void ShowInterstitial(std::string_view placement) override;
    void ShowRewarded(std::string_view placement) override;

  protected:
    explicit FullScreenAdService(EventLog* log) : log_(log) {}

    struct FullScreen {
        bool rewarded = false;
        AdInfo info;
        bool begun = false;  // the opening event has fired
        double elapsed = 0.0;
        bool rewardGiven = false;
        bool closeAsked = false;
    };

    // Whether a rewarded request is written to the event log as shown.
    virtual bool RewardedShows() const { return true; }
    // Advances the banner's load and fires bannerLoaded when it completes.
    void UpdateBanner(double unscaledDeltaSeconds);

    AdBanner banner_;
    std::optional<FullScreen> showing_;

  private:
    bool RefuseWhileBusy(const char* type, std::string_view placement);

    EventLog* log_;
};

}  // namespace pp
