// The physics settings document: layers, both matrices, gravity, and bad
// entries reported with the file they came from.
#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace inktest {
namespace {

// True if at least one error line holds the text; lines of other levels do not count, and an empty
// log gives false.
bool Mentions(const LogCapture& logs, const std::string& text) {
    for (const auto& line : logs.lines())
        if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return true;
    return false;
}

// Loading a document defines layer names that outlive the call, so they are cleared after each
// test. Otherwise "Soldier" from one test could still resolve in another that expects -1.
class Settings : public PhysicsTest {
protected:
    void TearDown() override {
        Layers::ResetToBuiltIn();
        PhysicsTest::TearDown();
    }
};

TEST_F(Settings, ADocumentNamesLayersAndSetsBothMatricesAndGravity) {
    // The pairs accept names and numbers mixed: ["Enemy", 11] names the same layer twice, so Enemy
    // ignores itself.
    const auto j = nlohmann::json::parse(R"({
        "layers": {"DrawRange": 8, "Point": 9, "Soldier": 10, "Enemy": 11},
        "ignoreCollisions": [["Point", "Soldier"]],
        "ignoreTriggers": [["Soldier", "Soldier"], ["Enemy", 11]],
        "gravity": [0, -20, 0],
        "solverIterations": 6,
        "jointSolverIterations": 4
    })");
    LogCapture logs;
    EXPECT_TRUE(Physics::LoadSettings(j, "Settings/Physics.json"));
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    EXPECT_EQ(Layers::NameToLayer("Soldier"), 10);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 10));
    // One entry in the document covers the pair in both orders.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
    // The two matrices are separate: Soldier with Soldier is listed for triggers only, so its
    // collisions stay on.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 10));
    EXPECT_TRUE(Physics::GetIgnoreLayerTriggers(10, 10));
    EXPECT_TRUE(Physics::GetIgnoreLayerTriggers(11, 11));
    EXPECT_FALSE(Physics::GetIgnoreLayerTriggers(10, 11));
    EXPECT_EQ(Physics::TriggerMask(10) & (1 << 9), 0) << "an ignored collision pair never triggers either";
    EXPECT_EQ(Physics::gravity(), Vec3(0, -20, 0));
    EXPECT_EQ(Physics::solverIterations(), 6);
    EXPECT_EQ(Physics::jointSolverIterations(), 4);

    // Gravity reaches bodies of a running world.
    GameObject* ball = Object("ball", Vec3(0));
    Rigidbody* rb = Body(ball, true);
    Sphere(ball, 0.5f);
    Step();
    // One step of 0.02 s under the loaded gravity gives -0.4.
    EXPECT_NEAR(rb->velocity().y, -20 * 0.02f, 1e-4f);
}

TEST_F(Settings, BadEntriesAreReportedWithTheFileAndSkipped) {
    // Five entries are bad: the layer number 40, the unknown name, the pair with one member, the
    // gravity given as text, and the zero iterations. Enemy and its pair with Default are good.
    const auto j = nlohmann::json::parse(R"({
        "layers": {"Soldier": 40, "Enemy": 11},
        "ignoreCollisions": [["Nowhere", "Enemy"], ["Enemy"], ["Enemy", "Default"]],
        "gravity": "down",
        "jointSolverIterations": 0
    })");
    LogCapture logs;
    // False means that something was reported, not that nothing was applied, as the checks on
    // Enemy below show.
    EXPECT_FALSE(Physics::LoadSettings(j, "Settings/Physics.json"));
    EXPECT_EQ(logs.Count(LogLevel::Error), 5);
    for (const auto& line : logs.lines()) EXPECT_NE(line.text.find("Settings/Physics.json"), std::string::npos);
    EXPECT_TRUE(Mentions(logs, "\"Nowhere\""));
    EXPECT_TRUE(Mentions(logs, "\"jointSolverIterations\" must be a whole number 1..100, got 0"));
    EXPECT_EQ(Layers::NameToLayer("Enemy"), 11) << "the good entries still apply";
    EXPECT_EQ(Layers::NameToLayer("Soldier"), -1);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 0));
    // A rejected value leaves the setting as it was, here the default gravity and, below, the
    // default 10 iterations.
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    EXPECT_EQ(Physics::jointSolverIterations(), 10);
}

TEST_F(Settings, AMissingSettingsResourceIsReported) {
    // The capture must exist before the load, or the error would be logged without being recorded.
    LogCapture logs;
    EXPECT_FALSE(Physics::LoadSettingsResource("Settings/NoSuchPhysics"));
    EXPECT_TRUE(Mentions(logs, "Settings/NoSuchPhysics"));
}

}  // namespace
}  // namespace inktest
