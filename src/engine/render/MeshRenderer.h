#pragma once

#include "engine/render/MeshShape.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pp {

class FieldList;

// Draws a unit primitive (see MeshShape) in a flat colour, scaled and placed
// by its object's world transform. A colour with alpha below 1 is drawn see-
// through after the solid objects: that is how water reads as water.
class MeshRenderer : public Component {
  public:
    MeshShape shape = MeshShape::Box;
    // Layouts write "#rrggbb" or "#rrggbbaa".
    glm::vec4 colour{1.0f};
    bool castShadows = true;
    bool visible = true;

    static void RegisterFields(FieldList& f);
};

}  // namespace pp
