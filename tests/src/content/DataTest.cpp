// The reference tables read through the game's own table loader, the analytics
// settings, and the layer matrix the physics settings set up.
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layers.h"
#include "src/data/D2TableMgr.h"
#include "src/data/RefShop.h"
#include "src/data/RefSign.h"
#include "src/data/RefTask.h"
#include "tests/src/content/ContentFixture.h"

namespace content {
namespace {

class Data : public ContentTest {
protected:
    // Loads a table the way the game does; every logged error is a problem.
    template <class Row>
    std::map<int, std::shared_ptr<Row>> Load(const std::string& name, Problems& problems) {
        std::map<int, std::shared_ptr<Row>> table;
        ink::LogCapture log;
        auto text = ink::Resources::Load<ink::TextAsset>("refdata/" + name);
        if (!problems.Check(text != nullptr, "refdata/" + name + ": missing")) return table;
        D2TableMgr::LoadByTable(table, D2TableMgr::LoadTable(text, 2, 3));
        for (const auto& l : log.lines())
            if (l.level == ink::LogLevel::Error) problems.Add("refdata/" + name + ": " + l.text);
        problems.Check(!table.empty(), "refdata/" + name + ": no rows");
        return table;
    }
};

TEST_F(Data, TablesLoadCleanlyAndReferToEachOther) {
    Problems problems;
    auto shop = Load<RefShop>("shop", problems);
    auto sign = Load<RefSign>("sign", problems);
    auto task = Load<RefTask>("task", problems);
    for (const auto& [id, row] : shop) {
        const std::string what = "refdata/shop item " + std::to_string(id);
        if (row->UnLockType == UnLockType::Task)
            problems.Check(task.count(row->Param) == 1, what + ": unlocked by task " + std::to_string(row->Param) + ", which refdata/task lacks");
        if (row->UnLockType != UnLockType::None)
            problems.Check(row->Desc.find("{0}") != std::string::npos, what + ": Desc has no {0} for its price or condition");
        if (row->UnLockType == UnLockType::Gold) problems.Check(row->Param > 0, what + ": a gold price must be positive");
    }
    // Days run 1, 2, 3, ... with no gap: the sign-in window unlocks the day after the last signed.
    int expected = 1;
    for (const auto& [day, row] : sign) {
        problems.Check(day == expected++, "refdata/sign: day " + std::to_string(day) + " breaks the run from 1");
        problems.Check(row->RewardNum > 0, "refdata/sign: day " + std::to_string(day) + " pays nothing");
    }
    for (const auto& [id, row] : task)
        problems.Check(row->TaskType != TaskType::Nothing && row->Condition > 0,
                       "refdata/task " + std::to_string(id) + ": needs a counter type and a positive condition");
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(Data, AnalyticsSettingsHaveEveryFieldAndOnlyPlaceholderKeys) {
    auto text = ink::Resources::Load<ink::TextAsset>("SDKBundle/Settings");
    ASSERT_NE(text, nullptr) << "SDKBundle/Settings: missing";
    auto j = nlohmann::json::parse(text->text, nullptr, false);
    ASSERT_TRUE(j.is_object()) << "SDKBundle/Settings: not a JSON object";
    Problems problems;
    for (const char* flag : {"enableAnalyticsService", "enableAttribution"})
        problems.Check(j.contains(flag) && j[flag].is_boolean(), std::string("SDKBundle/Settings: no flag ") + flag);
    for (const char* key : {"analyticsServiceAndroidGameKey", "analyticsServiceAndroidSecretKey", "analyticsServiceIosGameKey",
                            "analyticsServiceIosSecretKey", "socialAppId", "attributionIOSToken", "attributionAndroidToken"}) {
        const bool present = j.contains(key) && j[key].is_string();
        // Credentials never ship: a build for a store puts its own in.
        problems.Check(present && j[key].get<std::string>().rfind("REPLACE_WITH_", 0) == 0,
                       std::string("SDKBundle/Settings: ") + key + " must be a REPLACE_WITH_ placeholder");
    }
    problems.Check(j.contains("EditorIdfa") && j["EditorIdfa"].is_string(), "SDKBundle/Settings: no EditorIdfa");
    EXPECT_NO_PROBLEMS(problems);
}

struct Pair {
    const char* a;
    const char* b;
    bool meet;
};

TEST_F(Data, TheLayerMatrixLetsOnlyTheNeededPairsMeet) {
    const Pair pairs[] = {
        {"Soldier", "Enemy", true},     {"Soldier", "Pickup", true},     {"Enemy", "King", true},
        {"Enemy", "LinePoint", true},   {"Soldier", "Course", true},     {"Ragdoll", "Ground", true},
        {"Soldier", "Soldier", true},   {"Soldier", "LinePoint", false}, {"Enemy", "Pickup", false},
        {"Ragdoll", "Soldier", false},  {"Ragdoll", "Enemy", false},     {"DrawRange", "Soldier", false},
        {"DrawRange", "Enemy", false},  {"Point", "Soldier", false},     {"Point", "Enemy", false},
    };
    Problems problems;
    for (const Pair& p : pairs) {
        int a = ink::Layers::NameToLayer(p.a), b = ink::Layers::NameToLayer(p.b);
        if (!problems.Check(a >= 0 && b >= 0, std::string("Settings/Physics: no layer ") + (a < 0 ? p.a : p.b))) continue;
        problems.Check(ink::Physics::GetIgnoreLayerCollision(a, b) != p.meet,
                       std::string("Settings/Physics: ") + p.a + " and " + p.b + (p.meet ? " must meet" : " must not meet"));
    }
    // A soldier's reach never tests another soldier, an enemy's another enemy.
    for (const char* side : {"Soldier", "Enemy"}) {
        int l = ink::Layers::NameToLayer(side);
        problems.Check(ink::Physics::GetIgnoreLayerTriggers(l, l),
                       std::string("Settings/Physics: triggers of ") + side + " report other " + side + "s");
    }
    EXPECT_NO_PROBLEMS(problems);
}

// A fallen body's bones are scenery: no trigger of any layer reports them (no
// game code reacts to a bone), so the physics neither tests them against
// triggers nor keeps their trigger-test tree up to date while they fall.
TEST_F(Data, NoTriggerReportsARagdollBone) {
    const int ragdoll = ink::Layers::NameToLayer("Ragdoll");
    ASSERT_GE(ragdoll, 0) << "Settings/Physics: no layer Ragdoll";
    Problems problems;
    for (int l = 0; l < ink::Layers::kCount; ++l) {
        const std::string& name = ink::Layers::LayerToName(l);
        if (name.empty()) continue;
        problems.Check((ink::Physics::TriggerMask(ragdoll) & (1 << l)) == 0,
                       "Settings/Physics: triggers on " + name + " report ragdoll bones");
    }
    EXPECT_NO_PROBLEMS(problems);
}

}  // namespace
}  // namespace content
