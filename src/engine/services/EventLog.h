#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>

#include <nlohmann/json.hpp>

namespace pp {

// Appends one JSON object a line to a file, each line flushed as written so that a crash loses
// nothing. Objects keep their key order, with "t" (seconds from the time source) put first.
class EventLog {
  public:
    EventLog(const std::filesystem::path& file, std::function<double()> timeSource);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // A file that cannot be written is logged once; the lines are then dropped.
    void Write(nlohmann::ordered_json object);

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::function<double()> timeSource_;
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace pp
