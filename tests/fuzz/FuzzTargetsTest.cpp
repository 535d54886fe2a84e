// Mutation fuzzing of every reader of outside input: layouts, templates, the
// remote configuration, the simulator's scripts, both programs' options and the font.
// Each target starts from the real inputs in tests/fuzz/corpus/<target>/ and
// checks, for every mutated input, that the reader either accepts it with
// values in range or refuses it in the documented way; the sanitizers of the
// debug build catch the rest. The test command runs a short fixed-seed round;
// POOLPARK_FUZZ_ITERATIONS (and POOLPARK_FUZZ_SEED) make a longer one.

#include "SimOptions.h"
#include "SimScript.h"
#include "common/GameSession.h"
#include "common/OptionText.h"
#include "engine/render/FontBake.h"
#include "engine/render/FontFileCheck.h"
#include "engine/scene/LayoutLoader.h"
#include "engine/services/JsonRemoteConfig.h"
#include "engine/services/LogCapture.h"
#include "engine/services/TempDir.h"
#include "fuzz/MutationFuzzer.h"
#include "poolpark/WindowOptions.h"
#include "support/FontFiles.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <sstream>

namespace pp::test {
namespace {

// The subfolders are named by the `target` strings given to Fuzz(). The font test has no folder
// here and starts from the game's font.
const std::filesystem::path kCorpus = std::filesystem::path(POOLPARK_TEST_DIR) / "fuzz" / "corpus";

const std::vector<std::string> kJsonTokens = {"{",
                                              "}",
                                              "[",
                                              "]",
                                              ",",
                                              ":",
                                              "\"",
                                              "null",
                                              "true",
                                              "false",
                                              "\"objects\"",
                                              "\"children\"",
                                              "\"components\"",
                                              "\"type\"",
                                              "\"name\"",
                                              "\"template\"",
                                              "\"templates\"",
                                              "\"set\"",
                                              "\"enabled\"",
                                              "\"position\"",
                                              "\"rotation\"",
                                              "\"scale\"",
                                              "\"active\"",
                                              "\"tag\"",
                                              "\"/\"",
                                              "\"..\"",
                                              "\"#ff00ff\"",
                                              "\"\\u0000\"",
                                              "\"\\ud800\"",
                                              "[[[[[[[[",
                                              "]]]]]]]]",
                                              "{\"a\":{\"a\":{\"a\":"};

// The layouts and templates run through a world of their own each time, with every service faked.
class FuzzWorld : public WorldFixture {
  protected:
    // Runs `body` for each input; an exception it does not expect fails the test, naming the input.
    void Fuzz(const std::string& target, const std::vector<std::string>& tokens, long iterations,
              const std::function<void(const std::string&)>& body) {
        const auto corpus = MutationFuzzer::ReadCorpus(kCorpus / target);
        // Without this, a missing or empty folder would leave nothing real to mutate. The ASSERT
        // returns from Fuzz() only, not from the test that called it.
        ASSERT_FALSE(corpus.empty()) << "no corpus for " << target;
        // The seed and the iteration number are printed with each failure, and together they give
        // the same input again, even where the printed text is cut at 2000 bytes.
        const uint64_t seed = MutationFuzzer::Seed();
        MutationFuzzer fuzzer(corpus, tokens, seed);
        const long n = MutationFuzzer::Iterations(iterations);
        for (long i = 0; i < n && !HasFatalFailure(); ++i) {
            const std::string input = fuzzer.Next();
            try {
                body(input);
            } catch (const std::exception& e) {
                FAIL() << target << " seed " << seed << " iteration " << i << ": unexpected "
                       << typeid(e).name() << ": " << e.what() << "\ninput: " << input.substr(0, 2000);
            }
            // An ASSERT inside `body` only leaves the lambda, so failures are looked up here. The
            // run stops at the first bad input because HasFailure() stays true from then on and
            // would blame every later input too.
            if (HasFailure()) {
                ADD_FAILURE() << target << " seed " << seed << " iteration " << i
                              << ", input: " << input.substr(0, 2000);
                return;
            }
        }
    }

    void FreshWorld() {
        // The old world is destroyed before the next is built; a plain assignment would construct
        // the new one while the old one still lived. Pointers into the earlier scene are dead
        // after this.
        world.reset();
        world = std::make_unique<World>();
    }
};

TEST_F(FuzzWorld, LayoutLoaderAcceptsOrRefusesByNameAndLeavesNothingOfARefusal) {
    Fuzz("layout", kJsonTokens, 3000, [&](const std::string& input) {
        FreshWorld();
        try {
            scene().LoadLayoutFromString(input, "fuzz.json");
        } catch (const LayoutError& e) {
            // rfind with position 0 looks at the start only, so the message must begin with the
            // name passed to the loader, not merely contain it.
            EXPECT_EQ(std::string(e.what()).rfind("fuzz.json: ", 0), 0u) << e.what();
            EXPECT_TRUE(scene().Roots().empty()) << "a refused layout leaves nothing behind";
            return;
        }
        // One frame lets the accepted components run with their mutated values. It is outside the
        // inner try, so even a LayoutError thrown here counts as unexpected and fails in Fuzz().
        world->Frame(1.0 / 60);
    });
}

TEST_F(FuzzWorld, TemplateLoaderAcceptsOrRefusesByFileAndClonesWhatItAccepts) {
    TempDir dir;
    const std::vector<std::string> names = {"Fuzz",       "DirtLeaf",  "DirtBottle", "RVItem",
                                            "ScorePopup", "MoneyItem", "MoneyNote",  "TrashBag"};
    Fuzz("template", kJsonTokens, 300, [&](const std::string& input) {
        FreshWorld();
        // The same file is overwritten for each input, and the fresh world keeps templates loaded
        // from the previous one out of this round.
        WriteFile(dir / "Fuzz.json", input);
        scene().SetTemplateFolder(dir.Path());
        try {
            scene().LoadAllTemplates();
        } catch (const LayoutError& e) {
            const std::string msg = e.what();
            // A refusal may name the file anywhere in its text, or begin with the template's name
            // in quotes.
            EXPECT_TRUE(msg.find("Fuzz.json") != std::string::npos || msg.rfind("template \"", 0) == 0)
                << msg;
            return;
        }
        // Only Fuzz.json is written to the folder, so the other names ask for templates that have
        // no file from this test. A null result is allowed and simply is not cloned.
        for (const auto& name : names) {
            LogCapture quiet;
            if (SceneObject* proto = scene().LoadTemplate(name)) scene().Instantiate(*proto);
        }
        world->Frame(1.0 / 60);
    });
}

TEST_F(FuzzWorld, RemoteConfigLoadsOrKeepsEveryDefaultWithOneLine) {
    TempDir dir;
    const std::vector<std::string> intKeys = {"I_ECO_POOL_PRICE_TWO", "I_ECO_POOL_PRICE_THREE",
                                              "I_ECO_INITIAL_LENGTH_UPGRADE", "I_INTERSTITIAL_TIMER",
                                              "I_RV_UNLIMITED_PROBABILITY"};
    const std::vector<std::string> boolKeys = {"B_INTERSTITIAL_POOL_GO", "B_RV_UNLIMITED_FREE"};
    // The known keys join the JSON tokens in quotes, so that mutations can put them where the
    // reader looks for them, with values of the wrong type.
    std::vector<std::string> tokens = kJsonTokens;
    for (const auto& k : intKeys) tokens.push_back("\"" + k + "\"");
    for (const auto& k : boolKeys) tokens.push_back("\"" + k + "\"");
    Fuzz("remote-config", tokens, 600, [&](const std::string& input) {
        const auto file = dir / "config.json";
        WriteFile(file, input);
        // The capture must exist before LoadFile, and it is new for each input so that the count
        // of one line starts from zero.
        LogCapture log;
        JsonRemoteConfig config;
        config.LoadFile(file);
        ASSERT_EQ(log.Lines().size(), 1u) << "loading says one line, whatever the file holds";
        const bool loaded = log.Contains("RemoteConfig: loaded");
        for (const auto& k : intKeys) {
            // -7 is the fallback handed in, so after a refused file any other result means that
            // part of it was kept. After a loaded file the value is free, and the call only has to
            // return without throwing.
            const int v = config.GetInt(k, -7);
            if (!loaded) {
                EXPECT_EQ(v, -7) << k;
            }
        }
        for (const auto& k : boolKeys) {
            const bool v = config.GetBool(k, true);
            if (!loaded) {
                EXPECT_TRUE(v) << k;
            }
        }
    });
}

TEST_F(FuzzWorld, ScriptParserAcceptsCommandsInRangeOrNamesTheLine) {
    // Command words carry a trailing space so that an inserted number can become their argument. "
    // 1e999" is too large for a double and " -1" is below the range of a wait.
    const std::vector<std::string> tokens = {
        "wait ", "stick ", "press", "release", "tap", "button ", "goto ", "clean",    "snapshot",
        "quit",  "#",      "\n",    " 1e999",  " -1", " 0.5 ",   "\t",    "GoButton", "PumpMachine0"};
    Fuzz("script", tokens, 20000, [&](const std::string& input) {
        std::string error;
        const auto script = SimScript::Parse(input, error);
        if (!script) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            // If the message is empty, the check above does not stop the test, but error[0] is
            // then the terminating zero and simply fails here. The first digit runs from 1 because
            // lines count from 1: "12" passes and "0" does not.
            EXPECT_TRUE(error[0] >= '1' && error[0] <= '9') << "names the line: " << error;
            return;
        }
        for (const ScriptCommand& c : *script) {
            EXPECT_GE(c.line, 1);
            if (c.kind == ScriptCommand::Kind::Wait) {
                // A NaN fails this comparison as well, so the pair of checks also proves that the
                // wait is a number.
                EXPECT_GE(c.x, 0.0);
                EXPECT_LE(c.x, OptionText::kMaxSeconds);
            }
            if (c.kind == ScriptCommand::Kind::Stick) {
                // Finiteness is checked after narrowing to float, since a value such as 1e300 fits
                // a double but not a float.
                EXPECT_TRUE(std::isfinite(static_cast<float>(c.x)) && std::isfinite(static_cast<float>(c.y)));
            }
        }
    });
}

// The window's font: every mutation is refused by the check in one line, or baked without a
// fault (the sanitizers watch the rasteriser). A few glyphs are baked, so that a round stays
// short; their outlines, metrics and kerning are the reads that crashed.
TEST_F(FuzzWorld, FontIsRefusedInOneLineOrBakedSafely) {
    // This test runs its own loop in place of Fuzz(): the inputs are binary, so failures give the
    // iteration and not the text.
    const std::vector<unsigned char> real = FontFiles::GameFont();
    std::vector<std::string> corpus = {std::string(real.begin(), real.end())};
    // Cut short at the lengths that crashed, and at the end of the table directory.
    for (size_t n : {size_t{2000}, size_t{5000}, size_t{20000}, size_t{300}})
        corpus.emplace_back(real.begin(), real.begin() + static_cast<long>(std::min(n, real.size())));
    // Strings with zero bytes need their length given; built from the bare literal they would end
    // at the first zero and come out empty.
    const std::vector<std::string> tokens = {
        std::string("\0\0", 2), "\xff\xff", "\x7f\xff\xff\xff", "OTTO", "CFF ", "cmap", "hmtx", "GPOS",
        std::string(4, '\0')};
    MutationFuzzer fuzzer(corpus, tokens, MutationFuzzer::Seed());
    const long n = MutationFuzzer::Iterations(400);
    int baked = 0;
    for (long i = 0; i < n && !HasFailure(); ++i) {
        const std::string input = fuzzer.Next();
        // An allocation of exactly its length, so that a read past its end is one the sanitizers see.
        const std::vector<unsigned char> bytes(input.begin(), input.end());
        const std::string problem = FontFileCheck::Problem(bytes);
        // An empty problem means that the check accepts the font, and only such fonts go on to the
        // bake.
        if (!problem.empty()) {
            EXPECT_EQ(problem.find('\n'), std::string::npos) << "iteration " << i << ": " << problem;
            continue;
        }
        try {
            FontBake bake(bytes, {'A', 'g', 'V', 'a', '?', 0x20AC});
            // Reached only when the constructor returns, so the count holds complete bakes. An
            // exception other than runtime_error is not caught here and fails the test.
            ++baked;
        } catch (const std::runtime_error& e) {
            // A font without the letters or with a glyph too large for its line: refused too.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        }
    }
    RecordProperty("baked", baked);
    // If the check refused every input, the loop would pass without once running the rasteriser.
    // The unchanged corpus entries that Next() returns now and then help to reach it.
    EXPECT_GT(baked, 0) << "no mutation got through to the rasteriser";
}

// Each line becomes one argument, with its spaces kept: "\n--seconds\n5" gives "", "--seconds" and
// "5". A newline at the very end adds no further argument.
std::vector<std::string> Args(const std::string& text) {
    std::vector<std::string> args;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
}

TEST_F(FuzzWorld, OptionParsersAcceptValuesInRangeOrRefuseInOneLine) {
    // The newlines around an option make it an argument of its own wherever it lands: "\n--at\n"
    // put inside "ab" gives "a", "--at" and "b". The tokens without newlines change the argument
    // they fall into.
    const std::vector<std::string> tokens = {"\n--data-dir\n",
                                             "\n--seconds\n",
                                             "\n--script\n",
                                             "\n--until\n",
                                             "\n--autoplay\n",
                                             "\n--seed\n",
                                             "\n--remote-config\n",
                                             "\n--events\n",
                                             "\n--ads\n",
                                             "\n--set\n",
                                             "\n--start-time\n",
                                             "\n--dump-store\n",
                                             "\n--report\n",
                                             "\n--assets\n",
                                             "\n--help\n",
                                             "\n--size\n",
                                             "\n--screenshot\n",
                                             "\n--at\n",
                                             "coins=",
                                             "=",
                                             "\"",
                                             "pool-clean:",
                                             "all-clean",
                                             "x",
                                             "T",
                                             "2026-02-30T25:61:61"};
    // Both parsers get the same arguments, so each also meets options meant for the other program.
    Fuzz("options", tokens, 20000, [&](const std::string& input) {
        const auto args = Args(input);
        std::string error;
        if (const auto o = ParseSimOptions(args, error)) {
            EXPECT_GE(o->seconds, 0.0);
            EXPECT_LE(o->seconds, OptionText::kMaxSeconds);
            // Accepted options must name a data folder, unless help was asked for.
            EXPECT_FALSE(o->dataDir.empty() && !o->help);
            // Every accepted value must also parse as a store value, so that a bad one is refused
            // on the command line and not later.
            for (const auto& [key, value] : o->sets)
                EXPECT_TRUE(GameSession::ParseStoreValue(value)) << value;
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
        // Without this, a message left by the first parser would pass for the second one's reason.
        error.clear();
        if (const auto o = ParseWindowOptions(args, error)) {
            EXPECT_GE(o->screenshotAt, 0.0);
            EXPECT_LE(o->screenshotAt, OptionText::kMaxSeconds);
            EXPECT_GE(o->size.x, 64);
            EXPECT_LE(o->size.y, 16384);
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    });
}

}  // namespace
}  // namespace pp::test
