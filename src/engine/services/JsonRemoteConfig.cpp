#include "engine/services/JsonRemoteConfig.h"

#include <httplib.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "engine/services/JsonText.h"
#include "engine/services/Log.h"

namespace pp {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsUrl(std::string_view text) {
    return StartsWith(text, "http://") || StartsWith(text, "https://");
}

// Short enough for a log line even when a whole object sits under the key.
std::string Describe(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(value.type_name()) + " " + text;
}

void Ignore(const std::string& source, const std::string& problem) {
    Log::Warning("RemoteConfig: ignoring " + source + ": " + problem + "; using defaults");
}

}  // namespace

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
    StopFetch();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Ignore(file.string(), std::string("cannot read it (") + std::strerror(errno) + ")");
        Publish(nlohmann::json::object());
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Load(text.str(), file.string());
}

void JsonRemoteConfig::FetchUrl(const std::string& url, std::chrono::milliseconds timeout, size_t maxBytes) {
    StopFetch();
    const size_t schemeEnd = url.find("://");
    const size_t pathStart =
        schemeEnd == std::string::npos ? std::string::npos : url.find('/', schemeEnd + 3);
    const std::string origin = url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);

    auto client = std::make_shared<httplib::Client>(origin);
    if (!IsUrl(url) || !client->is_valid()) {
        Ignore(url, "not an http:// or https:// address this build can fetch");
        Publish(nlohmann::json::object());
        return;
    }
    client->set_connection_timeout(timeout);
    client->set_read_timeout(timeout);
    client->set_write_timeout(timeout);
    client->set_follow_location(true);

    {
        std::lock_guard lock(mutex_);
        loaded_ = false;
        warnedNotLoaded_ = false;
        client_ = client;
    }
    abandon_ = false;
    fetch_ = std::thread([this, client, url, path, timeout, maxBytes] {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string body;
        std::string problem;
        auto tooLarge = [&] { problem = "the answer is larger than " + std::to_string(maxBytes) + " bytes"; };
        auto late = [&] {
            if (std::chrono::steady_clock::now() < deadline) return false;
            problem = "no complete answer within " + std::to_string(timeout.count()) + " ms";
            return true;
        };

        httplib::Result result = client->Get(
            path,
            [&](const httplib::Response& response) {
                if (response.status != 200) {
                    problem = "HTTP status " + std::to_string(response.status);
                    return false;
                }
                // The announced length lets us refuse before reading; the body is counted anyway.
                const std::string announced = response.get_header_value("Content-Length");
                if (!announced.empty() && std::strtoull(announced.c_str(), nullptr, 10) > maxBytes) {
                    tooLarge();
                    return false;
                }
                return !late();
            },
            [&](const char* data, size_t length) {
                if (abandon_) return false;
                if (body.size() + length > maxBytes) {
                    tooLarge();
                    return false;
                }
                body.append(data, length);
                return !late();
            });

        if (abandon_) return;
        if (problem.empty() && !result) {
            if (!late()) problem = "request failed: " + httplib::to_string(result.error());
        }
        if (!problem.empty()) {
            Ignore(url, problem);
            Publish(nlohmann::json::object());
            return;
        }
        Load(body, url);
    });
}

void JsonRemoteConfig::Wait() {
    if (fetch_.joinable()) fetch_.join();
    std::lock_guard lock(mutex_);
    client_.reset();
}

void JsonRemoteConfig::StopFetch() {
    if (!fetch_.joinable()) return;
    abandon_ = true;
    {
        std::lock_guard lock(mutex_);
        // Closes the socket, so a server that never answers does not hold us for the whole timeout.
        if (client_) client_->stop();
    }
    Wait();
}

void JsonRemoteConfig::Load(const std::string& text, const std::string& source) {
    std::string why;
    auto parsed = JsonText::Parse(text, why);
    if (!parsed) {
        Ignore(source, "not valid JSON (" + why + ")");
        Publish(nlohmann::json::object());
        return;
    }
    nlohmann::json values = std::move(*parsed);
    if (!values.is_object()) {
        Ignore(source, std::string("a JSON object was expected but it holds a ") + values.type_name());
        Publish(nlohmann::json::object());
        return;
    }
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
        if (value.is_number_unsigned())
            fits = value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()};
        else if (value.is_number_integer())
            fits = value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    }
    if (fits) return &value;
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
