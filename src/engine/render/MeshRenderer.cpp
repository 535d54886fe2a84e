/*
 * Registers the component's fields by name and resolves `model` and `node` through the shared
 * ModelCache, keeping the answer, a failure included, until a name or the cache's generation
 * changes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/ModelCache.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/services/Log.h"

namespace pp {

void MeshRenderer::RegisterFields(FieldList& f) {
    f.Add("shape", &MeshRenderer::shape)
        .Add("colour", &MeshRenderer::colour)
        .Add("castShadows", &MeshRenderer::castShadows)
        .Add("visible", &MeshRenderer::visible)
        .Add("model", &MeshRenderer::model)
        .Add("node", &MeshRenderer::node)
        .Add("water", &MeshRenderer::water)
        .Add("sparkle", &MeshRenderer::sparkle);
}
PP_REGISTER_COMPONENT(MeshRenderer);

const Model::Drawable* MeshRenderer::Drawable() const {
    if (model.empty()) return nullptr;
    ModelCache& cache = ModelCache::Shared();
    // Clearing the cache frees what `drawable_` points into, so the generation has to match before
    // the kept pointer is returned.
    if (generation_ == cache.Generation() && resolvedModel_ == model && resolvedNode_ == node)
        return drawable_;
    // Taken before the names are overwritten, so that a cleared cache alone does not log the same
    // missing node again.
    const bool reported = resolvedModel_ == model && resolvedNode_ == node;
    generation_ = cache.Generation();
    resolvedModel_ = model;
    resolvedNode_ = node;
    drawable_ = nullptr;
    const Model* m = cache.Find(model);
    if (!m) return nullptr;
    int index = -1;
    if (!node.empty()) {
        index = m->FindNode(node);
        if (index < 0) {
            if (!reported) Log::Error("model \"" + model + "\" has no node \"" + node + "\"");
            return nullptr;
        }
    }
    drawable_ = &m->Flattened(index);
    return drawable_;
}

}  // namespace pp
