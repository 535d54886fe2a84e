#pragma once

#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

namespace pp {

// Where the HUD's pieces go on a screen of a given shape: the window in pixels and its safe
// area in, rectangles in the HUD canvas's units (origin bottom-left, y up) out. Tall phones,
// 16:9 phones, 4:3 tablets and landscape windows each get rules of their own, all kept inside
// the safe area and clear of the ad banner, so that labels never run into one another or off
// an edge. The rectangles are the pieces' outer bounds at the scale given with them.
class HudLayout {
  public:
    enum class Shape { TallPhone, Phone, Tablet, Landscape };

    // What a notch, rounded corners or a home bar take from each edge, in screen pixels.
    struct Insets {
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float left = 0.0f;
    };

    // A piece drawn at `scale` (1 is its size in the layout) inside `rect`.
    struct Place {
        UiRect rect;
        float scale = 1.0f;
    };

    // The sizes the layout gives the pieces, canvas units, at scale 1.
    static constexpr glm::vec2 kPanelSize{980.0f, 780.0f};
    static constexpr glm::vec2 kCoinsSize{340.0f, 100.0f};
    static constexpr glm::vec2 kLevelSize{300.0f, 90.0f};
    static constexpr glm::vec2 kGearSize{130.0f, 130.0f};
    static constexpr glm::vec2 kHomeSize{170.0f, 170.0f};
    static constexpr float kRibbonWidth = 1000.0f;
    // Share of the window's height the ad banner takes at the bottom.
    static constexpr float kBannerShare = 0.06f;

    // `pixelsPerUnit` is the HUD canvas's scale factor at `screen`.
    HudLayout(glm::vec2 screen, Insets safe, float pixelsPerUnit);

    static Shape ShapeOf(glm::vec2 screen);
    Shape GetShape() const { return shape_; }
    glm::vec2 CanvasSize() const { return canvas_; }
    // The safe area above the banner, canvas units.
    UiRect Safe() const { return safe_; }

    // The top bar: coin counter, level label, settings gear.
    UiRect Coins() const;
    UiRect Level() const;
    UiRect Gear() const;
    // The cleaning HUD: the progress gauge, the fill of entering the pool under it, the home
    // button, and the unlimited badge with its timer under the gear.
    UiRect Gauge() const;
    UiRect EnterFill() const;
    UiRect Home() const;
    UiRect Badge() const;
    UiRect BadgeTimer() const;
    // The first run's caption under the top bar, and how far it drops while cleaning (to clear
    // the home button).
    UiRect Caption() const;
    float CaptionCleaningDrop() const;
    // The start screen.
    UiRect Title() const;
    UiRect Hint() const;
    UiRect Play() const;
    // The upgrade panels (the player's and the pump machines'): at the bottom of a portrait
    // screen and no higher than `panelTop` of its height, so that the character above stays in
    // sight; on the right of a landscape one.
    Place Panel() const;
    // The wide ribbons ("POOL IS CLEAN!", "POOL UNLOCKED!"): shrunk to the safe width.
    float RibbonScale() const;
    // Shares of the window's height the HUD keeps at the top and bottom, for the camera.
    float TopShare(bool cleaning) const;
    float BottomShare() const;

    // Highest share of the screen's height an open upgrade panel reaches in portrait.
    static constexpr float kPanelTop = 0.42f;

  private:
    float Margin() const;
    // The top bar's middle line and its lowest point.
    float BarMiddle() const;
    float BarBottom() const;

    Shape shape_;
    glm::vec2 screen_;
    glm::vec2 canvas_;
    float unitsPerPixel_ = 1.0f;
    UiRect safe_;
};

}  // namespace pp
