#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/services/FullScreenAdService.h"
#include "engine/ui/UiRect.h"

namespace pp {

// The desktop program's ads: no network, the ads are cards the window draws on top of the game
// and the player closes them by hand, so the game's ad paths run as they would on a phone.
//   banner:       bannerLoaded 0.5 s after LoadBanner; a strip at the bottom while shown
//   interstitial: opened at the next Update; its close button works 2 s later; closed when tapped
//   rewarded:     started at the next Update, then a 5 s countdown with a close button that
//                 always works. Closed before the end: rewardedClosed without a reward. At the
//                 end: rewardedRewarded, then rewardedClosed when the player taps close or
//                 kRewardedAutoCloseSeconds later.
// Times are real (unscaled) seconds counted by Update. A tap only asks: every event fires from
// Update, like the other ad services. One full-screen ad at a time: a request while one is up is
// refused and logged. Every request is an "ad" line in the event log, as in the simulator.
class LocalAdService final : public FullScreenAdService {
  public:
    static constexpr double kBannerLoadSeconds = AdBanner::kLoadSeconds;
    static constexpr double kInterstitialCloseAfterSeconds = 2.0;
    static constexpr double kRewardedSeconds = 5.0;
    static constexpr double kRewardedAutoCloseSeconds = 3.0;

    // Something to fill, in screen pixels (origin top-left, y down: min is the top-left corner).
    struct Box {
        UiRect pixels;
        glm::vec4 colour{0.0f};
    };
    struct Label {
        std::string text;  // empty: nothing to draw
        glm::vec2 centre{0.0f};
        float pixelHeight = 0.0f;
        glm::vec4 colour{1.0f};
    };
    // What to draw on top of the game this frame. Draw the card, its labels, the close button
    // (when closeAvailable) with its label, then the banner and its text. While a card is up
    // there is no banner: the card covers the whole window, as a phone's full-screen ad does.
    struct Overlay {
        bool fullScreen = false;  // a card covers the window and takes every tap
        Box card;
        Label title;
        Label placement;
        Label countdown;
        // Where the close button sits; it works, and is drawn, only when closeAvailable.
        Box closeButton;
        Label closeLabel;
        bool closeAvailable = false;
        bool banner = false;
        Box bannerStrip;
        Label bannerText;
    };

    explicit LocalAdService(EventLog* log = nullptr);

    // The card's line under its title, from the placement: the game tells what a video is
    // for ("Watch a video for +100 coins"). Without it, or when it answers "", the card says
    // something general; it never shows the placement's internal name.
    using CardWords = std::function<std::string(std::string_view placement, bool rewarded)>;
    void SetCardWords(CardWords words) { cardWords_ = std::move(words); }

    // There is no network to wait for.
    bool IsRewardedReady() const override { return true; }
    void Update(double unscaledDeltaSeconds) override;

    // From the moment an ad is asked for until its closing event has fired.
    bool IsFullScreenUp() const { return showing_.has_value(); }
    Overlay GetOverlay(glm::vec2 screenSize) const;

    // A press at a screen point. True when it belongs to an ad: while a full-screen ad is up
    // every press is the ad's (a press on its close button closes it once that works), and a
    // press on the banner strip is the banner's.
    bool HandleTap(glm::vec2 screenPoint, glm::vec2 screenSize);
    // The close button, as Escape presses it. False when there is nothing it would close now.
    bool PressClose();

    // The layout GetOverlay and HandleTap share.
    static UiRect CloseButtonRect(glm::vec2 screenSize);
    static UiRect BannerRect(glm::vec2 screenSize);

  private:
    bool CloseWorks() const;

    CardWords cardWords_;
};

}  // namespace pp
