/*
 * Checks the conversion between UTC time points and local date texts, and two clocks that supply
 * such time points. The LocalTime fixture pins the process to one time zone, so expected texts can
 * be written out: winter is one hour ahead of UTC, summer two. Good texts are parsed first, then a
 * table of bad ones is tried on both the strict local parser and the more lenient ISO one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "engine/services/Clock.h"
#include "engine/services/DateTimeText.h"

namespace pp {
namespace {

using namespace std::chrono;

// A zone with daylight saving time, so that a wrong tm_isdst or a UTC mix-up shows.
class LocalTime : public testing::Test {
  protected:
    LocalTime() {
        // The value is copied because setenv may invalidate the pointer from getenv. An unset TZ
        // leaves saved_ without a value, so the destructor unsets it again. After each change
        // tzset makes the C library read the new zone.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    ~LocalTime() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    static DateTime Utc(year_month_day date, hours h, minutes m, seconds s) {
        return sys_days(date) + h + m + s;
    }

  private:
    std::optional<std::string> saved_;
};

TEST_F(LocalTime, FormatsLocalTimeCuttingOffFractions) {
    EXPECT_EQ(FormatLocalDateTime(Utc(2026y / December / 23, 14h, 13min, 31s) + 999ms),
              "2026-12-23 15:13:31");
    EXPECT_EQ(FormatLocalDateTime(Utc(2026y / July / 1, 22h, 30min, 0s)), "2026-07-02 00:30:00");
    // Before 1970 the count is negative: this is -3600.5 s, and cutting towards zero would give
    // 00:00:00 local time. It has to round down to -3601, which is 23:59:59.
    EXPECT_EQ(FormatLocalDateTime(Utc(1969y / December / 31, 22h, 59min, 59s) + 500ms),
              "1969-12-31 23:59:59");
}

TEST_F(LocalTime, ParsesWhatItFormatsInWinterAndSummer) {
    EXPECT_EQ(ParseLocalDateTime("2026-12-23 15:13:31"), Utc(2026y / December / 23, 14h, 13min, 31s));
    EXPECT_EQ(ParseLocalDateTime("2026-07-02 00:30:00"), Utc(2026y / July / 1, 22h, 30min, 0s));
    EXPECT_EQ(ParseLocalDateTime("2024-02-29 12:00:00"), Utc(2024y / February / 29, 11h, 0min, 0s));
    // One second before the epoch is -1 as a time_t, the same value mktime returns on failure, yet
    // it is a valid result.
    EXPECT_EQ(ParseLocalDateTime("1970-01-01 00:59:59"), Utc(1969y / December / 31, 23h, 59min, 59s));
    const DateTime now = floor<seconds>(system_clock::now());
    EXPECT_EQ(ParseLocalDateTime(FormatLocalDateTime(now)), now);
}

TEST_F(LocalTime, IsoTextMayUseTAndAFraction) {
    const DateTime base = Utc(2026y / December / 23, 14h, 13min, 31s);
    EXPECT_EQ(ParseIsoDateTime("2026-12-23 15:13:31"), base);
    EXPECT_EQ(ParseIsoDateTime("2026-12-23T15:13:31"), base);
    // Digits count by their place, so .25 is 250 ms and not 25.
    EXPECT_EQ(ParseIsoDateTime("2026-12-23T15:13:31.25"), base + 250ms);
    EXPECT_EQ(ParseIsoDateTime("2026-12-23 15:13:31.000001"), base + 1us);
    EXPECT_EQ(ParseIsoDateTime("2026-07-02T00:30:00"), Utc(2026y / July / 1, 22h, 30min, 0s));
}

struct Garbage {
    const char* text;
    bool isoToo;  // also refused by ParseIsoDateTime, which otherwise takes it
};

void PrintTo(const Garbage& k, std::ostream* os) {
    *os << '"' << k.text << '"';
}

class LocalTimeGarbage : public LocalTime, public testing::WithParamInterface<Garbage> {};

TEST_P(LocalTimeGarbage, IsRefusedByTheLocalParser) {
    EXPECT_EQ(ParseLocalDateTime(GetParam().text), std::nullopt);
    EXPECT_EQ(ParseIsoDateTime(GetParam().text).has_value(), !GetParam().isoToo);
}

// mktime would turn 2026-02-29 into March 1 and 24:00:00 into the next day, so such texts do not
// fail by themselves. A fraction with no digits or with ten is refused too. The entries with false
// are valid ISO texts; the one in 2261 shows that the range limit lets through a year that still
// fits.
INSTANTIATE_TEST_SUITE_P(
    Texts, LocalTimeGarbage,
    testing::Values(Garbage{"", true}, Garbage{"yesterday", true}, Garbage{"2026-12-23", true},
                    Garbage{"2026-12-23 15:13", true}, Garbage{"2026-13-01 00:00:00", true},
                    Garbage{"2026-00-10 00:00:00", true}, Garbage{"2026-02-29 00:00:00", true},
                    Garbage{"2026-04-31 00:00:00", true}, Garbage{"2026-12-00 00:00:00", true},
                    Garbage{"2026-12-23 24:00:00", true}, Garbage{"2026-12-23 23:60:00", true},
                    Garbage{"2026-12-23 23:59:60", true}, Garbage{"2026/12/23 15:13:31", true},
                    Garbage{"2026-1-023 15:13:31", true}, Garbage{"2026-12-23 15:13:3x", true},
                    Garbage{"2026-12-23 15:13:31 ", true}, Garbage{"2026-12-23 15:13:31.", true},
                    Garbage{"2026-12-23 15:13:31.1234567890", true}, Garbage{"2026-12-23 15:13:31Z", true},
                    Garbage{"2026-12-23T15:13:31", false}, Garbage{"2026-12-23 15:13:31.5", false},
                    // Beyond what a DateTime holds (about 1678 to 2262): refused, not overflowed.
                    Garbage{"6027-01-01 00:00:00", true}, Garbage{"9999-12-31 23:59:59", true},
                    Garbage{"0001-01-01 00:00:00", true}, Garbage{"2261-12-31T23:59:59", false}));

TEST(Clocks, ManualClockMovesOnlyWhenToldAndSimulatedClockFollowsItsSeconds) {
    const DateTime start = sys_days(2026y / December / 23) + 8h;
    ManualClock manual(start);
    EXPECT_EQ(manual.Now(), start);
    manual.Advance(hours(25));
    manual.Advance(1500ms);
    EXPECT_EQ(manual.Now(), start + 25h + 1500ms);
    manual.Set(start);
    EXPECT_EQ(manual.Now(), start);

    double elapsed = 0.0;
    SimulatedClock simulated(start, [&] { return elapsed; });
    EXPECT_EQ(simulated.Now(), start);
    // The lambda holds elapsed by reference, so the clock sees this change. A quarter is exact in
    // binary, which allows a comparison for equality.
    elapsed = 86400.25;
    EXPECT_EQ(simulated.Now(), start + 24h + 250ms);
}

}  // namespace
}  // namespace pp
