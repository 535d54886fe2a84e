#include "engine/services/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pp::Log {
namespace {

constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

struct State {
    // Recursive so that a sink may log without deadlocking; other threads still wait, which is
    // what makes RemoveSink safe against a line being written concurrently.
    std::recursive_mutex mutex;
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> stderrSink;
    std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> fileSink;
    std::unique_ptr<spdlog::logger> logger;
    std::vector<std::pair<int, Sink>> sinks;
    int nextId = 1;
    int writing = 0;  // depth of Write calls running the sinks
    // Set when writing to the file failed; said once on standard error instead of spdlog's line
    // a second.
    std::atomic<bool> fileFailed{false};

    State() {
        stderrSink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        // Our own logger, not spdlog's registry, so nothing else in the process can replace it.
        logger = std::make_unique<spdlog::logger>("poolpark", stderrSink);
        logger->set_pattern(kPattern);
        logger->set_level(spdlog::level::info);
        // A crash must not eat the lines that explain it.
        logger->flush_on(spdlog::level::info);
        // Only the file can fail (standard error's writes are not checked).
        logger->set_error_handler([this](const std::string& why) {
            if (!fileFailed.exchange(true))
                std::fprintf(stderr,
                             "poolpark: cannot write the log file (%s); lines go to standard error only\n",
                             why.c_str());
        });
    }
};

State& GetState() {
    // Leaked on purpose: static destructors of other objects may still log at exit.
    static State* state = new State();
    return *state;
}

spdlog::level::level_enum ToSpdlog(Level level) {
    switch (level) {
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::err;
}

}  // namespace

void Info(std::string_view text) {
    Write(Level::Info, text);
}
void Warning(std::string_view text) {
    Write(Level::Warning, text);
}
void Error(std::string_view text) {
    Write(Level::Error, text);
}

void Write(Level level, std::string_view text) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.logger->log(ToSpdlog(level), spdlog::string_view_t(text.data(), text.size()));
    // A sink may add or remove sinks while it runs: go by index, call a copy, and only blank
    // removed entries until the outermost Write is done with the list.
    ++s.writing;
    const size_t count = s.sinks.size();
    for (size_t i = 0; i < count; ++i) {
        if (!s.sinks[i].second) continue;
        // Logging must never throw into the code that logs.
        try {
            Sink sink = s.sinks[i].second;
            sink(level, text);
        } catch (...) {
        }
    }
    if (--s.writing == 0) std::erase_if(s.sinks, [](const auto& entry) { return !entry.second; });
}

void OpenFile(const std::filesystem::path& file, size_t maxBytes) {
    State& s = GetState();
    std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> sink;
    try {
        // A full file becomes NAME.1.EXT (the one before it is dropped), so the log never holds
        // more than two files of maxBytes.
        sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(),
                                                                      std::max<size_t>(1, maxBytes), 1);
        sink->set_pattern(kPattern);
    } catch (const spdlog::spdlog_ex& e) {
        // Lines no longer go to the file before: nothing may send the player to this one.
        {
            std::lock_guard lock(s.mutex);
            if (s.fileSink) std::erase(s.logger->sinks(), s.fileSink);
            s.fileSink.reset();
        }
        Warning("Log: cannot open the log file " + file.string() + ": " + e.what());
        return;
    }
    std::lock_guard lock(s.mutex);
    auto& sinks = s.logger->sinks();
    if (s.fileSink) std::erase(sinks, s.fileSink);
    s.fileSink = std::move(sink);
    sinks.push_back(s.fileSink);
    s.fileFailed = false;
}

bool FileWorking() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.fileSink && !s.fileFailed;
}

void SetQuiet(bool quiet) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.stderrSink->set_level(quiet ? spdlog::level::off : spdlog::level::trace);
}

int AddSink(Sink sink) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void RemoveSink(int id) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    for (auto& [sinkId, sink] : s.sinks)
        if (sinkId == id) sink = nullptr;
    if (s.writing == 0) std::erase_if(s.sinks, [](const auto& entry) { return !entry.second; });
}

}  // namespace pp::Log
