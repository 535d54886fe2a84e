/*
 * Registers the label's settings by name for layouts; the component holds data and has no logic of
 * its own.
 */
#include "engine/ui/Text.h"

#include "engine/scene/ComponentRegistry.h"

namespace pp {

void Text::RegisterFields(FieldList& f) {
    f.Add("text", &Text::text)
        .Add("fontSize", &Text::fontSize, "canvas units")
        .Add("colour", &Text::colour)
        .Add("alignment", &Text::alignment)
        .Add("bold", &Text::bold)
        .Add("outline", &Text::outline);
}
PP_REGISTER_COMPONENT(Text);

}  // namespace pp
