/*
 * Gathers the models that a scene's mesh and figure renderers name into sets, then loads each
 * through the cache and checks the node or joints it must have. Nothing is loaded during the walk,
 * and the sets are read meshes first, then figures, in name order, so which of several bad models
 * is reported does not depend on the order of the objects.
 */
#include "engine/render/SceneModels.h"

#include "engine/render/FigureRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelCache.h"
#include "engine/render/ModelError.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <set>
#include <string>
#include <utility>

namespace pp {

int SceneModels::Preload(const Scene& scene, ModelCache& cache) {
    // (model, node) pairs, and figure models; each checked once.
    std::set<std::pair<std::string, std::string>> meshes;
    std::set<std::string> figures;
    scene.ForEachObject([&](const SceneObject& o) {
        // Objects on their way out (a replaced layout's) no longer count.
        if (!o.IsLive() && !o.IsPrototype()) return;
        for (const auto& c : o.Components()) {
            if (const auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && !r->model.empty()) {
                meshes.insert({r->model, r->node});
            } else if (const auto* f = dynamic_cast<const FigureRenderer*>(c.get()); f && !f->model.empty()) {
                figures.insert(f->model);
            }
        }
    });
    // A model used by both kinds counts once: meshes (a, x) and (a, y) plus a figure a give 1.
    std::set<std::string> names(figures);
    for (const auto& [model, node] : meshes) {
        names.insert(model);
        const Model& m = cache.Load(model);
        // An empty node name asks for no particular node, so then loading is the whole check.
        if (!node.empty() && m.FindNode(node) < 0)
            throw ModelError((cache.Folder() / (model + ".glb")).string() + ": has no node \"" + node + "\"");
    }
    for (const std::string& model : figures) {
        const Model& m = cache.Load(model);
        if (const std::string missing = FigureRenderer::MissingJoints(m); !missing.empty())
            throw ModelError((cache.Folder() / (model + ".glb")).string() + ": " + missing);
    }
    return static_cast<int>(names.size());
}

}  // namespace pp
