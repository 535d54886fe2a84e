// What the save store adds on top of SQLite itself: SqliteKeyValueStore against bare prepared
// statements, on the same WAL database with the same connection settings. The store keeps a
// frame's writes in memory and commits them in one transaction; its bare counterpart is one
// transaction of the same upserts. Then what the game's thread pays when the writing is the
// save's own thread's: per frame, and over a whole game while another process writes to the disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/services/SqliteKeyValueStore.h"

namespace {

constexpr int kKeys = 1000;

struct Setup {
    std::filesystem::path dir;
    std::unique_ptr<pp::SqliteKeyValueStore> store;
    sqlite3* bare = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    std::vector<std::string> keys;
    int bareWalFrames = 0;

    Setup() {
        std::string pattern = (std::filesystem::temp_directory_path() / "poolpark-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        const std::filesystem::path file = dir / "save.db";
        // Written in the commit itself, on this thread: the same transaction as the writer's
        // thread writes, with no second writer racing the bare connection for the file.
        store = pp::SqliteKeyValueStore::Open(file, pp::SqliteKeyValueStore::Writes::InCommit);
        for (int i = 0; i < kKeys; ++i) {
            keys.push_back("Level_" + std::to_string(i) + "_Stars");
            store->SetInt(keys.back(), i);
        }

        store->Commit();

        // The store's own settings: read-write, no SQLite mutex, WAL, synchronous NORMAL, no
        // checkpoints on commit (the store's checkpointer thread does them for both).
        if (sqlite3_open_v2(file.c_str(), &bare,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the bare connection");
        sqlite3_busy_timeout(bare, 1000);
        sqlite3_exec(bare, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr,
                     nullptr);
        sqlite3_wal_autocheckpoint(bare, 0);
        // The store's own upkeep of the log they share: restarted once it is long. Without it
        // the store's commits would pay for keeping the log short for both.
        sqlite3_wal_hook(
            bare,
            [](void* frames, sqlite3*, const char*, int n) {
                *static_cast<int*>(frames) = n;
                return SQLITE_OK;
            },
            &bareWalFrames);
        Prepare(
            // The same rows as the store writes: the other value columns cleared.
            "INSERT INTO kv(key, type, ivalue, fvalue, svalue) VALUES(?1, 0, ?2, NULL, NULL) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
            "fvalue = excluded.fvalue, svalue = excluded.svalue",
            &upsert);
        Prepare("SELECT ivalue FROM kv WHERE key = ?1", &select);
        Prepare("BEGIN IMMEDIATE", &begin);
        Prepare("COMMIT", &commit);
    }
    ~Setup() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
        sqlite3_finalize(begin);
        sqlite3_finalize(commit);
        sqlite3_close(bare);
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Prepare(const char* sql, sqlite3_stmt** statement) {
        if (sqlite3_prepare_v3(bare, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(bare));
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// One frame: state.range(0) sets, then the frame's commit, written before it returns.
void BM_StoreFrame(benchmark::State& state) {
    Setup& s = Shared();
    pp::KeyValueStore& store = *s.store;  // through the interface, as game code calls it
    const int rows = static_cast<int>(state.range(0));
    int i = 0;
    for (auto _ : state) {
        for (int r = 0; r < rows; ++r) {
            store.SetInt(s.keys[i], i);
            i = i + 1 == kKeys ? 0 : i + 1;
        }
        store.Commit();
    }
}

void BM_BareTransaction(benchmark::State& state) {
    Setup& s = Shared();
    const int rows = static_cast<int>(state.range(0));
    int i = 0;
    for (auto _ : state) {
        sqlite3_step(s.begin);
        sqlite3_reset(s.begin);
        for (int r = 0; r < rows; ++r) {
            const std::string& key = s.keys[i];
            sqlite3_bind_text(s.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(s.upsert, 2, i);
            if (sqlite3_step(s.upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(s.bare));
            sqlite3_reset(s.upsert);
            i = i + 1 == kKeys ? 0 : i + 1;
        }
        if (sqlite3_step(s.commit) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(s.bare));
        sqlite3_reset(s.commit);
        if (int64_t{s.bareWalFrames} * (4096 + 24) >= pp::SqliteKeyValueStore::kWalRestartBytes &&
            sqlite3_wal_checkpoint_v2(s.bare, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) ==
                SQLITE_OK)
            s.bareWalFrames = 0;
    }
}

void BM_StoreGetInt(benchmark::State& state) {
    Setup& s = Shared();
    pp::KeyValueStore& store = *s.store;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(s.keys[i], -1));
        i = i + 1 == kKeys ? 0 : i + 1;
    }
}

void BM_BareSelect(benchmark::State& state) {
    Setup& s = Shared();
    int i = 0;
    for (auto _ : state) {
        const std::string& key = s.keys[i];
        sqlite3_bind_text(s.select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int value = -1;
        if (sqlite3_step(s.select) == SQLITE_ROW) value = sqlite3_column_int(s.select, 0);
        sqlite3_reset(s.select);
        benchmark::DoNotOptimize(value);
        i = i + 1 == kKeys ? 0 : i + 1;
    }
}

std::filesystem::path FreshDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "poolpark-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The game's thread with the writer on its own: state.range(0) sets and the commit that hands
// them over, timed; every 64 frames, untimed, everything handed over is written, so the queue
// never reaches its bound.
void BM_StoreFrameHandedOver(benchmark::State& state) {
    const std::filesystem::path dir = FreshDir();
    {
        auto store = pp::SqliteKeyValueStore::Open(dir / "save.db");
        const std::vector<std::string>& keys = Shared().keys;
        const int rows = static_cast<int>(state.range(0));
        int i = 0;
        int frames = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int r = 0; r < rows; ++r) {
                store->SetInt(keys[i], i);
                i = i + 1 == kKeys ? 0 : i + 1;
            }
            store->Commit();
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (++frames % 64 == 0) store->Flush();
        }
        store->Flush();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Another process writing to the same disk as fast as it can, syncing every 16 MB; a file of
// up to 512 MB, written over from its start.
class DiskWriter {
  public:
    explicit DiskWriter(const std::filesystem::path& file) {
        pid_ = fork();
        if (pid_ != 0) return;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char> block(1 << 20, 'x');
        for (long n = 0; fd >= 0; ++n) {
            if (::write(fd, block.data(), block.size()) < 0) break;
            if (n % 16 == 15) ::fdatasync(fd);
            if (n % 512 == 511) ::lseek(fd, 0, SEEK_SET);
        }
        _exit(0);
    }
    ~DiskWriter() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

  private:
    pid_t pid_ = -1;
};

// A whole game as the simulator plays it: 78,000 frames of about 90 us of the game's own work
// (spun here), each with the save's usual writes (the coins and a money pile most frames, a
// pool's state now and then, the play time and the date every 5 s). Reported: the game's thread's
// worst and 99th-percentile time in the save in a frame, the frames that waited for the writer,
// the frames over 1 ms, and the same for 5 us of spinning in each frame (what the machine's load
// alone costs such a span). state.range(0) = 1 with another process writing to the disk all
// along.
void BM_WholeGameStall(benchmark::State& state) {
    constexpr int kFrames = 78000;
    constexpr auto kFrameWork = std::chrono::microseconds(90);
    constexpr auto kSpentInTheSave = std::chrono::microseconds(5);
    const std::filesystem::path dir = FreshDir();
    std::vector<double> micros;
    micros.reserve(kFrames);
    int waits = 0;
    double idleWorst = 0.0;
    int idleOver = 0;
    for (auto _ : state) {
        std::unique_ptr<DiskWriter> load;
        if (state.range(0) == 1) load = std::make_unique<DiskWriter>(dir / "load.bin");
        std::error_code ec;
        std::filesystem::remove(dir / "save.db", ec);
        auto store = pp::SqliteKeyValueStore::Open(dir / "save.db");
        micros.clear();
        for (int f = 0; f < kFrames; ++f) {
            const auto frameStart = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - frameStart < kFrameWork) {
            }
            // The machine's own share: as long as a frame's time in the save takes, spent on nothing.
            const auto idle = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - idle < kSpentInTheSave) {
            }
            const double idleMicros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - idle).count();
            idleWorst = std::max(idleWorst, idleMicros);
            idleOver += idleMicros > 1000.0 ? 1 : 0;
            const auto t0 = std::chrono::steady_clock::now();
            if (f % 3 != 0) {
                store->SetInt("coins", f / 7);
                store->SetInt("moneyCollectorDeskMoneyPile", f % 300);
            }
            if (f % 97 == 0)
                store->SetString("poolLevel_" + std::to_string(f % 4), std::string(120, 'a' + f % 26));
            if (f % 300 == 0) {
                store->SetInt("playTimeSeconds", f / 60);
                store->SetString("loginDate", "2026-12-24 09:" + std::to_string(f / 3600) + ":00");
            }
            store->Commit();
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        waits = store->BoundWaits();
        store.reset();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["worst_us"] = micros.back();
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["waits"] = waits;
    state.counters["over_1ms"] =
        static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
    state.counters["nothing_worst_us"] = idleWorst;
    state.counters["nothing_over_1ms"] = idleOver;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Side by side so each pair runs under the same conditions.
BENCHMARK(BM_StoreFrame)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_BareTransaction)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_StoreGetInt);
BENCHMARK(BM_BareSelect);
BENCHMARK(BM_StoreFrameHandedOver)->Arg(1)->Arg(4)->Arg(16)->UseManualTime();
BENCHMARK(BM_WholeGameStall)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
