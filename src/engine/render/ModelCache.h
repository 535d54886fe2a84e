#pragma once

#include "engine/render/Model.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace pp {

// The models of a folder (assets/models), each read once and kept: a model
// is named by its file's name without ".glb". Main thread only.
class ModelCache {
  public:
    // The one the renderers draw from.
    static ModelCache& Shared();

    // Forgets every model read so far (their references become invalid: see Generation).
    void SetFolder(const std::filesystem::path& folder);
    const std::filesystem::path& Folder() const { return folder_; }

    // Reads the model on first use. Throws ModelError naming the file; a
    // name that is not plain (letters, digits, '_', '-') is refused too, so
    // a layout cannot point outside the folder.
    const Model& Load(const std::string& name);
    // The same without throwing: nullptr, and the reason logged once a name.
    const Model* Find(const std::string& name);
    // Every model file of the folder, in name order (throws as Load).
    void LoadAll();

    // Files read (or refused) since the folder was set.
    size_t FilesRead() const { return filesRead_; }
    // Changes whenever models are forgotten, so holders of references know to look again.
    unsigned Generation() const { return generation_; }
    void Clear();

    static bool IsPlainName(const std::string& name);

  private:
    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<Model>, std::less<>> models_;
    std::map<std::string, std::string, std::less<>> failures_;
    size_t filesRead_ = 0;
    unsigned generation_ = 1;
};

}  // namespace pp
