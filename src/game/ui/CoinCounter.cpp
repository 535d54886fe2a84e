/*
 * Counts a coin label toward the park's balance. A subscription only records each announced
 * amount; the late update compares it with the current target, sets up a new count when they
 * differ, and moves the shown number by one step. With no duration, the callback writes the label
 * itself.
 */
#include "game/ui/CoinCounter.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/GamePreferences.h"
#include "game/core/Park.h"

#include <algorithm>
#include <cmath>

namespace pp {

void CoinCounter::RegisterFields(FieldList& f) {
    f.Add("duration", &CoinCounter::duration, "s").Add("bounce", &CoinCounter::bounce);
}
PP_REGISTER_COMPONENT(CoinCounter);

float CoinCounter::Step(float shown, float target, float span, float dt, float duration) {
    // Without elapsed time the number stays put, even when the duration is zero.
    if (duration <= 0.0f || dt <= 0.0f) return dt > 0.0f ? target : shown;
    // An even pace over the change, at least 20 coins a second so small gains still tick.
    const float rate = std::max(std::abs(span) / duration, 20.0f);
    // A gain of 90 over 0.45 s runs at 200 a second; a gain of 5 would run at about 11, so the
    // floor makes it 20 and it ends in 0.25 s.
    const float step = rate * dt;
    // Landing exactly on the target prevents overshoot and lets the late update's equality test
    // end the count.
    if (std::abs(target - shown) <= step) return target;
    return shown + (target > shown ? step : -step);
}

void CoinCounter::Show(float coins) {
    if (auto* label = Object().GetComponent<Text>())
        label->text = GamePreferences::FormatNumberText(static_cast<int>(std::lround(coins)));
}

void CoinCounter::OnStart() {
    Park& park = Park::Current();
    // Equal values here keep the opening balance from counting up or bouncing.
    coins_ = shown_ = target_ = static_cast<float>(park.Coins());
    Show(shown_);
    subscription_ = park.CoinsChanged.Subscribe([this](int coins) {
        coins_ = static_cast<float>(coins);
        // Nothing to count through: the label follows at once.
        if (duration <= 0.0f) {
            target_ = shown_ = coins_;
            Show(shown_);
        }
    });
}

void CoinCounter::OnDestroy() {
    // The callback captures this object, so it must not outlive it.
    Park::Current().CoinsChanged.Unsubscribe(subscription_);
    subscription_ = 0;
}

void CoinCounter::OnLateUpdate() {
    const float coins = coins_;
    if (coins != target_) {
        if (coins > target_) {
            // Money in: the label jumps up and settles, once per gain.
            Transform& t = GetTransform();
            // An earlier bounce still running would compete for the same scale.
            Tweens::Kill(t, false);
            t.SetLocalScale(glm::vec3(bounce, bounce, 1.0f));
            Tweens::Scale(t, glm::vec3(1.0f), 0.3f).SetEase(Ease::OutBack);
        }
        // Measured from the number on display, so a change in mid-count gets a fresh duration: at
        // 40 on the way to 100, a new total of 150 gives a span of 110.
        span_ = coins - shown_;
        target_ = coins;
    }
    if (shown_ == target_) return;
    shown_ = Step(shown_, target_, span_, Time::unscaledDeltaTime, duration);
    Show(shown_);
}

}  // namespace pp
