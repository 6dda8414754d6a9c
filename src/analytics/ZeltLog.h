#pragma once
// The bundle's own log: every line goes through the engine's log as
// "<date time> - SDKBundle/<tag>: <message>". Inside the editor only the DEBUG
// level writes lines; a device build (this game on every platform it ships on)
// writes every line while logs are enabled.
#include <string>
#include <string_view>

namespace ZeltGames::Bundles::Internal {

enum class ZeltLogLevel { ERROR = 0, WARNING = 1, DEBUG = 2 };

class ZeltLog {
public:
    // Stores the level and enables output.
    static void Initialize(ZeltLogLevel level);
    static ZeltLogLevel level();

    static void EnableLogs();
    static void DisableLogs();
    static bool IsLogsEnabled();

    // Whether the game runs inside the editor; false for the shipped game.
    static void SetInEditor(bool inEditor);

    static void Log(std::string_view tag, std::string_view message);
    static void LogW(std::string_view tag, std::string_view message);
    static void LogE(std::string_view tag, std::string_view message);

    static std::string Format(std::string_view tag, std::string_view message);
};

}  // namespace ZeltGames::Bundles::Internal
