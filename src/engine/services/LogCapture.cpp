/*
 * Collects log lines through a sink that the constructor registers and the destructor removes.
 * Texts and levels go into two vectors under one mutex, so index i in both describes the same
 * line.
 */
#include "engine/services/LogCapture.h"

namespace pp {

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](Log::Level level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(text);
        levels_.push_back(level);
    });
}

LogCapture::~LogCapture() {
    // RemoveSink waits for a sink still running, so it ends before the vectors and the mutex are
    // destroyed.
    Log::RemoveSink(sinkId_);
}

size_t LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const std::string& line : lines_) n += line.find(fragment) != std::string::npos;
    return n;
}

size_t LogCapture::Count(Log::Level level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (size_t i = 0; i < lines_.size(); ++i)
        n += levels_[i] == level && lines_[i].find(fragment) != std::string::npos;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    levels_.clear();
}

}  // namespace pp
