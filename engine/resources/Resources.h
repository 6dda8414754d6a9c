#pragma once
// Loads resources by path from the assets folder. Parsed resources are cached
// by path for the run, so two loads of one path share one object (materials are
// shared that way). A missing file, or one of another kind, yields nullptr; a
// malformed JSON file (any parse failure, a number out of range too) logs
// "Malformed JSON in <file>: <line, column and problem>" and yields nullptr.
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/Resource.h"

namespace ink {

class GameObject;
class Transform;

class Resources {
public:
    // A picture wider or taller than this is refused with a warning: decoded it
    // would take width x height x 4 bytes (16384 x 16384 is 1 GB).
    static constexpr int kMaxTextureSide = 8192;

    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& root();

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAny(path));
    }
    static std::shared_ptr<Resource> LoadAny(std::string_view path);
    // Number of Load requests so far (cached or not), for tests of callers that must
    // ask every time.
    static uint64_t requestCount();
    static void ClearCache();
    // Parses a template tree from JSON (for tests and generated content). `where`
    // names the source in errors.
    static std::shared_ptr<Prefab> PrefabFromJson(const nlohmann::json& j, const std::string& where);
    // What a failed JSON parse says, in one line with its line and column, but
    // never the text it was reading: a settings file may hold keys. Any other
    // exception gives its message.
    static std::string DescribeJsonError(const std::exception& ex);
};

// Makes a copy of a template's tree in the current world. The root is placed at
// `position` with `rotation` (world values) under `parent` when given. Awake and
// OnEnable run once the whole tree exists and its fields are read.
GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
// Keeps the template's own root placement.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* InstantiateDesc(const ObjectDesc& desc, Transform* parent, const std::string& where);

}  // namespace ink
