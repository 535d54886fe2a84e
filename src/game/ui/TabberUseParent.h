#pragma once

#include "engine/scene/FieldTraits.h"

namespace pp {

class Transform;

// Takes a Tabber's tabs or panels from the children of one object instead of a list.
struct TabberUseParent {
    bool useParent = false;
    Transform* parent = nullptr;
};

// Written in a layout as {"useParent": true, "parent": "Tabs"}.
template <>
struct FieldTraits<TabberUseParent> {
    static constexpr bool kIsReference = true;
    static void Parse(const nlohmann::json& j, FieldContext& ctx, TabberUseParent& out);
    static void Remap(TabberUseParent& v, const CloneMap& map);
};

}  // namespace pp
