#include "SimOptions.h"
#include "common/AssetLocator.h"
#include "common/OptionArgs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pp::test {
namespace {

struct SplitCase {
    std::vector<std::string> in;
    std::vector<std::string> out;
};

class OptionArgsSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(OptionArgsSplitTest, TurnsNameEqualsValueIntoTwoWords) {
    // Only these names are split at '='. Anything else passes through whole, which is why the row
    // with --autoplay=1 expects its input back unchanged.
    static constexpr std::string_view kWithValue[] = {"--data-dir", "--set", "--seconds"};
    EXPECT_EQ(SplitOptionValues(GetParam().in, kWithValue), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionArgsSplitTest,
    ::testing::Values(SplitCase{{"--data-dir=d", "--seconds=5"}, {"--data-dir", "d", "--seconds", "5"}},
                      // Only the first '=' separates: the value keeps the rest.
                      SplitCase{{"--set=name=\"a=b\""}, {"--set", "name=\"a=b\""}},
                      // A value given as the next word is never split, even when it looks like an option.
                      SplitCase{{"--data-dir", "--seconds=5"}, {"--data-dir", "--seconds=5"}},
                      SplitCase{{"--set", "coins=5"}, {"--set", "coins=5"}},
                      // An empty value stays an (empty) value, for the parser to refuse by name.
                      SplitCase{{"--data-dir="}, {"--data-dir", ""}},
                      // Flags and unknown options are left for the parser to judge.
                      SplitCase{{"--autoplay=1", "--unknown=x"}, {"--autoplay=1", "--unknown=x"}}));

TEST(SimOptionsForms, BothFormsGiveTheSameOptions) {
    std::string e1, e2;
    const auto spaced = ParseSimOptions({"--data-dir", "d", "--seconds", "5", "--set", "coins=5"}, e1);
    // The word "--set=coins=5" has two '=' signs. It is cut at the first, giving "--set" and
    // "coins=5", the same pair as in the spaced form.
    const auto joined = ParseSimOptions({"--data-dir=d", "--seconds=5", "--set=coins=5"}, e2);
    ASSERT_TRUE(spaced) << e1;
    ASSERT_TRUE(joined) << e2;
    EXPECT_EQ(joined->dataDir, spaced->dataDir);
    EXPECT_EQ(joined->seconds, spaced->seconds);
    EXPECT_EQ(joined->sets, spaced->sets);
    // --autoplay takes no value, so its joined form is not split and the parser meets the whole
    // word. The message therefore quotes "--autoplay=yes" and not just the name.
    std::string e3;
    EXPECT_FALSE(ParseSimOptions({"--autoplay=yes", "--data-dir=d"}, e3));
    EXPECT_EQ(e3, "unknown option --autoplay=yes");
}

TEST(SimOptionsForms, VersionNeedsNothingElse) {
    std::string error;
    const auto o = ParseSimOptions({"--version"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->version);
}

class AssetLocatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture that run at the same time
        // in separate processes do not delete each other's files.
        root_ = std::filesystem::temp_directory_path() /
                ("pp-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left. A missing directory is not
        // an error for remove_all.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "prefix" / "bin");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    // Creates layout/park.json under dir, the file that makes a folder count as assets. Its
    // content can be an empty object because these tests look only at which folder is chosen.
    void MakeAssets(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir / "layout");
        std::ofstream(dir / "layout" / "park.json") << "{}";
    }
    std::filesystem::path root_;
};

TEST_F(AssetLocatorTest, InstalledAssetsBesideTheProgramComeFirst) {
    const auto program = root_ / "prefix" / "bin" / "poolpark-sim";
    MakeAssets(root_ / "prefix" / "share" / "poolpark");
    // The program file itself is never created, only its bin directory. Path equality compares
    // spelling, so the result must not keep a "bin/.." in it.
    EXPECT_EQ(AssetLocator::FindFrom(program, "/from/env", "/source"),
              root_ / "prefix" / "share" / "poolpark");
}

TEST_F(AssetLocatorTest, WithoutInstalledAssetsTheEnvironmentThenTheSourceTree) {
    const auto program = root_ / "prefix" / "bin" / "poolpark-sim";
    const auto source = root_ / "source" / "assets";
    MakeAssets(source);
    // A share/poolpark without the park's layout is not an assets folder.
    std::filesystem::create_directories(root_ / "prefix" / "share" / "poolpark");
    EXPECT_EQ(AssetLocator::FindFrom(program, "/from/env", source), "/from/env");
    EXPECT_EQ(AssetLocator::FindFrom(program, nullptr, source), source);
    EXPECT_EQ(AssetLocator::FindFrom(program, "", source), source);
    EXPECT_EQ(AssetLocator::FindFrom({}, nullptr, source), source);
}

// An installed program whose build tree is gone (a package on another machine) finds nothing:
// the message names where it looked and the way out, not just the missing layout file.
TEST_F(AssetLocatorTest, NothingFoundNamesThePlacesLooked) {
    const auto program = root_ / "prefix" / "games" / "poolpark";
    const auto source = root_ / "gone" / "assets";
    EXPECT_EQ(AssetLocator::FindFrom(program, nullptr, source), std::filesystem::path());
    EXPECT_EQ(AssetLocator::FindFrom(program, nullptr, {}), std::filesystem::path());
    const std::string message = AssetLocator::NotFound(program, source);
    EXPECT_NE(message.find("looked in " + (root_ / "prefix" / "share" / "poolpark").string() +
                           " (beside the program)"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(source.string() + " (the source tree it was built from)"), std::string::npos)
        << message;
    EXPECT_NE(message.find("--assets DIR"), std::string::npos) << message;
    // Without a source tree (the Debian package's build) only the installed place is named.
    const std::string packaged = AssetLocator::NotFound(program, {});
    EXPECT_EQ(packaged.find("source tree"), std::string::npos) << packaged;
    EXPECT_NE(packaged.find("--assets DIR"), std::string::npos) << packaged;
}

}  // namespace
}  // namespace pp::test
