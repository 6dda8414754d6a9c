/*
 * Holds one set of physics settings shared by the whole process and passes ray casts on to the
 * current engine's world. Setters that affect pairs or solving raise a version number, which a
 * world remembers in order to notice changes. LoadSettingsResource parses a file and hands it to
 * LoadSettings, which applies each entry through the same public setters, so loaded and coded
 * settings behave alike. The small accessors of RaycastHit and Collision are here too and return
 * null when there is no collider.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace ink {
namespace {

// Each matrix is 32 rows of 32 bits, one row per layer, and starts with all bits set: every pair
// meets until told otherwise.
struct Settings {
    std::array<uint32_t, 32> collide;  // bit j of row i: layers i and j collide
    std::array<uint32_t, 32> trigger;  // bit j of row i: layers i and j report trigger overlaps
    Vec3 gravity{0, -9.81f, 0};
    int iterations = 10;  // Bullet's default
    int jointIterations = 0;  // 0: as `iterations`
    bool queriesHitTriggers = true;
    uint64_t version = 1;
    Settings() {
        collide.fill(~0u);
        trigger.fill(~0u);
    }
};

// Built on first use, so settings can be changed before any engine or world exists.
Settings& S() {
    static Settings s;
    return s;
}

// Guards both the row index and the shift 1u << layer, which is undefined for 32 or more.
bool ValidLayer(int l) { return l >= 0 && l < 32; }

// Writes the pair in both rows to keep the matrix symmetric: layers 8 and 10 change bit 10 of row
// 8 and bit 8 of row 10. Callers must have checked both layers.
void SetBit(std::array<uint32_t, 32>& m, int a, int b, bool on) {
    if (on) {
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    } else {
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    }
    ++S().version;
}

// A layer from a name or a number; -1 (logged) when it is neither.
int LayerOf(const nlohmann::json& v, std::string_view where) {
    // A whole number outside 0..31 falls through to the error below, as does a name that no layer
    // has.
    if (v.is_number_integer() && ValidLayer(v.get<int>())) return v.get<int>();
    if (v.is_string()) {
        int l = Layers::NameToLayer(v.get<std::string>());
        if (l >= 0) return l;
    }
    Log::Error(std::string(where) + ": unknown layer " + v.dump());
    return -1;
}

// A missing key is a success. A bad entry is logged and skipped while the remaining pairs are
// still applied, so false means "not everything", not "nothing".
bool ReadPairs(const nlohmann::json& j, const char* key, std::string_view where,
               void (*apply)(int, int, bool)) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) {
        Log::Error(std::string(where) + ": \"" + key + "\" must be a list of [layer, layer] pairs");
        return false;
    }
    bool ok = true;
    for (const auto& p : *it) {
        if (!p.is_array() || p.size() != 2) {
            Log::Error(std::string(where) + ": \"" + key + "\" entry " + p.dump() + " is not a [layer, layer] pair");
            ok = false;
            continue;
        }
        int a = LayerOf(p[0], where), b = LayerOf(p[1], where);
        if (a < 0 || b < 0) {
            ok = false;
            continue;
        }
        apply(a, b, true);
    }
    return ok;
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* Collision::transform() const {
    // The body's object comes first, so hitting a collider on a child reports the object that
    // carries the Rigidbody.
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) {
    // Cleared first so that a reused hit does not keep its old collider when there is no world to
    // query.
    hit = RaycastHit{};
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(ray, maxDistance, layerMask, hit);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    // The bits mean "these layers meet", the opposite of `ignore`, hence the negation.
    SetBit(S().collide, a, b, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // An invalid layer reads as "not ignored" here, whereas CollisionMask gives it an empty mask.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (S().collide[static_cast<size_t>(a)] & (1u << b)) == 0;
}
void Physics::IgnoreLayerTriggers(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics::IgnoreLayerTriggers: layers must be 0..31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    SetBit(S().trigger, a, b, !ignore);
}
bool Physics::GetIgnoreLayerTriggers(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (S().trigger[static_cast<size_t>(a)] & (1u << b)) == 0;
}
int Physics::CollisionMask(int layer) {
    // An untouched row has all 32 bits set and comes out as -1, the same value as kAllLayers.
    return ValidLayer(layer) ? static_cast<int>(S().collide[static_cast<size_t>(layer)]) : 0;
}
int Physics::TriggerMask(int layer) {
    if (!ValidLayer(layer)) return 0;
    auto l = static_cast<size_t>(layer);
    // Both matrices must allow the pair. If layer 9 is cleared in the collision row, bit 9 is gone
    // from the result even though the trigger row still has it.
    return static_cast<int>(S().collide[l] & S().trigger[l]);
}

Vec3 Physics::gravity() { return S().gravity; }
void Physics::SetGravity(const Vec3& g) {
    S().gravity = g;
    ++S().version;
}
int Physics::solverIterations() { return S().iterations; }
void Physics::SetSolverIterations(int n) {
    S().iterations = std::clamp(n, 1, 100);
    ++S().version;
}
// The fallback is worked out on reading, not when set, so joints follow later changes of the
// general count while their own is 0.
int Physics::jointSolverIterations() { return S().jointIterations > 0 ? S().jointIterations : S().iterations; }
void Physics::SetJointSolverIterations(int n) {
    // Maps -3 to 0 (follow the general count) and 250 to 100.
    S().jointIterations = n <= 0 ? 0 : std::min(n, 100);
    ++S().version;
}
bool Physics::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool on) { S().queriesHitTriggers = on; }
uint64_t Physics::settingsVersion() { return S().version; }

void Physics::ResetSettings() {
    Settings& s = S();
    s.collide.fill(~0u);
    s.trigger.fill(~0u);
    s.gravity = Vec3(0, -9.81f, 0);
    s.iterations = 10;
    s.jointIterations = 0;
    s.queriesHitTriggers = true;
    // Raised, not reset to 1: a world that last saw version 7 must find a different number to
    // notice the reset.
    ++s.version;
}

// Applied on top of the current settings, so keys left out keep their values. Layers are read
// first because the pairs below may use names defined in the same document.
bool Physics::LoadSettings(const nlohmann::json& j, std::string_view where) {
    if (!j.is_object()) {
        Log::Error(std::string(where) + ": physics settings must be a JSON object");
        return false;
    }
    bool ok = true;
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_object()) {
            Log::Error(std::string(where) + ": \"layers\" must map layer names to numbers 0..31");
            ok = false;
        } else {
            for (auto l = it->begin(); l != it->end(); ++l) {
                // The type test comes first, so get<int>() is not reached for a value that is not
                // a whole number.
                if (!l.value().is_number_integer() || !ValidLayer(l.value().get<int>()) || l.key().empty()) {
                    Log::Error(std::string(where) + ": layer \"" + l.key() + "\" needs a number 0..31, got " +
                               l.value().dump());
                    ok = false;
                    continue;
                }
                const int n = l.value().get<int>();
                const std::string& old = Layers::LayerToName(n);
                if (!old.empty() && old != l.key())
                    Log::Warning(std::string(where) + ": layer " + std::to_string(n) + " renamed from \"" + old +
                                 "\" to \"" + l.key() + "\"");
                Layers::Define(n, l.key());
            }
        }
    }
    // `ok &=` does not short-circuit, so the pairs are still read after an earlier problem. A
    // listed pair can just be ignored; the file has no entry that turns a pair back on.
    ok &= ReadPairs(j, "ignoreCollisions", where, [](int a, int b, bool) { IgnoreLayerCollision(a, b, true); });
    ok &= ReadPairs(j, "ignoreTriggers", where, [](int a, int b, bool) { IgnoreLayerTriggers(a, b, true); });
    if (auto it = j.find("gravity"); it != j.end()) {
        // All three components are checked before any is used, so gravity changes as a whole or
        // stays as it was.
        if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
            (*it)[2].is_number()) {
            SetGravity(Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()));
        } else {
            Log::Error(std::string(where) + ": \"gravity\" must be [x, y, z], got " + it->dump());
            ok = false;
        }
    }
    for (const char* key : {"solverIterations", "jointSolverIterations"}) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        // Unlike the setters, which clamp, the file's values are rejected when out of range: 250
        // is logged and the old count stays. For the joint count, 0 is refused as well; leaving
        // the key out keeps the current setting.
        if (it->is_number_integer() && it->get<int>() >= 1 && it->get<int>() <= 100) {
            if (std::string_view(key) == "solverIterations") SetSolverIterations(it->get<int>());
            else SetJointSolverIterations(it->get<int>());
        } else {
            Log::Error(std::string(where) + ": \"" + key + "\" must be a whole number 1..100, got " + it->dump());
            ok = false;
        }
    }
    return ok;
}

bool Physics::LoadSettingsResource(std::string_view path) {
    auto text = Resources::Load<TextAsset>(path);
    if (!text) {
        Log::Error("Physics settings \"" + std::string(path) + "\" not found (or not plain JSON)");
        return false;
    }
    nlohmann::json j;
    // The parser throws on malformed text; it is turned into a logged false here, before any
    // setting has been touched.
    try {
        j = nlohmann::json::parse(text->text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("Malformed JSON in " + text->file() + ": " + e.what());
        return false;
    }
    return LoadSettings(j, text->file());
}

}  // namespace ink
