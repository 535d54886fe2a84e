/*
 * Keeps the state behind ad requests and logs each Show call, whether accepted or refused. An
 * accepted full-screen request fills showing_, which blocks further ones until it is emptied.
 * Nothing here empties it or moves it on, so a derived service must do that, and must also call
 * UpdateBanner for the banner to finish loading.
 */
#include "engine/services/FullScreenAdService.h"

#include <string>

#include "engine/services/Log.h"

namespace pp {

void FullScreenAdService::LoadBanner() {
    banner_.Load();
}

void FullScreenAdService::ShowBanner(std::string_view placement) {
    // "shown" here means that a load had been asked for, not that the banner is visible yet.
    WriteAdLine(log_, "banner", placement, banner_.Show(placement));
}

void FullScreenAdService::HideBanner() {
    banner_.Hide();
}

bool FullScreenAdService::IsBannerVisible() const {
    return banner_.IsVisible();
}

void FullScreenAdService::ShowInterstitial(std::string_view placement) {
    if (RefuseWhileBusy("interstitial", placement)) return;
    WriteAdLine(log_, "interstitial", placement, true);
    showing_ = FullScreen{false, AdInfo{std::string(placement)}};
}

void FullScreenAdService::ShowRewarded(std::string_view placement) {
    if (RefuseWhileBusy("rewarded", placement)) return;
    WriteAdLine(log_, "rewarded", placement, RewardedShows());
    // Set whatever RewardedShows answered, which affects only the log line, so the request
    // occupies the screen slot either way.
    showing_ = FullScreen{true, AdInfo{std::string(placement)}};
}

void FullScreenAdService::UpdateBanner(double unscaledDeltaSeconds) {
    if (banner_.Update(unscaledDeltaSeconds)) bannerLoaded.Emit(AdInfo{banner_.Placement()});
}

bool FullScreenAdService::RefuseWhileBusy(const char* type, std::string_view placement) {
    if (!showing_) return false;
    Log::Warning("Ads: " + std::string(type) + " '" + std::string(placement) + "' refused: '" +
                 showing_->info.placement + "' is still on screen");
    WriteAdLine(log_, type, placement, false);
    return true;
}

}  // namespace pp
