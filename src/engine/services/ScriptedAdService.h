#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/services/AdBanner.h"
#include "engine/services/AdService.h"
#include "engine/services/EventLog.h"

namespace pp {

// How every rewarded ad of a run ends: watched to the reward, failed to load, or closed early.
enum class AdMode { Watch, Fail, Close };

// The simulator's ads: nothing is drawn, each ad just takes its time and ends the scripted way.
//   banner:       bannerLoaded 0.5 s after LoadBanner
//   interstitial: opened on the next Update, closed 2 s later
//   rewarded:     Watch: started, 5 s later rewarded and closed; Close: started, 2 s later
//                 closed; Fail: failed on the next Update
// One full-screen ad at a time: a request while one is on screen is refused and logged. Every
// request is also an "ad" line in the event log.
class ScriptedAdService final : public AdService {
  public:
    using AdMode = pp::AdMode;
    static std::optional<AdMode> ParseAdMode(std::string_view text);

    static constexpr double kBannerLoadSeconds = AdBanner::kLoadSeconds;
    static constexpr double kInterstitialSeconds = 2.0;
    static constexpr double kRewardedWatchSeconds = 5.0;
    static constexpr double kRewardedCloseSeconds = 2.0;

    explicit ScriptedAdService(AdMode mode, EventLog* log = nullptr);

    void LoadBanner() override;
    void ShowBanner(std::string_view placement) override;
    void HideBanner() override;
    bool IsBannerVisible() const override;
    void ShowInterstitial(std::string_view placement) override;
    void ShowRewarded(std::string_view placement) override;
    bool IsRewardedReady() const override;
    void Update(double unscaledDeltaSeconds) override;

  private:
    struct FullScreen {
        bool rewarded = false;
        AdInfo info;
        bool begun = false;  // the opening event has fired
        double elapsed = 0.0;
    };

    bool RefuseWhileBusy(const char* type, std::string_view placement);

    AdMode mode_;
    EventLog* log_;
    AdBanner banner_;
    std::optional<FullScreen> showing_;
};

}  // namespace pp
