/*
 * Answers lookups from two maps, one for integers and one for booleans, so one key can hold a
 * value of each kind without a clash. The caller's default comes back when the key is absent or
 * ready_ is off.
 */
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/services/RemoteConfig.h"

namespace pp {

// Test double: answers what the test set, and only defaults while not ready.
class FakeRemoteConfig final : public RemoteConfig {
  public:
    int GetInt(std::string_view key, int def) override {
        auto it = ints_.find(key);
        return ready_ && it != ints_.end() ? it->second : def;
    }
    bool GetBool(std::string_view key, bool def) override {
        auto it = bools_.find(key);
        return ready_ && it != bools_.end() ? it->second : def;
    }
    bool IsReady() const override { return ready_; }

    void SetInt(std::string_view key, int value) { ints_.insert_or_assign(std::string(key), value); }
    void SetBool(std::string_view key, bool value) { bools_.insert_or_assign(std::string(key), value); }
    void SetReady(bool ready) { ready_ = ready; }
    // Leaves ready_ alone: a test that turned it off must turn it on again.
    void Clear() {
        ints_.clear();
        bools_.clear();
    }

  private:
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, bool, std::less<>> bools_;
    bool ready_ = true;
};

}  // namespace pp
