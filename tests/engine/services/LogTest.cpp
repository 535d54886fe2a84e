/*
 * Drives the static Log interface end to end and checks what reaches the log file, standard error
 * and the registered sinks. The quiet flag and the open file belong to Log itself and outlast a
 * test, so each test turns quiet off again before its checks. Files live in a TempDir, and sinks
 * are watched through LogCapture or lambdas. File tests call OpenFile first, log, then read the
 * result back from disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/LogCapture.h"
#include "engine/services/TempDir.h"

namespace pp {
namespace {

TEST(Log, WritesTimeStampedLinesWithTheirLevelToTheFileAppendingToWhatWasThere) {
    test::TempDir dir;
    const auto file = dir / "poolpark.log";
    test::WriteFile(file, "earlier run\n");
    Log::SetQuiet(true);
    Log::OpenFile(file);
    Log::Info("pool opened");
    Log::Warning("water is cold");
    Log::Write(Log::Level::Error, "pump broke");
    Log::SetQuiet(false);

    // Flushed per line: readable while the program still runs.
    const std::string text = test::ReadFile(file);
    // Only the shape of the time is matched, since its value changes with each run. regex_match
    // must cover the whole text, so a lost earlier line, an extra line or a missing newline fails
    // too.
    const std::string stamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] )";
    EXPECT_TRUE(std::regex_match(
        text, std::regex("earlier run\n" + stamp + R"(\[info\] pool opened\n)" + stamp +
                         R"(\[warning\] water is cold\n)" + stamp + R"(\[error\] pump broke\n)")))
        << text;
}

TEST(Log, TheFileRotatesKeepingTwoFilesOfAtMostItsSize) {
    test::TempDir dir;
    const auto file = dir / "poolpark.log";
    Log::SetQuiet(true);
    Log::OpenFile(file, 4096);
    // A stamped line with a three-digit number is 65 bytes: 26 of stamp, 7 of level, 31 of text
    // and the newline. 400 of them come to about 25 KB, over six times the limit, so the file must
    // rotate repeatedly and the oldest lines must be dropped.
    for (int i = 0; i < 400; ++i) Log::Info("line " + std::to_string(i) + " of a long play session");
    // Moves the log to another file, so poolpark.log is no longer the open one when its size and
    // contents are checked.
    Log::OpenFile(dir / "other.log");
    Log::SetQuiet(false);

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename());
    // directory_iterator gives no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other.log", "poolpark.1.log", "poolpark.log"}));
    EXPECT_LE(std::filesystem::file_size(file), 4096u);
    EXPECT_LE(std::filesystem::file_size(dir / "poolpark.1.log"), 4096u);
    EXPECT_NE(test::ReadFile(file).find("line 399 of"), std::string::npos)
        << "the newest lines are in the file";
    // The space before the 0 keeps lines such as 10 or 200 from matching.
    EXPECT_EQ(test::ReadFile(file).find("line 0 of"), std::string::npos);
}

// The save's notice names the log only while this holds: a file that cannot be opened (a
// read-only disk) or written (a full one) does not.
TEST(Log, SaysWhetherTheFileTakesTheLines) {
    test::TempDir dir;
    test::WriteFile(dir / "a-file", "");
    struct Case {
        std::filesystem::path file;
        bool working;
    };
    // Each after one that works, whose file must not be taken for it.
    const Case cases[] = {{dir / "poolpark.log", true},
                          {dir / "a-file" / "poolpark.log", false},
                          {dir / "again.log", true},
                          {"/dev/full", false},
                          {dir / "last.log", true}};
    for (const Case& c : cases) {
        Log::SetQuiet(true);
        testing::internal::CaptureStderr();
        Log::OpenFile(c.file);
        Log::Info("a line for " + c.file.string());
        Log::Info("and another");
        const std::string said = testing::internal::GetCapturedStderr();
        Log::SetQuiet(false);
        // Asked only after two lines were logged, because a file that opens but cannot be written
        // shows its failure at a write.
        EXPECT_EQ(Log::FileWorking(), c.working) << c.file;
        if (c.file == "/dev/full") {
            // Quiet is on here, so the notice of a failed write must reach standard error
            // regardless.
            EXPECT_NE(said.find("cannot write the log file"), std::string::npos) << said;
        }
    }
    EXPECT_NE(test::ReadFile(dir / "again.log").find("a line for"), std::string::npos);
}

TEST(Log, QuietSilencesStandardErrorButNotTheSinks) {
    LogCapture capture;
    testing::internal::CaptureStderr();
    Log::Warning("heard");
    Log::SetQuiet(true);
    Log::Error("not heard");
    Log::SetQuiet(false);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find("[warning] heard"), std::string::npos) << err;
    EXPECT_EQ(err.find("not heard"), std::string::npos) << err;
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"heard", "not heard"}));
}

TEST(Log, SinksGetTheLevelAndTextUntilRemovedAndMayRemoveThemselvesWhileCalled) {
    Log::SetQuiet(true);
    std::vector<std::pair<Log::Level, std::string>> seen;
    const int id =
        Log::AddSink([&](Log::Level level, std::string_view text) { seen.emplace_back(level, text); });
    int selfRemoving = 0;
    int calls = 0;
    // The lambda captures the id by reference, because AddSink returns it only after the lambda is
    // made.
    selfRemoving = Log::AddSink([&](Log::Level, std::string_view) {
        ++calls;
        Log::RemoveSink(selfRemoving);
    });
    // Added after the sink that removes itself: its full list of lines shows that the removal
    // during a call costs other sinks nothing.
    LogCapture capture;

    Log::Info("one");
    Log::Error("two");
    Log::RemoveSink(id);
    Log::Warning("three");
    Log::SetQuiet(false);

    EXPECT_EQ(seen, (std::vector<std::pair<Log::Level, std::string>>{{Log::Level::Info, "one"},
                                                                     {Log::Level::Error, "two"}}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"one", "two", "three"}));
    // "two" and "three" both contain a t, but only "two" is an error. An o is in "one" and "two"
    // only, hence 2 below.
    EXPECT_EQ(capture.Count(Log::Level::Error, "t"), 1u);
    EXPECT_EQ(capture.Count("o"), 2u);
}

TEST(Log, KeepsEveryLineWhenManyThreadsLogAtOnce) {
    Log::SetQuiet(true);
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    // Joining first ensures that all 4 * 200 = 800 lines are logged before they are counted.
    for (std::thread& thread : threads) thread.join();
    Log::SetQuiet(false);

    EXPECT_EQ(capture.Lines().size(), 800u);
    EXPECT_EQ(capture.Count("thread 3 line "), 200u);
}

}  // namespace
}  // namespace pp
