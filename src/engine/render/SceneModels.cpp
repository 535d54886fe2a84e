/*
 * Gathers the models that a scene's renderers name, then either loads and checks them through the
 * cache or only lists them. Both entry points start from the same sorted sets, so they go through
 * the models in the same order: those of meshes by name, then those of figures. The sets are built
 * afresh on each call, so a later change to the scene needs another call.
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

namespace {

// (model, node) pairs of the mesh renderers, and the figures' models.
struct NamedModels {
    std::set<std::pair<std::string, std::string>> meshes;
    std::set<std::string> figures;
};

NamedModels CollectSceneModels(const Scene& scene) {
    NamedModels named;
    scene.ForEachObject([&](const SceneObject& o) {
        // Objects on their way out (a replaced layout's) no longer count.
        if (!o.IsLive() && !o.IsPrototype()) return;
        for (const auto& c : o.Components()) {
            // An empty model name is passed over, so it is neither loaded nor counted.
            if (const auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && !r->model.empty()) {
                named.meshes.insert({r->model, r->node});
            } else if (const auto* f = dynamic_cast<const FigureRenderer*>(c.get()); f && !f->model.empty()) {
                named.figures.insert(f->model);
            }
        }
    });
    return named;
}

}  // namespace

int SceneModels::Preload(const Scene& scene, ModelCache& cache) {
    // Each pair and figure checked once.
    const NamedModels named = CollectSceneModels(scene);
    // Starting from the figures and adding the mesh models below counts a model used both ways
    // once.
    std::set<std::string> names(named.figures);
    // A model named with two nodes comes up twice here: both nodes are checked, while the set
    // still counts one model.
    for (const auto& [model, node] : named.meshes) {
        names.insert(model);
        const Model& m = cache.Load(model);
        if (!node.empty() && m.FindNode(node) < 0)
            throw ModelError((cache.Folder() / (model + ".glb")).string() + ": has no node \"" + node + "\"");
    }
    for (const std::string& model : named.figures) {
        const Model& m = cache.Load(model);
        if (const std::string missing = FigureRenderer::MissingJoints(m); !missing.empty())
            throw ModelError((cache.Folder() / (model + ".glb")).string() + ": " + missing);
    }
    return static_cast<int>(names.size());
}

std::vector<std::string> SceneModels::Names(const Scene& scene) {
    const NamedModels named = CollectSceneModels(scene);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& [model, node] : named.meshes)
        if (seen.insert(model).second) names.push_back(model);
    for (const std::string& model : named.figures)
        if (seen.insert(model).second) names.push_back(model);
    return names;
}

}  // namespace pp
