/*
 * Follows a banner from load request to visibility, with a timer that Update feeds in place of any
 * real loading. The wish to show is kept apart from the load state, so hiding a banner does not
 * undo its load.
 */
#include "engine/services/AdBanner.h"

#include "engine/services/Log.h"

namespace pp {

namespace {
// Frame times add up to just under round figures (120 × 1/60 < 2).
constexpr double kSlack = 1e-9;
}  // namespace

void AdBanner::Load() {
    if (state_ != State::None) return;
    state_ = State::Loading;
    elapsed_ = 0.0;
}

bool AdBanner::Show(std::string_view placement) {
    const bool loadAsked = state_ != State::None;
    if (!loadAsked)
        Log::Warning("Ads: banner '" + std::string(placement) + "' shown before LoadBanner; it stays hidden");
    wanted_ = true;
    placement_ = placement;
    return loadAsked;
}

bool AdBanner::Update(double unscaledDeltaSeconds) {
    if (state_ != State::Loading) return false;
    elapsed_ += unscaledDeltaSeconds;
    // At 60 frames a second the 30th update brings elapsed_ to about 0.5; the slack keeps a sum
    // just under that from costing one more frame.
    if (elapsed_ + kSlack < kLoadSeconds) return false;
    state_ = State::Loaded;
    return true;
}

void WriteAdLine(EventLog* log, std::string_view type, std::string_view placement, bool shown) {
    if (!log) return;
    log->Write({{"kind", "ad"}, {"type", type}, {"placement", placement}, {"shown", shown}});
}

}  // namespace pp
