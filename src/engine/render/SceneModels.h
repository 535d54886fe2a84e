#pragma once

#include <string>
#include <vector>

namespace pp {

class ModelCache;
class Scene;

// The models a scene's renderers name, read at start as templates are, so
// that a missing or broken file stops the program before the first frame
// rather than leaving a hole in the park.
class SceneModels {
  public:
    SceneModels() = delete;

    // Loads every `model` of the MeshRenderers and FigureRenderers of the
    // scene and its template prototypes, and checks the nodes they name.
    // Throws ModelError: one line naming the model file. Returns how many
    // different models were named.
    static int Preload(const Scene& scene, ModelCache& cache);
    // The model names Preload reads, in its order, each once: for a caller
    // that reads them a few at a time before Preload's checks.
    static std::vector<std::string> Names(const Scene& scene);
};

}  // namespace pp
