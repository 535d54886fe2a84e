#pragma once

#include "engine/scene/Behaviour.h"

#include <glm/glm.hpp>

namespace pp {

class FieldList;

// The root of a screen overlay. Its descendants are laid out in canvas
// units: the window measured with the reference resolution scaled to fit.
//
// Canvas units have their origin at the bottom-left corner of the window
// and y pointing up, so that anchors (0, 0) and (1, 1) are the bottom-left
// and top-right corners and a rect's min is its bottom-left. Screen pixels
// have their origin at the top-left with y pointing down, as windows and
// pointer events report them.
//
// The scale blends the width and height ratios in log space: with the
// default 0.5 a window twice as wide and half as high as the reference keeps
// a scale of 1, where a linear blend would enlarge it.
//
// A Canvas spans the whole window wherever it sits in the hierarchy, and
// canvases are drawn (and hit) in order of sortOrder, ties in hierarchy order.
class Canvas : public Behaviour {
  public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 scales with the width only, 1 with the height only.
    float matchWidthOrHeight = 0.5f;
    // Higher is drawn later, on top.
    int sortOrder = 0;

    static void RegisterFields(FieldList& f);

    // Screen pixels per canvas unit; 1 for an empty window or reference.
    float ScaleFactor(glm::vec2 screenSize) const;
    float ScaleFactor() const { return ScaleFactor(ScreenSize()); }
    // The window in canvas units: the rect of the canvas itself.
    glm::vec2 CanvasSize() const;

    // Both use the current ScreenSize().
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

    // The window's drawable size in pixels; the programs set it when the
    // window opens or resizes.
    static void SetScreenSize(glm::vec2 pixels) { screenSize_ = pixels; }
    static glm::vec2 ScreenSize() { return screenSize_; }

  private:
    static inline glm::vec2 screenSize_{720.0f, 1280.0f};
};

}  // namespace pp
