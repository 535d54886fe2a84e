#include "engine/render/MeshRenderer.h"

#include "engine/scene/ComponentRegistry.h"

namespace pp {

void MeshRenderer::RegisterFields(FieldList& f) {
    f.Add("shape", &MeshRenderer::shape)
        .Add("colour", &MeshRenderer::colour)
        .Add("castShadows", &MeshRenderer::castShadows)
        .Add("visible", &MeshRenderer::visible);
}
PP_REGISTER_COMPONENT(MeshRenderer);

}  // namespace pp
