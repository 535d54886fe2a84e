#include "engine/services/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/platform/Platform.h"
#include "engine/services/Log.h"
#include "engine/services/SaveLock.h"
#include "engine/services/SqliteCheckpointer.h"
#include "engine/time/Time.h"

namespace pp {
namespace {

// These numbers are stored in the type column and stand again as literals in kSql; changing one
// would make existing rows load as another type.
enum ValueType : int { kIntType = 0, kFloatType = 1, kStringType = 2 };

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
constexpr int kReadOnlyFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
// Opening waits this long for another instance's single write; a commit waits less, since the
// frame waits with it (a commit that gives up keeps its changes for the next one).
constexpr int kOpenBusyMilliseconds = 1000;
constexpr int kCommitBusyMilliseconds = 20;
constexpr auto kFirstRetry = std::chrono::seconds(1);
constexpr auto kLongestRetry = std::chrono::seconds(60);
constexpr auto kSummaryEvery = std::chrono::minutes(5);
// Batches waiting past these (a disk that fails for long, or a writer held up while the
// simulator runs on) are folded into one, a change a key: memory stays as small as the save.
constexpr size_t kFoldChanges = 4096;
constexpr size_t kFoldBatches = 1024;
// How long a frame's batch may wait before the writer looks for it.
constexpr auto kWriterLooksEvery = std::chrono::milliseconds(5);
// Written batches kept for Commit to fill again.
constexpr size_t kSpareBatches = 8;

// Must agree with kColumns, or Check would call a table made here damaged at the next start.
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

// Statement values index this list, so both must keep the same order. Each upsert sets all the
// value columns, so a key that changes its type leaves no old value behind.
constexpr const char* kSql[] = {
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
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// sqlite3_bind_text reads a null pointer as SQL NULL, which an empty std::string_view may carry.
const char* TextOf(std::string_view text) {
    return text.data() ? text.data() : "";
}

// The text is fetched before its length, since fetching may convert the value and change its size.
// Copying by length keeps zero bytes inside a string. A number comes back as its digits, which is
// how Check can compare a count with "0".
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
        // An integrity check may return one row for each fault; the first is kept and the rest are
        // stepped through.
        if (first && firstValue) *firstValue = ColumnText(statement, 0);
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Exact only to the second, so two calls can give the same stamp; MoveAside then adds a number.
std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Appends to the full name and leaves the extension in place: save.db becomes save.db-wal.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// The 16 bytes compared are 15 characters and the literal's terminating zero, which belongs to
// SQLite's header. A file of 1 to 15 bytes is too short to be a database and counts as foreign.
bool HasForeignHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;  // missing, or for sqlite3_open to explain
    char header[16] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    // An empty file is a database not yet written.
    return got > 0 && (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0);
}

// What SQLite keeps beside a database under the same name. Their contents belong to that one file,
// so they have to move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool TakenWithCompanions(const std::filesystem::path& file) {
    std::error_code ec;
    // symlink_status looks at the link itself, so even a link that leads nowhere counts as taken;
    // a rename would replace it.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;
    for (const char* suffix : kCompanions)
        if (std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(file, suffix), ec)))
            return true;
    return false;
}

// Renames the file and its companions so that the fresh database cannot replay their pages.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view why = ".corrupt-") {
    std::filesystem::path base = WithSuffix(file, why);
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

// Two looks are needed: the first sees whatever has the name, the second follows a link to its
// end. A folder or a link that leads nowhere therefore gives false.
bool IsFileOrMissing(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    return !std::filesystem::exists(status) ||
           std::filesystem::is_regular_file(std::filesystem::status(file, ec));
}

// A missing file counts as empty, which for a -wal means that it holds no newer pages.
uintmax_t SizeOr0(const std::filesystem::path& file) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

// The high byte comes first: 0, 0, 1, 2 is 258. Each byte is widened before its shift, as a plain
// int could overflow at 24 bits.
uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// SQLite reads past the end of a file as zeros, so a save that lost its last bytes can pass its
// integrity check with a key or a value quietly changed. A database file is always whole pages,
// and without a WAL holding newer pages it is at least as long as its header says.
std::string TruncationProblem(const std::filesystem::path& file) {
    const uintmax_t size = SizeOr0(file);
    if (size == 0) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};  // for sqlite3_open to explain
    unsigned char header[100] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() < static_cast<std::streamsize>(sizeof header))
        return "truncated: only " + std::to_string(size) + " bytes";
    // The header keeps the page size in two bytes, where 16 and 0 make 4096. They cannot hold
    // 65536, so 1 stands for it.
    uint32_t pageSize = (uint32_t{header[16]} << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    // A power of two has a single bit set, so 4096 & 4095 is 0, while 5000 & 4999 is not.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return {};  // SQLite says it is no database
    if (size % pageSize != 0)
        return "truncated: " + std::to_string(size) + " bytes is not a whole number of " +
               std::to_string(pageSize) + "-byte pages";
    const uint32_t pages = BigEndian32(header + 28);
    // The header's page count holds only while the change counter at 24 equals its copy at 92. A
    // file of 40960 bytes with 4096-byte pages and a valid count of 12 is reported as 10 of its 12
    // pages, unless a -wal with content could hold the rest.
    const bool countValid = BigEndian32(header + 24) == BigEndian32(header + 92);
    if (countValid && pages > size / pageSize && SizeOr0(WithSuffix(file, "-wal")) == 0)
        return "truncated: " + std::to_string(size / pageSize) + " of its " + std::to_string(pages) +
               " pages";
    return {};
}

// A path for a read-only URI: everything but the plain characters percent-encoded.
std::string UriPath(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // An unsigned byte is needed: a negative char is not allowed in isalnum and would give a wrong
    // index into kHex.
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            // A space, 0x20, becomes %20. A question mark or percent sign left as it is would be
            // read as the start of the query or of an escape.
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Adds the time spent in its scope to a total.
class Stopwatch {
  public:
    explicit Stopwatch(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    std::chrono::steady_clock::time_point Started() const { return start_; }
    ~Stopwatch() {
        total_ +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
    }
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;

  private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

int CrashAfterCommitFromEnvironment() {
    const char* text = std::getenv(SqliteKeyValueStore::kCrashAfterCommitVariable);
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // 0 means off, and so does anything but a whole positive number: "12x" stops at the x, "-3" is
    // out of range.
    return *end == '\0' && n > 0 && n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& dbFile,
                                                               Writes writes) {
    const std::string where = dbFile.string();
    std::error_code ec;
    if (dbFile.has_parent_path()) {
        std::filesystem::create_directories(dbFile.parent_path(), ec);
        if (ec)
            throw Unavailable("cannot create the folder for the save file " + where + ": " + ec.message());
    }

    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(dbFile));
    store->lock_ = std::make_unique<SaveLock>(WithSuffix(dbFile, ".lock"));
    if (store->lock_->GetState() == SaveLock::State::InUse) {
        const std::filesystem::path folder = dbFile.has_parent_path() ? dbFile.parent_path() : ".";
        const int holder = store->lock_->Holder();
        throw Unavailable("the save folder " + folder.string() + " is in use by another program" +
                          (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
                          "; close it first, or give this one another folder");
    }
    store->crashAfterCommit_ = CrashAfterCommitFromEnvironment();
    std::string problem;
    OpenResult result = store->TryOpen(problem);
    if (result == OpenResult::Damaged) {
        store->Close();
        std::filesystem::path aside;
        try {
            aside = MoveAside(dbFile);
        } catch (const std::runtime_error& e) {
            throw Unavailable("the save file " + where + " is damaged (" + problem + ") and " + e.what());
        }
        Log::Warning("SqliteKeyValueStore: " + where + " is unusable (" + problem + "); moved it to " +
                     aside.string() + " and started a fresh save");
        result = store->TryOpen(problem);
        if (result == OpenResult::Damaged) result = OpenResult::Unavailable;
    }
    if (result == OpenResult::Unavailable) {
        store->Close();
        throw Unavailable("cannot open the save " + where + ": " + problem + " (it is left untouched)");
    }
    if (result == OpenResult::ReadOnly) {
        store->problem_ = problem;
        Log::Warning("SqliteKeyValueStore: " + where + ": " + problem + "; progress will not be kept");
    } else if (writes == Writes::OnThread && Platform::kThreads) {
        store->threaded_ = true;
        store->writer_ = std::thread([s = store.get()] { s->WriterLoop(); });
    }
    return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path) : path_(std::move(path)) {}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::StartOver(std::unique_ptr<SqliteKeyValueStore> save,
                                                                    std::filesystem::path& aside) {
    const std::filesystem::path file = save->Path();
    // Closed first, through the same path as at exit: its changes written, its files let go.
    save.reset();
    try {
        aside = MoveAside(file, ".reset-");
    } catch (const std::runtime_error& e) {
        // Nothing was renamed, or only some companions: the old save opens again as it was.
        Log::Error(std::string("SqliteKeyValueStore: cannot start over: ") + e.what());
        aside.clear();
        return Open(file);
    }
    Log::Info("SqliteKeyValueStore: " + file.string() + " moved to " + aside.string() +
              "; a fresh save starts");
    return Open(file);
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    Close();
}

void SqliteKeyValueStore::StopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void SqliteKeyValueStore::Close() {
    if (db_ && !readOnly_) {
        // Quitting writes what is still waiting: the writer's last attempt, or this one.
        Commit();
        const bool hadWriter = writer_.joinable();
        StopWriter();
        if (!hadWriter) Drain(true);
        size_t left = 0;
        for (const Batch& b : queue_) left += b.rows.size() + (b.deleteAll ? 1 : 0);
        if (left + takenChanges_ > 0)
            Log::Error("SqliteKeyValueStore: " + std::to_string(left + takenChanges_) +
                       " changes could not be written to " + path_.string());
    }
    StopWriter();
    // Stopped after the writer, so that the store's own connection is the last and checkpoints
    // on close.
    checkpointer_.reset();
    open_.Clear();
    ++openNumber_;
    queue_.clear();
    taken_.clear();
    takenChanges_ = 0;
    takenBatches_ = 0;
    for (sqlite3_stmt*& statement : statements_) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

namespace {

// What an error while opening or checking says about the file.
enum class Cause { Damage, InUse, Access };

Cause CauseOf(int rc) {
    // The low byte of an extended result code is the basic one: 517, SQLITE_BUSY_SNAPSHOT, becomes
    // 5, SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Cause::Damage;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Cause::InUse;
        default:
            // Permissions, a full disk, I/O errors, no memory: nothing about the file itself.
            return Cause::Access;
    }
}

}  // namespace

// Only reads, so it serves both ways of opening. Ok means a matching kv table or a database with
// nothing in it; ReadOnly means that an error said nothing about the contents.
SqliteKeyValueStore::OpenResult SqliteKeyValueStore::Check(std::string& problem) {
    auto fail = [&](int rc) {
        problem = sqlite3_errmsg(db_);
        switch (CauseOf(rc)) {
            case Cause::Damage:
                return OpenResult::Damaged;
            case Cause::InUse:
                problem = "in use by another program (" + problem + ")";
                return OpenResult::Unavailable;
            case Cause::Access:
                break;
        }
        return OpenResult::ReadOnly;  // the caller tries reading it without writing
    };
    // The whole check, not the quick one: a save is small, and this is the only chance to notice
    // damage before the game writes over it.
    std::string check;
    int rc = Run(db_, "PRAGMA integrity_check", &check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        problem = "integrity check failed: " + check;
        return OpenResult::Damaged;
    }
    std::string tableCount;
    if ((rc = Run(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                  &tableCount)) != SQLITE_OK)
        return fail(rc);
    if (tableCount == "0") {
        std::string objectCount;
        if ((rc = Run(db_, "SELECT count(*) FROM sqlite_master", &objectCount)) != SQLITE_OK) return fail(rc);
        if (objectCount != "0") {
            problem = "a database of another program (no kv table)";
            return OpenResult::Damaged;
        }
        return OpenResult::Ok;  // empty: the caller makes the table
    }
    sqlite3_stmt* info = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(kv)", -1, &info, nullptr)) != SQLITE_OK)
        return fail(rc);
    size_t matching = 0;
    bool same = true;
    while (sqlite3_step(info) == SQLITE_ROW) {
        // Columns beyond the expected ones are counted but not compared, which keeps the index in
        // range and still shows the table to be different.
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
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::TryOpen(std::string& problem) {
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path_, ec))) {
        problem = "a folder, not a file";
        return OpenResult::Damaged;
    }
    for (const char* suffix : kCompanions) {
        const std::filesystem::path companion = WithSuffix(path_, suffix);
        if (!IsFileOrMissing(companion)) {
            problem = companion.filename().string() + " beside it is not a file";
            return OpenResult::Unavailable;
        }
    }
    // SQLite would drop a -wal beside a file that is no database; look at the header first.
    if (HasForeignHeader(path_)) {
        problem = "not a SQLite database";
        return OpenResult::Damaged;
    }
    problem = TruncationProblem(path_);
    if (!problem.empty()) return OpenResult::Damaged;
    // Without the lock another program could be writing it too: read, never written.
    if (lock_ && !lock_->Held()) return OpenReadOnly(lock_->Problem(), problem);

    int rc = sqlite3_open_v2(path_.c_str(), &db_, kOpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (CauseOf(rc) == Cause::Damage) return OpenResult::Damaged;
        if (CauseOf(rc) == Cause::InUse) return OpenResult::Unavailable;
        return OpenReadOnly("cannot write it (" + problem + ")", problem);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has passed, closing must not checkpoint and then delete a -wal that belongs
    // to what gets moved aside.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kOpenBusyMilliseconds);
    if (sqlite3_db_readonly(db_, "main") == 1) return OpenReadOnly("it is read-only", problem);

    OpenResult checked = Check(problem);
    if (checked == OpenResult::ReadOnly) return OpenReadOnly("cannot write it (" + problem + ")", problem);
    if (checked != OpenResult::Ok) return checked;

    auto cannotWrite = [&](int code) {
        if (CauseOf(code) == Cause::InUse) {
            problem = std::string("in use by another program (") + sqlite3_errmsg(db_) + ")";
            return OpenResult::Unavailable;
        }
        return OpenReadOnly(std::string("cannot write it (") + sqlite3_errmsg(db_) + ")", problem);
    };
    std::string mode;
    if ((rc = Run(db_, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK) return cannotWrite(rc);
    // Some file systems cannot share memory for WAL; the old journal still keeps the data safe.
    if (mode != "wal")
        Log::Warning("SqliteKeyValueStore: " + path_.string() + " runs in journal mode " + mode);
    // Once the log restarts, the file is cut back to this.
    const std::string sizeLimit = "PRAGMA journal_size_limit = " + std::to_string(kJournalSizeLimit);
    if ((rc = Run(db_, sizeLimit.c_str())) != SQLITE_OK) return cannotWrite(rc);
    std::string pageSize;
    if ((rc = Run(db_, "PRAGMA page_size", &pageSize)) != SQLITE_OK) return cannotWrite(rc);
    pageSize_ = std::max<int64_t>(512, std::atoll(pageSize.c_str()));
    // In WAL mode NORMAL syncs only at checkpoints, which run on the checkpointer's thread; a
    // commit survives the program being killed at once, and a power cut back to the last
    // checkpoint's sync.
    if ((rc = Run(db_, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) return cannotWrite(rc);
    std::string tableCount;
    if ((rc = Run(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'kv'", &tableCount)) != SQLITE_OK)
        return cannotWrite(rc);
    if (tableCount == "0" && (rc = Run(db_, kCreateTable)) != SQLITE_OK) return cannotWrite(rc);
    // Checkpoints belong to the checkpointer's thread, never to a commit; the writer only
    // watches the log's length (after turning the automatic checkpoints off, which would take
    // the hook's place).
    sqlite3_wal_autocheckpoint(db_, 0);
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<SqliteKeyValueStore*>(self)->walFrames_ = frames;
            return SQLITE_OK;
        },
        this);

    for (int i = 0; i < kStatementCount; ++i) {
        rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
        if (rc != SQLITE_OK) return cannotWrite(rc);
    }
    if (!LoadSaved(problem)) return OpenResult::Unavailable;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db_, kCommitBusyMilliseconds);
    if (mode == "wal") checkpointer_ = std::make_unique<SqliteCheckpointer>(path_);
    return OpenResult::Ok;
}

// The save as it is, without writing to it or beside it: what was saved can still be played,
// and changes stay in memory. `problem` gets what to tell: the reason for a read-only save, why
// it is unavailable, or its damage.
SqliteKeyValueStore::OpenResult SqliteKeyValueStore::OpenReadOnly(const std::string& reason,
                                                                  std::string& problem) {
    // Drops the connection TryOpen may have left, as every try below opens into db_ again.
    Close();
    std::string why;
    // Ok leaves db_ open for prepare. ReadOnly means that this way of reading failed, and db_ is
    // closed for the next one. Damaged and Unavailable end the attempts, and Open closes the
    // connection.
    auto tryOpen = [&](const std::string& name, int flags) {
        const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, kOpenBusyMilliseconds);
            const OpenResult checked = Check(why);
            if (checked == OpenResult::Ok) return OpenResult::Ok;
            if (checked != OpenResult::ReadOnly) return checked;
        } else {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        Close();
        return OpenResult::ReadOnly;
    };
    // Prepares the writing statements too, though Commit returns before using them once readOnly_
    // is set. The flag comes before LoadSaved, so that the Close after a failed load does not
    // commit either.
    auto prepare = [&] {
        for (int i = 0; i < kStatementCount; ++i) {
            if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) !=
                SQLITE_OK) {
                why = sqlite3_errmsg(db_);
                Close();
                return false;
            }
        }
        readOnly_ = true;
        if (LoadSaved(why)) return true;
        Close();
        return false;
    };

    // A missing or empty file goes straight to the save in memory below.
    if (SizeOr0(path_) > 0) {
        OpenResult r = tryOpen(path_.string(), kReadOnlyFlags);
        // Without a WAL nothing is newer than the file itself, so it can be read as a file that
        // nobody changes, which needs no -shm beside it.
        if (r == OpenResult::ReadOnly && SizeOr0(WithSuffix(path_, "-wal")) == 0)
            r = tryOpen(UriPath(path_) + "?immutable=1", kReadOnlyFlags | SQLITE_OPEN_URI);
        if (r == OpenResult::Damaged || r == OpenResult::Unavailable) {
            problem = why;
            return r;
        }
        if (r == OpenResult::ReadOnly) {
            problem = reason + "; cannot read it either (" + why + ")";
            return OpenResult::Unavailable;
        }
        // Check accepted either a matching kv table or an empty database, so a count of 0 means
        // empty here.
        std::string tableCount;
        Run(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'kv'", &tableCount);
        if (tableCount != "0") {
            if (!prepare()) {
                problem = reason + "; cannot read it either (" + why + ")";
                return OpenResult::Unavailable;
            }
            problem = reason;
            return OpenResult::ReadOnly;
        }
        Close();  // an empty database: nothing saved yet
    }
    // Nothing saved yet, so nothing to lose: an empty save in memory.
    problem = reason;
    // The table is needed even with nothing to load, or the statements could not be prepared.
    if (sqlite3_open_v2(":memory:", &db_, kOpenFlags, nullptr) != SQLITE_OK ||
        Run(db_, kCreateTable) != SQLITE_OK || !prepare()) {
        Close();
        return OpenResult::Unavailable;
    }
    return OpenResult::ReadOnly;
}

// Reading also resets, so each call gives the time spent in All and Commit since the previous one.
double SqliteKeyValueStore::TakeMicroseconds() {
    const double spent = micros_;
    micros_ = 0.0;
    return spent;
}

void SqliteKeyValueStore::Batch::Clear() {
    frame = 0;
    deleteAll = false;
    text.clear();
    rows.clear();
}

std::pair<SqliteKeyValueStore::Slot*, SqliteKeyValueStore::Row*> SqliteKeyValueStore::OpenRow(
    std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Slot{Value(int32_t{0}), false}).first;
    Slot& slot = it->second;
    if (slot.batch == openNumber_) return {&slot, &open_.rows[slot.row]};
    slot.batch = openNumber_;
    slot.row = static_cast<uint32_t>(open_.rows.size());
    Row& row = open_.rows.emplace_back();
    row.keyAt = static_cast<uint32_t>(open_.text.size());
    row.keySize = static_cast<uint32_t>(key.size());
    open_.text.append(key);
    return {&slot, &row};
}

void SqliteKeyValueStore::SetText(Row& row, std::string_view text) {
    // A second string for the key in one frame leaves the first one's bytes unused until the
    // batch is written.
    row.textAt = static_cast<uint32_t>(open_.text.size());
    row.textSize = static_cast<uint32_t>(text.size());
    open_.text.append(text);
}

sqlite3_stmt* SqliteKeyValueStore::Bound(Statement statement, std::string_view key) {
    sqlite3_stmt* s = statements_[statement];
    // SQLITE_STATIC: the key is only read during the step that follows, before the caller returns.
    sqlite3_bind_text(s, 1, TextOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
    return s;
}

// Null when the key is not there.
const SqliteKeyValueStore::Value* SqliteKeyValueStore::Lookup(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.present ? &it->second.value : nullptr;
}

bool SqliteKeyValueStore::LoadSaved(std::string& problem) {
    values_.clear();
    sqlite3_stmt* s = statements_[kAll];
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string key = ColumnText(s, 0);
        switch (sqlite3_column_int(s, 1)) {
            case kIntType:
                values_.emplace(std::move(key), Slot{static_cast<int32_t>(sqlite3_column_int(s, 2))});
                break;
            case kFloatType:
                values_.emplace(std::move(key), Slot{ColumnFloat(s, 3)});
                break;
            case kStringType:
                values_.emplace(std::move(key), Slot{ColumnText(s, 4)});
                break;
            default:
                break;  // written by something else; no typed get could answer it either
        }
    }
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) return true;
    problem = sqlite3_errmsg(db_);
    return false;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
    return Lookup(key) != nullptr;
}

// Types are not converted: a key that holds a float or a string gives def, just as a missing key
// does. The other typed getters work the same way.
int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t def) {
    const Value* value = Lookup(key);
    const int32_t* v = value ? std::get_if<int32_t>(value) : nullptr;
    return v ? *v : def;
}

void SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
    auto [slot, row] = OpenRow(key);
    slot->value = value;
    slot->present = true;
    row->kind = Row::Kind::Int;
    row->i = value;
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float def) {
    const Value* value = Lookup(key);
    const float* v = value ? std::get_if<float>(value) : nullptr;
    return v ? *v : def;
}

void SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    auto [slot, row] = OpenRow(key);
    slot->value = value;
    slot->present = true;
    row->kind = Row::Kind::Float;
    row->f = value;
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view def) {
    const Value* value = Lookup(key);
    const std::string* v = value ? std::get_if<std::string>(value) : nullptr;
    return v ? *v : std::string(def);
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    auto [slot, row] = OpenRow(key);
    if (std::string* text = std::get_if<std::string>(&slot->value)) {
        text->assign(value);
    } else {
        slot->value = std::string(value);
    }
    slot->present = true;
    row->kind = Row::Kind::String;
    SetText(*row, value);
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    auto [slot, row] = OpenRow(key);
    slot->present = false;
    row->kind = Row::Kind::Delete;
}

void SqliteKeyValueStore::DeleteAll() {
    values_.clear();
    open_.Clear();
    open_.deleteAll = true;
}

std::vector<KeyValueStore::Entry> SqliteKeyValueStore::All() {
    Stopwatch watch(micros_);
    std::vector<Entry> all;
    all.reserve(values_.size());
    for (const auto& [key, slot] : values_)
        if (slot.present) all.push_back(Entry{key, slot.value});
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return all;
}

bool SqliteKeyValueStore::WriteBatches(std::string& problem) {
    auto step = [&](Statement statement, sqlite3_stmt* s = nullptr) {
        if (!s) s = statements_[statement];
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        problem = sqlite3_errmsg(db_);
        return false;
    };
    if (!step(kBegin)) return false;
    bool ok = true;
    // Each batch as its own commit would have written it: the same rows in the same order, so
    // the file's pages come out the same however the batches were grouped.
    for (auto batch = taken_.begin(); ok && batch != taken_.end(); ++batch) {
        ok = !batch->deleteAll || step(kDeleteAll);
        for (auto row = batch->rows.begin(); ok && row != batch->rows.end(); ++row) {
            const std::string_view key = batch->Key(*row);
            switch (row->kind) {
                case Row::Kind::Delete:
                    ok = step(kDelete, Bound(kDelete, key));
                    break;
                case Row::Kind::Int: {
                    sqlite3_stmt* s = Bound(kSetInt, key);
                    sqlite3_bind_int(s, 2, row->i);
                    ok = step(kSetInt, s);
                    break;
                }
                case Row::Kind::Float: {
                    sqlite3_stmt* s = Bound(kSetFloat, key);
                    sqlite3_bind_double(s, 2, row->f);
                    ok = step(kSetFloat, s);
                    break;
                }
                case Row::Kind::String: {
                    const std::string_view text = batch->Text(*row);
                    sqlite3_stmt* s = Bound(kSetString, key);
                    sqlite3_bind_text(s, 2, TextOf(text), static_cast<int>(text.size()), SQLITE_STATIC);
                    ok = step(kSetString, s);
                    break;
                }
            }
        }
    }
    ok = ok && step(kCommit);
    if (!ok && !sqlite3_get_autocommit(db_)) {
        const std::string kept = problem;
        step(kRollback);
        problem = kept;
    }
    return ok;
}

void SqliteKeyValueStore::PickUpProblem() {
    if (problemVersion_.load() == seenProblem_) return;
    std::lock_guard lock(mutex_);
    problem_ = sharedProblem_;
    seenProblem_ = problemVersion_.load();
}

void SqliteKeyValueStore::Commit() {
    Stopwatch watch(micros_);
    PickUpProblem();
    if (open_.rows.empty() && !open_.deleteAll) return;
    // The keys this frame deleted leave the game's view with it.
    for (const Row& row : open_.rows) {
        if (row.kind != Row::Kind::Delete) continue;
        auto it = values_.find(open_.Key(row));
        if (it != values_.end() && !it->second.present) values_.erase(it);
    }
    ++openNumber_;
    if (readOnly_ || !db_) {
        open_.Clear();
        return;
    }
    open_.frame = Time::frameCount;
    open_.handed = watch.Started();
    if (!writer_.joinable()) {
        queue_.push_back(std::move(open_));
        TakeSpare();
        Drain(false);
        PickUpProblem();
        return;
    }
    std::unique_lock lock(mutex_);
    const auto handed = open_.handed;
    queue_.push_back(std::move(open_));
    TakeSpare();
    // A writer backing off is woken only to fold a long queue.
    if (idle_ && backingOff_ && queue_.size() >= kFoldBatches) wake_.notify_one();
    // Past the bound the game waits for the disk: a kill must not take more than that with it.
    auto tooOld = [&] {
        if (backingOff_ || stop_) return false;
        const auto oldest = takenBatches_ > 0 ? takenSince_ : queue_.empty() ? handed : queue_.front().handed;
        return handed - oldest > kMostUnwritten;
    };
    if (tooOld()) {
        ++boundWaits_;
        hurry_ = true;
        wake_.notify_one();
        drained_.wait(lock, [&] { return !tooOld(); });
    }
}

bool SqliteKeyValueStore::Flush() {
    Commit();
    if (readOnly_ || !db_) return Saving();
    if (writer_.joinable()) {
        std::unique_lock lock(mutex_);
        const int ticket = ++flushAsked_;
        wake_.notify_one();
        drained_.wait(lock, [&] { return flushDone_ >= ticket; });
    } else {
        Drain(true);
    }
    PickUpProblem();
    std::lock_guard lock(mutex_);
    return queue_.empty() && takenBatches_ == 0;
}

size_t SqliteKeyValueStore::QueuedBatches() {
    std::lock_guard lock(mutex_);
    return queue_.size() + takenBatches_;
}

void SqliteKeyValueStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        const bool flush = flushAsked_ != flushDone_;
        const bool work = !queue_.empty() || takenBatches_ > 0;
        const bool due =
            !backingOff_ || std::chrono::steady_clock::now() >= nextTry_ || queue_.size() >= kFoldBatches;
        if (stop_ || flush || (work && due)) {
            const bool last = stop_;
            const int ticket = flushAsked_;
            hurry_ = false;
            lock.unlock();
            Drain(last || flush);
            lock.lock();
            flushDone_ = ticket;
            drained_.notify_all();
            if (last) return;
            // One transaction every few milliseconds at most: frames that come faster (the
            // simulator's) wait to be written together, and the game's thread rarely finds the
            // lock taken.
            wake_.wait_for(lock, kWriterLooksEvery,
                           [this] { return stop_ || hurry_ || flushAsked_ != flushDone_; });
            continue;
        }
        // Nobody wakes it for a frame's batch: waking a thread costs the game's a system call,
        // and on a busy machine its turn on the processor. It looks for work this often instead.
        idle_ = true;
        if (work) {
            wake_.wait_until(lock, nextTry_);
        } else {
            wake_.wait_for(lock, kWriterLooksEvery);
        }
        idle_ = false;
    }
}

void SqliteKeyValueStore::Drain(bool now) {
    {
        const auto lock = WriterLock();
        if (taken_.empty()) {
            taken_.swap(queue_);
        } else {
            std::move(queue_.begin(), queue_.end(), std::back_inserter(taken_));
            queue_.clear();
        }
        takenBatches_ = taken_.size();
        if (!taken_.empty()) takenSince_ = taken_.front().handed;
    }
    if (taken_.empty()) return;
    takenChanges_ = 0;
    for (const Batch& b : taken_) takenChanges_ += b.rows.size() + (b.deleteAll ? 1 : 0);
    if (takenChanges_ > kFoldChanges || taken_.size() > kFoldBatches) {
        // One change a key, in key order, after the last delete-all of them.
        Batch folded;
        folded.frame = taken_.back().frame;
        folded.handed = taken_.front().handed;
        std::map<std::string_view, std::pair<const Batch*, const Row*>, std::less<>> last;
        for (const Batch& b : taken_) {
            if (b.deleteAll) {
                last.clear();
                folded.deleteAll = true;
            }
            for (const Row& row : b.rows) last.insert_or_assign(b.Key(row), std::make_pair(&b, &row));
        }
        folded.rows.reserve(last.size());
        for (const auto& [key, from] : last) {
            Row row = *from.second;
            row.keyAt = static_cast<uint32_t>(folded.text.size());
            folded.text.append(key);
            if (row.kind == Row::Kind::String) {
                const std::string_view text = from.first->Text(*from.second);
                row.textAt = static_cast<uint32_t>(folded.text.size());
                folded.text.append(text);
            }
            folded.rows.push_back(row);
        }
        taken_.clear();
        takenChanges_ = folded.rows.size() + (folded.deleteAll ? 1 : 0);
        taken_.push_back(std::move(folded));
    }
    if (!now && failedCommits_ > 0 && std::chrono::steady_clock::now() < nextTry_) {
        std::lock_guard lock(mutex_);
        takenBatches_ = taken_.size();
        return;
    }
    std::string problem;
    if (WriteBatches(problem)) {
        written_.swap(taken_);
        Written(written_.back().frame);
    } else {
        WriteFailed(problem);
    }
    const auto lock = WriterLock();
    takenBatches_ = taken_.size();
    // Their buffers go back to Commit, a few of them: enough for the frames between two writes.
    for (Batch& b : written_) {
        if (spare_.size() >= kSpareBatches) break;
        b.Clear();
        spare_.push_back(std::move(b));
    }
    written_.clear();
}

std::unique_lock<std::mutex> SqliteKeyValueStore::WriterLock() {
    // Without a writer's thread nobody else touches what the lock guards.
    return threaded_ ? std::unique_lock(mutex_) : std::unique_lock<std::mutex>();
}

void SqliteKeyValueStore::TakeSpare() {
    if (spare_.empty()) {
        open_ = Batch{};
        return;
    }
    open_ = std::move(spare_.back());
    spare_.pop_back();
}

void SqliteKeyValueStore::Publish(std::string problem) {
    std::lock_guard lock(mutex_);
    if (sharedProblem_ == problem) return;
    sharedProblem_ = std::move(problem);
    ++problemVersion_;
}

void SqliteKeyValueStore::Written(int64_t frame) {
    if (failedCommits_ > 0) {
        Log::Info("SqliteKeyValueStore: " + path_.string() + " is written again after " +
                  std::to_string(failedCommits_) + " failed attempts; everything is saved");
        failedCommits_ = 0;
        {
            std::lock_guard lock(mutex_);
            backingOff_ = false;
        }
        Publish("");
    }
    takenChanges_ = 0;
    const int commits = ++commits_;
    RestartLogIfLong();
    if (checkpointer_) checkpointer_->Poke();
    if (crashAfterCommit_ > 0 && commits == crashAfterCommit_) {
        std::fprintf(stderr, "%s: killed after commit %d, frame %lld\n", kCrashAfterCommitVariable, commits,
                     static_cast<long long>(frame));
        std::fflush(stderr);
        std::raise(SIGKILL);
    }
}

void SqliteKeyValueStore::RestartLogIfLong() {
    if (static_cast<int64_t>(walFrames_) * (pageSize_ + 24) < kWalRestartBytes) return;
    // Blocks this thread only (the game's goes on), and only for as long as the copy takes; busy
    // while the checkpointer is at it, so tried again after the next commit.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK)
        walFrames_ = 0;
}

void SqliteKeyValueStore::WriteFailed(const std::string& reason) {
    const auto now = std::chrono::steady_clock::now();
    ++failedCommits_;
    retryDelay_ = failedCommits_ == 1
                      ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(kFirstRetry)
                      : std::min<std::chrono::steady_clock::duration>(retryDelay_ * 2, kLongestRetry);
    nextTry_ = now + retryDelay_;
    {
        std::lock_guard lock(mutex_);
        backingOff_ = true;
    }
    if (failedCommits_ == 1) {
        Publish("cannot write the save (" + reason + ")");
        lastSummary_ = now;
        Log::Error("SqliteKeyValueStore: cannot write " + path_.string() + ": " + reason +
                   "; progress will not be kept until it can be written again (later failures are counted)");
    } else if (now - lastSummary_ >= kSummaryEvery) {
        lastSummary_ = now;
        Log::Warning("SqliteKeyValueStore: still cannot write " + path_.string() + ": " + reason + "; " +
                     std::to_string(failedCommits_) + " attempts failed, " + std::to_string(takenChanges_) +
                     " changes wait");
    }
}

}  // namespace pp
