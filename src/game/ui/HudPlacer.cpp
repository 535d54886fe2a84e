/*
 * Applies a computed screen layout to the HUD's scene objects. Each pass builds a fresh HudLayout
 * from the window size, safe area and canvas scale, then writes its rectangles through Put, which
 * turns absolute canvas bounds into anchor-relative offsets. The same pass hands the caption's
 * drop to the guide and the reserved screen shares to the camera framing, and switches the world
 * labels. Pieces left unset are skipped.
 */
#include "game/ui/HudPlacer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraFraming.h"
#include "game/tutorial/TutorialGuide.h"

namespace pp {

void HudPlacer::RegisterFields(FieldList& f) {
    f.Add("canvas", &HudPlacer::canvas)
        .Add("coins", &HudPlacer::coins)
        .Add("level", &HudPlacer::level)
        .Add("gear", &HudPlacer::gear)
        .Add("gauge", &HudPlacer::gauge)
        .Add("enterFill", &HudPlacer::enterFill)
        .Add("home", &HudPlacer::home)
        .Add("badge", &HudPlacer::badge)
        .Add("badgeTimer", &HudPlacer::badgeTimer)
        .Add("caption", &HudPlacer::caption)
        .Add("title", &HudPlacer::title)
        .Add("hint", &HudPlacer::hint)
        .Add("play", &HudPlacer::play)
        .Add("panels", &HudPlacer::panels)
        .Add("ribbons", &HudPlacer::ribbons)
        .Add("startPanel", &HudPlacer::startPanel)
        .Add("worldLabels", &HudPlacer::worldLabels)
        .Add("cleaningPanel", &HudPlacer::cleaningPanel)
        .Add("guide", &HudPlacer::guide)
        .Add("framing", &HudPlacer::framing);
}
PP_REGISTER_COMPONENT(HudPlacer);

// Converts bounds measured from the canvas's bottom-left corner into an offset from the anchor to
// the pivot. With anchor and pivot both at (1, 1) on a 1080 by 1920 canvas, bounds from (926,
// 1766) to (1056, 1896) give a size of 130 by 130 and an offset of (-24, -24).
void HudPlacer::Put(RectTransform& rect, const UiRect& bounds, glm::vec2 canvasSize, float scale) {
    Transform& t = rect.Object().GetTransform();
    // With no scale requested, the element's present scale still counts toward its drawn size.
    const float drawn = scale > 0.0f ? scale : t.LocalScale().x;
    // The element's own anchor point, taken from its lower anchor: a stretched one is pinned there.
    rect.anchorMax = rect.anchorMin;
    const glm::vec2 anchorPoint = rect.anchorMin * canvasSize;
    // Scale multiplies the size when drawn, so it is divided out first: bounds 490 wide at scale
    // 0.5 need a size of 980. A scale of zero or less skips the division.
    rect.sizeDelta = drawn > 0.0f ? bounds.Size() / drawn : bounds.Size();
    rect.anchoredPosition = bounds.min + rect.pivot * bounds.Size() - anchorPoint;
    if (scale > 0.0f) {
        const glm::vec3 s = t.LocalScale();
        if (s.x != scale || s.y != scale) t.SetLocalScale(glm::vec3(scale, scale, s.z));
    }
}

void HudPlacer::OnStart() {
    // Gives the pieces their places before the first update.
    Place();
}

void HudPlacer::OnUpdate() {
    Place();
}

void HudPlacer::Place() {
    const glm::vec2 screen = Canvas::ScreenSize();
    // Without a canvas, one unit equals one pixel.
    const float factor = canvas ? canvas->ScaleFactor(screen) : 1.0f;
    const HudLayout layout(screen, safeArea, factor);
    const glm::vec2 size = layout.CanvasSize();
    auto put = [&](RectTransform* r, const UiRect& bounds) {
        if (r) Put(*r, bounds, size);
    };
    put(coins, layout.Coins());
    put(level, layout.Level());
    put(gear, layout.Gear());
    put(gauge, layout.Gauge());
    put(enterFill, layout.EnterFill());
    put(home, layout.Home());
    put(badge, layout.Badge());
    put(badgeTimer, layout.BadgeTimer());
    put(title, layout.Title());
    put(hint, layout.Hint());
    put(play, layout.Play());
    // The guide moves its caption down from where it first found it while cleaning: its place
    // is set before the guide looks, and the drop goes with the shape.
    put(caption, layout.Caption());
    if (guide) guide->cleaningDrop = layout.CaptionCleaningDrop();
    const HudLayout::Place panel = layout.Panel();
    // Panels get an explicit scale so that their contents shrink along with the box, unlike the
    // pieces above, which are only resized.
    for (RectTransform* p : panels)
        if (p) Put(*p, panel.rect, size, panel.scale);
    const float ribbonScale = layout.RibbonScale();
    // Ribbons keep their own position and size; only x and y scale follow the layout, written when
    // they differ.
    for (RectTransform* r : ribbons) {
        if (!r) continue;
        const glm::vec3 s = r->Object().GetTransform().LocalScale();
        if (s.x != ribbonScale || s.y != ribbonScale)
            r->Object().GetTransform().SetLocalScale(glm::vec3(ribbonScale, ribbonScale, s.z));
    }
    if (worldLabels) {
        const bool titleShown = startPanel && startPanel->ActiveInHierarchy();
        // The labels should be active exactly when the title is not, so equal flags mean a switch
        // is due. With no start panel set, the title counts as hidden and the labels show.
        if (worldLabels->ActiveSelf() == titleShown) worldLabels->SetActive(!titleShown);
    }
    if (framing) {
        // Tested through the hierarchy, so a panel under an inactive parent does not count as
        // cleaning.
        const bool cleaning = cleaningPanel && cleaningPanel->ActiveInHierarchy();
        framing->hudTop = layout.TopShare(cleaning);
        framing->bannerBottom = layout.BottomShare();
    }
}

}  // namespace pp
