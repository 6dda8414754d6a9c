#pragma once
// Resources loaded by path from the assets folder: object templates (prefabs,
// window layouts and scenes are all templates), materials, texts, sprites and
// audio clips. A path names a file without its extension: "Prefab/SoldierItem"
// is assets/Prefab/SoldierItem.json.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace ink {

class Resource {
public:
    virtual ~Resource() = default;
    // The path it was loaded by, and its name (the path's last part).
    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    // The file it came from.
    const std::string& file() const { return file_; }

private:
    friend class Resources;
    std::string path_, name_, file_;
};

class TextAsset : public Resource {
public:
    std::string text;
};

// One object of a template: its own settings, its components' fields, its children.
struct ObjectDesc {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    struct ComponentDesc {
        std::string type;
        nlohmann::json fields;
    };
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

// An object template: instantiating it makes a copy of its tree.
class Prefab : public Resource {
public:
    ObjectDesc root;
};

// A scene layout: the root objects a scene load instantiates.
class SceneAsset : public Resource {
public:
    std::vector<ObjectDesc> objects;
};

// A shared material. Renderers that share one see every change (tiling tweens
// on a shared line material move all lines that use it).
class Material : public Resource {
public:
    Color color{1, 1, 1, 1};
    std::string texture;  // resource path of a sprite, or empty
    Vec2 tiling{1, 1};    // main texture scale
    Vec2 offset{0, 0};    // main texture offset
    bool transparent = false;
    bool unlit = false;
    Color emission{0, 0, 0, 0};
};

class Sprite : public Resource {
public:
    int width = 0;
    int height = 0;
    // Nine-slice border in pixels (left, bottom, right, top), zero when none.
    Vec4 border{0, 0, 0, 0};
};

class AudioClip : public Resource {
public:
    float length = 0;  // seconds
};

}  // namespace ink
