#pragma once

#include <string_view>

namespace pp {

// Values the game can change without a release (tuning, switches). Every read names its own
// default, which is the answer whenever the value is missing, of the wrong type or not there yet.
class RemoteConfig {
  public:
    virtual ~RemoteConfig() = default;

    virtual int GetInt(std::string_view key, int def) = 0;
    virtual bool GetBool(std::string_view key, bool def) = 0;
    // False while values are still on their way; reads meanwhile answer their defaults.
    virtual bool IsReady() const { return true; }
};

}  // namespace pp
