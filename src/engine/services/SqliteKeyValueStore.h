#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/services/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pp {

class SqliteCheckpointer;

// The save file: one SQLite database in WAL mode with a single table. Changes wait in memory
// and Commit writes them all in one transaction (the programs commit at the end of every frame),
// so a game operation of several writes is saved entirely or not at all; reads see the changes
// not yet committed. The table is read once at open and reads are answered from memory, so the
// only file work of a frame is its commit; checkpoints run on a thread of their own. Used from
// one thread only, by the only program writing the file.
class SqliteKeyValueStore final : public KeyValueStore {
  public:
    // The save is there but cannot be used now: permissions, I/O errors, another program holding
    // it, a companion file that is no file. Nothing on disk was changed.
    struct Unavailable : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Opens or creates the database, creating missing folders. Only a file that is damaged or is
    // no save of ours (not a database, fails its integrity check, truncated, foreign tables, a
    // folder) is renamed aside, never deleted, and a fresh one made in its place. A save that can
    // be read but not written opens without saving (see Saving). Throws Unavailable as above.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& dbFile);

    // Closes `save` (writing what it still holds), renames its file aside as
    // "<file>.reset-<date and time>" with its -wal and -shm, and opens a fresh save in its place.
    // Nothing is deleted. `aside` names where the old file went, or is empty when it could not be
    // moved (then the old save itself is opened again). Throws Unavailable as Open does.
    static std::unique_ptr<SqliteKeyValueStore> StartOver(std::unique_ptr<SqliteKeyValueStore> save,
                                                          std::filesystem::path& aside);

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Failed commits (disk full, file locked by another process) are logged, not thrown: the first
    // once with its reason, later ones counted and summarised now and then. The changes stay in
    // memory, so the game plays on with them, and are written when a later commit succeeds.
    bool HasKey(std::string_view key) override;
    int32_t GetInt(std::string_view key, int32_t def) override;
    void SetInt(std::string_view key, int32_t value) override;
    float GetFloat(std::string_view key, float def) override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view def) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<Entry> All() override;
    // One transaction for every change since the last commit. After a failure it waits a little
    // longer each time before trying again (up to a minute).
    void Commit() override;

    // False while changes are not being written: a read-only save, or writes failing.
    bool Saving() const { return problem_.empty(); }
    // Why changes are not being written; empty while saving.
    const std::string& Problem() const { return problem_; }
    // Commits that reached the file since it was opened (the browser copies the file to its own
    // storage after each).
    int Commits() const { return commits_; }
    // Changes waiting for a commit.
    size_t PendingChanges() const { return pending_.size() + (pendingDeleteAll_ ? 1 : 0); }
    // Microseconds spent in commits and All since the last call (for the simulator's report);
    // gets and sets are lookups in memory and are not timed.
    double TakeMicroseconds();

    // Test hook: the environment variable POOLPARK_CRASH_AFTER_COMMIT=N kills the process
    // (SIGKILL, as kill -9 would) right after its Nth successful commit, with one line on standard
    // error naming the frame.
    static constexpr const char* kCrashAfterCommitVariable = "POOLPARK_CRASH_AFTER_COMMIT";

  private:
    enum Statement {
        kSetInt,
        kSetFloat,
        kSetString,
        kDelete,
        kDeleteAll,
        kAll,
        kBegin,
        kCommit,
        kRollback,
        kStatementCount
    };
    enum class OpenResult { Ok, Damaged, Unavailable, ReadOnly };
    using Value = std::variant<int32_t, float, std::string>;
    // A pending change: a value, or none for a deleted key.
    using Change = std::optional<Value>;

    explicit SqliteKeyValueStore(std::filesystem::path path);
    OpenResult TryOpen(std::string& problem);
    OpenResult OpenReadOnly(const std::string& reason, std::string& problem);
    OpenResult Check(std::string& problem);
    void Close();
    // The pending change of the key, or null when the database answers.
    const Change* PendingFor(std::string_view key) const;
    const Value* Lookup(std::string_view key) const;
    // Reads the whole table into saved_.
    bool LoadSaved(std::string& problem);
    void Set(std::string_view key, Change change);
    sqlite3_stmt* Bound(Statement statement, std::string_view key);
    bool WritePending(std::string& problem);
    void CommitFailed(const std::string& reason);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, kStatementCount> statements_{};
    // What the file holds, read once at open and kept up to date by every commit: the game
    // reads its save every frame, and a read of the file can wait milliseconds behind the disk.
    std::map<std::string, Value, std::less<>> saved_;
    std::map<std::string, Change, std::less<>> pending_;
    bool pendingDeleteAll_ = false;
    // Set for a save opened read-only: nothing is ever written.
    bool readOnly_ = false;
    std::string problem_;
    int failedCommits_ = 0;
    std::chrono::steady_clock::time_point nextTry_{};
    std::chrono::steady_clock::duration retryDelay_{};
    std::chrono::steady_clock::time_point lastSummary_{};
    int commits_ = 0;
    int crashAfterCommit_ = 0;
    double micros_ = 0.0;
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
};

}  // namespace pp
