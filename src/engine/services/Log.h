#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

// One place every part of the program writes its log lines to: standard error, the log file once
// OpenFile was called, and any extra sinks (tests use those to look at what was logged).
// Safe to call from any thread.
namespace pp::Log {

enum class Level { Info, Warning, Error };

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(Level level, std::string_view text);

// The size at which the log file is rotated: about ten hours of play.
inline constexpr size_t kLogFileBytes = 1024 * 1024;

// Also appends every following line to this file (poolpark.log). A second call switches files.
// A file that cannot be opened is reported on standard error and otherwise ignored. When it
// reaches maxBytes it becomes poolpark.1.log (replacing the one before) and a new file starts.
void OpenFile(const std::filesystem::path& file, size_t maxBytes = kLogFileBytes);

// Whether lines reach the log file: one is open and no write to it has failed (a full or
// read-only disk), so that a message may send the player there.
bool FileWorking();

// Keeps standard error silent; the file and the extra sinks still get every line.
void SetQuiet(bool quiet);

// Extra sinks get the bare text without time stamp or level tag. A sink must not outlive what
// it captures: RemoveSink waits until no other thread is inside it.
using Sink = std::function<void(Level, std::string_view)>;
int AddSink(Sink sink);
void RemoveSink(int id);

}  // namespace pp::Log
