// Every object template under assets/: it loads, it instantiates without an
// error (every mesh, material, sprite, clip and field it names is there), and no
// turned object sits under a non-uniformly scaled one (the engine composes world
// placement from position, rotation and scale, so such a child would be skewed).
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "tests/src/content/ContentFixture.h"

namespace content {
namespace {

bool Uniform(const ink::Vec3& s) { return std::fabs(s.x - s.y) < 1e-4f && std::fabs(s.y - s.z) < 1e-4f; }
bool Turned(const ink::Quat& q) { return std::fabs(std::fabs(q.w) - 1.0f) > 1e-5f; }

void CheckSkew(const ink::ObjectDesc& d, bool underNonUniform, const std::string& path, const std::string& where,
               Problems& problems) {
    problems.Check(!(underNonUniform && Turned(d.rotation)),
                   path + ": \"" + where + "\" is turned under a non-uniformly scaled parent");
    for (const auto& c : d.children)
        CheckSkew(c, underNonUniform || !Uniform(d.scale), path, where + "/" + c.name, problems);
}

class Templates : public ContentTest {};

TEST_F(Templates, EveryTemplateInstantiatesCleanlyWithoutSkewedChildren) {
    Problems problems;
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(INK_TEST_ASSETS)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object() || j.value("kind", "") != "prefab") continue;
        std::string path = std::filesystem::relative(entry.path(), INK_TEST_ASSETS).replace_extension().string();
        auto t = Template(path, problems);
        if (!t) continue;
        ++count;
        CheckSkew(t->root, false, path, t->root.name, problems);
        if (ink::GameObject* go = Spawn(*t, problems)) ink::DestroyImmediate(go);
    }
    EXPECT_GE(count, 30) << "the templates were not found under " << INK_TEST_ASSETS;
    EXPECT_NO_PROBLEMS(problems);
}

}  // namespace
}  // namespace content
