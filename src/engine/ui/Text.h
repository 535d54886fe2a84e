#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldTraits.h"

#include <glm/glm.hpp>

#include <string>

namespace pp {

class FieldList;

// A label drawn in its RectTransform's rect: one or more lines (split at
// '\n'), centred vertically, aligned horizontally as configured. It never
// catches the pointer, so labels on buttons do not get in their way.
class Text : public Behaviour {
  public:
    // Written as an integer in a layout: 0 left, 1 centre, 2 right.
    enum class Alignment { Left, Center, Right };

    std::string text;
    // Line height in canvas units.
    float fontSize = 48.0f;
    glm::vec4 colour{1.0f};
    Alignment alignment = Alignment::Center;
    bool bold = false;
    // Drawn around every glyph when its alpha is above 0: labels over the
    // world (the deck, the water) stay readable whatever lies behind them.
    glm::vec4 outline{0.0f};

    static void RegisterFields(FieldList& f);
};

template <>
struct EnumNames<Text::Alignment> {
    static constexpr std::array<std::string_view, 3> names{"left", "center", "right"};
};

}  // namespace pp
