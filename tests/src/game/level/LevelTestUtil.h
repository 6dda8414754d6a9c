#pragma once
// Small readers over the harness trace shared by the level and camera scenarios.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/src/harness/GameHarness.h"

namespace leveltest {

// "Start 1", "Complete 3", ... for every progression event so far.
inline std::vector<std::string> Progressions(const inktest::GameHarness& game) {
    std::vector<std::string> out;
    for (const auto& line : game.Lines("analytics"))
        if (line["kind"] == "progression")
            out.push_back(line["status"].get<std::string>() + " " + line["progress"].get<std::string>());
    return out;
}

// The message ids posted from trace index `from` on, keeping only those in `only`
// (all when empty).
inline std::vector<std::string> MessagesSince(const inktest::GameHarness& game, size_t from,
                                              const std::set<std::string>& only = {}) {
    std::vector<std::string> out;
    const auto& trace = game.trace();
    for (size_t i = from; i < trace.size(); ++i) {
        if (trace[i]["ev"] != "msg") continue;
        std::string id = trace[i]["id"].is_string() ? trace[i]["id"].get<std::string>() : trace[i]["id"].dump();
        if (only.empty() || only.count(id)) out.push_back(id);
    }
    return out;
}

}  // namespace leveltest
