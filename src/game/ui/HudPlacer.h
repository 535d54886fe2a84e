#pragma once

#include "engine/scene/Behaviour.h"
#include "game/ui/HudLayout.h"

#include <vector>

namespace pp {

class CameraFraming;
class Canvas;
class FieldList;
class RectTransform;
class SceneObject;
class TutorialGuide;

// Puts the HUD's pieces where HudLayout says for the window's shape, every frame (the window
// may be resized at any time), tells the camera how much of the screen the HUD keeps, and hides
// the world's labels while the start screen's title is up. Each piece's parent spans the whole
// canvas; a piece keeps its anchor and pivot, only its offset, size and (for panels and
// ribbons) scale change.
class HudPlacer : public Behaviour {
  public:
    // The canvas the pieces are laid out on.
    Canvas* canvas = nullptr;
    RectTransform* coins = nullptr;
    RectTransform* level = nullptr;
    RectTransform* gear = nullptr;
    RectTransform* gauge = nullptr;
    RectTransform* enterFill = nullptr;
    RectTransform* home = nullptr;
    RectTransform* badge = nullptr;
    RectTransform* badgeTimer = nullptr;
    RectTransform* caption = nullptr;
    RectTransform* title = nullptr;
    RectTransform* hint = nullptr;
    RectTransform* play = nullptr;
    // The upgrade panels, all in one place.
    std::vector<RectTransform*> panels;
    // Ribbons as wide as a phone: scaled down to the safe width.
    std::vector<RectTransform*> ribbons;
    // While the start panel shows, the world labels are hidden.
    SceneObject* startPanel = nullptr;
    SceneObject* worldLabels = nullptr;
    // The cleaning HUD's panel: shown, the camera keeps the cleaning top band clear.
    SceneObject* cleaningPanel = nullptr;
    TutorialGuide* guide = nullptr;
    CameraFraming* framing = nullptr;

    // The window's safe area; the platform layer sets it where it knows one (zero: the whole window).
    static inline HudLayout::Insets safeArea{};

    static void RegisterFields(FieldList& f);

    void OnStart() override;
    void OnUpdate() override;

    // Puts `rect` so that its bounds are `bounds` (canvas units of a canvas of `canvasSize`)
    // drawn at `scale`; `scale` <= 0 leaves the element's scale alone.
    static void Put(RectTransform& rect, const UiRect& bounds, glm::vec2 canvasSize, float scale = 0.0f);

  private:
    void Place();
};

}  // namespace pp
