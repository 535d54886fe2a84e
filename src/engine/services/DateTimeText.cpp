/*
 * Turns time points into local date text and back. Both public parsers go through Parse, which
 * checks the shape, then the digits, then the calendar, and only then asks mktime for the time
 * point, since mktime would turn 30 February into a day in March instead of refusing it. The iso
 * flag is the only difference between the two: it admits the T separator and a fraction.
 */
#include "engine/services/DateTimeText.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace pp {
namespace {

// Does no bounds check, so the caller must know that from + count lies within the text; Parse
// checks the length first. Signs and spaces fail like any other non-digit.
bool ReadDigits(std::string_view text, size_t from, size_t count, int& value) {
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year and 1900 is not. The month must already be 1 to 12, because it indexes
    // the table.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<DateTime> Parse(std::string_view text, bool iso) {
    constexpr size_t kLength = 19;  // YYYY-MM-DD HH:MM:SS
    if (text.size() < kLength) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[13] != ':' || text[16] != ':') return std::nullopt;
    if (text[10] != ' ' && !(iso && text[10] == 'T')) return std::nullopt;

    int year, month, day, hour, minute, second;
    if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day) ||
        !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) ||
        !ReadDigits(text, 17, 2, second))
        return std::nullopt;
    // The month is tested before DaysInMonth is called, and the order of the || terms guarantees
    // that.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;

    long nanoseconds = 0;
    std::string_view rest = text.substr(kLength);
    if (!rest.empty()) {
        if (!iso || rest[0] != '.' || rest.size() < 2 || rest.size() > 10) return std::nullopt;
        // The first digit counts hundreds of millions of nanoseconds: ".25" gives 200,000,000 +
        // 50,000,000. The size limit of 10, point included, means the scale is still 1 at a ninth
        // digit.
        long scale = 100'000'000;
        for (char c : rest.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            nanoseconds += (c - '0') * scale;
            scale /= 10;
        }
    }

    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // whatever daylight saving time says for that date
    // -1 is also one second before 1970 UTC; only a failed mktime leaves tm_wday alone.
    local.tm_wday = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1) && local.tm_wday == -1) return std::nullopt;
    // DateTime counts nanoseconds in 64 bits: about 1678 to 2262. A date outside (a typo in
    // --start-time, a hand-edited save) is not a date we can hold, rather than an overflow.
    constexpr auto kReach =
        std::chrono::duration_cast<std::chrono::seconds>(DateTime::duration::max()).count() - 1;
    // kReach stops a second short of the limit to leave room for the fraction added below.
    if (seconds > kReach || seconds < -kReach) return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds) +
           std::chrono::duration_cast<DateTime::duration>(std::chrono::nanoseconds(nanoseconds));
}

}  // namespace

std::string FormatLocalDateTime(DateTime time) {
    // Rounds down rather than towards zero, so half a second before 1970 UTC falls in the last
    // second of 1969 and not in the first of 1970.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::optional<DateTime> ParseLocalDateTime(std::string_view text) {
    return Parse(text, false);
}

std::optional<DateTime> ParseIsoDateTime(std::string_view text) {
    return Parse(text, true);
}

}  // namespace pp
