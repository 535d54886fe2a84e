#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

namespace pp {

class Canvas;
class FieldList;

// Where a UI element sits, relative to its parent's rect: anchors as
// fractions of the parent's size, a pivot as a fraction of its own size,
// an offset of the pivot from the anchors and a size added to the anchors'
// span (the usual anchor/pivot model, so layouts read as in common engines).
//
// The object's Transform still gives the hierarchy and so the drawing
// order (later siblings on top); its position and rotation are not used,
// but its x and y scale scale the element and its children about the
// pivot, so that scale tweens make panels pop.
//
// The parent rect is that of the nearest ancestor with a RectTransform or a
// Canvas (an object carrying a Canvas is the whole canvas). Without either
// above it, an element is laid out on the window in pixels.
class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    static void RegisterFields(FieldList& f);

    // The rectangle in the canvas units of GetCanvas(), scales applied.
    UiRect Rect() const;
    // The nearest Canvas on this object or above it, enabled or not.
    Canvas* GetCanvas() const;
    // Whether a point in screen pixels (origin top-left) falls in Rect().
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // Moves the pivot onto a point in screen pixels, through anchoredPosition;
    // markers that follow world objects feed it Camera::WorldToScreenPoint.
    void SetScreenPosition(glm::vec2 screenPoint);

    // Maps a point of an element's own space (origin at its pivot) to canvas
    // units: origin + scale * p; `local` is the element's rect in that space.
    struct Frame {
        glm::vec2 origin{0.0f};
        glm::vec2 scale{1.0f};
        UiRect local;
        // The rect in canvas units (min <= max even when mirrored).
        UiRect Bounds() const;
    };
    // The frame of an element with this RectTransform and `localScale`
    // inside its parent's frame; the renderer lays out a whole tree with it.
    Frame ChildFrame(const Frame& parent, glm::vec3 localScale) const;

  private:
    static Frame FrameOf(const SceneObject& object);
    static Frame ParentFrameOf(const SceneObject& object);
    glm::vec2 ScreenToCanvasPoint(glm::vec2 screenPoint) const;
};

}  // namespace pp
