#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>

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

    // GetInt, and the default for a value outside min..max, with one log line naming the key for
    // each value refused (a value read at every ad says so once, not at every ad).
    int GetIntInRange(std::string_view key, int def, int min, int max);

  private:
    std::set<std::pair<std::string, int>, std::less<>> refused_;
};

}  // namespace pp
