/*
 * Runs the local asset loaders against a small folder of test data, all through the one shared
 * LocalAssetMgr. A hit must give an asset; a miss must give nothing and log an error line whose
 * text is compared. Table text arrives through a callback instead of a return value, and a scene
 * load acts on the live objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "src/data/LocalAssetMgr.h"

namespace {
// The resources root is static state that other tests may point elsewhere, so it is set again
// before each test.
struct AssetLoading : ::testing::Test {
    void SetUp() override { ink::Resources::SetRoot(INK_TEST_DATA); }
    LocalAssetMgr& mgr = LocalAssetMgr::Instance();
};
}  // namespace

TEST_F(AssetLoading, EachLoaderLooksUnderItsPrefixAndFindsWhatIsThere) {
    EXPECT_NE(mgr.Load_Prefab("Thing"), nullptr);
    EXPECT_NE(mgr.Load_UI("TestWindow"), nullptr);
    EXPECT_NE(mgr.Load_UIPrefab("WindowMask"), nullptr);
    EXPECT_NE(mgr.Load_UISprite("Pack", "icon"), nullptr);
    EXPECT_NE(mgr.Load_Music("beep"), nullptr);
    EXPECT_NE(mgr.Load_Avatar("Face"), nullptr);
    EXPECT_NE(mgr.Load_Anim("Spin"), nullptr);
    std::shared_ptr<ink::TextAsset> text;
    // The callback has to run before Load_RefData returns, because text is checked straight
    // afterwards.
    mgr.Load_RefData("shop", [&](std::shared_ptr<ink::TextAsset> t) { text = std::move(t); });
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->path(), "refdata/shop");
}

TEST_F(AssetLoading, AMissingResourceLogsItsLoadersErrorLineWithTheFullPath) {
    // Wrapping each call as a yes-or-no function lets loaders with different return types share
    // one table.
    struct Case {
        std::function<bool()> load;  // true when it returned something
        const char* line;
    };
    const Case cases[] = {
        {[&] { return mgr.Load_Prefab("Nope") != nullptr; }, "Failed Load_UIPrefab from Prefab/Nope"},
        {[&] { return mgr.Load_UI("Nope") != nullptr; }, "Failed UIPrb_Local from ui/Win_Nope"},
        {[&] { return mgr.Load_UIPrefab("Nope") != nullptr; }, "Failed Load_UIPrefab from ui/Prefab/Nope"},
        {[&] { return mgr.Load_UISprite("Pack", "nope") != nullptr; }, "Load_UISprite: sprite = Atlas/Pack/nope, failed!"},
        {[&] { return mgr.Load_Music("nope") != nullptr; }, "Failed Load_Music from Sound/nope"},
        {[&] { return mgr.Load_Avatar("Nope") != nullptr; }, "Failed Load_UIPrefab from Atlas/Avatar/Nope"},
        {[&] { return mgr.Load_Anim("Nope") != nullptr; }, "Failed Load_Anim from Atlas/Anim/Nope"},
        // Something of another kind at the path counts as nothing.
        {[&] { return mgr.Load_Prefab("Notes") != nullptr; }, "Failed Load_UIPrefab from Prefab/Notes"},
        {[&] { return mgr.Load_Music("../Prefab/Thing") != nullptr; }, "Failed Load_Music from Sound/../Prefab/Thing"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the count below to that case's lines. The count
        // covers all levels, so an extra warning would fail too.
        ink::LogCapture log;
        EXPECT_FALSE(c.load()) << c.line;
        EXPECT_TRUE(log.Contains(ink::LogLevel::Error, c.line)) << c.line;
        EXPECT_EQ(log.lines().size(), 1u) << c.line;
    }
}

TEST_F(AssetLoading, AMissingTableStillCallsBackWithNothing) {
    ink::LogCapture log;
    // The flag catches a callback that is not run at all, in which case the check inside it would
    // be silently skipped.
    bool called = false;
    mgr.Load_RefData("task", [&](std::shared_ptr<ink::TextAsset> t) {
        called = true;
        EXPECT_EQ(t, nullptr);
    });
    EXPECT_TRUE(called);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "Failed Load_RefData from refdata/task"));
}

TEST_F(AssetLoading, EveryCallAsksTheEngineAgain) {
    // Only the difference counts, as earlier tests have already raised the counter.
    const uint64_t before = ink::Resources::requestCount();
    mgr.Load_Prefab("Thing");
    mgr.Load_Prefab("Thing");
    EXPECT_EQ(ink::Resources::requestCount() - before, 2u);
}

TEST_F(AssetLoading, LoadSceneWarnsThenReplacesTheSceneAtOnce) {
    ink::Engine engine;
    ink::GameObject::Create("old");
    ink::LogCapture log;
    mgr.Load_Scene("Small");
    EXPECT_TRUE(log.Contains(ink::LogLevel::Warning, "Load_Scene : Small"));
    // No frame is run after Load_Scene, so the old object must be gone by the time the call
    // returns.
    EXPECT_EQ(ink::GameObject::Find("old"), nullptr);
    EXPECT_NE(ink::GameObject::Find("Loaded"), nullptr);
}
