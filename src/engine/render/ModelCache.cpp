/*
 * Reads models on demand and remembers each model or ModelError, so that a name is not read again
 * until Clear. Find wraps Load, turning its ModelError into one logged line and nullptr; both look
 * in the same two maps. Clear destroys the models and raises the generation, which tells holders
 * of pointers into them to look again.
 */
#include "engine/render/ModelCache.h"

#include "engine/render/ModelError.h"
#include "engine/render/ModelLoader.h"
#include "engine/services/Log.h"

#include <algorithm>
#include <vector>

namespace pp {

ModelCache& ModelCache::Shared() {
    static ModelCache cache;
    return cache;
}

void ModelCache::SetFolder(const std::filesystem::path& folder) {
    Clear();
    folder_ = folder;
    filesRead_ = 0;
}

void ModelCache::Clear() {
    models_.clear();
    failures_.clear();
    ++generation_;
}

bool ModelCache::IsPlainName(const std::string& name) {
    return !name.empty() && name.size() <= 100 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

const Model& ModelCache::Load(const std::string& name) {
    if (auto it = models_.find(name); it != models_.end()) return *it->second;
    // A remembered failure is thrown again without touching the disk, so a repaired file is picked
    // up only after Clear.
    if (auto it = failures_.find(name); it != failures_.end()) throw ModelError(it->second);
    if (!IsPlainName(name)) {
        const std::string why = "model \"" + name + "\": not a plain name (letters, digits, '_' and '-')";
        failures_.emplace(name, why);
        throw ModelError(why);
    }
    ++filesRead_;
    try {
        auto model = std::make_unique<Model>(ModelLoader::FromFile(folder_ / (name + ".glb")));
        // The map holds pointers, so the reference returned stays good until Clear.
        return *models_.emplace(name, std::move(model)).first->second;
    } catch (const ModelError& e) {
        failures_.emplace(name, e.what());
        throw;
    }
}

const Model* ModelCache::Find(const std::string& name) {
    if (auto it = models_.find(name); it != models_.end()) return it->second.get();
    if (failures_.count(name)) return nullptr;
    try {
        return &Load(name);
    } catch (const ModelError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

void ModelCache::LoadAll() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.path().extension() == ".glb") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting fixes which bad model throws first.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) Load(n);
}

}  // namespace pp
