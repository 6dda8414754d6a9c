#pragma once
// A sectioned key-value configuration file:
//
//   [server]
//   host > example.org
//   port > 8080
//
// Lines are trimmed and empty ones skipped; "[name]" opens a section (the name
// runs to the first "]", or to the end of the line without one); any other line
// is "key > value", split at the first ">", both sides trimmed. Lines before the
// first section belong to the section "". A line without ">" is reported with
// its file and number and skipped.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

class ReadConfig {
public:
    using Sections = std::map<std::string, std::map<std::string, std::string>>;

    // Reads `fileName` (a relative name, no "..") from the application's
    // read-only data folder. A file that cannot be read logs an error naming it
    // and throws ConfigError("配置文件读取异常").
    static Sections Load(const std::string& fileName);
    static Sections Parse(std::string_view text, std::string_view where = "config");

    // The read-only data folder; by default the resources folder.
    static void SetDataFolder(std::filesystem::path folder);
    static std::filesystem::path DataFolder();
};

struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
