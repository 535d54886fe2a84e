/*
 * Checks the text an event log leaves on disk, one JSON object a line, for direct writes and for
 * analytics calls routed through it. The tests give the log a lambda as its clock, write, and
 * compare what they read back from the file. LogCapture gathers the program's own log messages, so
 * warnings and errors can be counted as well. Opening a log on an existing file appends to it,
 * after a damaged last line has been removed.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

#include "engine/services/EventLog.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/LogCapture.h"
#include "engine/services/TempDir.h"

namespace pp {
namespace {

// getline drops the newlines, so a missing one at the end goes unnoticed; the torn-line tests
// compare the raw text instead.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::istringstream in(test::ReadFile(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class EventLogTest : public testing::Test {
  protected:
    test::TempDir dir;
    // Nothing in the fixture creates the logs directory, so EventLog has to make it.
    std::filesystem::path file = dir / "logs" / "events.jsonl";
    double now = 12.5;
    // Members are initialised in order of declaration, so file has to stand before log. The lambda
    // reads now at each write, which lets a test move the time by assigning to it.
    EventLog log{file, [this] { return now; }};
};

TEST_F(EventLogTest, PutsTheTimeFirstKeepsKeyOrderAndFlushesEachLine) {
    log.Write({{"kind", "ad"}, {"type", "interstitial"}, {"placement", "Enter Vacuum"}, {"shown", true}});
    now = 13.0;
    log.Write({{"zeta", 1}, {"t", 99}, {"alpha", "a"}});  // a "t" of the caller's own gives way

    // Read while the log is still open: nothing may wait in a buffer.
    EXPECT_EQ(Lines(file),
              (std::vector<std::string>{
                  R"({"t":12.5,"kind":"ad","type":"interstitial","placement":"Enter Vacuum","shown":true})",
                  R"({"t":13.0,"zeta":1,"alpha":"a"})"}));
}

TEST_F(EventLogTest, AppendsToAnExistingFile) {
    log.Write({{"kind", "first"}});
    {
        // The fixture's log is still open on the same file; its line is already complete there
        // because each write is flushed.
        EventLog second(file, [] { return 1.0; });
        second.Write({{"kind", "second"}});
    }
    EXPECT_EQ(Lines(file),
              (std::vector<std::string>{R"({"t":12.5,"kind":"first"})", R"({"t":1.0,"kind":"second"})"}));
}

TEST(EventLog, AFileThatCannotBeOpenedIsLoggedAndWritesAreDropped) {
    test::TempDir dir;
    // A directory of that name makes opening the file fail.
    std::filesystem::create_directory(dir / "taken");
    Log::SetQuiet(true);
    LogCapture capture;
    EventLog log(dir / "taken", [] { return 0.0; });
    log.Write({{"kind", "design"}});
    Log::SetQuiet(false);
    EXPECT_EQ(capture.Count(Log::Level::Error, (dir / "taken").string()), 1u);
    // The constructor reports the failure, and the Write after it adds no second line.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

struct AnalyticsCase {
    const char* name;
    std::function<void(AnalyticsService&)> send;
    const char* line;
};

void PrintTo(const AnalyticsCase& k, std::ostream* os) {
    *os << k.name;
}

class JsonLinesAnalyticsLine : public EventLogTest, public testing::WithParamInterface<AnalyticsCase> {};

TEST_P(JsonLinesAnalyticsLine, IsWrittenInTheEventLogFormat) {
    JsonLinesAnalytics analytics(log);
    analytics.Initialize();
    GetParam().send(analytics);
    EXPECT_EQ(Lines(file), std::vector<std::string>{GetParam().line});
}

using S = ProgressionStatus;
// Whole values are written without a decimal point, and 0.1f as 0.1, not as the
// 0.10000000149011612 that widening it to double would give. A score of 0 is written, while
// nullopt leaves the key out.
INSTANTIATE_TEST_SUITE_P(
    Events, JsonLinesAnalyticsLine,
    testing::Values(
        AnalyticsCase{"DesignWhole", [](AnalyticsService& a) { a.Design("Go_Pool_Click", 0.0f); },
                      R"({"t":12.5,"kind":"design","name":"Go_Pool_Click","value":0})"},
        AnalyticsCase{"DesignNegativeWhole", [](AnalyticsService& a) { a.Design("Coins", -40.0f); },
                      R"({"t":12.5,"kind":"design","name":"Coins","value":-40})"},
        AnalyticsCase{"DesignFraction", [](AnalyticsService& a) { a.Design("Volume", 0.1f); },
                      R"({"t":12.5,"kind":"design","name":"Volume","value":0.1})"},
        AnalyticsCase{"Start", [](AnalyticsService& a) { a.Progression(S::Start, "Level1", std::nullopt); },
                      R"({"t":12.5,"kind":"progression","status":"start","name":"Level1"})"},
        AnalyticsCase{"CompleteWithScore",
                      [](AnalyticsService& a) { a.Progression(S::Complete, "Level1", 3); },
                      R"({"t":12.5,"kind":"progression","status":"complete","name":"Level1","score":3})"},
        AnalyticsCase{"FailWithZeroScore", [](AnalyticsService& a) { a.Progression(S::Fail, "Level2", 0); },
                      R"({"t":12.5,"kind":"progression","status":"fail","name":"Level2","score":0})"}),
    [](const testing::TestParamInfo<AnalyticsCase>& info) { return std::string(info.param.name); });

TEST_F(EventLogTest, AnalyticsBeforeInitializeWarnsOnceAndStillWrites) {
    Log::SetQuiet(true);
    LogCapture capture;
    JsonLinesAnalytics analytics(log);
    analytics.Design("Early", 1.0f);
    analytics.Design("Early", 2.0f);
    Log::SetQuiet(false);
    EXPECT_EQ(capture.Count(Log::Level::Warning, "before Initialize"), 1u);
    EXPECT_EQ(Lines(file).size(), 2u);
}

// What a run finds at the end of events.jsonl after the one before it was cut off, and what
// must be left before it appends: whole lines only.
struct TornCase {
    const char* name;
    std::string before;
    std::string kept;
};
void PrintTo(const TornCase& c, std::ostream* os) {
    *os << c.name;
}

// Not based on EventLogTest, whose log would already be open before the test could write the torn
// file.
class EventLogTorn : public testing::TestWithParam<TornCase> {};

TEST_P(EventLogTorn, DropsATornLastLineBeforeAppending) {
    test::TempDir dir;
    const auto file = dir / "events.jsonl";
    test::WriteFile(file, GetParam().before);
    LogCapture capture;
    {
        EventLog log(file, [] { return 0.5; });
        log.Write({{"kind", "design"}, {"name", "next"}});
    }
    EXPECT_EQ(test::ReadFile(file), GetParam().kept + "{\"t\":0.5,\"kind\":\"design\",\"name\":\"next\"}\n");
    // The message is expected only where something was cut off, so a whole or an empty file must
    // not cause it.
    EXPECT_EQ(capture.Contains("torn line"), GetParam().before != GetParam().kept);
}

// The last line is kept only with both a newline and valid JSON. {"t":2} without its newline goes
// although it parses, since the next event would be joined to it; {"t":2,# goes despite its
// newline.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventLogTorn,
    testing::Values(TornCase{"Whole", "{\"t\":1}\n{\"t\":2}\n", "{\"t\":1}\n{\"t\":2}\n"},
                    TornCase{"Empty", "", ""},
                    TornCase{"NoNewlineAtTheEnd", "{\"t\":1}\n{\"t\":2,\"ki", "{\"t\":1}\n"},
                    TornCase{"CutJustBeforeTheNewline", "{\"t\":1}\n{\"t\":2}", "{\"t\":1}\n"},
                    TornCase{"OnlyATornLine", "{\"t\":1,\"na", ""},
                    TornCase{"LastLineNotJson", "{\"t\":1}\n{\"t\":2,#\n", "{\"t\":1}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventLogLaunch, TheLaunchMarkerHasTimeZeroAndItsFieldsInOrder) {
    test::TempDir dir;
    const auto file = dir / "events.jsonl";
    {
        EventLog log(file, [] { return 7.0; });
        // The log's clock says 7.0, which the marker must not pick up.
        log.WriteLaunch(3, "2026-12-24T09:00:00", "0.1");
    }
    EXPECT_EQ(
        test::ReadFile(file),
        "{\"t\":0,\"kind\":\"launch\",\"launch\":3,\"start\":\"2026-12-24T09:00:00\",\"version\":\"0.1\"}\n");
}

}  // namespace
}  // namespace pp
