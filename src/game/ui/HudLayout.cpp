#include "game/ui/HudLayout.h"

#include <algorithm>

namespace pp {

namespace {

// A rectangle of `size` whose edge or middle sits at the given points.
UiRect HudBox(glm::vec2 min, glm::vec2 size) {
    return UiRect{min, min + size};
}
UiRect HudBoxAround(glm::vec2 centre, glm::vec2 size) {
    return UiRect{centre - size * 0.5f, centre + size * 0.5f};
}

}  // namespace

HudLayout::Shape HudLayout::ShapeOf(glm::vec2 screen) {
    if (screen.x <= 0.0f || screen.y <= 0.0f) return Shape::Phone;
    const float aspect = screen.x / screen.y;
    // 9:19.5 and longer phones; 9:16 up to 2:3; 3:4 tablets up to square; wider than high.
    if (aspect > 1.0f) return Shape::Landscape;
    if (aspect >= 0.66f) return Shape::Tablet;
    if (aspect >= 0.52f) return Shape::Phone;
    return Shape::TallPhone;
}

HudLayout::HudLayout(glm::vec2 screen, Insets safe, float pixelsPerUnit)
    : shape_(ShapeOf(screen)), screen_(screen) {
    unitsPerPixel_ = pixelsPerUnit > 0.0f ? 1.0f / pixelsPerUnit : 1.0f;
    canvas_ = screen * unitsPerPixel_;
    const float banner = kBannerShare * canvas_.y;
    safe_.min = {std::max(safe.left, 0.0f) * unitsPerPixel_,
                 std::max(banner, std::max(safe.bottom, 0.0f) * unitsPerPixel_)};
    safe_.max = {canvas_.x - std::max(safe.right, 0.0f) * unitsPerPixel_,
                 canvas_.y - std::max(safe.top, 0.0f) * unitsPerPixel_};
    // A safe area eaten away entirely leaves the whole canvas rather than a negative one.
    if (safe_.max.x <= safe_.min.x || safe_.max.y <= safe_.min.y) safe_ = UiRect{{0.0f, banner}, canvas_};
}

float HudLayout::Margin() const {
    return shape_ == Shape::Landscape ? 28.0f : 24.0f;
}

float HudLayout::BarMiddle() const {
    return safe_.max.y - Margin() - kGearSize.y * 0.5f;
}

float HudLayout::BarBottom() const {
    return safe_.max.y - Margin() - kGearSize.y;
}

UiRect HudLayout::Coins() const {
    return HudBox({safe_.min.x + Margin(), BarMiddle() - kCoinsSize.y * 0.5f}, kCoinsSize);
}

UiRect HudLayout::Gear() const {
    return HudBox({safe_.max.x - Margin() - kGearSize.x, safe_.max.y - Margin() - kGearSize.y}, kGearSize);
}

UiRect HudLayout::Level() const {
    // In the middle of the screen when it clears both neighbours, else in the middle of the gap
    // between them, else under the coins.
    const float gap = 16.0f;
    const float left = Coins().max.x + gap;
    const float right = Gear().min.x - gap;
    const float half = kLevelSize.x * 0.5f;
    const float middle = canvas_.x * 0.5f;
    if (middle - half >= left && middle + half <= right)
        return HudBoxAround({middle, BarMiddle()}, kLevelSize);
    if (right - left >= kLevelSize.x) return HudBoxAround({(left + right) * 0.5f, BarMiddle()}, kLevelSize);
    const UiRect coins = Coins();
    return HudBox({coins.min.x, coins.min.y - gap - kLevelSize.y}, kLevelSize);
}

UiRect HudLayout::Home() const {
    const float m = Margin();
    // Landscape has height to spare on the left: the button joins the top row.
    if (shape_ == Shape::Landscape)
        return HudBox({safe_.min.x + m, safe_.max.y - m - kHomeSize.y}, kHomeSize);
    return HudBox({safe_.min.x + m, BarBottom() - m - kHomeSize.y}, kHomeSize);
}

UiRect HudLayout::Gauge() const {
    const float m = Margin();
    const float left = shape_ == Shape::Landscape ? Home().max.x + m : safe_.min.x + m;
    const float right = Gear().min.x - m;
    const float height = 70.0f;
    return UiRect{{left, BarMiddle() - height * 0.5f},
                  {std::max(right, left + 1.0f), BarMiddle() + height * 0.5f}};
}

UiRect HudLayout::EnterFill() const {
    const UiRect gauge = Gauge();
    return UiRect{{gauge.min.x, gauge.min.y - 16.0f - 20.0f}, {gauge.max.x, gauge.min.y - 16.0f}};
}

UiRect HudLayout::Badge() const {
    const glm::vec2 size{260.0f, 90.0f};
    return HudBox({safe_.max.x - Margin() - size.x, BarBottom() - Margin() - size.y}, size);
}

UiRect HudLayout::BadgeTimer() const {
    const UiRect badge = Badge();
    return UiRect{{badge.min.x, badge.min.y - 20.0f - 40.0f}, {badge.max.x, badge.min.y - 20.0f}};
}

UiRect HudLayout::Caption() const {
    const float m = Margin();
    const float height = 96.0f;
    float width = std::min(1000.0f, safe_.max.x - safe_.min.x - 2.0f * m);
    // Landscape: between the home button and the gear, where it stays while cleaning.
    if (shape_ == Shape::Landscape) width = std::min(width, Gear().min.x - Home().max.x - 2.0f * m);
    const float top = BarBottom() - 10.0f;
    const float middle = shape_ == Shape::Landscape ? (Home().max.x + Gear().min.x) * 0.5f
                                                    : (safe_.min.x + safe_.max.x) * 0.5f;
    return UiRect{{middle - width * 0.5f, top - height}, {middle + width * 0.5f, top}};
}

float HudLayout::CaptionCleaningDrop() const {
    // Under the home button in portrait; landscape keeps it beside the button.
    if (shape_ == Shape::Landscape) return 0.0f;
    return Caption().max.y - Home().min.y + 10.0f;
}

UiRect HudLayout::Title() const {
    const float m = Margin();
    const float width = std::min(1000.0f, safe_.max.x - safe_.min.x - 2.0f * m);
    const float top = BarBottom() - (shape_ == Shape::Landscape ? 10.0f : 60.0f);
    const float middle = (safe_.min.x + safe_.max.x) * 0.5f;
    return UiRect{{middle - width * 0.5f, top - 200.0f}, {middle + width * 0.5f, top}};
}

UiRect HudLayout::Play() const {
    const glm::vec2 size{460.0f, 150.0f};
    // Landscape: in the bottom right corner, off the character and the stations around it.
    if (shape_ == Shape::Landscape)
        return HudBox({safe_.max.x - Margin() - 40.0f - size.x, safe_.min.y + Margin()}, size);
    return HudBoxAround({(safe_.min.x + safe_.max.x) * 0.5f, safe_.min.y + 150.0f}, size);
}

UiRect HudLayout::Hint() const {
    const UiRect play = Play();
    const float width = shape_ == Shape::Landscape ? 560.0f : std::min(1000.0f, safe_.max.x - safe_.min.x);
    // Over the button, moved in where it would run off the safe area.
    const float middle = std::clamp((play.min.x + play.max.x) * 0.5f, safe_.min.x + width * 0.5f,
                                    std::max(safe_.min.x + width * 0.5f, safe_.max.x - width * 0.5f));
    return UiRect{{middle - width * 0.5f, play.max.y + 30.0f}, {middle + width * 0.5f, play.max.y + 130.0f}};
}

HudLayout::Place HudLayout::Panel() const {
    const float m = Margin();
    Place place;
    if (shape_ == Shape::Landscape) {
        const float low = safe_.min.y + m * 0.5f;
        const float high = BarBottom() - m;
        // Right of the character, who stands in the middle of the picture.
        const float width = safe_.max.x - m - canvas_.x * 0.56f;
        place.scale = std::clamp(std::min((high - low) / kPanelSize.y, width / kPanelSize.x), 0.1f, 1.0f);
        const glm::vec2 size = kPanelSize * place.scale;
        place.rect = HudBox({safe_.max.x - m - size.x, (low + high - size.y) * 0.5f}, size);
        return place;
    }
    const float low = safe_.min.y + m * 0.5f;
    const float high = std::max(kPanelTop * canvas_.y, low + 1.0f);
    const float width = safe_.max.x - safe_.min.x - 2.0f * m;
    place.scale = std::clamp(std::min((high - low) / kPanelSize.y, width / kPanelSize.x), 0.1f, 1.0f);
    const glm::vec2 size = kPanelSize * place.scale;
    place.rect = HudBox({(safe_.min.x + safe_.max.x - size.x) * 0.5f, low}, size);
    return place;
}

float HudLayout::RibbonScale() const {
    return std::clamp((safe_.max.x - safe_.min.x - 2.0f * Margin()) / kRibbonWidth, 0.1f, 1.0f);
}

float HudLayout::TopShare(bool cleaning) const {
    if (canvas_.y <= 0.0f) return 0.0f;
    float bottom = BarBottom();
    if (cleaning) bottom = std::min(bottom, EnterFill().min.y);
    return std::clamp((canvas_.y - bottom + Margin()) / canvas_.y, 0.0f, 0.5f);
}

float HudLayout::BottomShare() const {
    if (canvas_.y <= 0.0f) return 0.0f;
    return std::clamp(safe_.min.y / canvas_.y, 0.0f, 0.5f);
}

}  // namespace pp
