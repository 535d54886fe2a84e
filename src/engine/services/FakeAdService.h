/*
 * Stands in for an ad service in tests by keeping a list of Show requests and a few plain flags
 * and counters. The Fire helpers look up the newest request of their type in that list and emit
 * its placement, so a test normally asks for an ad first and then fires. Firing changes neither
 * the list nor the flags by itself.
 */
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/services/AdService.h"

namespace pp {

// Test double: records what was asked and fires nothing on its own. A test plays the ad network
// with the Fire* helpers, which default to the placement of the last matching request.
class FakeAdService final : public AdService {
  public:
    struct Request {
        std::string type;  // "banner", "interstitial" or "rewarded", as in the event log
        std::string placement;
    };

    // Loads are only counted and do not enter the request list, so Count("banner") counts shows
    // alone.
    void LoadBanner() override { ++bannerLoads_; }
    void ShowBanner(std::string_view placement) override {
        requests_.push_back({"banner", std::string(placement)});
        // Visible at once: no load or update is needed first, and firing bannerLoaded makes no
        // difference to it.
        bannerVisible_ = true;
    }
    void HideBanner() override { bannerVisible_ = false; }
    bool IsBannerVisible() const override { return bannerVisible_; }
    void ShowInterstitial(std::string_view placement) override {
        requests_.push_back({"interstitial", std::string(placement)});
    }
    void ShowRewarded(std::string_view placement) override {
        // Recorded even when rewardedReady_ is false; that flag only feeds IsRewardedReady.
        requests_.push_back({"rewarded", std::string(placement)});
    }
    bool IsRewardedReady() const override { return rewardedReady_; }
    // Adds up the time so a test can check that updates arrive; no signal fires from here.
    void Update(double unscaledDeltaSeconds) override { updatedSeconds_ += unscaledDeltaSeconds; }

    void SetRewardedReady(bool ready) { rewardedReady_ = ready; }
    const std::vector<Request>& Requests() const { return requests_; }
    int Count(std::string_view type) const {
        return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                              [&](const Request& r) { return r.type == type; }));
    }
    std::string LastPlacement(std::string_view type) const {
        // Searches from the back: after rewarded "a", banner "b" and rewarded "c", asking for
        // "rewarded" gives "c". The result is a copy, so it stays valid if a handler makes a new
        // request and the vector grows.
        auto it = std::find_if(requests_.rbegin(), requests_.rend(),
                               [&](const Request& r) { return r.type == type; });
        return it == requests_.rend() ? std::string() : it->placement;
    }
    int BannerLoads() const { return bannerLoads_; }
    double UpdatedSeconds() const { return updatedSeconds_; }

    // The placement comes from ShowBanner, not LoadBanner, so it is empty if the test has only
    // loaded a banner.
    void FireBannerLoaded() { bannerLoaded.Emit(AdInfo{LastPlacement("banner")}); }
    void FireInterstitialOpened() { interstitialOpened.Emit(AdInfo{LastPlacement("interstitial")}); }
    void FireInterstitialClosed() { interstitialClosed.Emit(AdInfo{LastPlacement("interstitial")}); }
    void FireRewardedStarted() { rewardedStarted.Emit(AdInfo{LastPlacement("rewarded")}); }
    void FireRewardedRewarded() { rewardedRewarded.Emit(AdInfo{LastPlacement("rewarded")}); }
    void FireRewardedFailed() { rewardedFailed.Emit(AdInfo{LastPlacement("rewarded")}); }
    void FireRewardedClosed() { rewardedClosed.Emit(AdInfo{LastPlacement("rewarded")}); }

    // Forgets requests and subscribers, for a registry that outlives one test.
    void Reset() {
        requests_.clear();
        bannerVisible_ = false;
        // Ready is the starting state, so a test that wants no rewarded ad must say so again after
        // a reset.
        rewardedReady_ = true;
        bannerLoads_ = 0;
        updatedSeconds_ = 0.0;
        // The signals are listed by hand: one added to AdService must be added here too, or its
        // subscribers survive the reset.
        for (Signal<const AdInfo&>* s :
             {&rewardedRewarded, &rewardedFailed, &rewardedClosed, &rewardedStarted, &interstitialOpened,
              &interstitialClosed, &bannerLoaded})
            s->Clear();
    }

  private:
    std::vector<Request> requests_;
    bool bannerVisible_ = false;
    bool rewardedReady_ = true;
    int bannerLoads_ = 0;
    double updatedSeconds_ = 0.0;
};

}  // namespace pp
