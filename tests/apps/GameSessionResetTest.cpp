/*
 * Checks that a progress reset sets the current save file aside and carries on with a fresh one
 * that keeps the settings. The fixture runs a real session over a temporary data folder. The tests
 * write values through Services::Store(), ask for the reset through Services::App(), and then run
 * one more frame, because the request only takes effect at a frame's end. What the old and new
 * files hold is read from disk after the session is destroyed.
 */
#include "common/GameSession.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/TempDir.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace pp::test {
namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator gives no fixed order and the caller compares the whole list.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SessionReset : public ::testing::Test {
  protected:
    SessionReset() {
        Time::Reset();
        GameSession::Settings s;
        s.dataDir = dir / "data";
        // A park of a few objects: the reset's file work is what is tested, not the game's.
        s.assetsDir = fs::path(POOLPARK_TEST_DIR) / "e2e" / "window-assets";
        session = std::make_unique<GameSession>(s);
        session->LoadPark();
    }
    ~SessionReset() override {
        session.reset();
        Time::Reset();
    }
    void Frame() { session->GetWorld().TickFrame(60); }
    fs::path Save() const { return dir / "data" / "save.db"; }

    // Declared before session, so it is destroyed after it: the session's save and logs live in
    // this folder.
    TempDir dir;
    std::unique_ptr<GameSession> session;
};

TEST_F(SessionReset, MovesTheSaveAsideWholeAndStartsFreshWithTheSettings) {
    // Used only until the reset. Later checks call Services::Store() again, since the reset puts a
    // fresh store in its place.
    KeyValueStore& before = Services::Store();
    before.SetInt("coins", 1234);
    before.SetInt("tutorial", 1);
    before.SetInt("sound", 0);
    before.SetString("quality", "low");
    Frame();
    const size_t objects = session->GetWorld().GetScene().ObjectCount();

    ASSERT_TRUE(Services::App().CanResetProgress());
    Services::App().ResetProgress();
    EXPECT_EQ(Services::Store().GetInt("coins", 0), 1234) << "nothing changes before the end of the frame";
    Frame();

    const fs::path aside = session->LastResetAside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.parent_path(), dir / "data");
    // rfind with position 0 can only match at the start, so a result of 0 means the name begins
    // with this prefix.
    EXPECT_EQ(aside.filename().string().rfind("save.db.reset-", 0), 0u) << aside;
    // The fresh save is the one the game reads and the session commits.
    EXPECT_EQ(&Services::Store(), &session->Store());
    EXPECT_FALSE(Services::Store().HasKey("coins"));
    EXPECT_FALSE(Services::Store().HasKey("tutorial"));
    // The fallback 1 differs from the stored 0, so a setting lost in the reset would show up as 1.
    EXPECT_EQ(Services::Store().GetInt("sound", 1), 0);
    EXPECT_EQ(Services::Store().GetString("quality", ""), "low");
    EXPECT_EQ(session->GetWorld().GetScene().ObjectCount(), objects) << "the park is built again";
    Services::Store().SetInt("coins", 5);
    Frame();
    // The session must let go of its files before they are listed and reopened. The list below is
    // exact, so a leftover side file such as save.db-wal would fail it. In sorted order the lock
    // file precedes the old save, as "l" comes before "r".
    session.reset();

    // Both files are whole databases: the old one as it was, the new one with what came after.
    // The folder's lock file stays where it is: it guards the folder, not one save file.
    EXPECT_EQ(FilesIn(dir / "data"), (std::vector<std::string>{"events.jsonl", "poolpark.log", "save.db",
                                                               "save.db.lock", aside.filename().string()}));
    auto old = SqliteKeyValueStore::Open(aside);
    EXPECT_EQ(old->GetInt("coins", 0), 1234);
    EXPECT_EQ(old->GetInt("tutorial", 0), 1);
    old.reset();
    auto fresh = SqliteKeyValueStore::Open(Save());
    EXPECT_EQ(fresh->GetInt("coins", 0), 5);
    EXPECT_EQ(fresh->GetInt("sound", 1), 0);
}

TEST_F(SessionReset, TwoResetsInOneSecondKeepBothOldSaves) {
    Services::Store().SetInt("coins", 1);
    Frame();
    Services::App().ResetProgress();
    Frame();
    // Read before the second reset, because LastResetAside() then gives the newer file.
    const fs::path first = session->LastResetAside();
    Services::Store().SetInt("coins", 2);
    Frame();
    Services::App().ResetProgress();
    Frame();
    const fs::path second = session->LastResetAside();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    session.reset();
    EXPECT_EQ(SqliteKeyValueStore::Open(first)->GetInt("coins", 0), 1);
    EXPECT_EQ(SqliteKeyValueStore::Open(second)->GetInt("coins", 0), 2);
}

}  // namespace
}  // namespace pp::test
