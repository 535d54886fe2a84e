#include "engine/services/JsonLinesAnalytics.h"
#include "engine/math/FloatChars.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/services/Log.h"

namespace pp {
namespace {

const char* StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "fail";
}

// Whole values read as integers ("value":0) and others with the float's own shortest digits, so
// 0.1f is 0.1 in the file and not 0.10000000149011612.
nlohmann::ordered_json Number(float value) {
    if (!std::isfinite(value)) return nullptr;
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15f) return static_cast<int64_t>(value);
    char text[32];
    char* end = FloatChars::ToChars(text, text + sizeof text, value).ptr;
    double shortest = value;
    FloatChars::FromChars(text, end, shortest);
    return shortest;
}

}  // namespace

void JsonLinesAnalytics::Initialize() {
    initialized_ = true;
    Log::Info("Analytics: writing events to " + log_.Path().string());
}

void JsonLinesAnalytics::Progression(ProgressionStatus status, std::string_view name,
                                     std::optional<int> score) {
    WarnIfNotInitialized();
    nlohmann::ordered_json line = {{"kind", "progression"}, {"status", StatusName(status)}, {"name", name}};
    if (score) line["score"] = *score;
    log_.Write(std::move(line));
}

void JsonLinesAnalytics::Design(std::string_view name, float value) {
    WarnIfNotInitialized();
    log_.Write({{"kind", "design"}, {"name", name}, {"value", Number(value)}});
}

// The events are still written: losing them would hide the very bug this points at.
void JsonLinesAnalytics::WarnIfNotInitialized() {
    if (initialized_ || warned_) return;
    warned_ = true;
    Log::Warning("Analytics: event sent before Initialize");
}

}  // namespace pp
