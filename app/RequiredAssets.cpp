/*
 * Checks the needed asset files in two passes. The first only asks whether at least one exists, to
 * tell a wrong folder from a damaged one; the second reads each file and stops at the first
 * problem, so `error` names a single file.
 */
#include "app/RequiredAssets.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace inkapp {

bool CheckRequiredAssets(const std::filesystem::path& assets, const std::string& firstScene, std::string& error) {
    struct Required {
        std::string path;  // resource path, without ".json"
        const char* kind;  // the "kind" its JSON must name
        const char* what;
    };
    const std::vector<Required> required = {
        {"Scenes/" + firstScene, "scene", "the first scene"},
        {"ui/Win_MainWindow", "prefab", "the main window layout"},
    };
    // Passing an error code keeps the filesystem queries from throwing; a path that cannot be
    // queried counts as absent.
    std::error_code ec;
    bool any = false;
    for (const Required& r : required) any = any || std::filesystem::exists(assets / (r.path + ".json"), ec);
    // With one of the two files present the folder is taken as the right one, and the loop below
    // names the other as missing.
    if (!any) {
        error = "the assets folder " + assets.string() + " holds no game assets (no " + required[0].path +
                ".json); use --assets DIR";
        return false;
    }
    for (const Required& r : required) {
        std::filesystem::path file = assets / (r.path + ".json");
        std::string problem;
        std::ifstream in(file, std::ios::binary);
        if (!std::filesystem::is_regular_file(file, ec) || !in) {
            problem = "is missing";
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            // The false turns exceptions off: bad JSON comes back as a discarded value, tested
            // first.
            nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
            if (j.is_discarded())
                problem = "is not valid JSON";
            else if (!j.is_object() || !j.contains("kind") || j["kind"] != r.kind)
                problem = std::string("is not a ") + (std::string(r.kind) == "scene" ? "scene" : "template");
        }
        if (!problem.empty()) {
            error = std::string(r.what) + " " + file.string() + " " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace inkapp
