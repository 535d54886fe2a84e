/*
 * Replaces a configured number outside the caller's limits with the caller's default, remembering
 * each refused key and value so that the same refusal is logged once per object.
 */
#include "engine/services/RemoteConfig.h"

#include "engine/services/Log.h"

namespace pp {

int RemoteConfig::GetIntInRange(std::string_view key, int def, int min, int max) {
    const int value = GetInt(key, def);
    if (value >= min && value <= max) return value;
    if (refused_.emplace(std::string(key), value).second)
        Log::Warning("remote config: " + std::string(key) + " = " + std::to_string(value) + " is outside " +
                     std::to_string(min) + ".." + std::to_string(max) + "; keeping " + std::to_string(def));
    return def;
}

}  // namespace pp
