#include "engine/services/SqliteCheckpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/services/Log.h"

namespace pp {

SqliteCheckpointer::SqliteCheckpointer(const std::filesystem::path& dbFile) {
    const int rc =
        sqlite3_open_v2(dbFile.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning("SqliteCheckpointer: cannot open " + dbFile.string() + ": " +
                     (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + "; checkpoints wait for the end");
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // This connection never writes rows; closing it must leave the final checkpoint to the store.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_wal_autocheckpoint(db_, 0);
    // A connection learns that the database is in WAL mode (and opens the WAL) on its first read;
    // until then a checkpoint does nothing.
    sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (Platform::kThreads) thread_ = std::thread([this] { Run(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    sqlite3_close(db_);
}

void SqliteCheckpointer::Poke() {
    if (!db_) return;
    if (!Platform::kThreads) {
        // No thread to hand it to: the checkpoint runs here, as rarely as the thread's would.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastInline_ < std::chrono::milliseconds(kMinMillisecondsBetween)) return;
        lastInline_ = now;
        Checkpoint();
        return;
    }
    if (poked_.exchange(true)) return;
    std::lock_guard lock(mutex_);
    if (idle_) wake_.notify_one();
}

void SqliteCheckpointer::Checkpoint() {
    int logFrames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc == SQLITE_OK) {
        ++completed_;
    } else if (rc != SQLITE_BUSY && !reported_) {
        // The store reports failed writes itself; one line here says why the WAL grows.
        reported_ = true;
        Log::Warning(std::string("SqliteCheckpointer: checkpoint failed: ") + sqlite3_errmsg(db_));
    }
}

void SqliteCheckpointer::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        idle_ = true;
        wake_.wait(lock, [this] { return stop_ || poked_.load(); });
        idle_ = false;
        if (stop_) return;
        poked_ = false;
        lock.unlock();
        Checkpoint();
        lock.lock();
        // Commits come every frame; a checkpoint a few times a second keeps the WAL short.
        wake_.wait_for(lock, std::chrono::milliseconds(kMinMillisecondsBetween), [this] { return stop_; });
        if (stop_) return;
    }
}

}  // namespace pp
