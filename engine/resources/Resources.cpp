/*
 * Turns files under a root folder into typed, cached resources, and turns parsed object
 * descriptions into live GameObjects. LoadAny takes the first existing file among the known
 * extensions, builds the resource that the extension and, for JSON, the "kind" field call for,
 * then stamps its path, name and file and caches it. The root, the cache and the request count sit
 * in one static state shared by the Resources methods. InstantiateDesc builds an object tree
 * recursively, and both Instantiate overloads wrap it in SuspendAwake and ResumeAwake so that
 * callbacks wait for the finished tree.
 */
#include "engine/resources/Resources.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace ink {
namespace {

struct ResourceState {
    std::filesystem::path root = "assets";
    // Keyed by the path as requested, without extension. The shared_ptr keeps a resource alive
    // until the cache is cleared, even when no caller holds it.
    std::unordered_map<std::string, std::shared_ptr<Resource>> cache;
    uint64_t requests = 0;
};
ResourceState& S() {
    static ResourceState s;
    return s;
}

// Binary mode keeps the bytes as they are on disk. When the file can't be opened, out is left
// untouched; an empty file counts as success and gives an empty string.
bool ReadFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Extensions tried for a path, in order.
constexpr const char* kExtensions[] = {".json", ".txt", ".tsv", ".csv", ".png", ".wav", ".ogg"};

// Declared ahead because it and ParseObjectInto call each other, once per level of "children".
ObjectDesc ParseObject(const nlohmann::json& j, const std::string& where);

// Fills a caller's ObjectDesc so that a Prefab's root can be read in place. A FieldError from any
// depth passes up through the recursion, so one bad child rejects the whole prefab or scene.
void ParseObjectInto(ObjectDesc& d, const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) throw FieldError("an object entry is not a JSON object");
    fields::Read(j, "name", d.name);
    fields::Read(j, "tag", d.tag);
    fields::ReadLayer(j, "layer", d.layer);
    fields::Read(j, "active", d.active);
    fields::Read(j, "position", d.position);
    fields::ReadEuler(j, "rotation", d.rotation);
    fields::Read(j, "scale", d.scale);
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) throw FieldError("\"components\" of " + d.name + " is not a list");
        for (const auto& c : *it) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw FieldError("a component of " + d.name + " has no \"type\"");
            // The whole entry is handed over as the component's fields, "type" included. They are
            // first read by Deserialize at instantiation, so a wrong value inside a component does
            // not fail the load.
            d.components.push_back({c["type"].get<std::string>(), c});
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) throw FieldError("\"children\" of " + d.name + " is not a list");
        for (const auto& c : *it) d.children.push_back(ParseObject(c, where));
    }
}

ObjectDesc ParseObject(const nlohmann::json& j, const std::string& where) {
    ObjectDesc d;
    ParseObjectInto(d, j, where);
    return d;
}

std::shared_ptr<Resource> ParseJsonResource(const nlohmann::json& j, const std::string& where) {
    // JSON that is no object, has no string "kind", or names another kind matches no case below;
    // the nullptr then makes LoadAny keep it as a TextAsset.
    std::string kind = j.is_object() && j.contains("kind") && j["kind"].is_string() ? j["kind"].get<std::string>() : "";
    if (kind == "prefab") {
        auto p = std::make_shared<Prefab>();
        // The prefab file is itself the root object: "name", "components" and "children" stand
        // beside "kind".
        ParseObjectInto(p->root, j, where);
        return p;
    }
    if (kind == "scene") {
        auto s = std::make_shared<SceneAsset>();
        // A scene whose "objects" is missing or not a list loads with no objects and logs nothing.
        if (auto it = j.find("objects"); it != j.end() && it->is_array())
            for (const auto& o : *it) s->objects.push_back(ParseObject(o, where));
        return s;
    }
    if (kind == "material") {
        auto m = std::make_shared<Material>();
        fields::Read(j, "color", m->color);
        fields::Read(j, "texture", m->texture);
        fields::Read(j, "tiling", m->tiling);
        fields::Read(j, "offset", m->offset);
        fields::Read(j, "transparent", m->transparent);
        fields::Read(j, "unlit", m->unlit);
        fields::Read(j, "emission", m->emission);
        return m;
    }
    return nullptr;  // plain JSON data: a text resource
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    S().root = std::move(root);
    // Keys are relative to the root, so an old entry could answer for a different file under the
    // new one. Resources that callers still hold stay valid.
    S().cache.clear();
}
const std::filesystem::path& Resources::root() { return S().root; }
uint64_t Resources::requestCount() { return S().requests; }
void Resources::ClearCache() { S().cache.clear(); }

// The result is not cached and gets no path, which is why InstantiateImpl can fall back to the
// root's name in its messages.
std::shared_ptr<Prefab> Resources::PrefabFromJson(const nlohmann::json& j, const std::string& where) {
    auto p = std::make_shared<Prefab>();
    try {
        ParseObjectInto(p->root, j, where);
    } catch (const std::exception& ex) {
        Log::Error(where + ": " + ex.what());
        return nullptr;
    }
    return p;
}

std::string Resources::DescribeJsonError(const std::exception& ex) {
    // Separates the JSON library's exceptions from others such as FieldError, whose message is
    // returned unchanged.
    const auto* json = dynamic_cast<const nlohmann::json::exception*>(&ex);
    if (!json) return ex.what();
    // Out-of-range numbers (406) quote the number; nothing else is worth keeping.
    if (json->id == 406) return "a number is out of range";
    std::string text = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 30: ... - invalid
    // literal; last read: '<input>'; expected '}'": drop the tag, and everything from
    // the quoted input on (the input may itself hold "; expected").
    if (text.rfind("[json.exception.", 0) == 0)
        if (size_t close = text.find("] "); close != std::string::npos) text.erase(0, close + 2);
    if (size_t read = text.find("; last read: "); read != std::string::npos) text.resize(read);
    // A message that still carries a control character is cut there.
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20) {
            // The unsigned cast in the test keeps bytes of 0x80 and above, as in UTF-8 text, from
            // reading as negative and cutting the message early.
            text.resize(i);
            break;
        }
    return text;
}

std::shared_ptr<Resource> Resources::LoadAny(std::string_view pathView) {
    ResourceState& s = S();
    // Counted before the cache lookup and the path check, so hits and refused paths count too.
    ++s.requests;
    std::string path(pathView);
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
    // No escaping the assets folder: resource paths are relative names.
    if (path.empty() || path.find("..") != std::string::npos || path[0] == '/') return nullptr;

    std::shared_ptr<Resource> res;
    std::filesystem::path file;
    // The first file found decides. Every failure below leaves the loop, so with both "a.json" and
    // "a.png" present a malformed "a.json" yields nullptr, not the picture.
    for (const char* ext : kExtensions) {
        // The extension is appended, not replaced, so "Levels/1.2" looks for "Levels/1.2.json".
        std::filesystem::path candidate = s.root / (path + ext);
        // With an error_code the check answers false for a path it can't examine, where the other
        // overload would throw.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        file = candidate;
        std::string e = ext;
        if (e == ".png") {
            int w = 0, h = 0, comp = 0;
            // Reads the picture's dimensions without decoding its pixels, so an oversized one is
            // turned down before it costs memory. The Sprite gets only its size here.
            if (!stbi_info(candidate.string().c_str(), &w, &h, &comp)) {
                Log::Error("Failed to read image " + candidate.string() + ": " + stbi_failure_reason());
                break;
            }
            if (w > kMaxTextureSide || h > kMaxTextureSide) {
                Log::Warning("Image " + candidate.string() + " is " + std::to_string(w) + "x" + std::to_string(h) +
                             ", larger than the " + std::to_string(kMaxTextureSide) + "x" +
                             std::to_string(kMaxTextureSide) + " a texture may have; not loaded");
                break;
            }
            auto sp = std::make_shared<Sprite>();
            sp->width = w;
            sp->height = h;
            res = sp;
        } else if (e == ".wav" || e == ".ogg") {
            auto clip = std::make_shared<AudioClip>();
            // WAV: length from the header; other formats get it when the audio layer opens them.
            std::string data;
            // The 44-byte minimum keeps the fixed read at offset 28 inside the data. If a check
            // fails, the clip is still returned, with its default length.
            if (e == ".wav" && ReadFile(candidate, data) && data.size() >= 44 && data.compare(0, 4, "RIFF") == 0) {
                // Builds a little-endian number whatever the machine's byte order. The unsigned
                // casts stop sign extension: bytes 10 B1 02 00 give 0x0002B110, which is 176400.
                auto u32 = [&](size_t o) {
                    return static_cast<uint32_t>(static_cast<unsigned char>(data[o])) |
                           static_cast<uint32_t>(static_cast<unsigned char>(data[o + 1])) << 8 |
                           static_cast<uint32_t>(static_cast<unsigned char>(data[o + 2])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(data[o + 3])) << 24;
                };
                // Bytes per second, provided the format chunk comes first: 12 bytes of RIFF
                // header, 8 of chunk header, then 8 of format, channels and sample rate put it at
                // 28.
                uint32_t byteRate = u32(28);
                // find the data chunk
                size_t o = 12;
                while (o + 8 <= data.size()) {
                    uint32_t size = u32(o + 4);
                    if (data.compare(o, 4, "data") == 0) {
                        // 352800 data bytes at 176400 bytes per second give 2 seconds. A zero rate
                        // leaves the length alone instead of dividing by it.
                        if (byteRate) clip->length = static_cast<float>(size) / static_cast<float>(byteRate);
                        break;
                    }
                    o += 8 + size + (size & 1);
                }
            }
            res = clip;
        } else {
            std::string text;
            if (!ReadFile(candidate, text)) {
                Log::Error("Failed to read " + candidate.string());
                break;
            }
            if (e == ".json") {
                nlohmann::json j;
                // Syntax errors are caught apart from the field errors below because their text
                // goes through DescribeJsonError, which drops the quoted input.
                try {
                    j = nlohmann::json::parse(text);
                } catch (const nlohmann::json::exception& ex) {
                    Log::Error("Malformed JSON in " + candidate.string() + ": " + DescribeJsonError(ex));
                    break;
                }
                try {
                    res = ParseJsonResource(j, candidate.string());
                } catch (const std::exception& ex) {
                    Log::Error("Bad resource " + candidate.string() + ": " + ex.what());
                    break;
                }
            }
            // Reached with no resource by .txt, .tsv and .csv files and by JSON of no known kind.
            // The text can be moved out since the parsed JSON holds its own values.
            if (!res) {
                auto t = std::make_shared<TextAsset>();
                t->text = std::move(text);
                res = t;
            }
        }
        break;
    }
    // Failures are not cached, so the next request searches the disk again and logs again.
    if (!res) return nullptr;
    // path_ keeps the requested form, file_ the real file with root and extension. For
    // "UI/icons/star" the name is "star".
    res->path_ = path;
    size_t slash = path.rfind('/');
    res->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    res->file_ = file.string();
    s.cache.emplace(path, res);
    return res;
}

// Does not suspend Awake itself; the callers here do so around the whole tree. Components are
// added before children, and each child is placed relative to this object.
GameObject* InstantiateDesc(const ObjectDesc& desc, Transform* parent, const std::string& where) {
    World& world = parent ? parent->gameObject().world() : World::Current();
    GameObject* go = world.CreateObject(desc.name);
    go->SetTag(desc.tag);
    go->SetLayer(desc.layer);
    if (parent) go->transform().SetParent(parent, false);
    // Set after SetParent, so the description's values are the final local ones under the new
    // parent.
    go->transform().SetLocalPosition(desc.position);
    go->transform().SetLocalRotation(desc.rotation);
    go->transform().SetLocalScale(desc.scale);
    if (!desc.active) go->SetActive(false);
    for (const auto& c : desc.components) {
        Component* comp = ComponentRegistry::Create(c.type, *go);
        if (!comp) {
            Log::Error(where + ": object \"" + desc.name + "\" names an unknown component type \"" + c.type + "\"");
            // An unknown type costs only that component; the rest of the object and its children
            // are still built.
            continue;
        }
        try {
            comp->Deserialize(c.fields);
        } catch (const std::exception& ex) {
            // The component stays on the object with whatever it read before the exception.
            Log::Error(where + ": object \"" + desc.name + "\", component " + c.type + ": " + ex.what());
        }
    }
    for (const auto& child : desc.children) InstantiateDesc(child, &go->transform(), where);
    return go;
}

// A null position or rotation keeps the prefab's own. The world is picked by the same rule as in
// InstantiateDesc, so the one suspended is the one the objects are created in.
static GameObject* InstantiateImpl(const Prefab& prefab, const Vec3* position, const Quat* rotation, Transform* parent) {
    World& world = parent ? parent->gameObject().world() : World::Current();
    world.SuspendAwake();
    GameObject* go = InstantiateDesc(prefab.root, parent, prefab.path().empty() ? prefab.root.name : prefab.path());
    // Placed before ResumeAwake, so Awake and OnEnable already see the final position and
    // rotation.
    if (position) go->transform().SetPosition(*position);
    if (rotation) go->transform().SetRotation(*rotation);
    world.ResumeAwake(*go);
    return go;
}

GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
    return InstantiateImpl(prefab, &position, &rotation, parent);
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return InstantiateImpl(prefab, nullptr, nullptr, parent); }

}  // namespace ink
