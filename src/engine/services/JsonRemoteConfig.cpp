/*
 * Turns JSON text into a table of typed settings that stay readable whatever the source held.
 * LoadFile passes the text to Load, which parses it and checks that it is an object; success and
 * failure both end in Publish, a failure with an empty object. GetInt and GetBool look keys up
 * through Find, which refuses values of the wrong type or range. The table, the loaded flag and
 * the record of warnings already given share one mutex, and the getters log only after releasing
 * it.
 */
#include "engine/services/JsonRemoteConfig.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "engine/platform/BoundedFile.h"
#include "engine/services/JsonText.h"
#include "engine/services/Log.h"

namespace pp {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps the length, so a text shorter than the prefix compares unequal instead of
    // throwing.
    return text.substr(0, prefix.size()) == prefix;
}

// Short enough for a log line even when a whole object sits under the key.
std::string Describe(const nlohmann::json& value) {
    std::string text = value.dump();
    // 37 bytes plus the dots make 40, the longest text let through uncut.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(value.type_name()) + " " + text;
}

}  // namespace

bool JsonRemoteConfig::IsUrl(std::string_view text) {
    return StartsWith(text, "http://") || StartsWith(text, "https://");
}

void JsonRemoteConfig::UseDefaults(const std::string& source, const std::string& problem) {
    Log::Warning("RemoteConfig: ignoring " + source + ": " + problem + "; using defaults");
    // Publishing the empty object also drops earlier values and sets loaded_, so IsReady answers
    // true after a failure too.
    Publish(nlohmann::json::object());
}

JsonRemoteConfig::~JsonRemoteConfig() {
    StopFetch();
}

std::unique_ptr<JsonRemoteConfig> JsonRemoteConfig::FromOption(const std::string& fileOrUrl) {
    auto config = std::make_unique<JsonRemoteConfig>();
    if (fileOrUrl.empty()) return config;
    if (IsUrl(fileOrUrl))
        config->FetchUrl(fileOrUrl);
    else
        config->LoadFile(fileOrUrl);
    return config;
}

void JsonRemoteConfig::LoadFile(const std::filesystem::path& file) {
    // Comes first so that an older fetch cannot publish over the file's values later.
    StopFetch();
    std::string text;
    try {
        // The same cap as a fetched answer's: a device or a huge file must not stall the start.
        text = BoundedFile::Read(file, BoundedFile::kRemoteConfigBytes);
    } catch (const BoundedFile::Error& e) {
        UseDefaults(file.string(), e.why());
        return;
    }
    Load(text, file.string());
}

void JsonRemoteConfig::Load(const std::string& text, const std::string& source) {
    std::string why;
    auto parsed = JsonText::Parse(text, why);
    if (!parsed) {
        UseDefaults(source, "not valid JSON (" + why + ")");
        return;
    }
    nlohmann::json values = std::move(*parsed);
    if (!values.is_object()) {
        UseDefaults(source, std::string("a JSON object was expected but it holds a ") + values.type_name());
        return;
    }
    // Counted before the move below empties values.
    const size_t count = values.size();
    Log::Info("RemoteConfig: loaded " + source + " (" + std::to_string(count) +
              (count == 1 ? " key)" : " keys)"));
    Publish(std::move(values));
}

void JsonRemoteConfig::Publish(nlohmann::json values) {
    std::lock_guard lock(mutex_);
    values_ = std::move(values);
    loaded_ = true;
    // New values may fix or break any key, so each gets its say again.
    warnedKeys_.clear();
}

bool JsonRemoteConfig::IsReady() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

// The caller must hold mutex_ for as long as it uses the result, which points into values_ and
// dangles after the next Publish. A missing key gives null with no complaint; a null stored under
// the key counts as a wrong type.
const nlohmann::json* JsonRemoteConfig::Find(std::string_view key, Want want, std::string& complaint) {
    if (!loaded_) {
        if (!warnedNotLoaded_) complaint = "RemoteConfig: not loaded yet, using defaults";
        warnedNotLoaded_ = true;
        return nullptr;
    }
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    const nlohmann::json& value = *it;

    bool fits = false;
    const char* wanted = "";
    if (want == Want::Bool) {
        fits = value.is_boolean();
        wanted = "a boolean";
    } else {
        wanted = "an integer within 32 bits";
        // Unsigned goes first because is_number_integer is true for it as well:
        // 18446744073709551615 read as int64_t would become -1 and pass. A float such as 3.0
        // matches neither branch and is refused.
        if (value.is_number_unsigned())
            fits = value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()};
        else if (value.is_number_integer())
            fits = value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    }
    if (fits) return &value;
    // insert reports true only for a new key, so a bad value read every frame is logged once until
    // the next Publish.
    if (warnedKeys_.insert(std::string(key)).second)
        complaint = "RemoteConfig: '" + std::string(key) + "' should hold " + wanted + " but holds " +
                    Describe(value) + "; using the default";
    return nullptr;
}

int JsonRemoteConfig::GetInt(std::string_view key, int def) {
    std::string complaint;
    int result = def;
    {
        std::lock_guard lock(mutex_);
        // Find has checked the range, so get<int> cannot truncate.
        if (const nlohmann::json* value = Find(key, Want::Int, complaint)) result = value->get<int>();
    }
    if (!complaint.empty()) Log::Warning(complaint);
    return result;
}

bool JsonRemoteConfig::GetBool(std::string_view key, bool def) {
    std::string complaint;
    bool result = def;
    {
        std::lock_guard lock(mutex_);
        if (const nlohmann::json* value = Find(key, Want::Bool, complaint)) result = value->get<bool>();
    }
    if (!complaint.empty()) Log::Warning(complaint);
    return result;
}

}  // namespace pp
