#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace pp {

// Copies a WAL database's committed pages back into the database file on a thread and a
// connection of its own (where the platform has no threads: on its connection, from Poke), so that the frame
// that commits never waits for the file system's syncs. Passive checkpoints only: a writer is never blocked,
// a reader never waits.
class SqliteCheckpointer {
  public:
    // Opens its own connection to the file; if that fails it logs one line and stays idle (the
    // database then grows its WAL until the store's connection checkpoints on close).
    explicit SqliteCheckpointer(const std::filesystem::path& dbFile);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // Says that a transaction was committed; a checkpoint follows soon, at most a few a second.
    void Poke();
    // Checkpoints that completed without error, for tests.
    int Completed() const { return completed_.load(); }

    static constexpr int kMinMillisecondsBetween = 250;

  private:
    void Run();
    void Checkpoint();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    // Set by a commit, cleared when a checkpoint starts: a frame's commit costs an atomic
    // exchange, and wakes the thread only when it is idle.
    std::atomic<bool> poked_{false};
    bool idle_ = false;
    std::atomic<int> completed_{0};
    std::thread thread_;
    // Where there are no threads, Poke checkpoints itself, at most this often.
    std::chrono::steady_clock::time_point lastInline_{};
    bool reported_ = false;
};

}  // namespace pp
