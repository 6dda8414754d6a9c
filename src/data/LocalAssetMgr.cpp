/*
 * Turns a short resource name into a path by putting a fixed prefix before it, then asks the
 * engine for a resource of one type at that path. Most loaders go through LoadAs, which logs a
 * miss and still hands back the null pointer, so callers must test what they get. The sprite
 * loader does these steps itself, since its message also has text after the path. Scene loading
 * builds no path and passes the name on unchanged.
 */
#include "src/data/LocalAssetMgr.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/SceneManager.h"

namespace {

// Loads `path` as a T; logs `error` + path when there is nothing of that kind.
template <class T>
std::shared_ptr<T> LoadAs(const std::string& path, std::string_view error) {
    std::shared_ptr<T> res = ink::Resources::Load<T>(path);
    if (!res) ink::Log::Error(std::string(error) + path);
    return res;
}

// Adds no separator, so the prefix must end in its own slash: "Sound/" and "click" give
// "Sound/click".
std::string Join(std::string_view prefix, std::string_view name) {
    std::string s(prefix);
    s += name;
    return s;
}

}  // namespace

void LocalAssetMgr::Load_RefData(std::string_view name,
                                 const std::function<void(std::shared_ptr<ink::TextAsset>)>& callback) {
    auto text = LoadAs<ink::TextAsset>(Join(basic_refdata, name), "Failed Load_RefData from ");
    // Calling an empty std::function would throw, hence the test; the load and any error line have
    // already happened by then.
    if (callback) callback(std::move(text));
}

std::shared_ptr<ink::Prefab> LocalAssetMgr::Load_UI(std::string_view name) {
    // The prefix constant is a plain char pointer, so it becomes a std::string before "+" can
    // append to it.
    return LoadAs<ink::Prefab>(Join(std::string(basic_ui) + "Win_", name), "Failed UIPrb_Local from ");
}

std::shared_ptr<ink::Prefab> LocalAssetMgr::Load_Prefab(std::string_view name) {
    return LoadAs<ink::Prefab>(Join("Prefab/", name), "Failed Load_UIPrefab from ");
}

std::shared_ptr<ink::Prefab> LocalAssetMgr::Load_UIPrefab(std::string_view name) {
    return LoadAs<ink::Prefab>(Join(std::string(basic_ui) + "Prefab/", name), "Failed Load_UIPrefab from ");
}

std::shared_ptr<ink::Sprite> LocalAssetMgr::Load_UISprite(std::string_view pack, std::string_view name) {
    std::string path = "Atlas/" + std::string(pack) + "/" + std::string(name);
    std::shared_ptr<ink::Sprite> sprite = ink::Resources::Load<ink::Sprite>(path);
    if (!sprite) ink::Log::Error("Load_UISprite: sprite = " + path + ", failed!");
    return sprite;
}

std::shared_ptr<ink::AudioClip> LocalAssetMgr::Load_Music(std::string_view name) {
    return LoadAs<ink::AudioClip>(Join(basic_music, name), "Failed Load_Music from ");
}

std::shared_ptr<ink::Prefab> LocalAssetMgr::Load_Avatar(std::string_view name) {
    return LoadAs<ink::Prefab>(Join("Atlas/Avatar/", name), "Failed Load_UIPrefab from ");
}

std::shared_ptr<ink::Prefab> LocalAssetMgr::Load_Anim(std::string_view name) {
    return LoadAs<ink::Prefab>(Join("Atlas/Anim/", name), "Failed Load_Anim from ");
}

void LocalAssetMgr::Load_Scene(const std::string& name) {
    ink::Log::Warning("Load_Scene : " + name);
    ink::SceneManager::LoadScene(name);
}
