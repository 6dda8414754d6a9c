#pragma once
// Loads the game's resources by name, each kind under its own path prefix.
// Every loader asks the engine again on every call (callers that need a resource
// repeatedly keep it themselves) and returns the resource, or nullptr after
// logging one error line naming the path when nothing of its kind is there.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/Resource.h"
#include "src/framework/Singleton.h"

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
public:
    static constexpr const char* kClassName = "LocalAssetMgr";

    static constexpr const char* basic_ui = "ui/";
    static constexpr const char* basic_refdata = "refdata/";
    static constexpr const char* basic_music = "Sound/";

    void Init() {}
    void Clear() {}

    // "refdata/" + name; the callback gets the text, or nullptr, before this returns.
    void Load_RefData(std::string_view name, const std::function<void(std::shared_ptr<ink::TextAsset>)>& callback);
    // "ui/Win_" + name: a window template.
    std::shared_ptr<ink::Prefab> Load_UI(std::string_view name);
    // "Prefab/" + name: an object template.
    std::shared_ptr<ink::Prefab> Load_Prefab(std::string_view name);
    // "ui/Prefab/" + name: a user-interface part template.
    std::shared_ptr<ink::Prefab> Load_UIPrefab(std::string_view name);
    // "Atlas/<pack>/<name>".
    std::shared_ptr<ink::Sprite> Load_UISprite(std::string_view pack, std::string_view name);
    // "Sound/" + name.
    std::shared_ptr<ink::AudioClip> Load_Music(std::string_view name);
    // "Atlas/Avatar/" + name.
    std::shared_ptr<ink::Prefab> Load_Avatar(std::string_view name);
    // "Atlas/Anim/" + name.
    std::shared_ptr<ink::Prefab> Load_Anim(std::string_view name);
    // Warns "Load_Scene : " + name, then loads the scene at once, replacing the current one.
    void Load_Scene(const std::string& name);
};
