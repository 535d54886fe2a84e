#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/services/FullScreenAdService.h"

namespace pp {

// How every rewarded ad of a run ends: watched to the reward, failed to load, or closed early.
enum class AdMode { Watch, Fail, Close };

// The simulator's ads: nothing is drawn, each ad just takes its time and ends the scripted way.
//   banner:       bannerLoaded 0.5 s after LoadBanner
//   interstitial: opened on the next Update, closed 2 s later
//   rewarded:     Watch: started, 5 s later rewarded and closed; Close: started, 2 s later
//                 closed; Fail: failed on the next Update
// One full-screen ad at a time, and an "ad" line in the event log for every request.
class ScriptedAdService final : public FullScreenAdService {
  public:
    using AdMode = pp::AdMode;
    static std::optional<AdMode> ParseAdMode(std::string_view text);

    static constexpr double kBannerLoadSeconds = AdBanner::kLoadSeconds;
    static constexpr double kInterstitialSeconds = 2.0;
    static constexpr double kRewardedWatchSeconds = 5.0;
    static constexpr double kRewardedCloseSeconds = 2.0;

    explicit ScriptedAdService(AdMode mode, EventLog* log = nullptr);

    bool IsRewardedReady() const override;
    void Update(double unscaledDeltaSeconds) override;

  private:
    bool RewardedShows() const override { return mode_ != AdMode::Fail; }

    AdMode mode_;
};

}  // namespace pp
