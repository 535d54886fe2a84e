#pragma once

#include "engine/render/MeshShape.h"
#include "engine/render/Model.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <string>

namespace pp {

class FieldList;

// Draws a unit primitive (see MeshShape) in a flat colour, or a model of
// assets/models/, scaled and placed by its object's world transform. A colour
// with alpha below 1 is drawn see-through after the solid objects.
class MeshRenderer : public Component {
  public:
    MeshShape shape = MeshShape::Box;
    // Layouts write "#rrggbb" or "#rrggbbaa". On a model it multiplies the
    // model's own colours: a tint, white by default.
    glm::vec4 colour{1.0f};
    bool castShadows = true;
    bool visible = true;
    // A model's name (its file without ".glb"); when set it replaces `shape`.
    std::string model;
    // Only this node of the model and its descendants, where they sit in the model.
    std::string node;
    // Drawn as a water surface (the shape's upward faces): ripples, glints,
    // more opaque at grazing angles. `sparkle` (0 to 1) adds glittering
    // highlights, for water that is clean.
    bool water = false;
    float sparkle = 0.0f;

    static void RegisterFields(FieldList& f);

    // What `model` and `node` name, or nullptr when no model is set or it
    // cannot be drawn (the reason is logged once). Looked up again only when
    // the fields change.
    const Model::Drawable* Drawable() const;

  private:
    mutable const Model::Drawable* drawable_ = nullptr;
    mutable std::string resolvedModel_;
    mutable std::string resolvedNode_;
    mutable unsigned generation_ = 0;
};

}  // namespace pp
