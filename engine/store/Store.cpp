#include "engine/store/Store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/KeyValueDb.h"

namespace ink {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "store.db";
constexpr const char* kMemory = ":memory:";

struct StoreState {
    std::unique_ptr<KeyValueDb> db;
    fs::path file;      // empty while in memory
    fs::path copyOf;    // the file an in-memory store was read from, for messages
    int lockFd = -1;    // holds the data folder's game lock while a file is open
    // WriteTogether: its nesting depth and the writes made so far, kept to be made
    // again on an in-memory copy when the file fails before the commit.
    int batchDepth = 0;
    std::vector<std::function<bool(KeyValueDb&)>> batchWrites;
    uint64_t changes = 0;  // Store::changes()
};

// One copy of the game writes a data folder at a time. The lock is an flock on
// "store.db.lock" (released by the system when the process ends, however it
// ends); a second copy reads the store but keeps nothing, instead of waiting on
// SQLite's lock at every write.
enum class LockResult { Taken, HeldByAnother, Unavailable };
LockResult TakeLock(const fs::path& dir, int& fd) {
    fd = ::open((dir / "store.db.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return LockResult::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::Taken;
    int err = errno;
    ::close(fd);
    fd = -1;
    return err == EWOULDBLOCK ? LockResult::HeldByAnother : LockResult::Unavailable;
}

StoreState& State() {
    static StoreState s;
    return s;
}

std::string Where() {
    const StoreState& s = State();
    if (!s.file.empty()) return "the store " + s.file.string();
    if (!s.copyOf.empty()) return "the in-memory copy of " + s.copyOf.string();
    return "the in-memory store";
}

// The database calls go through here; a missing in-memory database (which only
// an allocation failure can cause) makes every call a no-op.
KeyValueDb* Db() {
    StoreState& s = State();
    if (!s.db) {
        KeyValueDb::OpenFailure failure;
        std::string error;
        s.db = KeyValueDb::Open(kMemory, failure, error);
        if (!s.db) Log::Error("Store: cannot open an in-memory database: " + error);
    }
    return s.db.get();
}

void Report(KeyValueDb& db, std::string_view key) {
    Log::Error("Store: " + db.lastError() + " (key \"" + std::string(key) + "\" in " + Where() + ")");
}

void ReleaseLock(StoreState& s) {
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = -1;
}

using WriteFn = std::function<bool(KeyValueDb&)>;

// The file cannot be written (a full disk, a file made read-only): the store
// goes on from an in-memory copy of what the file holds, with one warning, and
// the writes of an open WriteTogether are made there again. The run stays
// consistent; nothing more is kept. False when even the copy could not be made
// (the file stays the store).
bool SwitchToMemory(KeyValueDb& fileDb, std::string_view key) {
    StoreState& s = State();
    std::string reason = fileDb.lastError();
    fileDb.Rollback();
    std::string error;
    std::unique_ptr<KeyValueDb> copy = fileDb.CopyToMemory(error);
    Log::Warning("Store: cannot write " + s.file.string() + " (" + reason + "); progress from now on will not be kept");
    if (!copy) {
        Log::Error("Store: cannot copy " + s.file.string() + " into memory: " + error);
        return false;
    }
    s.copyOf = s.file;
    s.file.clear();
    s.db = std::move(copy);
    ReleaseLock(s);
    for (const WriteFn& w : s.batchWrites)
        if (!w(*s.db)) Report(*s.db, key);
    return true;
}

// Runs one write, on the in-memory copy when the file turns out to be unwritable.
void RunWrite(std::string_view key, WriteFn write) {
    KeyValueDb* db = Db();
    if (!db) return;
    StoreState& s = State();
    ++s.changes;
    if (s.batchDepth > 0) s.batchWrites.push_back(write);
    if (write(*db)) return;
    if (s.file.empty() || !db->lastFailureIsUnwritable()) {
        Report(*db, key);
        return;
    }
    // In a WriteTogether the copy makes this write again with the others.
    if (SwitchToMemory(*db, key) && s.batchDepth == 0 && !write(*s.db)) Report(*s.db, key);
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// "<file>.damaged-<stamp>", with "-2", "-3", ... when a file of that name exists
// (two damaged files within one second must not overwrite each other).
fs::path AsideName(const fs::path& file) {
    std::string base = file.string() + ".damaged-" + Timestamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves a damaged store and its write-ahead log aside so that SQLite finds the
// pair again under the new name; the shared-memory index is rebuilt from the log,
// so it is removed. False when the main file could not be moved.
bool SetAside(const fs::path& file, const fs::path& aside, std::string& error) {
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, aside.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);
    return true;
}

}  // namespace

namespace {
// Runs from an in-memory copy of `file` (progress is read, nothing is kept); a
// file that cannot even be read leaves the store empty in memory.
bool OpenCopy(const fs::path& file, const std::string& why) {
    StoreState& s = State();
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        Log::Warning("Store: " + why + "; values will not be kept");
        return false;
    }
    std::string error;
    std::unique_ptr<KeyValueDb> copy = KeyValueDb::OpenCopy(file.string(), error);
    if (!copy) {
        Log::Error("Store: " + why + ", and it cannot be read either (" + error + "); values will not be kept");
        return false;
    }
    Log::Warning("Store: " + why + "; progress is read from it but will not be kept");
    s.db = std::move(copy);
    s.copyOf = file;
    return false;
}
}  // namespace

bool Store::Open(const fs::path& dataDirIn) {
    Close();
    std::error_code ec;
    // An absolute path: SQLite would take a relative name beginning with "file:" as a URI.
    fs::path dataDir = fs::absolute(dataDirIn, ec);
    if (ec) dataDir = dataDirIn;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir, ec)) {
        Log::Error("Store: cannot use the data folder " + dataDir.string() + ": " +
                   (ec ? ec.message() : std::string("it is not a folder")) + "; values will not be kept");
        return false;
    }
    fs::path file = dataDir / kFileName;

    int lockFd = -1;
    if (TakeLock(dataDir, lockFd) == LockResult::HeldByAnother)
        return OpenCopy(file, file.string() + " is in use by another copy of the game");

    KeyValueDb::OpenFailure failure;
    std::string error;
    std::unique_ptr<KeyValueDb> db = KeyValueDb::Open(file.string(), failure, error);
    if (!db && failure == KeyValueDb::OpenFailure::ReadOnly) {
        if (lockFd >= 0) ::close(lockFd);
        return OpenCopy(file, "cannot write " + file.string() + " (" + error + ")");
    }
    if (!db && failure == KeyValueDb::OpenFailure::Damaged) {
        fs::path aside = AsideName(file);
        std::string moveError;
        if (!SetAside(file, aside, moveError)) {
            Log::Error("Store: " + file.string() + " is damaged (" + error + ") and could not be moved to " +
                       aside.string() + ": " + moveError + "; values will not be kept");
            return false;
        }
        Log::Warning("Store: " + file.string() + " is damaged (" + error + "); moved it to " + aside.string() +
                     " and starting on an empty store");
        db = KeyValueDb::Open(file.string(), failure, error);
    }
    if (!db) {
        if (lockFd >= 0) ::close(lockFd);
        Log::Error("Store: cannot open " + file.string() + ": " + error + "; values will not be kept");
        return false;
    }
    StoreState& s = State();
    s.db = std::move(db);
    s.file = std::move(file);
    s.lockFd = lockFd;
    return true;
}

void Store::Close() {
    StoreState& s = State();
    ++s.changes;
    s.db.reset();
    s.file.clear();
    s.copyOf.clear();
    ReleaseLock(s);
}

const fs::path& Store::file() { return State().file; }

uint64_t Store::changes() { return State().changes; }

fs::path Store::DefaultDataDir() {
    fs::path base;
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else {
        std::error_code cwd;
        base = fs::current_path(cwd) / ".local" / "share";  // no home at all: beside the game
    }
    fs::path dir = base / "inklegion";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Warning("Store: cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir;
}

namespace {
// The stored integer of `key`, or nothing (a missing key, another type, a failed read).
std::optional<int64_t> ReadInt(std::string_view key) {
    KeyValueDb* db = Db();
    KeyValueDb::Value v;
    if (!db) return std::nullopt;
    if (!db->Get(key, v)) {
        Report(*db, key);
        return std::nullopt;
    }
    if (v.type != KeyValueDb::Type::Int) return std::nullopt;
    return v.i;
}

void WarnOutOfRange(std::string_view key, const std::string& value, const std::string& range,
                    const std::string& used) {
    Log::Warning("Store: \"" + std::string(key) + "\" holds " + value + ", outside " + range + "; using " + used +
                 " (in " + Where() + ")");
}
}  // namespace

std::vector<Store::Entry> Store::List() {
    std::vector<Entry> entries;
    KeyValueDb* db = Db();
    std::vector<std::string> keys;
    if (!db) return entries;
    if (!db->Keys(keys)) {
        Report(*db, "*");
        return entries;
    }
    for (std::string& key : keys) {
        KeyValueDb::Value v;
        if (!db->Get(key, v)) {
            Report(*db, key);
            continue;
        }
        Entry e{std::move(key), '?', {}};
        switch (v.type) {
            case KeyValueDb::Type::Int: e.type = 'i', e.value = std::to_string(v.i); break;
            case KeyValueDb::Type::Float: e.type = 'f', e.value = fmt::format("{}", v.f); break;
            case KeyValueDb::Type::Text: e.type = 't', e.value = std::move(v.text); break;
            default: break;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

int Store::GetInt(std::string_view key, int defaultValue) {
    return GetInt(key, defaultValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int Store::GetInt(std::string_view key, int defaultValue, int min, int max) {
    std::optional<int64_t> v = ReadInt(key);
    if (!v) return defaultValue;
    if (*v < min || *v > max) {
        WarnOutOfRange(key, std::to_string(*v), std::to_string(min) + ".." + std::to_string(max),
                       std::to_string(defaultValue));
        return defaultValue;
    }
    return static_cast<int>(*v);
}

float Store::GetFloat(std::string_view key, float defaultValue) {
    KeyValueDb* db = Db();
    KeyValueDb::Value v;
    if (!db) return defaultValue;
    if (!db->Get(key, v)) {
        Report(*db, key);
        return defaultValue;
    }
    if (v.type != KeyValueDb::Type::Float) return defaultValue;
    // Converting a double beyond the float range is undefined, not infinity.
    if (!std::isfinite(v.f) || std::fabs(v.f) > std::numeric_limits<float>::max()) {
        WarnOutOfRange(key, fmt::format("{}", v.f), "the float range", fmt::format("{}", defaultValue));
        return defaultValue;
    }
    return static_cast<float>(v.f);
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) {
    KeyValueDb* db = Db();
    KeyValueDb::Value v;
    if (!db) return std::string(defaultValue);
    if (!db->Get(key, v)) {
        Report(*db, key);
        return std::string(defaultValue);
    }
    return v.type == KeyValueDb::Type::Text ? std::move(v.text) : std::string(defaultValue);
}

// The write functions own their key and value: WriteTogether may make them again.
void Store::SetInt(std::string_view key, int value) {
    RunWrite(key, [k = std::string(key), value](KeyValueDb& db) { return db.SetInt(k, value); });
}

void Store::SetFloat(std::string_view key, float value) {
    RunWrite(key, [k = std::string(key), value](KeyValueDb& db) { return db.SetFloat(k, value); });
}

void Store::SetString(std::string_view key, std::string_view value) {
    RunWrite(key, [k = std::string(key), v = std::string(value)](KeyValueDb& db) { return db.SetText(k, v); });
}

bool Store::HasKey(std::string_view key) {
    KeyValueDb* db = Db();
    bool exists = false;
    if (db && !db->Has(key, exists)) Report(*db, key);
    return exists;
}

void Store::DeleteKey(std::string_view key) {
    RunWrite(key, [k = std::string(key)](KeyValueDb& db) { return db.Delete(k); });
}

void Store::DeleteAll() {
    RunWrite("*", [](KeyValueDb& db) { return db.DeleteAll(); });
}

void Store::WriteTogether(const std::function<void()>& writes) {
    StoreState& s = State();
    if (s.batchDepth > 0) {
        writes();
        return;
    }
    KeyValueDb* db = Db();
    // Only a file needs the transaction; in memory every write holds as made.
    bool began = db && !s.file.empty() && db->Begin();
    if (db && !s.file.empty() && !began) Report(*db, "(writes made together)");
    s.batchDepth = 1;
    struct End {
        StoreState& s;
        ~End() {
            ++s.changes;  // a rollback takes back what the writes changed
            s.batchDepth = 0;
            s.batchWrites.clear();
        }
    } end{s};
    try {
        writes();
    } catch (...) {
        // What was written so far stays together with nothing: none of it is kept.
        if (began && !s.file.empty()) db->Rollback();
        throw;
    }
    // The file may have failed during the writes: the store is then the in-memory copy.
    if (!began || s.file.empty()) return;
    if (db->Commit()) return;
    if (db->lastFailureIsUnwritable()) {
        SwitchToMemory(*db, "(writes made together)");
    } else {
        Report(*db, "(writes made together)");
        db->Rollback();
    }
}

}  // namespace ink
