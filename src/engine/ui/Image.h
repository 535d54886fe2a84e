#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldTraits.h"

#include <glm/glm.hpp>

#include <string>

namespace pp {

class FieldList;

// A filled rectangle (or a named sprite) in its RectTransform's rect,
// partly filled for gauges and timers.
class Image : public Behaviour {
  public:
    // Written as an integer in a layout, in this order. Horizontal fills
    // from the left, Vertical from the bottom, Radial360 clockwise from the top.
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    glm::vec4 colour{1.0f};
    FillMethod fillMethod = FillMethod::None;
    // "" draws a plain rectangle.
    std::string sprite;
    // Catches the pointer: buttons drawn below it cannot be pressed through it.
    bool raycastTarget = true;

    static void RegisterFields(FieldList& f);

    // Always in [0, 1], whatever the layout or the setter was given.
    float FillAmount() const;
    void SetFillAmount(float amount);

  private:
    float fillAmount_ = 1.0f;
};

template <>
struct EnumNames<Image::FillMethod> {
    static constexpr std::array<std::string_view, 4> names{"none", "horizontal", "vertical", "radial360"};
};

}  // namespace pp
