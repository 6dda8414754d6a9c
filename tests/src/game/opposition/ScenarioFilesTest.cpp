// The committed scenarios: every tests/scenarios/<name>.expect.json plays the
// input script <name>.json through the whole game and checks the outcome it
// names (see tests/scenarios/README.md for the fields).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/src/game/opposition/OppositionTestUtil.h"

namespace {

namespace fs = std::filesystem;

// GoogleTest calls this while registering the tests, before any test body runs, so a scenario
// becomes a test of its own just by being in the folder.
std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    const std::string suffix = ".expect.json";
    for (const auto& entry : fs::directory_iterator(INK_SCENARIOS)) {
        const std::string file = entry.path().filename().string();
        // The strict size test skips a file named only ".expect.json", which would give an empty
        // name; "rush.expect.json" gives "rush".
        if (file.size() > suffix.size() && file.ends_with(suffix))
            names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    // Directory order is unspecified, so sorting keeps the test order stable.
    std::sort(names.begin(), names.end());
    return names;
}

// An unreadable file yields null, which fails the caller's is_object or is_array assertion;
// malformed JSON throws instead.
nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return nullptr;
    }
    return nlohmann::json::parse(in);
}

// Every field of `expected` equals the snapshot's (numbers compared as numbers).
void ExpectSubset(const nlohmann::ordered_json& snapshot, const nlohmann::json& expected, const std::string& where) {
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // A missing key ends this call only; the calling test goes on.
        ASSERT_TRUE(snapshot.contains(it.key())) << where << ": the snapshot has no \"" << it.key() << "\"";
        const auto& got = snapshot[it.key()];
        // As text 5 and 5.0 would differ, so two numbers compare as doubles. Anything else, nested
        // numbers included, compares by its dumped text.
        if (it->is_number() && got.is_number())
            EXPECT_DOUBLE_EQ(got.get<double>(), it->get<double>()) << where << ": \"" << it.key() << "\"";
        else
            EXPECT_EQ(got.dump(), it->dump()) << where << ": \"" << it.key() << "\"";
    }
}

struct Scenario : ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, PlaysToItsExpectedOutcome) {
    const fs::path dir = INK_SCENARIOS;
    const nlohmann::json expect = ReadJson(dir / (GetParam() + ".expect.json"));
    const nlohmann::json script = ReadJson(dir / (GetParam() + ".json"));
    ASSERT_TRUE(expect.is_object()) << GetParam() << ".expect.json";
    ASSERT_TRUE(script.is_array()) << GetParam() << ".json";

    const nlohmann::json store = expect.value("store", nlohmann::json::object());
    opptest::PresetGame game(store.value("LEVEL", 1), store.value("LogLevel", 1), script, expect.value("seed", 7));

    std::vector<std::pair<int, nlohmann::json>> checks;
    const nlohmann::json snapshots = expect.value("snapshots", nlohmann::json::array());
    for (const auto& c : snapshots)
        checks.emplace_back(c.at("frame").get<int>(), c.at("expect"));
    // Frame order lets the single cursor `next` below pass over the checks once.
    std::sort(checks.begin(), checks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int frames = expect.at("frames").get<int>();
    size_t next = 0;
    // With `frames` 3 the loop steps twice. A snapshot check is reached only if its frame is below
    // `frames`.
    for (int f = 1; f < frames; ++f) {  // the start-up frame has run
        game->Step();
        for (; next < checks.size() && checks[next].first <= f; ++next)
            ExpectSubset(game->Snapshot(), checks[next].second, "after frame " + std::to_string(f));
    }
    if (expect.contains("end")) ExpectSubset(game->Snapshot(), expect["end"], "at the end");
    // items() refers to the object it walks, so the object needs a name that outlives the loop.
    const nlohmann::json messages = expect.value("messages", nlohmann::json::object());
    // Counts cover the whole trace, start-up included; 0 demands that the id was never posted.
    for (const auto& [id, count] : messages.items())
        EXPECT_EQ(opptest::Posts(*game, id).size(), count.get<size_t>()) << "posts of " << id;
    for (const auto& l : game->Lines("log"))
        if (l["level"] == "error" && l["text"].get<std::string>().starts_with("input script"))
            ADD_FAILURE() << l["text"].get<std::string>();
}

INSTANTIATE_TEST_SUITE_P(Files, Scenario, ::testing::ValuesIn(ScenarioNames()), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores here, and names must stay unique:
    // "a-b" and "a_b" would collide.
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

}  // namespace
