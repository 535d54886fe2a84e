/*
 * Derives one scale from the window and reference sizes, and uses it to convert between screen
 * pixels (y down) and canvas units (y up).
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace pp {

void Canvas::RegisterFields(FieldList& f) {
    f.Add("referenceResolution", &Canvas::referenceResolution, "px")
        .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Add("sortOrder", &Canvas::sortOrder);
}
PP_REGISTER_COMPONENT(Canvas);

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
    // A minimised window reports 0x0; a scale of 0 would divide by zero downstream.
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    // clamp would let NaN through, so it becomes an even blend.
    const float match = std::isnan(matchWidthOrHeight) ? 0.5f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // For a 540x1920 window and a 1080x1920 reference the logs are -1 and 0; match 0.5 gives -0.5,
    // a scale of about 0.71.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::CanvasSize() const {
    return ScreenSize() / ScaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screenPoint) const {
    const float scale = ScaleFactor();
    // The flip is done in pixels, before dividing; CanvasToScreen reverses both steps.
    return {screenPoint.x / scale, (ScreenSize().y - screenPoint.y) / scale};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const {
    const float scale = ScaleFactor();
    return {canvasPoint.x * scale, ScreenSize().y - canvasPoint.y * scale};
}

}  // namespace pp
