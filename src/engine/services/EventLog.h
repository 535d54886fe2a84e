#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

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
    // The first line of a launch: {"t":0,"kind":"launch","launch":N,"start":ISO,"version":V},
    // so that runs appended to one file, each with "t" from 0, can be told apart.
    void WriteLaunch(int launch, const std::string& startIso, const std::string& version);

    // A last line cut short (a full disk, a crash mid-write: no newline at its end, or not a JSON
    // object) is cut off, so the next line starts on a line of its own. Returns the bytes
    // removed. The constructor does this before appending.
    static size_t DropTornLastLine(const std::filesystem::path& file);

    const std::filesystem::path& Path() const { return path_; }

  private:
    void Append(const std::string& text);

    std::filesystem::path path_;
    std::function<double()> timeSource_;
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace pp
