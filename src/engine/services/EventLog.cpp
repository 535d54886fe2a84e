#include "engine/services/EventLog.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "engine/services/Log.h"

namespace pp {

EventLog::EventLog(const std::filesystem::path& file, std::function<double()> timeSource)
    : path_(file), timeSource_(std::move(timeSource)) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    file_ = std::fopen(file.c_str(), "a");
    if (!file_) {
        failed_ = true;
        Log::Error("EventLog: cannot open " + file.string() + " for appending: " + std::strerror(errno));
    }
}

EventLog::~EventLog() {
    if (file_) std::fclose(file_);
}

void EventLog::Write(nlohmann::ordered_json object) {
    if (!object.is_object()) {
        Log::Error("EventLog: not an object, dropped: " + object.dump());
        return;
    }
    nlohmann::ordered_json line = {{"t", timeSource_ ? timeSource_() : 0.0}};
    for (auto& [key, value] : object.items())
        if (key != "t") line[key] = std::move(value);
    // Invalid UTF-8 in a name must not throw from inside the game loop.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';

    std::lock_guard lock(mutex_);
    if (!file_) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        if (!failed_) Log::Error("EventLog: writing " + path_.string() + " failed: " + std::strerror(errno));
        failed_ = true;
    }
}

}  // namespace pp
