#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pp {

// The save file: one SQLite database in WAL mode with a single table. Every set is its own
// committed transaction, so quitting at any moment keeps everything set before. Used from one
// thread only.
class SqliteKeyValueStore final : public KeyValueStore {
  public:
    // Opens or creates the database, creating missing folders. A file that is not a usable save
    // (cannot be opened, not a database, damaged, foreign tables) is renamed aside, never
    // deleted, and a fresh one is made in its place. Throws std::runtime_error only when not even
    // a fresh database can be made there.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& dbFile);

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Failures while running (disk full, file locked by another process) are logged, not thrown:
    // a get then answers its default and a set is lost.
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

  private:
    enum Statement {
        kHas,
        kGetInt,
        kGetFloat,
        kGetString,
        kSetInt,
        kSetFloat,
        kSetString,
        kDelete,
        kDeleteAll,
        kAll,
        kStatementCount
    };
    enum class OpenResult { Ok, Unusable, Busy };

    explicit SqliteKeyValueStore(std::filesystem::path path);
    OpenResult TryOpen(std::string& problem);
    void Close();
    sqlite3_stmt* Bound(Statement statement, std::string_view key);
    void Finish(sqlite3_stmt* statement, int rc, const char* action, std::string_view key);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, kStatementCount> statements_{};
    // Set after a failure has been logged, so a full disk gives one line rather than one a frame.
    bool failing_ = false;
};

}  // namespace pp
