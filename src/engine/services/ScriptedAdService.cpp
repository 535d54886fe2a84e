#include "engine/services/ScriptedAdService.h"

#include <utility>

#include "engine/services/Log.h"

namespace pp {
namespace {

// Frame times do not add up exactly: 120 frames of 1/60 s come to a hair under 2 s.
constexpr double kSlack = 1e-9;

}  // namespace

std::optional<AdMode> ScriptedAdService::ParseAdMode(std::string_view text) {
    if (text == "watch") return AdMode::Watch;
    if (text == "fail") return AdMode::Fail;
    if (text == "close") return AdMode::Close;
    return std::nullopt;
}

ScriptedAdService::ScriptedAdService(AdMode mode, EventLog* log) : mode_(mode), log_(log) {}

void ScriptedAdService::LoadBanner() {
    banner_.Load();
}

void ScriptedAdService::ShowBanner(std::string_view placement) {
    WriteAdLine(log_, "banner", placement, banner_.Show(placement));
}

void ScriptedAdService::HideBanner() {
    banner_.Hide();
}

bool ScriptedAdService::IsBannerVisible() const {
    return banner_.IsVisible();
}

void ScriptedAdService::ShowInterstitial(std::string_view placement) {
    if (RefuseWhileBusy("interstitial", placement)) return;
    WriteAdLine(log_, "interstitial", placement, true);
    showing_ = FullScreen{false, AdInfo{std::string(placement)}};
}

void ScriptedAdService::ShowRewarded(std::string_view placement) {
    if (RefuseWhileBusy("rewarded", placement)) return;
    WriteAdLine(log_, "rewarded", placement, mode_ != AdMode::Fail);
    showing_ = FullScreen{true, AdInfo{std::string(placement)}};
}

bool ScriptedAdService::IsRewardedReady() const {
    return mode_ != AdMode::Fail;
}

void ScriptedAdService::Update(double unscaledDeltaSeconds) {
    if (banner_.Update(unscaledDeltaSeconds)) bannerLoaded.Emit(AdInfo{banner_.Placement()});
    if (!showing_) return;

    // Handlers may ask for the next ad; whatever ends here is taken out of showing_ before they
    // run, and whatever starts is only looked at again by the next Update.
    if (!showing_->begun) {
        showing_->begun = true;
        const AdInfo info = showing_->info;
        if (!showing_->rewarded) {
            interstitialOpened.Emit(info);
        } else if (mode_ == AdMode::Fail) {
            showing_.reset();
            rewardedFailed.Emit(info);
        } else {
            rewardedStarted.Emit(info);
        }
        return;
    }

    showing_->elapsed += unscaledDeltaSeconds;
    const double duration = !showing_->rewarded      ? kInterstitialSeconds
                            : mode_ == AdMode::Watch ? kRewardedWatchSeconds
                                                     : kRewardedCloseSeconds;
    if (showing_->elapsed + kSlack < duration) return;
    const FullScreen done = std::move(*showing_);
    showing_.reset();
    if (!done.rewarded) {
        interstitialClosed.Emit(done.info);
        return;
    }
    if (mode_ == AdMode::Watch) rewardedRewarded.Emit(done.info);
    rewardedClosed.Emit(done.info);
}

bool ScriptedAdService::RefuseWhileBusy(const char* type, std::string_view placement) {
    if (!showing_) return false;
    Log::Warning("Ads: " + std::string(type) + " '" + std::string(placement) + "' refused: '" +
                 showing_->info.placement + "' is still on screen");
    WriteAdLine(log_, type, placement, false);
    return true;
}

}  // namespace pp
