#pragma once

namespace pp {

// The unit of a time query.
enum class DateTimeFormat { Seconds = 0, Minutes = 1, Hours = 2, Days = 3, Weeks = 4 };

}  // namespace pp
