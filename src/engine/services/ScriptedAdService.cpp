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

ScriptedAdService::ScriptedAdService(AdMode mode, EventLog* log) : FullScreenAdService(log), mode_(mode) {}

bool ScriptedAdService::IsRewardedReady() const {
    return mode_ != AdMode::Fail;
}

void ScriptedAdService::Update(double unscaledDeltaSeconds) {
    UpdateBanner(unscaledDeltaSeconds);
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

}  // namespace pp
