#include "engine/render/Mesh.h"

#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace ink {
namespace {

constexpr float kPi = math::kPi;
// Rounded primitives smaller than this on screen (the radius of their bounds, in
// pixels) draw their coarse version: a crowd of far-away figures costs half or less of
// the triangles, and at that size the facets are a pixel or two.
constexpr float kLodPixels = 14.0f;
// Below this screen radius a rounded part is a few pixels across and its
// coarsest form (a handful of facets) looks the same.
constexpr float kFarPixels = 5.0f;
// The cache's name for the shadows' blob (not a name content can use: see IsPrimitive).
constexpr std::string_view kShadowName = "blob (shadow)";
// Below this a part named with its own segments may be drawn with a handful of
// triangles (see Rounded).
constexpr float kTinyPixels = 2.5f;

// Appends a triangle, turning it so that it faces the way its vertex normals
// point (the builders below lay out grids without caring about orientation), and
// dropping the zero-area triangles that grids make at poles.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = m.vertices[a].position;
    const Vec3& pb = m.vertices[b].position;
    const Vec3& pc = m.vertices[c].position;
    Vec3 n = glm::cross(pb - pa, pc - pa);
    if (glm::dot(n, n) < 1e-12f) return;
    Vec3 want = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(n, want) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv, Color c = Color::White()) {
    m.vertices.push_back({p, n, uv, c});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A latitude-longitude grid around the y axis: ring i sits at polar angle
// theta(i) and height offset yOffset(i). Used by the sphere and the capsule.
template <class Theta, class Offset>
void LatLongGrid(Mesh& m, int segments, int rings, float radius, Theta theta, Offset yOffset, float vScale,
                 float vBias) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= rings; ++i) {
        float t = theta(i);
        // Exact poles and seams, so that merged meshes can share their vertices.
        float st = std::abs(std::sin(t)) < 1e-6f ? 0.0f : std::sin(t);
        for (int j = 0; j <= segments; ++j) {
            float phi = j == segments ? 0.0f : 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vec3 n(st * std::cos(phi), std::cos(t), st * std::sin(phi));
            Vec3 p = n * radius + Vec3(0, yOffset(i), 0);
            float v = vBias + vScale * (p.y);
            AddVertex(m, p, n, {static_cast<float>(j) / static_cast<float>(segments), v});
        }
    }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = base + static_cast<uint32_t>(i) * row + static_cast<uint32_t>(j);
            uint32_t b = a + row;
            AddTriangle(m, a, b, b + 1);
            AddTriangle(m, a, b + 1, a + 1);
        }
}

struct Cache {
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes;
    std::map<std::string, bool, std::less<>> failed;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

std::shared_ptr<const Mesh> Finish(Mesh m, std::string_view name, std::shared_ptr<const Mesh> lod = nullptr,
                                   float lodPixels = 0) {
    m.name = std::string(name);
    m.RecalculateBounds();
    if (lod) {
        m.lod = std::move(lod);
        m.lodPixels = lodPixels;
    }
    return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    Vec3 lo = vertices[0].position, hi = lo;
    for (const MeshVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

Mesh Meshes::Box() {
    Mesh m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Vec3 tangents[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        Vec3 n = normals[f], u = tangents[f], v = glm::cross(n, u);
        Vec3 c = n * 0.5f;
        uint32_t a = AddVertex(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
        AddVertex(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
        AddVertex(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
        AddVertex(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
        AddTriangle(m, a, a + 1, a + 2);
        AddTriangle(m, a, a + 2, a + 3);
    }
    return m;
}

Mesh Meshes::Sphere(int segments, int rings) {
    Mesh m;
    LatLongGrid(
        m, segments, rings, 0.5f, [&](int i) { return kPi * static_cast<float>(i) / static_cast<float>(rings); },
        [](int) { return 0.0f; }, 1.0f, 0.5f);
    return m;
}

Mesh Meshes::Capsule(int segments, int rings) {
    // Two hemispheres 1 apart; the equator ring appears twice (once per half), so
    // the band between the two copies is the cylindrical middle. Two rings make
    // pointed ends (a pole straight to the equator).
    Mesh m;
    int half = rings / 2 < 1 ? 1 : rings / 2;
    LatLongGrid(
        m, segments, 2 * half + 1, 0.5f,
        [&](int i) {
            int k = i <= half ? i : i - 1;
            return kPi * 0.5f * static_cast<float>(k) / static_cast<float>(half);
        },
        [&](int i) { return i <= half ? 0.5f : -0.5f; }, 0.5f, 0.5f);
    return m;
}

Mesh Meshes::Cylinder(int segments) {
    Mesh m;
    for (int j = 0; j <= segments; ++j) {
        float phi = j == segments ? 0.0f : 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        Vec3 n(std::cos(phi), 0, std::sin(phi));
        float u = static_cast<float>(j) / static_cast<float>(segments);
        AddVertex(m, n * 0.5f + Vec3(0, -1, 0), n, {u, 0});
        AddVertex(m, n * 0.5f + Vec3(0, 1, 0), n, {u, 1});
    }
    for (int j = 0; j < segments; ++j) {
        uint32_t a = static_cast<uint32_t>(2 * j);
        AddTriangle(m, a, a + 1, a + 3);
        AddTriangle(m, a, a + 3, a + 2);
    }
    // Each cap a fan from one rim point: segments - 2 triangles, no centre vertex
    // (the cap is flat, so its colour and texture coordinates are the same).
    for (float y : {1.0f, -1.0f}) {
        Vec3 n(0, y, 0);
        uint32_t rim = static_cast<uint32_t>(m.vertices.size());
        for (int j = 0; j < segments; ++j) {
            float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vec2 d(std::cos(phi), std::sin(phi));
            AddVertex(m, {d.x * 0.5f, y, d.y * 0.5f}, n, d * 0.5f + Vec2(0.5f));
        }
        for (int j = 1; j + 1 < segments; ++j)
            AddTriangle(m, rim, rim + static_cast<uint32_t>(j), rim + static_cast<uint32_t>(j) + 1);
    }
    return m;
}

namespace {

// A square in the ground plane facing up, x and z from -half to half, uv 0..1.
Mesh GroundSquare(float half) {
    Mesh m;
    Vec3 n(0, 1, 0);
    AddVertex(m, {-half, 0, -half}, n, {0, 0});
    AddVertex(m, {half, 0, -half}, n, {1, 0});
    AddVertex(m, {half, 0, half}, n, {1, 1});
    AddVertex(m, {-half, 0, half}, n, {0, 1});
    AddTriangle(m, 0, 1, 2);
    AddTriangle(m, 0, 2, 3);
    return m;
}

}  // namespace

Mesh Meshes::Plane() { return GroundSquare(5); }

Mesh Meshes::Quad() {
    Mesh m;
    Vec3 n(0, 0, -1);
    AddVertex(m, {-0.5f, -0.5f, 0}, n, {0, 0});
    AddVertex(m, {0.5f, -0.5f, 0}, n, {1, 0});
    AddVertex(m, {0.5f, 0.5f, 0}, n, {1, 1});
    AddVertex(m, {-0.5f, 0.5f, 0}, n, {0, 1});
    AddTriangle(m, 0, 1, 2);
    AddTriangle(m, 0, 2, 3);
    return m;
}

Mesh Meshes::Blob(int segments) {
    // Opaque in the middle, fading to nothing at the rim: a soft shadow without a texture.
    Mesh m;
    Vec3 n(0, 1, 0);
    uint32_t centre = AddVertex(m, {0, 0, 0}, n, {0.5f, 0.5f}, Color(1, 1, 1, 1));
    for (int j = 0; j <= segments; ++j) {
        float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        Vec2 d(std::cos(phi), std::sin(phi));
        AddVertex(m, {d.x * 0.5f, 0, d.y * 0.5f}, n, d * 0.5f + Vec2(0.5f), Color(1, 1, 1, 0));
    }
    for (int j = 0; j < segments; ++j)
        AddTriangle(m, centre, centre + 1 + static_cast<uint32_t>(j), centre + 2 + static_cast<uint32_t>(j));
    return m;
}

// Not a tail call: the browser build's compiler (clang 14 with -mtail-call)
// passes the by-value name in the caller's frame, which a tail call has freed by
// the time Get reads it (Get then saw an empty name every frame).
#if defined(__clang__)
__attribute__((disable_tail_calls))
#endif
std::shared_ptr<const Mesh> Meshes::Shadow() {
    return Get(kShadowName);
}

bool Meshes::IsPrimitive(std::string_view name) {
    for (const char* p : {"box", "sphere", "capsule", "cylinder", "plane", "quad", "blob"})
        if (name == p) return true;
    return false;
}

std::shared_ptr<const Mesh> Meshes::Get(std::string_view name) {
    Cache& c = TheCache();
    if (auto it = c.meshes.find(name); it != c.meshes.end()) return it->second;
    if (c.failed.count(name)) return nullptr;

    std::shared_ptr<const Mesh> made;
    if (name == "box") made = Finish(Box(), name);
    else if (name == "sphere")
        made = Finish(Sphere(), name, Finish(Sphere(6, 4), "sphere (coarse)", Finish(Sphere(4, 3), "sphere (far)"), kFarPixels),
                      kLodPixels);
    else if (name == "capsule")
        made = Finish(Capsule(), name,
                      Finish(Capsule(6, 4), "capsule (coarse)", Finish(Capsule(4, 2), "capsule (far)"), kFarPixels),
                      kLodPixels);
    else if (name == "cylinder")
        made = Finish(Cylinder(), name, Finish(Cylinder(6), "cylinder (coarse)", Finish(Cylinder(4), "cylinder (far)"),
                                               kFarPixels),
                      kLodPixels);
    else if (name == "plane") made = Finish(Plane(), name);
    else if (name == "quad") made = Finish(Quad(), name);
    else if (name == "blob") made = Finish(Blob(), name);
    else if (name == kShadowName) made = Finish(GroundSquare(0.5f), name);
    else {
        std::string path(name);
        std::string problem;
        if (path.empty() || path.find("..") != std::string::npos || path[0] == '/') {
            problem = "not a primitive name or a resource path inside the assets folder";
        } else {
            std::filesystem::path file;
            for (const char* ext : {".gltf", ".glb"}) {
                std::filesystem::path candidate = Resources::root() / (path + ext);
                std::error_code ec;
                if (std::filesystem::is_regular_file(candidate, ec)) {
                    file = candidate;
                    break;
                }
            }
            if (file.empty()) {
                problem = "no such model (looked for " + (Resources::root() / path).string() + ".gltf and .glb)";
            } else {
                Mesh m;
                std::string error;
                if (LoadGltfMesh(file.string(), m, error)) made = Finish(std::move(m), name);
                else problem = error;
            }
        }
        if (!made) {
            Log::Error("Mesh \"" + path + "\": " + problem);
            c.failed.emplace(path, true);
            return nullptr;
        }
    }
    c.meshes.emplace(std::string(name), made);
    return made;
}

std::shared_ptr<const Mesh> Meshes::Rounded(std::string_view name, int segments, int rings) {
    if (segments < 3 || segments > 64 || rings < 2 || rings > 64) return nullptr;
    Mesh (*build)(int, int) = nullptr;
    if (name == "sphere") build = [](int s, int r) { return Sphere(s, r); };
    else if (name == "capsule") build = [](int s, int r) { return Capsule(s, r); };
    else if (name == "cylinder") build = [](int s, int) { return Cylinder(s); };
    else return nullptr;
    if (name == "cylinder") rings = 2;
    std::string key = std::string(name) + " " + std::to_string(segments) + "x" + std::to_string(rings);
    Cache& c = TheCache();
    if (auto it = c.meshes.find(key); it != c.meshes.end()) return it->second;
    // Below it the built-in stand-ins with fewer triangles, and for a ball a last
    // one of eight (eyes and hands a pixel or two across).
    struct Level {
        int segments, rings;
        float pixels;
        const char* suffix;
    };
    const Level levels[3] = {{6, 4, kLodPixels, " (coarse)"},
                             {4, name == "sphere" ? 3 : 2, kFarPixels, " (far)"},
                             {4, 2, kTinyPixels, " (tiny)"}};
    std::vector<std::pair<Mesh, const Level*>> chain;
    chain.emplace_back(build(segments, rings), nullptr);
    for (const Level& l : levels) {
        if (&l == &levels[2] && name != "sphere") break;
        Mesh m = build(l.segments, l.rings);
        if (m.triangleCount() < chain.back().first.triangleCount()) chain.emplace_back(std::move(m), &l);
    }
    std::shared_ptr<const Mesh> below;
    float belowPixels = 0;
    for (size_t i = chain.size(); i-- > 1;) {
        below = Finish(std::move(chain[i].first), key + chain[i].second->suffix, below, belowPixels);
        belowPixels = chain[i].second->pixels;
    }
    auto made = Finish(std::move(chain[0].first), key, below, belowPixels);
    c.meshes.emplace(key, made);
    return made;
}

void Meshes::ClearCache() {
    Cache& c = TheCache();
    c.meshes.clear();
    c.failed.clear();
}

}  // namespace ink
