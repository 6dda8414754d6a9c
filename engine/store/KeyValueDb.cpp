#include "engine/store/KeyValueDb.h"

#include <sqlite3.h>

namespace ink {
namespace {

// A locked database (another copy of the game on the same data folder) is
// retried this long before the call gives up; the store is written a few
// times a level, so a short wait never shows.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

bool IsDamageCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement that yields at most one row and returns its first column as
// text (empty when there is no row). Only for the fixed PRAGMA statements of Open.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

}  // namespace

std::unique_ptr<KeyValueDb> KeyValueDb::Open(const std::string& file, OpenFailure& failure, std::string& error) {
    failure = OpenFailure::None;
    error.clear();
    std::unique_ptr<KeyValueDb> kv(new KeyValueDb());
    auto fail = [&](OpenFailure kind, std::string what) {
        failure = kind;
        error = std::move(what);
        return nullptr;
    };

    int rc = sqlite3_open_v2(file.c_str(), &kv->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = kv->db_ ? sqlite3_errmsg(kv->db_) : sqlite3_errstr(rc);
        return fail(OpenFailure::Unavailable, "cannot open: " + msg);
    }
    sqlite3_extended_result_codes(kv->db_, 1);
    sqlite3_busy_timeout(kv->db_, kBusyTimeoutMs);

    auto sqlFailure = [&](int code, const char* step) {
        std::string msg = std::string(step) + ": " + sqlite3_errmsg(kv->db_);
        return fail(IsDamageCode(code) ? OpenFailure::Damaged : OpenFailure::Unavailable, msg);
    };

    // The checks only read, so a file that fails them is set aside byte for byte.
    // The store is a few hundred rows at most, so a full page check at start-up
    // is cheap and catches a damaged file before the game reads from it; the
    // first read of a file that is not a database fails here too.
    std::string check;
    if ((rc = QueryText(kv->db_, "PRAGMA quick_check", check)) != SQLITE_OK) return sqlFailure(rc, "integrity check");
    if (check != "ok") {
        std::string oneLine;
        for (char c : check) oneLine += c == '\n' ? std::string("; ") : std::string(1, c);
        return fail(OpenFailure::Damaged, "integrity check: " + oneLine);
    }
    // A database whose "kv" table has other columns is not ours.
    std::string columns;
    if ((rc = QueryText(kv->db_, "SELECT group_concat(name, ',') FROM pragma_table_info('kv')", columns)) != SQLITE_OK)
        return sqlFailure(rc, "schema check");
    if (!columns.empty() && columns != "key,value")
        return fail(OpenFailure::Damaged, "its kv table has the columns (" + columns + "), not (key,value)");

    // WAL with synchronous=NORMAL: a commit costs one write to the log, and a
    // crash loses at most the commits of the last moments, never the file.
    std::string mode;
    if ((rc = QueryText(kv->db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return sqlFailure(rc, "journal mode");
    if ((rc = sqlite3_exec(kv->db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return sqlFailure(rc, "synchronous mode");

    if ((rc = sqlite3_exec(kv->db_, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return sqlFailure(rc, "create table");

    // A "kv" table with the right columns but other constraints (no unique key
    // for the upsert) fails here with a plain SQL error: not ours either.
    auto prepare = [&](const char* sql, sqlite3_stmt*& out) {
        rc = sqlite3_prepare_v3(kv->db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
        return rc == SQLITE_OK;
    };
    if (!prepare("SELECT value FROM kv WHERE key = ?1", kv->get_) ||
        !prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                 kv->set_) ||
        !prepare("SELECT 1 FROM kv WHERE key = ?1", kv->has_) || !prepare("DELETE FROM kv WHERE key = ?1", kv->delete_) ||
        !prepare("DELETE FROM kv", kv->deleteAll_)) {
        bool damaged = IsDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR;
        return fail(damaged ? OpenFailure::Damaged : OpenFailure::Unavailable,
                    std::string("prepare: ") + sqlite3_errmsg(kv->db_));
    }
    return kv;
}

KeyValueDb::~KeyValueDb() {
    for (sqlite3_stmt* s : {get_, set_, has_, delete_, deleteAll_}) sqlite3_finalize(s);
    // Closing the last connection checkpoints the WAL into the main file.
    sqlite3_close(db_);
}

bool KeyValueDb::Fail(const char* what) {
    lastError_ = std::string(what) + ": " + sqlite3_errmsg(db_);
    return false;
}

namespace {
// Binds text of its exact length (keys and values may hold any bytes, quotes
// included). An empty view may carry a null pointer, which SQLite would bind as
// NULL rather than as empty text.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
}
int BindKey(sqlite3_stmt* stmt, std::string_view key) { return BindText(stmt, 1, key); }
}  // namespace

bool KeyValueDb::Get(std::string_view key, Value& out) {
    out = Value{};
    if (BindKey(get_, key) != SQLITE_OK) return Fail("read");
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(get_, 0)) {
            case SQLITE_INTEGER:
                out.type = Type::Int;
                out.i = sqlite3_column_int64(get_, 0);
                break;
            case SQLITE_FLOAT:
                out.type = Type::Float;
                out.f = sqlite3_column_double(get_, 0);
                break;
            case SQLITE_TEXT: {
                out.type = Type::Text;
                const unsigned char* t = sqlite3_column_text(get_, 0);
                int n = sqlite3_column_bytes(get_, 0);
                out.text.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
                break;
            }
            default: out.type = Type::Other; break;
        }
        rc = SQLITE_DONE;
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) Fail("read");
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return ok;
}

bool KeyValueDb::RunWrite(sqlite3_stmt* stmt, const char* what) {
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE;
    if (!ok) Fail(what);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool KeyValueDb::SetInt(std::string_view key, int64_t value) {
    if (BindKey(set_, key) != SQLITE_OK || sqlite3_bind_int64(set_, 2, value) != SQLITE_OK) return Fail("write");
    return RunWrite(set_, "write");
}

bool KeyValueDb::SetFloat(std::string_view key, double value) {
    if (BindKey(set_, key) != SQLITE_OK || sqlite3_bind_double(set_, 2, value) != SQLITE_OK) return Fail("write");
    return RunWrite(set_, "write");
}

bool KeyValueDb::SetText(std::string_view key, std::string_view value) {
    if (BindKey(set_, key) != SQLITE_OK ||
        BindText(set_, 2, value) != SQLITE_OK)
        return Fail("write");
    return RunWrite(set_, "write");
}

bool KeyValueDb::Has(std::string_view key, bool& exists) {
    exists = false;
    if (BindKey(has_, key) != SQLITE_OK) return Fail("has key");
    int rc = sqlite3_step(has_);
    exists = rc == SQLITE_ROW;
    bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok) Fail("has key");
    sqlite3_reset(has_);
    sqlite3_clear_bindings(has_);
    return ok;
}

bool KeyValueDb::Delete(std::string_view key) {
    if (BindKey(delete_, key) != SQLITE_OK) return Fail("delete key");
    return RunWrite(delete_, "delete key");
}

bool KeyValueDb::DeleteAll() { return RunWrite(deleteAll_, "delete all"); }

}  // namespace ink
