/*
 * Computes an element's rectangle by recursion: FrameOf asks for the parent's frame, up to a
 * Canvas or the hierarchy's root, and ChildFrame then places each element inside it on the way
 * back. Nothing is cached, so each query sees the current anchors and scales, and its cost grows
 * with depth.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace pp {

void RectTransform::RegisterFields(FieldList& f) {
    f.Add("anchorMin", &RectTransform::anchorMin)
        .Add("anchorMax", &RectTransform::anchorMax)
        .Add("pivot", &RectTransform::pivot)
        .Add("anchoredPosition", &RectTransform::anchoredPosition, "canvas units")
        .Add("sizeDelta", &RectTransform::sizeDelta, "canvas units");
}
PP_REGISTER_COMPONENT(RectTransform);

RectTransform::Frame RectTransform::ParentFrameOf(const SceneObject& object) {
    if (const Transform* parent = object.GetTransform().Parent()) return FrameOf(parent->Object());
    return Frame{{0.0f, 0.0f}, {1.0f, 1.0f}, UiRect{{0.0f, 0.0f}, Canvas::ScreenSize()}};
}

RectTransform::Frame RectTransform::FrameOf(const SceneObject& object) {
    // Tested first: on an object that has both components the Canvas wins and the RectTransform is
    // ignored.
    if (const Canvas* canvas = object.GetComponent<Canvas>())
        return Frame{{0.0f, 0.0f}, {1.0f, 1.0f}, UiRect{{0.0f, 0.0f}, canvas->CanvasSize()}};
    const RectTransform* rt = object.GetComponent<RectTransform>();
    // An object without a rect passes its parent's frame through, and its own scale is not
    // applied.
    if (!rt) return ParentFrameOf(object);

    return rt->ChildFrame(ParentFrameOf(object), object.GetTransform().LocalScale());
}

// Along x, a parent from -100 to 100 with anchors 0 and 1, sizeDelta -20 and a centred pivot gives
// size 180 and a local span of -90 to 90: stretched, with a margin of 10 on each side.
RectTransform::Frame RectTransform::ChildFrame(const Frame& parent, glm::vec3 localScale) const {
    const glm::vec2 parentSize = parent.local.Size();
    const glm::vec2 anchorLow = parent.local.min + anchorMin * parentSize;
    const glm::vec2 anchorHigh = parent.local.min + anchorMax * parentSize;
    const glm::vec2 size = anchorHigh - anchorLow + sizeDelta;
    const glm::vec2 pivotInParent = glm::mix(anchorLow, anchorHigh, pivot) + anchoredPosition;
    Frame f;
    // Only the parent's scale moves the pivot. The element's own scale goes into f.scale, so it
    // grows or shrinks about a fixed pivot.
    f.origin = parent.origin + parent.scale * pivotInParent;
    f.scale = parent.scale * glm::vec2(localScale.x, localScale.y);
    f.local = UiRect{-pivot * size, (glm::vec2(1.0f) - pivot) * size};
    return f;
}

UiRect RectTransform::Frame::Bounds() const {
    const glm::vec2 a = origin + scale * local.min;
    const glm::vec2 b = origin + scale * local.max;
    // A negative scale mirrors the element; the rect stays min <= max.
    return UiRect{glm::min(a, b), glm::max(a, b)};
}

UiRect RectTransform::Rect() const {
    return FrameOf(Object()).Bounds();
}

Canvas* RectTransform::GetCanvas() const {
    return Object().GetComponentInParent<Canvas>();
}

glm::vec2 RectTransform::ScreenToCanvasPoint(glm::vec2 screenPoint) const {
    if (const Canvas* canvas = GetCanvas()) return canvas->ScreenToCanvas(screenPoint);
    // Without a canvas the layout is in window pixels, as in ParentFrameOf, so only y needs
    // flipping.
    return {screenPoint.x, Canvas::ScreenSize().y - screenPoint.y};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    return Rect().Contains(ScreenToCanvasPoint(screenPoint));
}

void RectTransform::SetScreenPosition(glm::vec2 screenPoint) {
    // The canvas itself does not move.
    if (Object().GetComponent<Canvas>()) return;
    const glm::vec2 target = ScreenToCanvasPoint(screenPoint);
    // The offset is in canvas units but anchoredPosition is in the parent's units: at a parent
    // scale of 0.5, an offset of 30 adds 60, which ChildFrame scales back to 30.
    const glm::vec2 parentScale = ParentFrameOf(Object()).scale;
    const glm::vec2 offset = target - FrameOf(Object()).origin;
    // A parent scaled to nothing has no point that maps onto the target.
    if (parentScale.x != 0.0f) anchoredPosition.x += offset.x / parentScale.x;
    if (parentScale.y != 0.0f) anchoredPosition.y += offset.y / parentScale.y;
}

}  // namespace pp
