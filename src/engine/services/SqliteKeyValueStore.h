#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pp {

class SaveLock;
class SqliteCheckpointer;

// The save file: one SQLite database in WAL mode with a single table. Changes wait in memory
// and Commit hands them over as one batch (the programs commit at the end of every frame), which
// is written in one transaction, so a game operation of several writes is saved entirely or not
// at all; reads see the changes not yet committed. The table is read once at open and reads are
// answered from memory. The batches are written on the save's own thread, in order, so that a
// frame never waits for the disk; checkpoints run on a thread of their own. Used from one thread
// (the game's), by the only program writing the file: a lock file beside it (save.db.lock)
// keeps a second program out for as long as the store is open.
class SqliteKeyValueStore final : public KeyValueStore {
  public:
    // The save is there but cannot be used now: permissions, I/O errors, another program holding
    // it, a companion file that is no file. Nothing on disk was changed.
    struct Unavailable : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Where the batches are written: on the store's thread, or in Commit itself (where the
    // platform has no threads, and for comparisons).
    enum class Writes { OnThread, InCommit };

    // Opens or creates the database, creating missing folders. Only a file that is damaged or is
    // no save of ours (not a database, fails its integrity check, truncated, foreign tables, a
    // folder) is renamed aside, never deleted, and a fresh one made in its place. A save that can
    // be read but not written opens without saving (see Saving); so does one whose lock file
    // cannot be made. Throws Unavailable as above, and when another program has the save open.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& dbFile,
                                                     Writes writes = Writes::OnThread);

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

    // Failed writes (disk full, file locked by another process) are logged, not thrown: the first
    // once with its reason, later ones counted and summarised now and then. The changes stay in
    // memory, so the game plays on with them, and are written when a later write succeeds.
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
    // Hands every change since the last commit to the writer as one batch, and returns. The
    // writer writes all batches waiting in one transaction, each batch's changes in order, so
    // the file comes out as if every frame had been its own transaction. After a failure it waits
    // a little longer each time before trying again (up to a minute). Also picks up what the
    // writer has to tell (see Problem).
    void Commit() override;
    // Commits, then waits until everything handed over is written or the attempt failed; true
    // when all of it is on the file.
    bool Flush();

    // False while changes are not being written: a read-only save, or writes failing. Brought up
    // to date by Commit and Flush.
    bool Saving() const { return problem_.empty(); }
    // Why changes are not being written; empty while saving.
    const std::string& Problem() const { return problem_; }
    // Transactions that reached the file since it was opened (the browser copies the file to its
    // own storage after each).
    int Commits() const { return commits_.load(); }
    // Changes of the current frame, not yet handed over.
    size_t PendingChanges() const { return open_.rows.size() + (open_.deleteAll ? 1 : 0); }
    // Batches handed over and not yet on the file: what a kill now would lose.
    size_t QueuedBatches();
    // Times Commit waited for the writer because kMostUnwritten was reached.
    int BoundWaits() const { return boundWaits_; }
    // Microseconds the calling thread spent in commits and All since the last call (for the
    // simulator's report); gets and sets are lookups in memory and are not timed.
    double TakeMicroseconds();

    // Test hook: the environment variable POOLPARK_CRASH_AFTER_COMMIT=N kills the process
    // (SIGKILL, as kill -9 would) right after its Nth transaction reached the file, with one line
    // on standard error naming the last frame that transaction held.
    static constexpr const char* kCrashAfterCommitVariable = "POOLPARK_CRASH_AFTER_COMMIT";
    // Past this the log is copied back and restarted from its beginning, which the steady
    // passive checkpoints cannot do while commits keep coming; the journal size limit then cuts
    // the file back.
    static constexpr int64_t kWalRestartBytes = 4 << 20;
    static constexpr int64_t kJournalSizeLimit = 1 << 20;
    // What a kill may lose: Commit waits for the writer once the oldest batch not yet on the
    // file was handed over this long ago (unless the writer is backing off after a failure,
    // when nothing is being saved anyway). Longer than the writer's worst stalls while another
    // process keeps the disk busy (a restart of the log syncing behind it took up to 0.6 s), so
    // that the game does not wait for such a disk. A frame's time in the window; a simulator
    // that plays faster than real time fits more of its frames in it.
    static constexpr std::chrono::milliseconds kMostUnwritten{1000};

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
    // One change of a batch. Its key and string value are spans of the batch's text, so that a
    // frame's batch costs no allocation once its buffers have grown (they are handed back by the
    // writer and used again).
    struct Row {
        enum class Kind : uint8_t { Delete, Int, Float, String };
        uint32_t keyAt = 0;
        uint32_t keySize = 0;
        uint32_t textAt = 0;
        uint32_t textSize = 0;
        Kind kind = Kind::Delete;
        int32_t i = 0;
        float f = 0.0f;
    };
    // One commit's changes, a row a key in the order the frame first changed them, and the frame
    // it ended.
    struct Batch {
        int64_t frame = 0;
        // When Commit handed it over.
        std::chrono::steady_clock::time_point handed{};
        bool deleteAll = false;
        std::string text;
        std::vector<Row> rows;

        std::string_view Key(const Row& row) const { return {text.data() + row.keyAt, row.keySize}; }
        std::string_view Text(const Row& row) const { return {text.data() + row.textAt, row.textSize}; }
        void Clear();
    };
    // A key as the game sees it, and where the open batch holds its change.
    struct Slot {
        Value value;
        // False for a key the open batch deletes: the slot goes with that batch's commit.
        bool present = true;
        // The open batch's number when it changed this key, and the row it did it in.
        uint64_t batch = 0;
        uint32_t row = 0;
    };

    explicit SqliteKeyValueStore(std::filesystem::path path);
    OpenResult TryOpen(std::string& problem);
    OpenResult OpenReadOnly(const std::string& reason, std::string& problem);
    OpenResult Check(std::string& problem);
    void Close();
    const Value* Lookup(std::string_view key) const;
    // Reads the whole table into values_.
    bool LoadSaved(std::string& problem);
    // The open batch's row for the key, made on its first change this frame, and its slot.
    std::pair<Slot*, Row*> OpenRow(std::string_view key);
    void SetText(Row& row, std::string_view text);
    sqlite3_stmt* Bound(Statement statement, std::string_view key);
    void StopWriter();
    void PickUpProblem();

    // The writer's side: its thread, or Commit and Flush where there is none.
    void WriterLoop();
    // Takes the waiting batches and writes them; `now` ignores the wait after a failure.
    void Drain(bool now);
    bool WriteBatches(std::string& problem);
    // `frame` is the last frame the transaction held.
    void Written(int64_t frame);
    // Holds mutex_ where the writer has a thread of its own.
    std::unique_lock<std::mutex> WriterLock();
    // The open batch becomes a spare one (under mutex_ where the writer has a thread).
    void TakeSpare();
    void WriteFailed(const std::string& reason);
    void Publish(std::string problem);
    void RestartLogIfLong();

    std::filesystem::path path_;
    // Taken before the database is opened and let go after it is closed.
    std::unique_ptr<SaveLock> lock_;
    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, kStatementCount> statements_{};

    // The game's thread only. What the file holds with every batch handed over and the open
    // batch applied, read once at open: the game reads its save every frame, and a read of the
    // file can wait milliseconds behind the disk.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>> values_;
    // This frame's changes, and its number (counted from 1).
    Batch open_;
    uint64_t openNumber_ = 1;
    // Set for a save opened read-only: nothing is ever written.
    bool readOnly_ = false;
    std::string problem_;
    int seenProblem_ = 0;
    double micros_ = 0.0;
    int boundWaits_ = 0;

    // Between the game's thread and the writer, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::vector<Batch> queue_;
    // Written batches, emptied, for Commit to fill again.
    std::vector<Batch> spare_;
    // Batches the writer has taken off the queue and not written yet, and when the oldest of
    // them was handed over.
    size_t takenBatches_ = 0;
    std::chrono::steady_clock::time_point takenSince_{};
    // The writer waits for work; while backing off after a failure it is woken only to fold a
    // long queue into one batch.
    bool idle_ = false;
    bool backingOff_ = false;
    bool stop_ = false;
    // The game waits at the bound: the writer writes at once.
    bool hurry_ = false;
    int flushAsked_ = 0;
    int flushDone_ = 0;
    std::string sharedProblem_;
    std::atomic<int> problemVersion_{0};
    std::atomic<int> commits_{0};

    // The writer's own (the game's thread's where there is no writer thread, and before it
    // starts and after it ends). Batches taken off the queue stay here until they are written.
    std::vector<Batch> taken_;
    // Just written, on their way to spare_ (a member so that the three vectors keep their room).
    std::vector<Batch> written_;
    size_t takenChanges_ = 0;
    int failedCommits_ = 0;
    std::chrono::steady_clock::time_point nextTry_{};
    std::chrono::steady_clock::duration retryDelay_{};
    std::chrono::steady_clock::time_point lastSummary_{};
    int crashAfterCommit_ = 0;
    int64_t pageSize_ = 4096;
    int walFrames_ = 0;
    std::unique_ptr<SqliteCheckpointer> checkpointer_;
    // Set before the writer's thread starts; never changes after.
    bool threaded_ = false;
    std::thread writer_;
};

}  // namespace pp
