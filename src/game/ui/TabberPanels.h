#pragma once

#include "engine/scene/FieldTraits.h"
#include "game/ui/TabberUseParent.h"

#include <vector>

namespace pp {

class Button;

// Ordered lists edited in the scene.
using Buttons = std::vector<Button*>;
using Transforms = std::vector<Transform*>;

// The tabs and panels of a Tabber: tab i belongs to panel i.
struct TabberPanels {
    // When set, the panels are the children of its parent.
    TabberUseParent usePanelParent;
    // When set, the tabs are the children of its parent.
    TabberUseParent useTabParent;
    Buttons tabs;
    Transforms panels;
};

// Written in a layout as {"tabs": [...], "panels": [...], "usePanelParent": {...}, "useTabParent": {...}}.
template <>
struct FieldTraits<TabberPanels> {
    static constexpr bool kIsReference = true;
    static void Parse(const nlohmann::json& j, FieldContext& ctx, TabberPanels& out);
    static void Remap(TabberPanels& v, const CloneMap& map);
};

}  // namespace pp
