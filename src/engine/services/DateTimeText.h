#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/services/Clock.h"

namespace pp {

// "YYYY-MM-DD HH:MM:SS" in local time; fractions of a second are cut off, not rounded.
std::string FormatLocalDateTime(DateTime time);

// The inverse of FormatLocalDateTime: exactly that shape and a real calendar date, else nothing.
std::optional<DateTime> ParseLocalDateTime(std::string_view text);

// Local time as "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", optionally followed by a
// fraction of a second (".5", ".250", up to nine digits).
std::optional<DateTime> ParseIsoDateTime(std::string_view text);

}  // namespace pp
