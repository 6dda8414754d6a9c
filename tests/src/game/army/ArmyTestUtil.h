#pragma once
// Readers over the harness trace shared by the army scenarios.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/src/harness/GameHarness.h"

namespace armytest {

// The "msg" lines with id `id` from trace index `from` on.
inline std::vector<nlohmann::ordered_json> Posts(const inktest::GameHarness& game, const std::string& id,
                                                 size_t from = 0) {
    std::vector<nlohmann::ordered_json> out;
    const auto& trace = game.trace();
    for (size_t i = from; i < trace.size(); ++i)
        if (trace[i]["ev"] == "msg" && trace[i]["id"] == id) out.push_back(trace[i]);
    return out;
}

}  // namespace armytest
