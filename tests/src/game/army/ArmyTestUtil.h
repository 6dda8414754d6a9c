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

#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"

namespace armytest {

// Offers `n` spawn positions 1 unit apart along x from (x0, 2.3, z), then
// releases the stroke and steps until the batch has been created.
inline void Spawn(inktest::GameHarness& game, int n, float x0 = -4.0f, float z = -20.0f) {
    for (int i = 0; i < n; ++i)
        Send::SendMsg(SendType::AddSoldierCreatePos,
                      {MsgArg{ink::Vec3{x0 + static_cast<float>(i), 2.3f, z}}, MsgArg{20 * (i + 1)}});
    Send::SendMsg(SendType::CreateSoldier);
    game.Step(4 * n + 1);
}

}  // namespace armytest
