/*
 * Registers the light's settings as fields and reads its direction from the object's transform, so
 * turning the object turns the light.
 */
#include "engine/render/Light.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace pp {

void Light::RegisterFields(FieldList& f) {
    f.Add("colour", &Light::colour)
        .Add("intensity", &Light::intensity)
        .Add("ambient", &Light::ambient)
        .Add("shadows", &Light::shadows);
}
PP_REGISTER_COMPONENT(Light);

glm::vec3 Light::Direction() const {
    return GetTransform().Forward();
}

}  // namespace pp
