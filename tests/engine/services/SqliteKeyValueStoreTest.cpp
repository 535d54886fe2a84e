#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "engine/services/LogCapture.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/TempDir.h"
#include "engine/time/World.h"

namespace pp {
namespace {

namespace fs = std::filesystem;

// Runs SQL through a connection of its own, as another process would.
void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // Creates the file when there is none, which the bad-save cases rely on to build their
    // databases.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Reads one integer through a connection of its own; nothing when the key is not there.
std::optional<int> ReadInt(const fs::path& file, const char* key) {
    // Being separate from the store's connection, this one sees committed rows only. It opens
    // read-only, so a check can't create the file it looks for; a failed open or a missing table
    // also gives an empty result.
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT ivalue FROM kv WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
        }
        // Finalized before the close, because SQLite refuses to close a connection with open
        // statements. Both calls accept null, so the failure paths need no branch.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

// The writer is on its own thread: waits (with ample room) until the file shows the value, without
// asking the store for anything.
std::optional<int> EventuallyReadInt(const fs::path& file, const char* key, int expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<int> value = ReadInt(file, key);
    while (value != expected && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        value = ReadInt(file, key);
    }
    return value;
}

// Lists what was moved aside in a folder, leaving out the -wal and -shm companions so that one
// save counts once. Folders count too, and the order is whatever the file system gives.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

TEST(SqliteKeyValueStore, KeepsEverythingAcrossReopenOnceCommitted) {
    test::TempDir dir;
    const fs::path file = dir / "nested" / "folders" / "save.db";
    {
        auto store = SqliteKeyValueStore::Open(file);
        store->SetInt("coins", 120);
        store->SetFloat("volume", 0.25f);
        store->SetString("name", "Pia");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        store->Commit();

        // Reaches the file while the store is still open, with no further call.
        EXPECT_EQ(EventuallyReadInt(file, "coins", 120), 120);
        EXPECT_EQ(ReadInt(file, "gone"), std::nullopt);
    }
    auto reopened = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(reopened->GetInt("coins", 0), 120);
    EXPECT_EQ(reopened->GetFloat("volume", 0), 0.25f);
    EXPECT_EQ(reopened->GetString("name", ""), "Pia");
    EXPECT_FALSE(reopened->HasKey("gone"));
}

TEST(SqliteKeyValueStore, UsesWriteAheadLogging) {
    test::TempDir dir;
    auto store = SqliteKeyValueStore::Open(dir / "save.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // The WAL setting is stored in the database file, which is why a connection that never set it
    // reports it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// One way to spoil a save. The name also becomes part of the test's name, so it must consist of
// letters and digits.
struct BadSave {
    const char* name;
    // Puts something unusable at the path; the check then looks at what was moved aside.
    std::function<void(const fs::path& file)> make;
    // Receives only the moved path; whatever else it needs must be left in the folder by make.
    std::function<void(const fs::path& aside)> check;
};

void PrintTo(const BadSave& k, std::ostream* os) {
    *os << k.name;
}

class SqliteKeyValueStoreBadSave : public testing::TestWithParam<BadSave> {};

TEST_P(SqliteKeyValueStoreBadSave, IsMovedAsideIntactAndAFreshSaveWorks) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    GetParam().make(file);

    LogCapture log;
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("coins", 3);
    EXPECT_EQ(store->GetInt("coins", 0), 3);
    // Just the key written above: nothing of the old content may leak into the fresh save.
    EXPECT_EQ(store->All().size(), 1u);

    const std::vector<fs::path> aside = AsideFiles(dir.Path());
    // Fatal on purpose, since the lines below index the first element.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename().string().rfind("save.db.corrupt-", 0), 0u) << aside[0];
    GetParam().check(aside[0]);
    ASSERT_EQ(log.Count(Log::Level::Warning, ""), 1u);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(log.Contains(aside[0].string()));
}

// The length is given because the text contains a zero byte, at which a plain C string would end:
// 22 letters and spaces plus 3 bytes make 25. With the 5000 added the file is longer than 4096
// bytes.
const std::string kGarbage = std::string("this is not a database\0\x01\x02", 25) + std::string(5000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Kinds, SqliteKeyValueStoreBadSave,
    testing::Values(
        BadSave{"Garbage", [](const fs::path& f) { test::WriteFile(f, kGarbage); },
                [](const fs::path& aside) { EXPECT_EQ(test::ReadFile(aside), kGarbage); }},
        BadSave{"DamagedDatabase",
                [](const fs::path& f) {
                    auto store = SqliteKeyValueStore::Open(f);
                    // 500 values of 200 bytes are about 100 KB, so the table spreads over many
                    // pages beyond the first 4096 bytes.
                    for (int i = 0; i < 500; ++i)
                        store->SetString("key" + std::to_string(i), std::string(200, 'v'));
                    store.reset();
                    // Moves everything from the log into the main file and empties the log;
                    // otherwise rows still in the log could hide the damage done below.
                    Exec(f, "PRAGMA wal_checkpoint(TRUNCATE)");
                    std::string bytes = test::ReadFile(f);
                    // Keep the header, scribble over the pages of the table.
                    for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\x5a';
                    test::WriteFile(f, bytes);
                },
                [](const fs::path& aside) { EXPECT_GT(fs::file_size(aside), 4096u); }},
        BadSave{"TruncatedByOneByte",
                [](const fs::path& f) {
                    {
                        auto store = SqliteKeyValueStore::Open(f);
                        store->SetInt("firstTimeEntry", 1);
                        store->SetString("firstLoginDate", "2026-12-24 09:00:00");
                    }
                    const std::string bytes = test::ReadFile(f);
                    test::WriteFile(f, bytes.substr(0, bytes.size() - 1));
                    // A copy of the shortened bytes for the check, because Open moves the file
                    // itself away. Its name lacks ".corrupt-", so AsideFiles passes over it.
                    test::WriteFile(fs::path(f.string() + ".expected"), bytes.substr(0, bytes.size() - 1));
                },
                [](const fs::path& aside) {
                    const fs::path original = aside.parent_path() / "save.db";
                    EXPECT_EQ(test::ReadFile(aside),
                              test::ReadFile(fs::path(original.string() + ".expected")));
                }},
        BadSave{"TruncatedByOnePage",
                [](const fs::path& f) {
                    {
                        auto store = SqliteKeyValueStore::Open(f);
                        for (int i = 0; i < 300; ++i)
                            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
                    }
                    const std::string bytes = test::ReadFile(f);
                    // Makes sure that pages remain after the cut. On failure it leaves only this
                    // lambda, not the test.
                    ASSERT_GT(bytes.size(), 3 * 4096u);
                    // Cut at a page boundary, so the size is still a multiple of 4096 and doesn't
                    // give the damage away; what no longer fits is the page count in the SQLite
                    // header.
                    test::WriteFile(f, bytes.substr(0, bytes.size() - 4096));
                },
                [](const fs::path& aside) { EXPECT_EQ(fs::file_size(aside) % 4096, 0u); }},
        BadSave{"ForeignDatabase",
                [](const fs::path& f) { Exec(f, "CREATE TABLE scores(id INTEGER, points INTEGER)"); },
                [](const fs::path& aside) {
                    // A sound database that belongs to something else: it must still answer
                    // queries on its own table after the move.
                    sqlite3* db = nullptr;
                    ASSERT_EQ(sqlite3_open(aside.c_str(), &db), SQLITE_OK);
                    EXPECT_EQ(sqlite3_exec(db, "SELECT points FROM scores", nullptr, nullptr, nullptr),
                              SQLITE_OK);
                    sqlite3_close(db);
                }},
        BadSave{"OtherColumns",
                [](const fs::path& f) { Exec(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value)"); },
                [](const fs::path& aside) { EXPECT_GT(fs::file_size(aside), 0u); }},
        BadSave{"Directory",
                [](const fs::path& f) {
                    // A folder at the save's path is moved as a whole, contents included.
                    fs::create_directory(f);
                    test::WriteFile(f / "keep.txt", "mine");
                },
                [](const fs::path& aside) { EXPECT_EQ(test::ReadFile(aside / "keep.txt"), "mine"); }}),
    [](const testing::TestParamInfo<BadSave>& info) { return std::string(info.param.name); });

TEST(SqliteKeyValueStore, NeverOverwritesAnEarlierMovedAsideFileAndTakesTheWalAlong) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    test::WriteFile(file, "first garbage");
    test::WriteFile(fs::path(file.string() + "-wal"), "first wal");
    // Closes the store at once. By now the garbage and its log have been moved aside and a fresh
    // database stands at the path.
    SqliteKeyValueStore::Open(file).reset();
    // Clears the fresh save with its companions, so that the second garbage starts without a log.
    // Removing a file that doesn't exist is no error here.
    fs::remove(file);
    fs::remove(fs::path(file.string() + "-wal"));
    fs::remove(fs::path(file.string() + "-shm"));
    test::WriteFile(file, "second garbage");  // most likely within the same second: same time stamp
    SqliteKeyValueStore::Open(file).reset();

    std::vector<std::string> contents;
    std::vector<std::string> wals;
    for (const fs::path& aside : AsideFiles(dir.Path())) {
        contents.push_back(test::ReadFile(aside));
        const fs::path wal(aside.string() + "-wal");
        if (fs::exists(wal)) wals.push_back(test::ReadFile(wal));
    }
    // Directory order is unspecified, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
    // Only the first garbage had a log, and it must be found under the name of the file it was
    // moved with.
    EXPECT_EQ(wals, std::vector<std::string>{"first wal"});
}

TEST(SqliteKeyValueStore, ThrowsWhenNoDatabaseCanBeMadeAtThePath) {
    test::TempDir dir;
    test::WriteFile(dir / "plain-file", "x");
    // The parent is a plain file, so neither the folder nor the database can be created.
    const fs::path file = dir / "plain-file" / "save.db";
    try {
        SqliteKeyValueStore::Open(file);
        // Reached only if Open returns. It records a failure and leaves the test without throwing,
        // so the handler below doesn't catch it.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::ReadFile(dir / "plain-file"), "x");
}

TEST(SqliteKeyValueStore, LogsFailedWritesOnceKeepsThemAndWritesThemWhenItCan) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("coins", 1);
    ASSERT_TRUE(store->Flush());

    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    for (int i = 2; i < 50; ++i) {
        store->SetInt("coins", i);
        store->SetString("name", "Pia");
        store->Commit();
    }
    // Whatever the writer's thread met reaches the game's.
    EXPECT_FALSE(store->Flush());
    EXPECT_NE(store->Problem().find("cannot write the save"), std::string::npos) << store->Problem();
    EXPECT_EQ(log.Count(Log::Level::Error, "progress will not be kept"), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(store->Saving());
    EXPECT_EQ(store->GetInt("coins", 0), 49);  // the game plays on with its changes
    EXPECT_EQ(ReadInt(file, "coins"), 1);

    ASSERT_EQ(sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(locker);
    store.reset();  // the last try, on close
    EXPECT_EQ(ReadInt(file, "coins"), 49);
    EXPECT_EQ(log.Count(Log::Level::Info, "written again"), 1u);
    EXPECT_EQ(log.Lines().size(), 2u);
}

// The writes of one frame (a coin counted and taken off its pile) land together at the frame's
// end: a crash before it keeps neither, and the game itself reads them at once.
TEST(SqliteKeyValueStore, AFramesWritesAreCommittedTogetherAtItsEnd) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("coins", 10);
    store->SetInt("moneyCollectorPile", 3);
    ASSERT_TRUE(store->Flush());

    World world;
    world.AddFrameEndHook([&] { store->Commit(); });
    std::optional<int> coinsSeenOutside, pileSeenOutside;
    int coinsSeenInside = 0;
    world.AddFrameStartHook([&] { store->SetInt("coins", store->GetInt("coins", 0) + 5); });
    world.AddDrawHook([&] {
        coinsSeenInside = store->GetInt("coins", 0);
        store->SetInt("moneyCollectorPile", store->GetInt("moneyCollectorPile", 0) - 1);
        // As a crash here would leave the file.
        coinsSeenOutside = ReadInt(file, "coins");
        pileSeenOutside = ReadInt(file, "moneyCollectorPile");
    });
    world.Frame(1.0 / 60);
    EXPECT_EQ(coinsSeenInside, 15);
    EXPECT_EQ(coinsSeenOutside, 10);
    EXPECT_EQ(pileSeenOutside, 3);
    EXPECT_EQ(store->PendingChanges(), 0u);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(store->QueuedBatches(), 0u);
    EXPECT_EQ(ReadInt(file, "coins"), 15);
    EXPECT_EQ(ReadInt(file, "moneyCollectorPile"), 2);
}

TEST(SqliteKeyValueStore, ReadsSeeTheChangesNotYetCommitted) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("coins", 7);
    store->SetFloat("volume", 0.5f);
    store->SetString("name", "Pia");
    store->SetInt("old", 1);
    ASSERT_TRUE(store->Flush());

    store->SetInt("coins", 8);
    store->SetString("volume", "loud");  // a key changes type within the frame
    store->DeleteKey("old");
    store->SetInt("new", 2);
    EXPECT_EQ(store->GetInt("coins", 0), 8);
    EXPECT_EQ(store->GetFloat("volume", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("volume", ""), "loud");
    EXPECT_FALSE(store->HasKey("old"));
    EXPECT_EQ(store->GetInt("old", -1), -1);
    EXPECT_TRUE(store->HasKey("new"));
    EXPECT_EQ(store->GetString("name", ""), "Pia");  // untouched keys come from the file
    using E = KeyValueStore::Entry;
    const std::vector<E> expected{E{"coins", int32_t{8}}, E{"name", std::string("Pia")}, E{"new", int32_t{2}},
                                  E{"volume", std::string("loud")}};
    EXPECT_EQ(store->All(), expected);
    EXPECT_EQ(ReadInt(file, "coins"), 7);

    store->DeleteAll();
    store->SetInt("after", 1);
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(store->All(), (std::vector<E>{E{"after", int32_t{1}}}));
    store->Commit();
    store.reset();
    auto other = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(other->All(), (std::vector<E>{E{"after", int32_t{1}}}));
}

// Quitting writes what is still waiting: nothing of the last frame is rolled back.
TEST(SqliteKeyValueStore, QuitFocusLossAndCloseCommitWhatWaits) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    auto store = SqliteKeyValueStore::Open(file);
    World world;
    world.AddFrameEndHook([&] { store->Commit(); });

    store->SetInt("paused", 1);
    world.Focus(false);
    EXPECT_EQ(EventuallyReadInt(file, "paused", 1), 1);
    store->SetInt("playTimeSeconds", 20);
    world.Quit();
    EXPECT_EQ(EventuallyReadInt(file, "playTimeSeconds", 20), 20);
    store->SetInt("last", 3);
    store.reset();
    EXPECT_EQ(ReadInt(file, "last"), 3);
}

// Checkpoints run on their own thread: the committed rows reach the database file itself
// without the store's connection ever checkpointing.
TEST(SqliteKeyValueStore, CheckpointsReachTheDatabaseFileOffTheCommittingThread) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    // Stays open throughout, because SQLite checkpoints by itself when the last connection closes,
    // and that would blur what is tested.
    auto store = SqliteKeyValueStore::Open(file);
    const std::string marker = "checkpointed-marker-4711";
    store->SetString("marker", marker);
    store->Commit();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Searches the main file only, not the -wal, where a commit lands first. Finding the marker
    // here therefore proves a checkpoint. The 20 seconds are a limit for slow machines; the loop
    // ends as soon as the marker appears.
    while (test::ReadFile(file).find(marker) == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(test::ReadFile(file).find(marker), std::string::npos);
    EXPECT_EQ(store->GetString("marker", ""), marker);
}

// Another program holding the save, a -wal that is a folder, a save that cannot be read: the game
// does not start over it, and not one byte changes.
TEST(SqliteKeyValueStore, ASaveThatCannotBeOpenedIsLeftUntouched) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    {
        auto store = SqliteKeyValueStore::Open(file);
        // The block closes the store before the folder is made, since a remaining save.db-wal file
        // would be in its way.
        store->SetInt("coins", 99);
    }
    const std::string before = test::ReadFile(file);
    fs::create_directory(dir / "save.db-wal");
    try {
        SqliteKeyValueStore::Open(file);
        FAIL() << "no exception";
    } catch (const SqliteKeyValueStore::Unavailable& e) {
        EXPECT_NE(std::string(e.what()).find("save.db-wal"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("left untouched"), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::ReadFile(file), before);
    EXPECT_TRUE(fs::is_directory(dir / "save.db-wal"));
    // Unlike the bad saves above, nothing may be moved aside, because the save itself is in order.
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
}

// A file-size limit fails every write as a full disk would, for root too.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it
        // turns into an ordinary write error. It has to be in place before the limit drops.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Lowers the soft limit only. The hard limit stays, so the destructor can raise the soft
        // one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The reverse of the constructor: the limit goes back up while the signal is still
        // ignored.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(SqliteKeyValueStore, AFullDiskAtStartKeepsTheSaveIntactAndSaysSoOnce) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    {
        auto store = SqliteKeyValueStore::Open(file);
        for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        store->SetString("firstLoginDate", "2026-12-24 09:00:00");
    }
    const std::string before = test::ReadFile(file);
    LogCapture log;
    {
        FileSizeLimit full(0);
        auto store = SqliteKeyValueStore::Open(file);
        EXPECT_EQ(store->GetString("firstLoginDate", ""), "2026-12-24 09:00:00");
        for (int frame = 0; frame < 100; ++frame) {
            store->SetInt("coins", frame);
            store->SetString("loginDate", "now " + std::to_string(frame));
            store->Commit();
        }
        store->Flush();
        EXPECT_FALSE(store->Saving());
        EXPECT_EQ(store->GetInt("coins", 0), 99);
    }
    EXPECT_EQ(test::ReadFile(file), before);
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
    EXPECT_EQ(log.Count(Log::Level::Info, ""), 0u);
    ASSERT_EQ(log.Lines().size(), 1u) << log.Lines().back();
    EXPECT_TRUE(log.Contains("progress will not be kept"));
}

}  // namespace
}  // namespace pp

namespace pp {
namespace {

// One program writes a save at a time: a second one is refused, named by its folder, until the
// first closes; what the first wrote is all there for the next.
TEST(SqliteKeyValueStore, ASecondStoreOnTheSameSaveIsRefusedWhileTheFirstIsOpen) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    auto first = SqliteKeyValueStore::Open(file);
    first->SetInt("coins", 24);
    first->Commit();
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            SqliteKeyValueStore::Open(file);
            FAIL() << "a second store opened the save";
        } catch (const SqliteKeyValueStore::Unavailable& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("the save folder " + dir.Path().string() + " is in use by another program"),
                      std::string::npos)
                << what;
            EXPECT_NE(what.find("(process " + std::to_string(getpid()) + ")"), std::string::npos) << what;
        }
    }
    first->SetInt("coins", 25);
    first.reset();
    auto second = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(second->GetInt("coins", 0), 25);
    EXPECT_TRUE(second->Saving());
}

size_t FileSize(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : static_cast<size_t>(size);
}

class SqliteKeyValueStoreWrites : public testing::TestWithParam<SqliteKeyValueStore::Writes> {};

// A commit every frame, each touching a page or two, as the simulator makes them thousands of times
// a second: the log is restarted before it grows past a few megabytes, whoever writes.
TEST_P(SqliteKeyValueStoreWrites, TheLogStaysShortUnderACommitEveryFrame) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    const fs::path wal = dir / "save.db-wal";
    auto store = SqliteKeyValueStore::Open(file, GetParam());
    size_t longest = 0;
    constexpr int kFrames = 6000;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Some 40 pages of rows, one of which changes whole each frame.
        store->SetString("row" + std::to_string(frame % 40),
                         std::string(3000, static_cast<char>('a' + frame % 26)));
        store->SetInt("coins", frame);
        store->Commit();
        if (frame % 50 == 0) {
            longest = std::max(longest, FileSize(wal));
        }
    }
    ASSERT_TRUE(store->Flush());
    longest = std::max(longest, FileSize(wal));
    // Without restarts the log would hold every one of those commits: some 8 KB each.
    EXPECT_LT(longest, size_t{8} << 20);
    EXPECT_GT(store->Commits(), 0);
    EXPECT_EQ(ReadInt(file, "coins"), kFrames - 1);
}

// Frames of random changes: some frames change a few keys several times each (a string, then
// a number, then a delete...), keys are short and long, strings differ in length and letters.
// `afterFrame` runs after each frame's commit.
void PlayRandomFrames(KeyValueStore& store, int frames, const std::function<void(int)>& afterFrame = {}) {
    uint32_t r = 12345;
    auto next = [&r] { return r = r * 1664525u + 1013904223u, r >> 8; };
    for (int frame = 0; frame < frames; ++frame) {
        const uint32_t keys = frame % 7 == 0 ? 3 : 200;
        for (uint32_t n = next() % 6; n > 0; --n) {
            const uint32_t k = next() % keys;
            const std::string key =
                k % 3 == 0 ? "k" + std::to_string(k) : "aLongerKeyOfTheSave_" + std::to_string(k);
            switch (next() % 4) {
                case 0:
                    store.SetInt(key, static_cast<int32_t>(next()));
                    break;
                case 1:
                    store.SetFloat(key, static_cast<float>(next() % 1000) / 8.0f);
                    break;
                case 2:
                    store.SetString(key,
                                    std::string(next() % 300, static_cast<char>('a' + next() % 26)) + key);
                    break;
                default:
                    store.DeleteKey(key);
            }
        }
        if (frame == frames / 2) store.DeleteAll();
        store.Commit();
        if (afterFrame) afterFrame(frame);
    }
}

// However the writer's thread groups the frames, the file ends up byte for byte as when every
// frame is its own transaction, and holds what the game reads.
TEST(SqliteKeyValueStore, TheWritersThreadWritesTheSameFileAsCommitsInTheFrame) {
    test::TempDir dir;
    const SqliteKeyValueStore::Writes modes[] = {SqliteKeyValueStore::Writes::InCommit,
                                                 SqliteKeyValueStore::Writes::OnThread};
    std::vector<std::string> files;
    for (SqliteKeyValueStore::Writes mode : modes) {
        const fs::path file = dir / (mode == SqliteKeyValueStore::Writes::InCommit ? "a" : "b") / "save.db";
        std::vector<KeyValueStore::Entry> seen;
        {
            auto store = SqliteKeyValueStore::Open(file, mode);
            // Everything written every 200 frames: the writer groups the frames between as it
            // likes, but a writer held up long enough to fold the queue (a loaded machine) would
            // write a different, equally valid file.
            PlayRandomFrames(*store, 3000, [&](int frame) {
                if (frame % 200 == 199) {
                    ASSERT_TRUE(store->Flush());
                }
            });
            seen = store->All();
        }
        auto reopened = SqliteKeyValueStore::Open(file, SqliteKeyValueStore::Writes::InCommit);
        EXPECT_EQ(reopened->All(), seen);
        reopened.reset();
        files.push_back(test::ReadFile(file));
    }
    EXPECT_EQ(files[0].size(), files[1].size());
    EXPECT_TRUE(files[0] == files[1]) << "the files differ";
}

// While another program holds the file, the frames wait and are folded into one change a key;
// once it lets go, the file holds what the game read, every kind of change included.
TEST_P(SqliteKeyValueStoreWrites, FramesFoldedWhileTheFileIsHeldWriteWhatTheGameRead) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    std::vector<KeyValueStore::Entry> seen;
    {
        auto store = SqliteKeyValueStore::Open(file, GetParam());
        store->SetString("kept", "from before");
        ASSERT_TRUE(store->Flush());
        sqlite3* locker = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        LogCapture log;
        // Past the fold's limits: some 7,500 changes in 3,000 frames, then 4,200 frames.
        PlayRandomFrames(*store, 3000);
        // Frames that change one key only, so that a last fold holds every key's last change.
        for (int frame = 0; frame < 4200; ++frame) {
            store->SetInt("tick", frame);
            store->Commit();
        }
        store->SetString("last", "frame");
        store->Commit();
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(ReadInt(file, "k0"), std::nullopt);
        ASSERT_EQ(sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(locker);
        seen = store->All();
        EXPECT_TRUE(store->Flush());
    }
    EXPECT_FALSE(seen.empty());
    auto reopened = SqliteKeyValueStore::Open(file, SqliteKeyValueStore::Writes::InCommit);
    EXPECT_EQ(reopened->All(), seen);
    EXPECT_FALSE(reopened->HasKey("kept"));  // the delete-all of the middle frame reached the file
    EXPECT_EQ(reopened->GetString("last", ""), "frame");
}

INSTANTIATE_TEST_SUITE_P(Modes, SqliteKeyValueStoreWrites,
                         testing::Values(SqliteKeyValueStore::Writes::OnThread,
                                         SqliteKeyValueStore::Writes::InCommit),
                         [](const testing::TestParamInfo<SqliteKeyValueStore::Writes>& info) {
                             return info.param == SqliteKeyValueStore::Writes::OnThread
                                        ? std::string("OnThread")
                                        : std::string("InCommit");
                         });

}  // namespace
}  // namespace pp
