/*
 * Implements the key-value store on an ordered map whose values are a variant of int, float or
 * string. The setters go through Set, which replaces value and type together; the typed getters
 * answer the default when the key is missing or holds another type.
 */
#include "engine/services/MemoryKeyValueStore.h"

namespace pp {

bool MemoryKeyValueStore::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

int32_t MemoryKeyValueStore::GetInt(std::string_view key, int32_t def) {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // get_if gives null for another type and nothing is converted: after SetFloat("a", 2.0f),
    // GetInt("a", 7) returns 7.
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

void MemoryKeyValueStore::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}

float MemoryKeyValueStore::GetFloat(std::string_view key, float def) {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

void MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view def) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryKeyValueStore::DeleteAll() {
    values_.clear();
}

std::vector<KeyValueStore::Entry> MemoryKeyValueStore::All() {
    std::vector<Entry> all;
    all.reserve(values_.size());
    // The map is sorted, so entries come out in key order, not in the order they were set.
    for (const auto& [key, value] : values_) all.push_back(Entry{key, value});
    return all;
}

void MemoryKeyValueStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

}  // namespace pp
