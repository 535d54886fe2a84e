#include "engine/services/LocalAdService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/services/Log.h"

namespace pp {
namespace {

// Frame times do not add up exactly: 120 frames of 1/60 s come to a hair under 2 s.
constexpr double kSlack = 1e-9;

constexpr glm::vec4 kInterstitialCard{0.08f, 0.13f, 0.24f, 0.97f};
constexpr glm::vec4 kRewardedCard{0.23f, 0.05f, 0.45f, 0.97f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kSoftWhite{1.0f, 1.0f, 1.0f, 0.75f};
constexpr glm::vec4 kYellow{1.0f, 0.82f, 0.4f, 1.0f};
constexpr glm::vec4 kDark{0.1f, 0.1f, 0.12f, 1.0f};
constexpr glm::vec4 kBannerColour{0.13f, 0.13f, 0.15f, 0.95f};

// Whole seconds left, as a countdown shows them: 1.2 s left reads "2".
int SecondsLeft(double total, double elapsed) {
    return std::max(1, static_cast<int>(std::ceil(total - elapsed - kSlack)));
}

}  // namespace

LocalAdService::LocalAdService(EventLog* log) : FullScreenAdService(log) {}

void LocalAdService::Update(double unscaledDeltaSeconds) {
    UpdateBanner(unscaledDeltaSeconds);
    if (!showing_) return;

    // Handlers may ask for the next ad: whatever ends here is out of showing_ before they run.
    if (!showing_->begun) {
        showing_->begun = true;
        const AdInfo info = showing_->info;
        if (showing_->rewarded)
            rewardedStarted.Emit(info);
        else
            interstitialOpened.Emit(info);
        return;
    }

    // A close asked for since the last Update wins over time passing in this one: the player
    // pressed before the countdown could end.
    bool closing = showing_->closeAsked;
    if (!closing) {
        showing_->elapsed += unscaledDeltaSeconds;
        if (showing_->rewarded && !showing_->rewardGiven) {
            if (showing_->elapsed + kSlack >= kRewardedSeconds) {
                showing_->rewardGiven = true;
                const AdInfo info = showing_->info;
                rewardedRewarded.Emit(info);
            }
            return;
        }
        closing =
            showing_->rewarded && showing_->elapsed + kSlack >= kRewardedSeconds + kRewardedAutoCloseSeconds;
    }
    if (!closing) return;

    const FullScreen done = std::move(*showing_);
    showing_.reset();
    if (!done.rewarded) {
        interstitialClosed.Emit(done.info);
        return;
    }
    if (!done.rewardGiven)
        Log::Info("Ads: rewarded '" + done.info.placement + "' closed before the end; no reward");
    rewardedClosed.Emit(done.info);
}

bool LocalAdService::CloseWorks() const {
    if (!showing_ || !showing_->begun) return false;
    return showing_->rewarded || showing_->elapsed + kSlack >= kInterstitialCloseAfterSeconds;
}

bool LocalAdService::PressClose() {
    if (!CloseWorks()) return false;
    showing_->closeAsked = true;
    return true;
}

bool LocalAdService::HandleTap(glm::vec2 screenPoint, glm::vec2 screenSize) {
    if (showing_) {
        if (CloseButtonRect(screenSize).Contains(screenPoint)) PressClose();
        return true;
    }
    return IsBannerVisible() && BannerRect(screenSize).Contains(screenPoint);
}

UiRect LocalAdService::CloseButtonRect(glm::vec2 screenSize) {
    // Big enough for a thumb on a phone-sized window, in the corner where players look for it.
    const float side = std::max(48.0f, 0.09f * std::min(screenSize.x, screenSize.y));
    const float margin = 0.4f * side;
    return UiRect{{screenSize.x - margin - side, margin}, {screenSize.x - margin, margin + side}};
}

UiRect LocalAdService::BannerRect(glm::vec2 screenSize) {
    // The standard banner is 50 points high; a tall window gets a little more.
    const float height = std::min(std::max(50.0f, 0.06f * screenSize.y), 0.25f * screenSize.y);
    return UiRect{{0.0f, screenSize.y - height}, {screenSize.x, screenSize.y}};
}

LocalAdService::Overlay LocalAdService::GetOverlay(glm::vec2 screenSize) const {
    Overlay o;
    const float w = screenSize.x;
    const float h = screenSize.y;
    const float unit = std::min(w, h / 1.6f);  // a portrait phone's width, however the window is shaped
    if (showing_ && showing_->begun) {
        const FullScreen& ad = *showing_;
        o.fullScreen = true;
        o.card = Box{UiRect{{0.0f, 0.0f}, {w, h}}, ad.rewarded ? kRewardedCard : kInterstitialCard};
        o.title = Label{
            ad.rewarded ? "Rewarded video" : "Advertisement", {w * 0.5f, h * 0.38f}, unit * 0.09f, kWhite};
        std::string words = cardWords_ ? cardWords_(ad.info.placement, ad.rewarded) : std::string();
        if (words.empty())
            words = ad.rewarded ? "Watch to the end for your reward" : "Back to the game in a moment";
        o.placement = Label{std::move(words), {w * 0.5f, h * 0.45f}, unit * 0.05f, kSoftWhite};
        std::string countdown;
        if (ad.rewarded) {
            countdown = ad.rewardGiven
                            ? std::string("Reward earned!")
                            : "Reward in " + std::to_string(SecondsLeft(kRewardedSeconds, ad.elapsed));
        } else if (!CloseWorks()) {
            countdown = "Close in " + std::to_string(SecondsLeft(kInterstitialCloseAfterSeconds, ad.elapsed));
        }
        o.countdown = Label{countdown, {w * 0.5f, h * 0.55f}, unit * 0.08f, kYellow};
        const UiRect close = CloseButtonRect(screenSize);
        o.closeButton = Box{close, kWhite};
        o.closeLabel = Label{"X", close.Center(), close.Size().y * 0.6f, kDark};
        o.closeAvailable = CloseWorks();
    }
    if (IsBannerVisible() && !o.fullScreen) {
        const UiRect strip = BannerRect(screenSize);
        o.banner = true;
        o.bannerStrip = Box{strip, kBannerColour};
        // A house ad, as a banner slot shows when it has one; the placement is no player's business.
        o.bannerText =
            Label{"AD  SPLASH SODA - cool off with a fizz!", strip.Center(), strip.Size().y * 0.4f, kWhite};
    }
    return o;
}

}  // namespace pp
