#pragma once
// The persistent key-value store: int, float and text values by key, kept in
// one SQLite file in the data folder. Values written in one run read back in the
// next. A file that is not a database, or is damaged, is renamed aside with a
// timestamp (a warning names both paths) and the game starts on an empty store.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ink {

class Store {
public:
    // Opens (creating when missing) the store file "<dataDir>/store.db". Until Open
    // succeeds the store works in memory only.
    static bool Open(const std::filesystem::path& dataDir);
    static void Close();
    // The platform's per-user data folder for the game (e.g. ~/.local/share/inklegion).
    static std::filesystem::path DefaultDataDir();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

}  // namespace ink
