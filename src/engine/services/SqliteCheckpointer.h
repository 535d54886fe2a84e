#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace pp {

// Copies a WAL database's committed pages back into the database file on a thread and a
// connection of its own, so that the frame that commits never waits for the file system's
// syncs. Passive checkpoints only: a writer is never blocked, a reader never waits.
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
};

}  // namespace pp
