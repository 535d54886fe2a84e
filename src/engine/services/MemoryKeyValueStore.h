/*
 * Declares a key-value store that keeps its entries in one sorted map, so they are gone when the
 * object is destroyed.
 */
#pragma once

#include <functional>
#include <map>

#include "engine/services/KeyValueStore.h"

namespace pp {

// Keeps everything in memory; for tests and for runs that must not touch a save file.
class MemoryKeyValueStore final : public KeyValueStore {
  public:
    bool HasKey(std::string_view key) override;
    int32_t GetInt(std::string_view key, int32_t def) override;
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float def) override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view def) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<Entry> All() override;

  private:
    using Value = std::variant<int32_t, float, std::string>;
    // Inserts or overwrites; an existing key may change its type.
    void Set(std::string_view key, Value value);

    // std::less<> lets find take a string_view directly, without building a std::string for each
    // lookup.
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace pp
