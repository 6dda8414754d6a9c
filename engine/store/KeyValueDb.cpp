#include "engine/store/KeyValueDb.h"

#include <sqlite3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>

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

bool KeyValueDb::PrepareStatements(std::string& error) {
    int rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = std::string("create table: ") + sqlite3_errmsg(db_);
        lastCode_ = rc;
        return false;
    }
    // A "kv" table with the right columns but other constraints (no unique key
    // for the upsert) fails here with a plain SQL error: not ours either.
    auto prepare = [&](const char* sql, sqlite3_stmt*& out) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
        return rc == SQLITE_OK;
    };
    if (!prepare("SELECT value FROM kv WHERE key = ?1", get_) ||
        !prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                 set_) ||
        !prepare("SELECT 1 FROM kv WHERE key = ?1", has_) || !prepare("DELETE FROM kv WHERE key = ?1", delete_) ||
        !prepare("DELETE FROM kv", deleteAll_)) {
        error = std::string("prepare: ") + sqlite3_errmsg(db_);
        lastCode_ = rc;
        return false;
    }
    return true;
}

namespace {
// The checks only read, so a file that fails them is set aside byte for byte.
// The store is a few hundred rows at most, so a full page check at start-up is
// cheap and catches a damaged file before the game reads from it; the first read
// of a file that is not a database fails here too. Returns the SQLite code (a
// failed check is SQLITE_CORRUPT) with `error` set.
int CheckFile(sqlite3* db, std::string& error) {
    std::string check;
    int rc = QueryText(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) {
        error = std::string("integrity check: ") + sqlite3_errmsg(db);
        return rc;
    }
    if (check != "ok") {
        std::string oneLine;
        for (char c : check) oneLine += c == '\n' ? std::string("; ") : std::string(1, c);
        error = "integrity check: " + oneLine;
        return SQLITE_CORRUPT;
    }
    // A database whose "kv" table has other columns is not ours.
    std::string columns;
    if ((rc = QueryText(db, "SELECT group_concat(name, ',') FROM pragma_table_info('kv')", columns)) != SQLITE_OK) {
        error = std::string("schema check: ") + sqlite3_errmsg(db);
        return rc;
    }
    if (!columns.empty() && columns != "key,value") {
        error = "its kv table has the columns (" + columns + "), not (key,value)";
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

// "file:" + the path with every byte but unreserved ones and '/' percent-encoded,
// so that no character of a folder name is taken as URI syntax.
std::string FileUri(const std::string& path, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

bool IsUnwritableCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
           primary == SQLITE_IOERR || primary == SQLITE_PERM;
}
}  // namespace

std::unique_ptr<KeyValueDb> KeyValueDb::Open(const std::string& file, OpenFailure& failure, std::string& error) {
    failure = OpenFailure::None;
    error.clear();
    std::unique_ptr<KeyValueDb> kv(new KeyValueDb());
    const bool memory = file == ":memory:";
    auto fail = [&](OpenFailure kind, std::string what) {
        failure = kind;
        error = std::move(what);
        return nullptr;
    };

    // The path is passed as it is (not as a URI: SQLITE_OPEN_URI is not given, and
    // the caller passes absolute paths, which never begin with "file:").
    int rc = sqlite3_open_v2(file.c_str(), &kv->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = kv->db_ ? sqlite3_errmsg(kv->db_) : sqlite3_errstr(rc);
        return fail(OpenFailure::Unavailable, "cannot open: " + msg);
    }
    sqlite3_extended_result_codes(kv->db_, 1);
    sqlite3_busy_timeout(kv->db_, kBusyTimeoutMs);

    // A file that can be read but not written: read-only file or folder (the
    // switch to WAL needs the folder), or a disk that refuses the first write.
    auto unwritable = [&](int code, std::string what) {
        return fail(IsDamageCode(code) ? OpenFailure::Damaged : OpenFailure::ReadOnly, std::move(what));
    };
    auto sqlFailure = [&](int code, const char* step) {
        std::string msg = std::string(step) + ": " + sqlite3_errmsg(kv->db_);
        if (IsDamageCode(code)) return fail(OpenFailure::Damaged, msg);
        return fail(IsUnwritableCode(code) ? OpenFailure::ReadOnly : OpenFailure::Unavailable, msg);
    };

    if (!memory) {
        std::string why;
        if ((rc = CheckFile(kv->db_, why)) != SQLITE_OK) {
            if (IsDamageCode(rc)) return fail(OpenFailure::Damaged, why);
            return fail(IsUnwritableCode(rc) ? OpenFailure::ReadOnly : OpenFailure::Unavailable, why);
        }
        if (sqlite3_db_readonly(kv->db_, "main") == 1) return unwritable(SQLITE_READONLY, "the file is read-only");
        // WAL with synchronous=NORMAL: a commit costs one write to the log, and a
        // crash loses at most the commits of the last moments, never the file.
        std::string mode;
        if ((rc = QueryText(kv->db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK)
            return sqlFailure(rc, "journal mode");
        if (mode != "wal")
            return unwritable(SQLITE_READONLY, "the switch to write-ahead logging failed (journal mode \"" + mode +
                                                   "\"; is the folder read-only?)");
        if ((rc = sqlite3_exec(kv->db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return sqlFailure(rc, "synchronous mode");
    }
    std::string why;
    if (!kv->PrepareStatements(why)) {
        int code = kv->lastCode_;
        bool damaged = IsDamageCode(code) || (code & 0xff) == SQLITE_ERROR;
        if (damaged) return fail(OpenFailure::Damaged, why);
        return fail(IsUnwritableCode(code) ? OpenFailure::ReadOnly : OpenFailure::Unavailable, why);
    }
    return kv;
}

std::unique_ptr<KeyValueDb> KeyValueDb::FromBackup(sqlite3* source, std::string& error) {
    OpenFailure failure;
    std::unique_ptr<KeyValueDb> mem = Open(":memory:", failure, error);
    if (!mem) return nullptr;
    // The statements of the fresh copy are made again after the pages are replaced.
    for (sqlite3_stmt** s : {&mem->get_, &mem->set_, &mem->has_, &mem->delete_, &mem->deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_backup* backup = sqlite3_backup_init(mem->db_, "main", source, "main");
    if (!backup) {
        error = std::string("copy: ") + sqlite3_errmsg(mem->db_);
        return nullptr;
    }
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = std::string("copy: ") + sqlite3_errstr(rc);
        return nullptr;
    }
    if (!mem->PrepareStatements(error)) return nullptr;
    return mem;
}

std::unique_ptr<KeyValueDb> KeyValueDb::OpenCopy(const std::string& file, std::string& error) {
    // Read-only first; a WAL file in a read-only folder without its shared-memory
    // index can only be read as immutable (its log, if any, cannot be read then).
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(FileUri(file, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            rc = CheckFile(db, error);
        } else {
            error = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        }
        std::unique_ptr<KeyValueDb> copy;
        if (rc == SQLITE_OK) copy = FromBackup(db, error);
        sqlite3_close(db);
        if (copy) return copy;
        if (IsDamageCode(rc)) return nullptr;
    }
    return nullptr;
}

std::unique_ptr<KeyValueDb> KeyValueDb::CopyToMemory(std::string& error) { return FromBackup(db_, error); }

KeyValueDb::~KeyValueDb() {
    for (sqlite3_stmt* s : {get_, set_, has_, delete_, deleteAll_}) sqlite3_finalize(s);
    // Closing the last connection checkpoints the WAL into the main file.
    sqlite3_close(db_);
}

bool KeyValueDb::Fail(const char* what) {
    lastError_ = std::string(what) + ": " + sqlite3_errmsg(db_);
    lastCode_ = sqlite3_extended_errcode(db_);
    return false;
}

bool KeyValueDb::lastFailureIsUnwritable() const { return IsUnwritableCode(lastCode_); }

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

bool KeyValueDb::Keys(std::vector<std::string>& out) {
    out.clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return Fail("list");
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        out.emplace_back(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE || Fail("list");
}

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
#ifdef __EMSCRIPTEN__
    // In the browser the file lives in memory: the page copies it to IndexedDB.
    if (ok) EM_ASM({ if (Module["inkStoreWritten"]) Module["inkStoreWritten"](); });
#endif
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

bool KeyValueDb::Begin() {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail("begin");
    return true;
}

bool KeyValueDb::Commit() {
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail("commit");
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module["inkStoreWritten"]) Module["inkStoreWritten"](); });
#endif
    return true;
}

void KeyValueDb::Rollback() {
    if (inTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool KeyValueDb::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace ink
