#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/services/RemoteConfig.h"

namespace httplib {
class Client;
}

namespace pp {

// Remote config from a JSON object of key -> value, read from a file or fetched over HTTP. By
// convention "I_" keys hold integers and "B_" keys booleans. Reads come from the main thread; a
// fetch runs on its own thread (in the browser: the page's own fetch, answering on the main
// thread) and only publishes what it got, which the next read then uses.
class JsonRemoteConfig final : public RemoteConfig {
  public:
    // With no source it counts as loaded and empty: every read answers its default quietly.
    JsonRemoteConfig() = default;
    // Abandons a fetch still in flight and waits for its thread.
    ~JsonRemoteConfig() override;
    JsonRemoteConfig(const JsonRemoteConfig&) = delete;
    JsonRemoteConfig& operator=(const JsonRemoteConfig&) = delete;

    // "http://..." or "https://..." is fetched, anything else is read as a file, "" means none.
    static std::unique_ptr<JsonRemoteConfig> FromOption(const std::string& fileOrUrl);

    // Reads the file now. Whatever goes wrong leaves all defaults and one log line.
    void LoadFile(const std::filesystem::path& file);
    // Starts fetching in the background; until the answer is in, reads answer their defaults.
    // An error, a timeout or a body over maxBytes leaves all defaults and one log line.
    void FetchUrl(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(5),
                  size_t maxBytes = size_t{1} << 20);
    // Blocks until a fetch in flight has finished (tools and tests).
    void Wait();

    int GetInt(std::string_view key, int def) override;
    bool GetBool(std::string_view key, bool def) override;
    bool IsReady() const override;

  private:
    enum class Want { Int, Bool };
    const nlohmann::json* Find(std::string_view key, Want want, std::string& complaint);
    void Load(const std::string& text, const std::string& source);
    void Publish(nlohmann::json values);
    void StopFetch();
    static bool IsUrl(std::string_view text);
    // One log line naming the source and the problem; every read answers its default.
    void UseDefaults(const std::string& source, const std::string& problem);

    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    bool loaded_ = true;
    bool warnedNotLoaded_ = false;
    std::set<std::string, std::less<>> warnedKeys_;

    std::thread fetch_;
    std::shared_ptr<httplib::Client> client_;
    std::atomic<bool> abandon_ = false;
    // The web build's fetch in flight (an emscripten_fetch_t).
    void* webFetch_ = nullptr;
};

}  // namespace pp
