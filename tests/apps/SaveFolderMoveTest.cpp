/*
 * Checks how the files of a former data folder move up into the folder that contains it. The tests
 * lay out small files under a temporary root, call SaveFolderMove::Run with the old and the new
 * folder, and look at both the returned line and the files on disk. A save.db already in the new
 * folder stops the whole move, while another file with a taken name only stays behind itself. An
 * empty line means that nothing was moved.
 */
#include "common/SaveFolderMove.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pp::test {
namespace {

namespace fs = std::filesystem;

class SaveFolderMoveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process ID and the test's name keep runs side by side apart; remove_all clears what
        // an earlier run with the same ID left.
        root_ = fs::temp_directory_path() / ("pp-move-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // The new folder holds the old one, as ~/.local/share/poolpark/ holds poolpark/.
        fs::create_directories(old_());
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path new_() const { return root_ / "poolpark"; }
    fs::path old_() const { return new_() / "poolpark"; }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // Run looks at the file.
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as "", so a missing file fails a comparison with the
    // expected text.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path root_;
};

TEST_F(SaveFolderMoveTest, TheOldFoldersFilesMoveUpAndTheEmptyFolderGoes) {
    Write(old_() / "save.db", "save");
    // SQLite's write-ahead log can hold committed changes that are not yet in save.db, so the two
    // have to move together.
    Write(old_() / "save.db-wal", "wal");
    Write(old_() / "events.jsonl", "events");
    Write(old_() / "poolpark.log", "log");
    const std::string line = SaveFolderMove::Run(old_(), new_());
    EXPECT_NE(line.find("moved 4 file(s) of the former data folder " + old_().string()), std::string::npos)
        << line;
    EXPECT_EQ(Read(new_() / "save.db"), "save");
    EXPECT_EQ(Read(new_() / "save.db-wal"), "wal");
    EXPECT_EQ(Read(new_() / "events.jsonl"), "events");
    EXPECT_EQ(Read(new_() / "poolpark.log"), "log");
    EXPECT_FALSE(fs::exists(old_()));
}

TEST_F(SaveFolderMoveTest, ASaveInTheNewFolderKeepsTheOldOneWhereItIs) {
    Write(new_() / "save.db", "new save");
    Write(old_() / "save.db", "old save");
    EXPECT_EQ(SaveFolderMove::Run(old_(), new_()), "");
    EXPECT_EQ(Read(new_() / "save.db"), "new save");
    EXPECT_EQ(Read(old_() / "save.db"), "old save");
}

TEST_F(SaveFolderMoveTest, AFileOfTheSameNameIsNeverOverwritten) {
    // A log written by a start that had no save yet; the old save still moves.
    Write(new_() / "poolpark.log", "new log");
    Write(old_() / "poolpark.log", "old log");
    Write(old_() / "save.db", "save");
    const std::string line = SaveFolderMove::Run(old_(), new_());
    // Of the two old files only save.db counts as moved; the log is named as left behind.
    EXPECT_NE(line.find("moved 1 file(s)"), std::string::npos) << line;
    EXPECT_NE(line.find("left there: poolpark.log"), std::string::npos) << line;
    EXPECT_EQ(Read(new_() / "poolpark.log"), "new log");
    EXPECT_EQ(Read(old_() / "poolpark.log"), "old log");
    EXPECT_EQ(Read(new_() / "save.db"), "save");
}

TEST_F(SaveFolderMoveTest, NothingToMoveSaysNothing) {
    EXPECT_EQ(SaveFolderMove::Run(old_(), new_()), "");  // empty old folder
    EXPECT_EQ(SaveFolderMove::Run(root_ / "missing", new_()), "");
    // An empty path is what ParseSimOptions gives as formerDataDir when --data-dir is on the
    // command line.
    EXPECT_EQ(SaveFolderMove::Run({}, new_()), "");
}

}  // namespace
}  // namespace pp::test
