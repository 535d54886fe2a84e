#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Log.h"

namespace pp {

// Records every log line written while it is alive, so a test can check what was reported.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The bare texts, oldest first. Read it only while no other thread is logging.
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    // How many lines contain the fragment; an empty fragment counts every line.
    size_t Count(std::string_view fragment) const;
    size_t Count(Log::Level level, std::string_view fragment) const;
    // The warnings and errors.
    size_t Problems() const { return Count(Log::Level::Warning, {}) + Count(Log::Level::Error, {}); }
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<Log::Level> levels_;
    int sinkId_ = 0;
};

}  // namespace pp
