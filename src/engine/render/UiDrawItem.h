#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

#include <string_view>

namespace pp {

class SceneObject;

// One thing the UI pass draws: a filled rectangle (an Image) or a label (a
// Text), in screen pixels with the origin at the top-left (min is the top-left
// corner, max the bottom-right).
struct UiDrawItem {
    enum class Kind { Rect, Text };

    Kind kind = Kind::Rect;
    UiRect rect;
    // After the button look: darker while pressed, grey when not interactable.
    glm::vec4 colour{1.0f};
    const SceneObject* object = nullptr;

    // Rect. Image sprites name a shape: "rounded" (corners of a fifth of the
    // shorter side), "pill" (half of it), "circle" (an ellipse in the rect);
    // any other sprite draws a plain rectangle of the image's colour.
    Image::FillMethod fillMethod = Image::FillMethod::None;
    float fillAmount = 1.0f;
    float cornerRadius = 0.0f;  // px
    bool ellipse = false;
    // An ellipse drawn as a ring of this width (px); 0 fills it.
    float ringWidth = 0.0f;

    // Text: points into the Text component, so it holds until that changes.
    std::string_view text;
    float fontPixels = 0.0f;  // line height
    Text::Alignment alignment = Text::Alignment::Center;
    bool bold = false;
    // Alpha 0: no outline.
    glm::vec4 outline{0.0f};
};

}  // namespace pp
