/*
 * Writes JSON objects to a file, one a line, through a single path: the line is built first, then
 * Append writes and flushes it under the mutex. The constructor repairs the end of an existing
 * file before opening it, since appending after a torn line would run two lines together. If the
 * file cannot be opened, file_ stays null and the object still accepts calls, but writes nothing.
 */
#include "engine/services/EventLog.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "engine/services/JsonText.h"
#include "engine/services/Log.h"

namespace pp {

EventLog::EventLog(const std::filesystem::path& file, std::function<double()> timeSource)
    : path_(file), timeSource_(std::move(timeSource)) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (const size_t dropped = DropTornLastLine(file))
        Log::Warning("EventLog: " + file.string() + " ended in a torn line; dropped its " +
                     std::to_string(dropped) + " bytes");
    file_ = std::fopen(file.c_str(), "a");
    if (!file_) {
        failed_ = true;
        Log::Error("EventLog: cannot open " + file.string() + " for appending: " + std::strerror(errno));
    }
}

size_t EventLog::DropTornLastLine(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0) return 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    // Only the tail is read: a line is a few hundred bytes, the file may be megabytes.
    constexpr std::uintmax_t kTail = 64 * 1024;
    // A file of 100,000 bytes is read from offset 34,464; a file of up to 64 KiB is read whole.
    const std::uintmax_t from = size > kTail ? size - kTail : 0;
    in.seekg(static_cast<std::streamoff>(from));
    std::string tail(static_cast<size_t>(size - from), '\0');
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return 0;

    // Where the last line starts, and whether it is whole.
    const bool ended = tail.back() == '\n';
    const size_t lastStart = [&] {
        // Leaves out the final newline, so that the search finds the one before the last line: in
        // "a\nb\n" it starts at index 2, finds the newline at 1 and puts the last line at 2. A
        // lone newline gives 0, where before - 1 would wrap around.
        const size_t before = ended ? tail.size() - 1 : tail.size();
        const size_t nl = before == 0 ? std::string::npos : tail.rfind('\n', before - 1);
        return nl == std::string::npos ? size_t{0} : nl + 1;
    }();
    if (lastStart == 0 && from > 0) return 0;  // a last line longer than the tail: leave it be
    const std::string last = tail.substr(lastStart, (ended ? tail.size() - 1 : tail.size()) - lastStart);
    bool whole = ended;
    // A newline at the end is not proof enough: the line must also parse as a JSON object.
    if (whole) {
        std::string why;
        const auto parsed = JsonText::Parse(last, why);
        whole = parsed && parsed->is_object();
    }
    if (whole) return 0;
    // lastStart counts from the start of the tail, so from turns it into a file offset.
    const std::uintmax_t newSize = from + lastStart;
    std::filesystem::resize_file(file, newSize, ec);
    if (ec) {
        Log::Error("EventLog: cannot cut the torn last line of " + file.string() + ": " + ec.message());
        return 0;
    }
    return static_cast<size_t>(size - newSize);
}

void EventLog::WriteLaunch(int launch, const std::string& startIso, const std::string& version) {
    // Goes straight to Append, with "t" fixed at 0 instead of asking the time source.
    nlohmann::ordered_json line = {
        {"t", 0}, {"kind", "launch"}, {"launch", launch}, {"start", startIso}, {"version", version}};
    Append(JsonText::Dump(line) + "\n");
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
    // A "t" from the caller is skipped, as it would overwrite the time just set. The other keys
    // follow in their own order.
    for (auto& [key, value] : object.items())
        if (key != "t") line[key] = std::move(value);
    // Invalid UTF-8 in a name must not throw from inside the game loop.
    Append(JsonText::Dump(line) + "\n");
}

void EventLog::Append(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    // The flush is checked too, because fwrite may only have filled the buffer and a full disk can
    // first show when it is emptied.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        // failed_ silences repeated messages, not the writes: later lines are still tried.
        if (!failed_) Log::Error("EventLog: writing " + path_.string() + " failed: " + std::strerror(errno));
        failed_ = true;
    }
}

}  // namespace pp
