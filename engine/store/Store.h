#pragma once
// The persistent key-value store: int, float and text values by key, kept in
// one SQLite file in the data folder. Values written in one run read back in the
// next. A file that is not a database, or is damaged, is renamed aside with a
// timestamp (a warning names both paths) and the game starts on an empty store.
//
// Types: a key holds the type it was last written with, and a read of another
// type returns the default (an int key read with GetFloat gives the default, as
// engine stores usually do). Floats are kept as doubles, so a float reads back
// exactly; a NaN is stored by SQLite as NULL and so reads as the default, and a
// stored number that is not finite or lies outside the float range reads as the
// default with a warning.
//
// Every write is committed at once (WAL, synchronous=NORMAL): nothing is lost
// when the process ends without Close. A failing read or write logs an error
// naming the store file and returns the default; it never throws.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

class Store {
public:
    // Opens (creating when missing) the store file "<dataDir>/store.db", creating
    // dataDir too. Until Open succeeds the store works in memory only, and what
    // was written there is not carried into the file. Returns true when the file
    // is open for reading and writing. Otherwise the store runs in memory, and
    // Open returns false after one line saying why:
    // - a file that can be read but not written (read-only file or folder, a
    //   failed switch to WAL) or that another copy of the game has open (its lock
    //   on "store.db.lock") is copied into memory: progress is read, not kept;
    // - a folder or file that cannot be used at all leaves the store empty.
    // A damaged file is set aside as "<file>.damaged-<YYYYmmdd-HHMMSS>" and Open
    // goes on with a fresh file (and returns true). A write that fails later
    // because the file can no longer be written (a full disk) switches the store
    // to an in-memory copy of the file, with one warning.
    static bool Open(const std::filesystem::path& dataDir);
    // Closes the file (its WAL is folded into it); the store is in memory again, empty.
    static void Close();
    // The platform's per-user data folder for the game, created when missing:
    // $XDG_DATA_HOME/inklegion, else ~/.local/share/inklegion.
    static std::filesystem::path DefaultDataDir();
    // The open store file, or empty while the store is in memory.
    static const std::filesystem::path& file();

    static int GetInt(std::string_view key, int defaultValue = 0);
    // Stored values are outside input: a caller that relies on a range reads with
    // it. A stored integer outside [min, max] gives `defaultValue`, with a
    // warning naming the key, the value and the range.
    static int GetInt(std::string_view key, int defaultValue, int min, int max);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Runs `writes` (any Set, Delete and Get calls) so that the file holds all of
    // their writes or none of them, whenever the process ends: for values that
    // are only right together. Nested calls join the outermost one.
    static void WriteTogether(const std::function<void()>& writes);

    // A stored value as it is held: its type ('i' int, 'f' float, 't' text, '?'
    // anything else) and its text. For tools that show the store.
    struct Entry {
        std::string key;
        char type = '?';
        std::string value;
    };
    static std::vector<Entry> List();

    // Moves on at every write, delete, reset, rolled-back WriteTogether and
    // Close (Open begins with one): a value read while it stays the same is
    // still the stored one, so a reader may keep it instead of asking again.
    static uint64_t changes();
};

}  // namespace ink
