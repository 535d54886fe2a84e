// What the save store adds on top of SQLite itself: SqliteKeyValueStore against bare prepared
// statements, on the same WAL database with the same connection settings. The store keeps a
// frame's writes in memory and commits them in one transaction; its bare counterpart is one
// transaction of the same upserts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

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

    Setup() {
        std::string pattern = (std::filesystem::temp_directory_path() / "poolpark-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        const std::filesystem::path file = dir / "save.db";
        store = pp::SqliteKeyValueStore::Open(file);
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

// One frame: state.range(0) sets, then the frame's commit.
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

// Side by side so each pair runs under the same conditions.
BENCHMARK(BM_StoreFrame)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_BareTransaction)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_StoreGetInt);
BENCHMARK(BM_BareSelect);

}  // namespace

BENCHMARK_MAIN();
