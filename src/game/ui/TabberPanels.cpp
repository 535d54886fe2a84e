/*
 * Reads a tab and panel setup from JSON and redirects its references when the owner is cloned.
 * Both jobs hand each member on to the traits of its own type.
 */
#include "game/ui/TabberPanels.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

namespace pp {

void FieldTraits<TabberPanels>::Parse(const nlohmann::json& j, FieldContext& ctx, TabberPanels& out) {
    if (!j.is_object()) throw FieldError("expected an object, got " + DescribeJson(j));
    // Keys left out of the JSON get their defaults, not leftovers from an earlier parse.
    out = TabberPanels{};
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "usePanelParent") {
                FieldTraits<TabberUseParent>::Parse(value, ctx, out.usePanelParent);
            } else if (key == "useTabParent") {
                FieldTraits<TabberUseParent>::Parse(value, ctx, out.useTabParent);
            } else if (key == "tabs") {
                FieldTraits<Buttons>::Parse(value, ctx, out.tabs);
            } else if (key == "panels") {
                FieldTraits<Transforms>::Parse(value, ctx, out.panels);
            } else {
                // Thrown inside the try, so a misspelt key is named in the message as well.
                throw FieldError("unknown key (usePanelParent, useTabParent, tabs, panels)");
            }
        } catch (const FieldError& e) {
            // Each level puts its key in front, so a bad nested value reads like "useTabParent:
            // parent: ...".
            throw FieldError(key + ": " + e.what());
        }
    }
}

void FieldTraits<TabberPanels>::Remap(TabberPanels& v, const CloneMap& map) {
    FieldTraits<TabberUseParent>::Remap(v.usePanelParent, map);
    FieldTraits<TabberUseParent>::Remap(v.useTabParent, map);
    FieldTraits<Buttons>::Remap(v.tabs, map);
    FieldTraits<Transforms>::Remap(v.panels, map);
}

}  // namespace pp
