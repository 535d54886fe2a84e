/*
 * Checks what a JsonRemoteConfig answers when its values come from a file, from a URL or from
 * nowhere. A source that fails as a whole leaves the defaults in place, while a value of the wrong
 * type spoils only its own key. A file is loaded by the time FromOption returns, but a URL is
 * fetched in the background, so those tests call Wait before they rely on the result. The fixtures
 * capture the log because the number of lines is checked as closely as the values.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <limits>
#include <ostream>
#include <thread>

#include "engine/platform/BoundedFile.h"
#include "engine/services/JsonRemoteConfig.h"
#include "engine/services/LogCapture.h"
#include "engine/services/TempDir.h"

namespace pp {
namespace {

using namespace std::chrono_literals;

class JsonRemoteConfigFile : public testing::Test {
  protected:
    // The quiet setting belongs to Log as a whole and would outlast this object, so the destructor
    // takes it back. Lines are still captured while it is on.
    JsonRemoteConfigFile() { Log::SetQuiet(true); }
    ~JsonRemoteConfigFile() override { Log::SetQuiet(false); }

    // Overwrites the fixture's one config file and loads it by path, so a test can go straight on
    // to reading values.
    std::unique_ptr<JsonRemoteConfig> Load(const std::string& json) {
        test::WriteFile(file, json);
        return JsonRemoteConfig::FromOption(file.string());
    }

    test::TempDir dir;
    // Built from dir, so it has to be declared after it.
    std::filesystem::path file = dir / "config.json";
    LogCapture log;
};

TEST_F(JsonRemoteConfigFile, AnswersTheValuesOfTheFileAndDefaultsForTheRest) {
    // The two limits are the outermost values an int can hold; one step beyond each is refused in
    // the wrong-type cases below.
    auto config = Load(R"({"I_Coins": 250, "I_Low": -2147483648, "I_High": 2147483647,
                           "B_Vacuum": true, "B_Ads": false, "Other": "x"})");
    EXPECT_TRUE(config->IsReady());
    EXPECT_EQ(config->GetInt("I_Coins", 0), 250);
    EXPECT_EQ(config->GetInt("I_Low", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(config->GetInt("I_High", 0), std::numeric_limits<int>::max());
    // Each read passes a default opposite to the value in the file, so an answer that is really
    // the default cannot pass for a loaded one.
    EXPECT_TRUE(config->GetBool("B_Vacuum", false));
    EXPECT_FALSE(config->GetBool("B_Ads", true));
    EXPECT_EQ(config->GetInt("I_Missing", 17), 17);
    EXPECT_TRUE(config->GetBool("B_Missing", true));
    // Neither the missing keys nor the string under "Other", which nobody reads, may cause a
    // warning.
    EXPECT_EQ(log.Count(Log::Level::Warning, ""), 0u);
}

TEST_F(JsonRemoteConfigFile, WithoutAnySourceEveryReadAnswersItsDefaultQuietly) {
    JsonRemoteConfig config;
    // An empty option means no source at all, not a file that could not be found, so nothing is
    // logged.
    auto fromEmptyOption = JsonRemoteConfig::FromOption("");
    EXPECT_TRUE(config.IsReady());
    EXPECT_EQ(config.GetInt("I_Coins", 5), 5);
    EXPECT_TRUE(fromEmptyOption->GetBool("B_Vacuum", true));
    EXPECT_TRUE(log.Lines().empty());
}

// One value that does not fit the type it is read as.
struct WrongType {
    const char* name;
    const char* json;   // the value under the key
    bool asBool;        // read with GetBool rather than GetInt
    const char* found;  // what the log line says was found
};

void PrintTo(const WrongType& k, std::ostream* os) {
    *os << k.name;
}

class JsonRemoteConfigWrongType : public JsonRemoteConfigFile,
                                  public testing::WithParamInterface<WrongType> {};

TEST_P(JsonRemoteConfigWrongType, AnswersTheDefaultAndLogsOnceNamingKeyAndFind) {
    const WrongType& c = GetParam();
    auto config = Load(std::string(R"({"I_Good": 1, "Key": )") + c.json + "}");
    // Repeated reads prove that the warning comes once per key and not once per read: the bool
    // cases read "Key" six times and still log one line.
    for (int i = 0; i < 3; ++i) {
        if (c.asBool) {
            // Asking with both defaults exposes a silent conversion. If the number 1 were taken as
            // true, the second read would fail.
            EXPECT_TRUE(config->GetBool("Key", true));
            EXPECT_FALSE(config->GetBool("Key", false));
        } else {
            EXPECT_EQ(config->GetInt("Key", 77), 77);
        }
    }
    // The good key in the same file must still give its value.
    EXPECT_EQ(config->GetInt("I_Good", 0), 1);
    // An assertion that stops the test, because the message further down takes the last log line
    // and needs one to exist.
    ASSERT_EQ(log.Count(Log::Level::Warning, ""), 1u);
    EXPECT_TRUE(log.Contains("'Key'"));
    EXPECT_TRUE(log.Contains(c.found)) << log.Lines().back();
}

// The two large numbers are one past either end of int, so they must not wrap around, and 2.5 must
// not be cut to 2. Text such as "5" or "true" is not converted either.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRemoteConfigWrongType,
    testing::Values(WrongType{"StringForInt", R"("5")", false, "string \"5\""},
                    WrongType{"FractionForInt", "2.5", false, "number 2.5"},
                    WrongType{"TooLargeForInt", "2147483648", false, "number 2147483648"},
                    WrongType{"TooSmallForInt", "-2147483649", false, "number -2147483649"},
                    WrongType{"BoolForInt", "true", false, "boolean true"},
                    WrongType{"NumberForBool", "1", true, "number 1"},
                    WrongType{"StringForBool", R"("true")", true, "string \"true\""},
                    WrongType{"NullForBool", "null", true, "null"}),
    [](const testing::TestParamInfo<WrongType>& info) { return std::string(info.param.name); });

struct BadSource {
    const char* name;
    const char* content;  // nullptr: no file at all
    const char* problem;
};

void PrintTo(const BadSource& k, std::ostream* os) {
    *os << k.name;
}

class JsonRemoteConfigBadFile : public JsonRemoteConfigFile, public testing::WithParamInterface<BadSource> {};

TEST_P(JsonRemoteConfigBadFile, LeavesAllDefaultsAndLogsOneLineNamingTheFileAndProblem) {
    // Only a null pointer skips the writing. The "Empty" case has a pointer to an empty text and
    // so creates a file of zero bytes, which is a different problem from a missing one.
    if (GetParam().content) test::WriteFile(file, GetParam().content);
    auto config = JsonRemoteConfig::FromOption(file.string());
    EXPECT_TRUE(config->IsReady());
    EXPECT_EQ(config->GetInt("I_Coins", 9), 9);
    EXPECT_TRUE(config->GetBool("B_Vacuum", true));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(log.Contains(GetParam().problem)) << log.Lines()[0];
}

// Two of the cases hold I_Coins before or at the broken spot, and the test still expects 9: a file
// is taken whole or not at all. The "Array" case is valid JSON, but not an object with keys.
INSTANTIATE_TEST_SUITE_P(Cases, JsonRemoteConfigBadFile,
                         testing::Values(BadSource{"BrokenJson", R"({"I_Coins": 250,)", "not valid JSON"},
                                         BadSource{"Array", R"([1, 2])", "holds a array"},
                                         BadSource{"Empty", "", "not valid JSON"},
                                         BadSource{"HugeNumber", R"({"I_Coins": 1e999})", "out of range"},
                                         BadSource{"Missing", nullptr, "no such file"}),
                         [](const testing::TestParamInfo<BadSource>& info) {
                             return std::string(info.param.name);
                         });

// A device or a huge file is refused before it is read: it used to grow the program by gigabytes.
TEST_F(JsonRemoteConfigFile, ADeviceOrAFileOverTheCapLeavesAllDefaultsInOneLineAtOnce) {
    auto config = JsonRemoteConfig::FromOption("/dev/zero");
    EXPECT_EQ(config->GetInt("I_Coins", 9), 9);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("ignoring /dev/zero: not a regular file; using defaults")) << log.Lines()[0];
    // The JSON is valid and only 16 bytes long; the blanks behind it push the file 16 bytes over
    // the cap. Only the size can be the reason for getting 9 instead of 250.
    test::WriteFile(file, R"({"I_Coins": 250})" + std::string(BoundedFile::kRemoteConfigBytes, ' '));
    config = JsonRemoteConfig::FromOption(file.string());
    EXPECT_EQ(config->GetInt("I_Coins", 9), 9);
    // The log still holds the line from the device, so this second refusal makes two.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains(file.string() + ": larger than the limit of 1 MB")) << log.Lines()[1];
}

TEST_F(JsonRemoteConfigFile, NestingDeeperThanTheLimitLeavesAllDefaultsInOneLine) {
    // 100,000 levels used to overflow the stack; the limit is a few hundred.
    test::WriteFile(file,
                    R"({"I_Coins": 250, "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
    // I_Coins comes before the deep value and is fine in itself, yet it must not be kept.
    auto config = JsonRemoteConfig::FromOption(file.string());
    EXPECT_EQ(config->GetInt("I_Coins", 9), 9);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("nested deeper than 256")) << log.Lines()[0];
}

// A local server whose /late answer waits until the test lets it go, and whose /slow answer
// waits until the test ends.
class JsonRemoteConfigHttp : public testing::Test {
  protected:
    JsonRemoteConfigHttp() {
        Log::SetQuiet(true);
        server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"I_Coins": 250, "B_Vacuum": true})", "application/json");
        });
        // The handler blocks until the test releases it, so a test can look at the config while
        // the fetch is certainly still under way.
        server.Get("/late", [this](const httplib::Request&, httplib::Response& res) {
            released.wait();
            res.set_content(R"({"I_Coins": 300, "B_Vacuum": true})", "application/json");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            finished.wait();
            res.set_content("{}", "application/json");
        });
        // The answer is 7 + 2000 + 2 = 2009 bytes long, and the size limits in the tests are
        // chosen around that number.
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"S": ")" + std::string(2000, 'x') + R"("})", "application/json");
        });
        // A chunked answer carries no Content-Length header, so the client can only find out that
        // it is too large by counting what arrives.
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                const std::string chunk = R"({"S": ")" + std::string(2000, 'x') + R"("})";
                sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        server.Get("/bad", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{nope", "application/json");
        });
        // The system picks a free port, so test runs side by side do not collide.
        port = server.bind_to_any_port("127.0.0.1");
        // Bound and listening already: a request made before the accept loop runs just queues.
        listener = std::thread([this] { server.listen_after_bind(); });
    }
    // The order matters. Both promises are fulfilled first, because a handler still waiting would
    // keep the server from finishing. The thread is joined last, since destroying a std::thread
    // that can still be joined ends the program.
    ~JsonRemoteConfigHttp() override {
        Release(release);
        Release(finish);
        server.stop();
        listener.join();
        Log::SetQuiet(false);
    }

    // Fulfilling a promise twice throws. A test may already have released /late before the
    // destructor does so again, so that error is expected and dropped.
    static void Release(std::promise<void>& promise) {
        try {
            promise.set_value();
        } catch (const std::future_error&) {
        }
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    std::promise<void> release;
    // Taken from the promise above it, so the two must keep this order. Handlers wait on the
    // shared future, which allows many waits, unlike a plain one.
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> finish;
    std::shared_future<void> finished = finish.get_future().share();
    httplib::Server server;
    int port = 0;
    std::thread listener;
    LogCapture log;
};

TEST_F(JsonRemoteConfigHttp, FetchesFromAUrlOption) {
    auto config = JsonRemoteConfig::FromOption(Url("/config"));
    config->Wait();
    EXPECT_TRUE(config->IsReady());
    EXPECT_EQ(config->GetInt("I_Coins", 0), 250);
    EXPECT_TRUE(config->GetBool("B_Vacuum", false));
}

TEST_F(JsonRemoteConfigHttp, AnswersDefaultsWithOneWarningUntilTheAnswerArrivesThenItsValues) {
    JsonRemoteConfig config;
    // The server holds this answer back, so the config cannot be ready in the checks that follow,
    // however fast the machine is.
    config.FetchUrl(Url("/late"));
    EXPECT_FALSE(config.IsReady());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(config.GetInt("I_Coins", 1), 1);
        EXPECT_FALSE(config.GetBool("B_Vacuum", false));
    }
    // Six reads of two keys give one warning in total, so this one is counted per config and not
    // per key.
    EXPECT_EQ(log.Count(Log::Level::Warning, "not loaded yet"), 1u);
    EXPECT_EQ(log.Count(Log::Level::Warning, ""), 1u);

    Release(release);
    config.Wait();
    EXPECT_TRUE(config.IsReady());
    // The value 300 is sent by /late alone, and differs from both the default 1 and the 250 of
    // /config.
    EXPECT_EQ(config.GetInt("I_Coins", 1), 300);
    EXPECT_TRUE(config.GetBool("B_Vacuum", false));
    EXPECT_EQ(log.Count(Log::Level::Warning, ""), 1u);
}

// One fetch that must fail, with the limits it runs under.
struct FailedFetch {
    const char* name;
    const char* path;
    std::chrono::milliseconds timeout;
    size_t maxBytes;
    const char* problem;
};

void PrintTo(const FailedFetch& k, std::ostream* os) {
    *os << k.name;
}

class JsonRemoteConfigFailedFetch : public JsonRemoteConfigHttp,
                                    public testing::WithParamInterface<FailedFetch> {};

TEST_P(JsonRemoteConfigFailedFetch, LeavesAllDefaultsAndLogsOneLineNamingTheUrlAndProblem) {
    const FailedFetch& c = GetParam();
    JsonRemoteConfig config;
    config.FetchUrl(Url(c.path), c.timeout, c.maxBytes);
    // Wait also returns after a failed fetch, and the config then counts as ready, with defaults
    // only.
    config.Wait();
    EXPECT_TRUE(config.IsReady());
    EXPECT_EQ(config.GetInt("I_Coins", 4), 4);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(Url(c.path)));
    EXPECT_TRUE(log.Contains(c.problem)) << log.Lines()[0];
}

// Only the last case has a short timeout, and /slow does not answer before the fixture is torn
// down, so 200 ms always runs out. The two size cases differ in whether the length is announced
// beforehand.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRemoteConfigFailedFetch,
    testing::Values(FailedFetch{"NotFound", "/missing", 5s, 1 << 20, "HTTP status 404"},
                    FailedFetch{"BadJson", "/bad", 5s, 1 << 20, "not valid JSON"},
                    FailedFetch{"TooLarge", "/big", 5s, 1000, "larger than 1000 bytes"},
                    FailedFetch{"TooLargeUnannounced", "/big-chunked", 5s, 1000, "larger than 1000 bytes"},
                    FailedFetch{"NoAnswerInTime", "/slow", 200ms, 1 << 20, "within 200 ms"}),
    [](const testing::TestParamInfo<FailedFetch>& info) { return std::string(info.param.name); });

TEST_F(JsonRemoteConfigHttp, AcceptsAnAnswerJustUnderTheSizeLimit) {
    JsonRemoteConfig config;
    // The limit of 2010 is one byte more than the 2009 of the answer.
    config.FetchUrl(Url("/big"), 5s, 2000 + 10);
    config.Wait();
    EXPECT_EQ(log.Count(Log::Level::Warning, ""), 0u);
    // A successful load is logged too, as information and with its URL.
    EXPECT_EQ(log.Count(Log::Level::Info, "loaded " + Url("/big")), 1u);
}

}  // namespace
}  // namespace pp
