#include "engine/services/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/services/Log.h"

namespace pp {
namespace {

enum ValueType : int { kIntType = 0, kFloatType = 1, kStringType = 2 };

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, "
    "svalue TEXT) WITHOUT ROWID";

struct Column {
    const char* name;
    const char* type;
    int pk;
};
constexpr Column kColumns[] = {{"key", "TEXT", 1},
                               {"type", "INTEGER", 0},
                               {"ivalue", "INTEGER", 0},
                               {"fvalue", "REAL", 0},
                               {"svalue", "TEXT", 0}};

constexpr const char* kSql[] = {
    "SELECT 1 FROM kv WHERE key = ?1",
    "SELECT ivalue FROM kv WHERE key = ?1 AND type = 0",
    "SELECT fvalue FROM kv WHERE key = ?1 AND type = 1",
    "SELECT svalue FROM kv WHERE key = ?1 AND type = 2",
    "INSERT INTO kv(key, type, ivalue, fvalue, svalue) VALUES(?1, 0, ?2, NULL, NULL) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
    "fvalue = excluded.fvalue, svalue = excluded.svalue",
    "INSERT INTO kv(key, type, ivalue, fvalue, svalue) VALUES(?1, 1, NULL, ?2, NULL) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
    "fvalue = excluded.fvalue, svalue = excluded.svalue",
    "INSERT INTO kv(key, type, ivalue, fvalue, svalue) VALUES(?1, 2, NULL, NULL, ?2) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
    "fvalue = excluded.fvalue, svalue = excluded.svalue",
    "DELETE FROM kv WHERE key = ?1",
    "DELETE FROM kv",
    "SELECT key, type, ivalue, fvalue, svalue FROM kv ORDER BY key",
};

// sqlite3_bind_text reads a null pointer as SQL NULL, which an empty std::string_view may carry.
const char* TextOf(std::string_view text) {
    return text.data() ? text.data() : "";
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// SQLite stores a NaN as NULL; a float column that reads NULL was one.
float ColumnFloat(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(statement, column));
}

// Runs one statement to its end; the first column of the first row goes to firstValue.
int Run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && firstValue) *firstValue = ColumnText(statement, 0);
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

bool HasForeignHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;  // missing, or for sqlite3_open to explain
    char header[16] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    // An empty file is a database not yet written.
    return got > 0 && (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0);
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool TakenWithCompanions(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;
    for (const char* suffix : kCompanions)
        if (std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(file, suffix), ec)))
            return true;
    return false;
}

// Renames the file and its companions so that the fresh database cannot replay their pages.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    std::filesystem::path base = WithSuffix(file, ".corrupt-");
    base += LocalStamp();
    std::filesystem::path aside = base;
    for (int n = 2; TakenWithCompanions(aside); ++n) {
        aside = WithSuffix(base, "-");
        aside += std::to_string(n);
    }

    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec)
        throw std::runtime_error("cannot move " + file.string() + " aside to " + aside.string() + ": " +
                                 ec.message());
    for (const char* suffix : kCompanions) {
        const std::filesystem::path from = WithSuffix(file, suffix);
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) continue;
        std::filesystem::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) throw std::runtime_error("cannot move " + from.string() + " aside: " + ec.message());
    }
    return aside;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& dbFile) {
    const std::string where = dbFile.string();
    std::error_code ec;
    if (dbFile.has_parent_path()) {
        std::filesystem::create_directories(dbFile.parent_path(), ec);
        if (ec)
            throw std::runtime_error("Cannot create the folder for the save file " + where + ": " +
                                     ec.message());
    }

    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(dbFile));
    std::string problem;
    OpenResult result = store->TryOpen(problem);
    if (result == OpenResult::Ok) return store;
    store->Close();
    if (result == OpenResult::Busy)
        throw std::runtime_error("The save file " + where + " is in use by another program: " + problem);

    std::filesystem::path aside;
    try {
        aside = MoveAside(dbFile);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("The save file " + where + " is unusable (" + problem + ") and " + e.what());
    }
    Log::Warning("SqliteKeyValueStore: " + where + " is unusable (" + problem + "); moved it to " +
                 aside.string() + " and started a fresh save");

    result = store->TryOpen(problem);
    if (result != OpenResult::Ok) {
        store->Close();
        throw std::runtime_error("Cannot create a save file at " + where + ": " + problem);
    }
    return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path) : path_(std::move(path)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    Close();
}

void SqliteKeyValueStore::Close() {
    for (sqlite3_stmt*& statement : statements_) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::TryOpen(std::string& problem) {
    auto fail = [&](int rc) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // A lock held by another process says nothing about the file being damaged.
        int primary = rc & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM
                   ? OpenResult::Busy
                   : OpenResult::Unusable;
    };

    // SQLite would drop a -wal beside a file that is no database; look at the header first.
    if (HasForeignHeader(path_)) {
        problem = "not a SQLite database";
        return OpenResult::Unusable;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, kOpenFlags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has passed, closing must not checkpoint and then delete a -wal that belongs
    // to what gets moved aside.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, 1000);  // long enough for another instance's single write

    std::string check;
    if ((rc = Run(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        problem = "integrity check failed: " + check;
        return OpenResult::Unusable;
    }

    std::string mode;
    if ((rc = Run(db_, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) return fail(rc);
    // Some file systems cannot share memory for WAL; the old journal still keeps the data safe.
    if (mode != "wal")
        Log::Warning("SqliteKeyValueStore: " + path_.string() + " runs in journal mode " + mode);
    if ((rc = Run(db_, "PRAGMA synchronous = NORMAL", nullptr)) != SQLITE_OK) return fail(rc);

    std::string tableCount;
    if ((rc = Run(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                  &tableCount)) != SQLITE_OK)
        return fail(rc);
    if (tableCount == "0") {
        std::string objectCount;
        if ((rc = Run(db_, "SELECT count(*) FROM sqlite_master", &objectCount)) != SQLITE_OK) return fail(rc);
        if (objectCount != "0") {
            problem = "a database of another program (no kv table)";
            return OpenResult::Unusable;
        }
        if ((rc = Run(db_, kCreateTable)) != SQLITE_OK) return fail(rc);
    } else {
        sqlite3_stmt* info = nullptr;
        if ((rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(kv)", -1, &info, nullptr)) != SQLITE_OK)
            return fail(rc);
        size_t matching = 0;
        bool same = true;
        while (sqlite3_step(info) == SQLITE_ROW) {
            if (matching < std::size(kColumns)) {
                const Column& want = kColumns[matching];
                same = same && ColumnText(info, 1) == want.name && ColumnText(info, 2) == want.type &&
                       sqlite3_column_int(info, 5) == want.pk;
            }
            ++matching;
        }
        sqlite3_finalize(info);
        if (!same || matching != std::size(kColumns)) {
            problem = "the kv table has other columns";
            return OpenResult::Unusable;
        }
    }

    for (int i = 0; i < kStatementCount; ++i) {
        rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    failing_ = false;
    return OpenResult::Ok;
}

sqlite3_stmt* SqliteKeyValueStore::Bound(Statement statement, std::string_view key) {
    sqlite3_stmt* s = statements_[statement];
    // SQLITE_STATIC: the key is only read during the step that follows, before the caller returns.
    sqlite3_bind_text(s, 1, TextOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
    return s;
}

void SqliteKeyValueStore::Finish(sqlite3_stmt* statement, int rc, const char* action, std::string_view key) {
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        failing_ = false;
        return;
    }
    if (failing_) return;
    failing_ = true;
    Log::Error("SqliteKeyValueStore: " + std::string(action) + " '" + std::string(key) + "' in " +
               path_.string() + " failed: " + sqlite3_errmsg(db_) +
               " (later failures are not logged until one succeeds)");
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
    sqlite3_stmt* s = Bound(kHas, key);
    int rc = sqlite3_step(s);
    Finish(s, rc, "reading", key);
    return rc == SQLITE_ROW;
}

int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t def) {
    sqlite3_stmt* s = Bound(kGetInt, key);
    int rc = sqlite3_step(s);
    int32_t value = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : def;
    Finish(s, rc, "reading", key);
    return value;
}

void SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
    sqlite3_stmt* s = Bound(kSetInt, key);
    sqlite3_bind_int(s, 2, value);
    Finish(s, sqlite3_step(s), "writing", key);
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float def) {
    sqlite3_stmt* s = Bound(kGetFloat, key);
    int rc = sqlite3_step(s);
    float value = rc == SQLITE_ROW ? ColumnFloat(s, 0) : def;
    Finish(s, rc, "reading", key);
    return value;
}

void SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    sqlite3_stmt* s = Bound(kSetFloat, key);
    sqlite3_bind_double(s, 2, value);
    Finish(s, sqlite3_step(s), "writing", key);
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view def) {
    sqlite3_stmt* s = Bound(kGetString, key);
    int rc = sqlite3_step(s);
    std::string value = rc == SQLITE_ROW ? ColumnText(s, 0) : std::string(def);
    Finish(s, rc, "reading", key);
    return value;
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* s = Bound(kSetString, key);
    sqlite3_bind_text(s, 2, TextOf(value), static_cast<int>(value.size()), SQLITE_STATIC);
    Finish(s, sqlite3_step(s), "writing", key);
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* s = Bound(kDelete, key);
    Finish(s, sqlite3_step(s), "deleting", key);
}

void SqliteKeyValueStore::DeleteAll() {
    sqlite3_stmt* s = statements_[kDeleteAll];
    Finish(s, sqlite3_step(s), "deleting", "every key");
}

std::vector<KeyValueStore::Entry> SqliteKeyValueStore::All() {
    std::vector<Entry> all;
    sqlite3_stmt* s = statements_[kAll];
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Entry entry{ColumnText(s, 0), int32_t{0}};
        switch (sqlite3_column_int(s, 1)) {
            case kIntType:
                entry.value = static_cast<int32_t>(sqlite3_column_int(s, 2));
                break;
            case kFloatType:
                entry.value = ColumnFloat(s, 3);
                break;
            case kStringType:
                entry.value = ColumnText(s, 4);
                break;
            default:
                continue;  // written by something else; no typed get could answer it either
        }
        all.push_back(std::move(entry));
    }
    Finish(s, rc, "listing", "every key");
    return all;
}

}  // namespace pp
