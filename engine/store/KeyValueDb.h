#pragma once
// The one owner of the store's SQLite handle: a single WITHOUT ROWID table of
// key -> value, where the value column has no declared type so SQLite keeps the
// type each value was written with (integer, real or text). Every statement is
// prepared once when the database opens and reused with bound parameters.
//
// Nothing outside engine/store sees SQLite types; the Store facade talks to this
// class only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ink {

class KeyValueDb {
public:
    // Why an open failed. Damaged means the file exists but is not a usable store
    // (not a database, corrupt pages, or someone else's tables): the caller may set
    // it aside. Unavailable means it could not be reached at all (no permission,
    // locked by another process, a directory in the way): it must be left alone.
    // ReadOnly means it can be read but not written (a read-only file or folder,
    // a full disk, a failed switch to WAL): OpenCopy can still read it.
    enum class OpenFailure { None, Damaged, Unavailable, ReadOnly };

    // Opens `file` (created when missing), switches it to WAL with
    // synchronous=NORMAL, checks its integrity and makes the table. ":memory:"
    // opens a private in-memory database. Returns nullptr with `failure` and
    // `error` set when the file cannot serve as a store.
    static std::unique_ptr<KeyValueDb> Open(const std::string& file, OpenFailure& failure, std::string& error);
    // An in-memory database holding a copy of `file`, which is only read (and
    // checked as Open checks it). Nullptr with `error` when it cannot be read.
    static std::unique_ptr<KeyValueDb> OpenCopy(const std::string& file, std::string& error);
    // An in-memory copy of this database.
    std::unique_ptr<KeyValueDb> CopyToMemory(std::string& error);
    ~KeyValueDb();
    KeyValueDb(const KeyValueDb&) = delete;
    KeyValueDb& operator=(const KeyValueDb&) = delete;

    enum class Type { Missing, Int, Float, Text, Other };
    struct Value {
        Type type = Type::Missing;
        int64_t i = 0;
        double f = 0;
        std::string text;
    };

    // Each returns false on an SQLite failure; `lastError()` then says what failed.
    bool Get(std::string_view key, Value& out);
    bool SetInt(std::string_view key, int64_t value);
    bool SetFloat(std::string_view key, double value);
    bool SetText(std::string_view key, std::string_view value);
    bool Has(std::string_view key, bool& exists);
    bool Delete(std::string_view key);
    bool DeleteAll();
    // A transaction: the writes between Begin and Commit reach the file together
    // or not at all. Rollback drops them (and never fails).
    bool Begin();
    bool Commit();
    void Rollback();
    bool inTransaction() const;
    // Every key, in key order.
    bool Keys(std::vector<std::string>& out);

    const std::string& lastError() const { return lastError_; }
    // Whether the last failure says the file cannot be written (read-only, disk
    // full, I/O error), as opposed to a failure of the one call.
    bool lastFailureIsUnwritable() const;

private:
    KeyValueDb() = default;
    // Steps a bound write statement to completion and resets it.
    bool RunWrite(sqlite3_stmt* stmt, const char* what);
    bool Fail(const char* what);
    bool PrepareStatements(std::string& error);
    static std::unique_ptr<KeyValueDb> FromBackup(sqlite3* source, std::string& error);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::string lastError_;
    int lastCode_ = 0;
};

}  // namespace ink
