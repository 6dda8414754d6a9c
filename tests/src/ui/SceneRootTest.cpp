// The first scene carries its own copy of the UI root (scene files cannot name a
// template), so it must not drift from the generated "ui/Prefab/UIRoot".
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json ReadJson(const std::string& relative) {
    std::ifstream in(std::string(INK_TEST_ASSETS) + "/" + relative);
    if (!in) {
        ADD_FAILURE() << "cannot open assets/" << relative;
        return {};
    }
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(MainScene, ItsUIRootIsTheGeneratedUIRootTemplate) {
    nlohmann::json scene = ReadJson("Scenes/Main.json");
    nlohmann::json root = ReadJson("ui/Prefab/UIRoot.json");
    ASSERT_TRUE(scene.is_object() && root.is_object());
    root.erase("kind");
    int copies = 0;
    for (const auto& object : scene["objects"])
        if (object.value("name", "") == "UIRoot") {
            ++copies;
            EXPECT_EQ(object, root) << "Scenes/Main.json's UIRoot differs from ui/Prefab/UIRoot.json";
        }
    EXPECT_EQ(copies, 1);
}

}  // namespace
