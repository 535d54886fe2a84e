#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pp {

// Typed preferences: each key holds one int, float or string. A get asking for another type than
// the stored one answers the default, so a key never silently changes meaning.
class KeyValueStore {
  public:
    struct Entry {
        std::string key;
        std::variant<int32_t, float, std::string> value;
        bool operator==(const Entry&) const = default;
    };

    virtual ~KeyValueStore() = default;

    virtual bool HasKey(std::string_view key) = 0;
    virtual int32_t GetInt(std::string_view key, int32_t def) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual float GetFloat(std::string_view key, float def) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view def) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Every entry, sorted by key (byte order).
    virtual std::vector<Entry> All() = 0;
    // Makes every change so far durable, all together. A store that writes each change at once
    // has nothing to do.
    virtual void Commit() {}
};

}  // namespace pp
