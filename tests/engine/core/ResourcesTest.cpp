/*
 * Loads prefabs, texts, pictures and scenes from a folder of test data and checks both the results
 * and the log lines for bad ones. The fixture holds an Engine, which the instantiated objects and
 * scene loads need, and registers a Probe component that the data files refer to by name. The
 * Probe notes what it saw in Awake, so a test can tell whether fields were read before or after.
 * Most failing loads return null and log one line, which LogCapture collects from the moment it is
 * created.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/SceneManager.h"

using namespace ink;

namespace {

struct Probe : Component {
    int value = 0;
    // Stays at -1 until Awake runs, which sets an object never awoken apart from one awoken with
    // the default value 0.
    int awakeSawValue = -1;
    void Deserialize(const nlohmann::json& j) override { fields::Read(j, "value", value); }
    void Awake() override { awakeSawValue = value; }
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(INK_TEST_DATA);
        ComponentRegistry::Register<Probe>("Probe");
    }
    // Constructed with the fixture, so it exists before SetUp runs, and each test gets a new one.
    Engine engine;
};

TEST_F(ResourcesTest, InstantiateCopiesTheTreeAndReadsFieldsBeforeAwake) {
    auto prefab = Resources::Load<Prefab>("Prefab/Box");
    ASSERT_TRUE(prefab);
    GameObject* go = Instantiate(*prefab, {5, 0, 0}, math::Identity());
    EXPECT_EQ(go->name(), "Box");
    EXPECT_EQ(go->tag(), "Coin");
    EXPECT_EQ(go->transform().position(), Vec3(5, 0, 0));
    EXPECT_EQ(go->transform().localScale(), Vec3(2, 2, 2));
    auto* probe = go->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    // Had Awake run before the fields were read, this would be 0.
    EXPECT_EQ(probe->awakeSawValue, 7);
    Transform* lid = go->transform().Find("lid");
    ASSERT_TRUE(lid);
    EXPECT_FALSE(lid->gameObject().activeSelf());
    EXPECT_EQ(lid->gameObject().GetComponent<Probe>()->awakeSawValue, -1) << "inactive objects are not awoken";
    // World position of the child follows the parent's placement and scale.
    EXPECT_EQ(lid->position(), Vec3(5, 2, 0));
}

TEST_F(ResourcesTest, MissingOrOtherKindIsNone) {
    EXPECT_EQ(Resources::Load<Prefab>("Prefab/Nothing"), nullptr);
    // The file is there, as the next check shows, but it is not a prefab: a load under the wrong
    // type gives null too.
    EXPECT_EQ(Resources::Load<Prefab>("Prefab/Text"), nullptr);
    EXPECT_NE(Resources::Load<TextAsset>("Prefab/Text"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("../CMakeLists"), nullptr) << "paths never leave the assets folder";
}

TEST_F(ResourcesTest, MalformedJsonLogsTheFileAndLineAndIsNone) {
    LogCapture logs;
    EXPECT_EQ(Resources::Load<Prefab>("Prefab/Broken"), nullptr);
    // An ASSERT, so that the test ends here rather than index an empty list of lines.
    ASSERT_EQ(logs.Count(LogLevel::Error), 1);
    const std::string& line = logs.lines()[0].text;
    EXPECT_NE(line.find("Broken.json"), std::string::npos) << line;
    EXPECT_NE(line.find("line 3"), std::string::npos) << line;
}

// Every JSON failure is a malformed asset, an out-of-range number too; the line
// never quotes the text the parser was reading (a settings file may hold keys).
TEST_F(ResourcesTest, AnyJsonFailureIsMalformedJsonWithThePathAndNoQuotedInput) {
    const std::pair<const char*, const char*> cases[] = {
        {"Prefab/HugeNumber", "number is out of range"},
        {"Prefab/BrokenWithKey", "line 3"},
    };
    for (const auto& [path, says] : cases) {
        LogCapture logs;
        EXPECT_EQ(Resources::Load<Prefab>(path), nullptr) << path;
        ASSERT_EQ(logs.Count(LogLevel::Error), 1) << path;
        const std::string& line = logs.lines()[0].text;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(line.rfind("Malformed JSON in ", 0), 0u) << line;
        // Dropping the seven characters of "Prefab/" turns "Prefab/HugeNumber" into
        // "HugeNumber.json".
        EXPECT_NE(line.find(std::string(path).substr(7) + ".json"), std::string::npos) << line;
        EXPECT_NE(line.find(says), std::string::npos) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        // 1e309 is beyond the largest double, about 1.8e308, which is what makes that file fail.
        EXPECT_EQ(line.find("1e309"), std::string::npos) << line;
    }
}

// Only the picture's header is read to refuse it: decoded, 16384 x 16384 is 1 GB.
TEST_F(ResourcesTest, APictureLargerThan8192SquareIsRefusedWithAWarning) {
    LogCapture logs;
    EXPECT_EQ(Resources::Load<Sprite>("Textures/TooLarge"), nullptr);
    ASSERT_EQ(logs.Count(LogLevel::Warning), 1);
    EXPECT_NE(logs.lines()[0].text.find("TooLarge.png is 16384x16384"), std::string::npos) << logs.lines()[0].text;
    // The limit itself is still allowed: a width of 8192 loads, and the warning count stays at the
    // one from the refused picture.
    auto largest = Resources::Load<Sprite>("Textures/Largest");
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->width, 8192);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
}

TEST_F(ResourcesTest, BadFieldsAndUnknownComponentsAreReportedWithTheTemplate) {
    LogCapture logs;
    auto prefab = Resources::Load<Prefab>("Prefab/BadField");
    ASSERT_TRUE(prefab);
    GameObject* go = Instantiate(*prefab);
    // A field that cannot be read keeps its default and does not stop the object from being made.
    EXPECT_EQ(go->GetComponent<Probe>()->value, 0);
    ASSERT_EQ(logs.Count(LogLevel::Error), 2);
    EXPECT_NE(logs.lines()[0].text.find("Prefab/BadField"), std::string::npos);
    EXPECT_NE(logs.lines()[0].text.find("\"value\""), std::string::npos);
    EXPECT_NE(logs.lines()[1].text.find("unknown component type \"Nope\""), std::string::npos);
}

TEST_F(ResourcesTest, LoadsAreCachedByPathButCounted) {
    // The counter is shared by the whole process, so only the difference means anything.
    uint64_t before = Resources::requestCount();
    auto a = Resources::Load<Prefab>("Prefab/Box");
    auto b = Resources::Load<Prefab>("Prefab/Box");
    // Equal pointers show that the second load returned the same object, although it still counts
    // as a request.
    EXPECT_EQ(a, b);
    EXPECT_EQ(Resources::requestCount() - before, 2u);
}

TEST_F(ResourcesTest, SceneLoadReplacesObjectsExceptSurvivors) {
    GameObject* keep = GameObject::Create("keep");
    keep->SetDontDestroyOnLoad(true);
    // Held through a handle because the scene load destroys the object and a plain pointer would
    // dangle.
    Ref<GameObject> old(GameObject::Create("old"));
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    EXPECT_FALSE(old);
    EXPECT_TRUE(GameObject::Find("keep"));
    EXPECT_TRUE(GameObject::Find("A"));
    EXPECT_EQ(GameObject::Find("A")->GetComponent<Probe>()->awakeSawValue, 1);
}

TEST_F(ResourcesTest, BackgroundSceneLoadReportsProgressOverFramesThenSwaps) {
    Ref<GameObject> old(GameObject::Create("old"));
    auto op = SceneManager::LoadSceneAsync("Main");
    ASSERT_TRUE(op);
    std::vector<float> progress;
    // The bound of ten frames turns a load that never ends into a failure instead of a hang.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        engine.RunFrame(1.0f / 60);
        progress.push_back(op->progress());
        // The frame that completes the load also swaps the scenes, so the old object is expected
        // only while the load is unfinished.
        if (!op->isDone()) {
            EXPECT_TRUE(old) << "the old scene stays until the swap";
        }
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(old);
    // At least two readings prove that the work was spread over frames, the first of them below 1.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_LT(progress.front(), 1.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(GameObject::Find("C"));
    // An unknown scene yields no operation at all, so callers must test for null before polling
    // it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
}

}  // namespace
