#include "engine/ui/Image.h"

#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace pp {
namespace {

float ClampFill(float amount) {
    return std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace

void Image::RegisterFields(FieldList& f) {
    f.Add("colour", &Image::colour)
        .Add("fillAmount", &Image::fillAmount_)
        .Add("fillMethod", &Image::fillMethod)
        .Add("sprite", &Image::sprite)
        .Add("raycastTarget", &Image::raycastTarget);
}
PP_REGISTER_COMPONENT(Image);

// The layout writes the field directly, so the value is clamped on the way out too.
float Image::FillAmount() const {
    return ClampFill(fillAmount_);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = ClampFill(amount);
}

}  // namespace pp
