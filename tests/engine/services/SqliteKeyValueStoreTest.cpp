#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "engine/services/LogCapture.h"
#include "engine/services/SqliteKeyValueStore.h"
#include "engine/services/TempDir.h"

namespace pp {
namespace {

namespace fs = std::filesystem;

// Runs SQL through a connection of its own, as another process would.
void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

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

TEST(SqliteKeyValueStore, KeepsEverythingAcrossReopenAndCommitsEachSetAtOnce) {
    test::TempDir dir;
    const fs::path file = dir / "nested" / "folders" / "save.db";
    {
        auto store = SqliteKeyValueStore::Open(file);
        store->SetInt("coins", 120);
        store->SetFloat("volume", 0.25f);
        store->SetString("name", "Pia");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");

        // Seen by a second connection while the first is still open: nothing waits in a transaction.
        auto other = SqliteKeyValueStore::Open(file);
        EXPECT_EQ(other->GetInt("coins", 0), 120);
        EXPECT_FALSE(other->HasKey("gone"));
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
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

struct BadSave {
    const char* name;
    // Puts something unusable at the path; the check then looks at what was moved aside.
    std::function<void(const fs::path& file)> make;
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
    EXPECT_EQ(store->All().size(), 1u);

    const std::vector<fs::path> aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename().string().rfind("save.db.corrupt-", 0), 0u) << aside[0];
    GetParam().check(aside[0]);
    ASSERT_EQ(log.Count(Log::Level::Warning, ""), 1u);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(log.Contains(aside[0].string()));
}

const std::string kGarbage = std::string("this is not a database\0\x01\x02", 25) + std::string(5000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Kinds, SqliteKeyValueStoreBadSave,
    testing::Values(
        BadSave{"Garbage", [](const fs::path& f) { test::WriteFile(f, kGarbage); },
                [](const fs::path& aside) { EXPECT_EQ(test::ReadFile(aside), kGarbage); }},
        BadSave{"DamagedDatabase",
                [](const fs::path& f) {
                    auto store = SqliteKeyValueStore::Open(f);
                    for (int i = 0; i < 500; ++i)
                        store->SetString("key" + std::to_string(i), std::string(200, 'v'));
                    store.reset();
                    Exec(f, "PRAGMA wal_checkpoint(TRUNCATE)");
                    std::string bytes = test::ReadFile(f);
                    // Keep the header, scribble over the pages of the table.
                    for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\x5a';
                    test::WriteFile(f, bytes);
                },
                [](const fs::path& aside) { EXPECT_GT(fs::file_size(aside), 4096u); }},
        BadSave{"ForeignDatabase",
                [](const fs::path& f) { Exec(f, "CREATE TABLE scores(id INTEGER, points INTEGER)"); },
                [](const fs::path& aside) {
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
    SqliteKeyValueStore::Open(file).reset();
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
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
    EXPECT_EQ(wals, std::vector<std::string>{"first wal"});
}

TEST(SqliteKeyValueStore, ThrowsWhenNoDatabaseCanBeMadeAtThePath) {
    test::TempDir dir;
    test::WriteFile(dir / "plain-file", "x");
    const fs::path file = dir / "plain-file" / "save.db";
    try {
        SqliteKeyValueStore::Open(file);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::ReadFile(dir / "plain-file"), "x");
}

TEST(SqliteKeyValueStore, LogsFailedWritesOnceInsteadOfThrowingAndRecovers) {
    test::TempDir dir;
    const fs::path file = dir / "save.db";
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("coins", 1);

    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    store->SetInt("coins", 2);
    store->SetString("name", "Pia");
    EXPECT_EQ(log.Count(Log::Level::Error, "coins"), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(store->GetInt("coins", 0), 1);  // reading still works beside a writer

    ASSERT_EQ(sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(locker);
    store->SetInt("coins", 3);
    EXPECT_EQ(store->GetInt("coins", 0), 3);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace pp
