/*
 * Reads a configuration file from the data folder and turns its text into a map of sections. Load
 * checks the name, reads the whole file into memory and hands it to Parse, which walks it once
 * while remembering the section that is open. An unreadable file throws, whereas a malformed line
 * costs only that line.
 */
#include "src/data/ReadConfig.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "src/data/TableText.h"

namespace {
// Empty until SetDataFolder is called; DataFolder then falls back to the resources root, looked up
// afresh on each call.
std::optional<std::filesystem::path>& Folder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// Only names inside the data folder: relative, without ".." parts.
bool SafeName(const std::filesystem::path& p) {
    // The root tests matter because joining a rooted path with "/" can discard the folder on the
    // left. On Windows "C:x" has a root name without being absolute.
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void ReadConfig::SetDataFolder(std::filesystem::path folder) { Folder() = std::move(folder); }
std::filesystem::path ReadConfig::DataFolder() { return Folder() ? *Folder() : ink::Resources::root(); }

ReadConfig::Sections ReadConfig::Load(const std::string& fileName) {
    const std::filesystem::path name(fileName);
    const std::filesystem::path file = DataFolder() / name;
    std::ifstream in;
    if (SafeName(name)) in.open(file, std::ios::binary);
    // A stream that was never opened still tests as good, so the name must be checked again here.
    if (!SafeName(name) || !in) {
        ink::Log::Error("ReadConfig: cannot read " + file.string() +
                        (SafeName(name) ? "" : " (only names inside the data folder are read)"));
        throw ConfigError("配置文件读取异常");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

ReadConfig::Sections ReadConfig::Parse(std::string_view text, std::string_view where) {
    Sections result;
    std::map<std::string, std::string>* section = nullptr;
    int number = 0;
    for (std::string_view raw : tabletext::Split(text, '\n')) {
        // Counted before blank lines are skipped, so the number in a warning matches the file.
        ++number;
        std::string_view line = tabletext::Trim(raw);
        if (line.empty()) continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            if (size_t close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
            // A repeated header reopens the existing section and adds to it. The pointer stays
            // valid as sections are added, because std::map does not move its elements.
            section = &result[std::string(name)];
            continue;
        }
        size_t gt = line.find('>');
        if (gt == std::string_view::npos) {
            ink::Log::Warning(std::string(where) + ":" + std::to_string(number) + ": no \">\" between key and value");
            continue;
        }
        if (!section) section = &result[""];
        (*section)[std::string(tabletext::Trim(line.substr(0, gt)))] = std::string(tabletext::Trim(line.substr(gt + 1)));
    }
    return result;
}
