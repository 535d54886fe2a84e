/*
 * Reads the switch and the parent reference from JSON, and maps the reference on cloning.
 */
#include "game/ui/TabberUseParent.h"

#include "engine/scene/Transform.h"

namespace pp {

void FieldTraits<TabberUseParent>::Parse(const nlohmann::json& j, FieldContext& ctx, TabberUseParent& out) {
    if (!j.is_object()) throw FieldError("expected an object, got " + DescribeJson(j));
    // Starts from defaults, so a missing useParent means false and a missing parent means null.
    out = TabberUseParent{};
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "useParent") {
                FieldTraits<bool>::Parse(value, ctx, out.useParent);
            } else if (key == "parent") {
                FieldTraits<Transform*>::Parse(value, ctx, out.parent);
            } else {
                throw FieldError("unknown key (useParent, parent)");
            }
        } catch (const FieldError& e) {
            // Prefixes the failing key; a caller that does the same builds up the full path.
            throw FieldError(key + ": " + e.what());
        }
    }
}

void FieldTraits<TabberUseParent>::Remap(TabberUseParent& v, const CloneMap& map) {
    // useParent is a plain value and needs no mapping.
    FieldTraits<Transform*>::Remap(v.parent, map);
}

}  // namespace pp
