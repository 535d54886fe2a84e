/*
 * Splits the address into origin and path, then runs one blocking GET on a new thread, whose
 * callbacks check status, size and time as the answer arrives. The thread ends in Load with the
 * body, in UseDefaults with a reason, or silently once abandon_ is set. StopFetch reaches a
 * running request through abandon_ and the shared client_, then joins the thread through Wait.
 */
#include "engine/services/JsonRemoteConfig.h"

#include <httplib.h>

#include <cstdlib>

// The desktop's fetch: cpp-httplib on a thread of its own.
namespace pp {

void JsonRemoteConfig::FetchUrl(const std::string& url, std::chrono::milliseconds timeout, size_t maxBytes) {
    // A finished thread stays joinable until joined, and assigning over a joinable std::thread
    // terminates the program.
    StopFetch();
    const size_t schemeEnd = url.find("://");
    // Searching past "://" skips the scheme's own slashes: host/a/b splits into host and /a/b, a
    // bare host gets "/".
    const size_t pathStart =
        schemeEnd == std::string::npos ? std::string::npos : url.find('/', schemeEnd + 3);
    const std::string origin = url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);

    auto client = std::make_shared<httplib::Client>(origin);
    if (!IsUrl(url) || !client->is_valid()) {
        UseDefaults(url, "not an http:// or https:// address this build can fetch");
        return;
    }
    // These limit single waits, so a slow trickle could outlast them; the deadline in the thread
    // bounds the sum.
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
                // Checked before appending, so body never exceeds the limit: with maxBytes 10 and
                // 8 held, 2 more fit and 3 are refused.
                if (body.size() + length > maxBytes) {
                    tooLarge();
                    return false;
                }
                body.append(data, length);
                return !late();
            });

        if (abandon_) return;
        // A callback that returns false also makes the result an error, so its own reason takes
        // precedence.
        if (problem.empty() && !result) {
            if (!late()) problem = "request failed: " + httplib::to_string(result.error());
        }
        if (!problem.empty()) {
            UseDefaults(url, problem);
            return;
        }
        Load(body, url);
    });
}

void JsonRemoteConfig::Wait() {
    // Joined before locking, since a thread waiting for mutex_ could never finish.
    if (fetch_.joinable()) fetch_.join();
    std::lock_guard lock(mutex_);
    client_.reset();
}

void JsonRemoteConfig::StopFetch() {
    if (!fetch_.joinable()) return;
    // Set before stop(), so the thread sees the failed request as abandoned and reports nothing.
    abandon_ = true;
    {
        std::lock_guard lock(mutex_);
        // Closes the socket, so a server that never answers does not hold us for the whole timeout.
        if (client_) client_->stop();
    }
    Wait();
}

}  // namespace pp
