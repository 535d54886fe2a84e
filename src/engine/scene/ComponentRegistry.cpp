#include "engine/scene/ComponentRegistry.h"

#include <algorithm>

namespace pp {

const FieldInfo* ComponentType::FindField(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

std::vector<std::unique_ptr<ComponentType>>& ComponentRegistry::Storage() {
    static std::vector<std::unique_ptr<ComponentType>> storage;
    return storage;
}

std::unordered_map<std::string, ComponentType*>& ComponentRegistry::ByName() {
    static std::unordered_map<std::string, ComponentType*> byName;
    return byName;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& m = ByName();
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [n, t] : ByName()) names.push_back(n);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pp
