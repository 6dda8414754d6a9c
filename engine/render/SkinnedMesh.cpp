#include "engine/render/SkinnedMesh.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace ink {
namespace {

// Threshold groups closer than this factor share one level of detail, so a
// figure has a handful of levels rather than one per part size. A group
// switches at its largest threshold: a part may turn coarse at up to this
// factor larger on screen than it would alone.
constexpr float kLevelSpread = 1.3f;

// The built-in solids (and their coarser stand-ins) are closed and convex; a
// model file may be neither.
bool IsClosedConvex(const Mesh& m) {
    std::string_view n = m.name;
    n = n.substr(0, n.find_first_of(" ("));
    return n == "box" || n == "sphere" || n == "capsule" || n == "cylinder";
}

// The detail of a part's mesh after `steps` of its stand-ins.
const std::shared_ptr<const Mesh>& AtDetail(const std::shared_ptr<const Mesh>& mesh, int steps) {
    const std::shared_ptr<const Mesh>* m = &mesh;
    for (int i = 0; i < steps && (*m)->lod; ++i) m = &(*m)->lod;
    return *m;
}

// A closed convex solid as the planes of its faces, in its part's mesh space,
// and the map from bone space into that space.
struct Occluder {
    int bone = 0;
    size_t part = 0;
    Mat4 fromBone{1.0f};
    std::vector<Vec4> planes;  // outward normal, offset: inside where dot(n, p) + w < 0

    bool Inside(const Vec3& boneSpace) const {
        Vec3 p = Vec3(fromBone * Vec4(boneSpace, 1.0f));
        for (const Vec4& pl : planes)
            if (glm::dot(Vec3(pl), p) + pl.w > -1e-4f) return false;
        return true;
    }
};

Occluder MakeOccluder(const Mesh& m, const SkinnedMesh::Source& s, size_t part) {
    Occluder o;
    o.bone = s.bone;
    o.part = part;
    o.fromBone = glm::inverse(s.local);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3& a = m.vertices[m.indices[i]].position;
        Vec3 n = glm::cross(m.vertices[m.indices[i + 1]].position - a, m.vertices[m.indices[i + 2]].position - a);
        float len = glm::length(n);
        if (len < 1e-9f) continue;
        n /= len;
        o.planes.emplace_back(n, -glm::dot(n, a));
    }
    return o;
}

// The size that decides how round a part must be drawn: its facets show across
// its middle extent (a limb's thickness, not its length), scaled so that a ball
// keeps the threshold it has alone (the length of its bounds' half-size).
float FacetRadius(const Bounds& b) {
    Vec3 e = b.extents;
    float mid = std::max(std::min(e.x, e.y), std::min(std::max(e.x, e.y), e.z));
    return mid * std::sqrt(3.0f);
}

// Vertices that differ only in texture coordinates become one: the skinned
// program reads no texture (textured figures draw part by part), and the seams
// and poles of rounded parts then stop costing a vertex each.
void Weld(SkinnedMesh& m) {
    struct Key {
        const SkinVertex* v;
        bool operator==(const Key& o) const {
            return v->position == o.v->position && v->normal == o.v->normal && v->color == o.v->color &&
                   v->bone == o.v->bone && v->slot == o.v->slot;
        }
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            auto h = [](float f) { return std::hash<float>()(f); };
            size_t x = h(k.v->position.x) ^ (h(k.v->position.y) * 31) ^ (h(k.v->position.z) * 131);
            return x ^ (h(k.v->normal.x) * 7) ^ (h(k.v->normal.y) * 17) ^ (h(k.v->normal.z) * 71) ^
                   (h(k.v->bone) * 1031);
        }
    };
    std::vector<SkinVertex> kept;
    kept.reserve(m.vertices.size());
    std::vector<uint32_t> remap(m.vertices.size());
    std::unordered_map<Key, uint32_t, Hash> seen;
    seen.reserve(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        auto [it, fresh] = seen.emplace(Key{&m.vertices[i]}, static_cast<uint32_t>(kept.size()));
        if (fresh) kept.push_back(m.vertices[i]);
        remap[i] = it->second;
    }
    if (kept.size() == m.vertices.size()) return;
    for (uint32_t& i : m.indices) i = remap[i];
    m.vertices = std::move(kept);
}

// Rebuilds a merged level for flat shading: per triangle, one corner (put
// last, the provoking vertex of flat interpolation) carries the triangle's
// normal, colour and slot; the other two corners use any vertex at their place
// on the same bone. A corner's vertex serves every triangle of the same face
// attributes, and a new vertex is made only where all of a triangle's corners
// already serve other faces.
void FlatShade(SkinnedMesh& m) {
    struct Place {
        Vec3 p;
        float bone;
        bool operator==(const Place& o) const { return p == o.p && bone == o.bone; }
    };
    struct PlaceHash {
        size_t operator()(const Place& k) const {
            auto h = [](float f) { return std::hash<float>()(f); };
            return h(k.p.x) ^ (h(k.p.y) * 31) ^ (h(k.p.z) * 131) ^ (h(k.bone) * 1031);
        }
    };
    std::vector<SkinVertex> out;
    std::vector<bool> claimed;
    std::vector<uint32_t> indices;
    indices.reserve(m.indices.size());
    std::unordered_map<Place, std::vector<uint32_t>, PlaceHash> at;
    auto same = [](const SkinVertex& a, const SkinVertex& b) {
        return a.normal == b.normal && a.color == b.color && a.slot == b.slot;
    };
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const SkinVertex* c[3] = {&m.vertices[m.indices[t]], &m.vertices[m.indices[t + 1]],
                                  &m.vertices[m.indices[t + 2]]};
        SkinVertex face = *c[0];
        Vec3 n = glm::cross(c[1]->position - c[0]->position, c[2]->position - c[0]->position);
        float len = glm::length(n);
        if (len > 0) face.normal = n / len;
        std::vector<uint32_t>* lists[3];
        for (int k = 0; k < 3; ++k) {
            lists[k] = &at[Place{c[k]->position, c[k]->bone}];
            if (lists[k]->empty()) {
                lists[k]->push_back(static_cast<uint32_t>(out.size()));
                out.push_back(*c[k]);
                claimed.push_back(false);
            }
        }
        int chosen = -1;
        uint32_t provoking = 0;
        for (int k = 0; k < 3 && chosen < 0; ++k)
            for (uint32_t v : *lists[k])
                if (claimed[v] && same(out[v], face)) {
                    chosen = k;
                    provoking = v;
                    break;
                }
        for (int k = 0; k < 3 && chosen < 0; ++k)
            for (uint32_t v : *lists[k])
                if (!claimed[v]) {
                    chosen = k;
                    provoking = v;
                    break;
                }
        if (chosen < 0) {
            chosen = 0;
            provoking = static_cast<uint32_t>(out.size());
            lists[0]->push_back(provoking);
            out.push_back(*c[0]);
            claimed.push_back(false);
        }
        if (!claimed[provoking]) {
            claimed[provoking] = true;
            out[provoking].normal = face.normal;
            out[provoking].color = face.color;
            out[provoking].slot = face.slot;
        }
        // The same winding, the chosen corner last.
        indices.push_back((*lists[(chosen + 1) % 3])[0]);
        indices.push_back((*lists[(chosen + 2) % 3])[0]);
        indices.push_back(provoking);
    }
    m.vertices = std::move(out);
    m.indices = std::move(indices);
    m.flat = true;
}

// One level: every part at its own number of stand-in steps.
std::shared_ptr<SkinnedMesh> MergeLevel(const std::vector<SkinnedMesh::Source>& parts, const std::vector<int>& steps,
                                        int boneCount, bool flat) {
    auto out = std::make_shared<SkinnedMesh>();
    out->boneCount = boneCount;
    out->boneBounds.assign(static_cast<size_t>(boneCount), Bounds());
    out->boneUsed.assign(static_cast<size_t>(boneCount), false);
    std::vector<Occluder> occluders;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Mesh& m = *AtDetail(parts[i].mesh, steps[i]);
        if (IsClosedConvex(m) && std::abs(glm::determinant(parts[i].local)) > 1e-12f)
            occluders.push_back(MakeOccluder(m, parts[i], i));
    }
    std::vector<Vec3> lo(static_cast<size_t>(boneCount)), hi(static_cast<size_t>(boneCount));
    std::vector<uint32_t> remap;
    std::vector<Vec3> placed;
    for (size_t i = 0; i < parts.size(); ++i) {
        const SkinnedMesh::Source& s = parts[i];
        const Mesh& m = *AtDetail(s.mesh, steps[i]);
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(s.local)));
        placed.resize(m.vertices.size());
        for (size_t v = 0; v < m.vertices.size(); ++v) placed[v] = Vec3(s.local * Vec4(m.vertices[v].position, 1.0f));
        remap.assign(m.vertices.size(), UINT32_MAX);
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t tri[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
            bool hidden = false;
            for (const Occluder& o : occluders) {
                if (o.part == i || o.bone != s.bone) continue;
                if (o.Inside(placed[tri[0]]) && o.Inside(placed[tri[1]]) && o.Inside(placed[tri[2]])) {
                    hidden = true;
                    break;
                }
            }
            if (hidden) continue;
            for (uint32_t k : tri) {
                if (remap[k] == UINT32_MAX) {
                    remap[k] = static_cast<uint32_t>(out->vertices.size());
                    const MeshVertex& src = m.vertices[k];
                    SkinVertex sv;
                    sv.position = placed[k];
                    Vec3 n = normalMatrix * src.normal;
                    float len = glm::length(n);
                    sv.normal = len > 0 ? n / len : src.normal;
                    sv.uv = src.uv;
                    sv.color = src.color;
                    sv.bone = static_cast<float>(s.bone);
                    sv.slot = static_cast<float>(s.slot);
                    out->vertices.push_back(sv);
                    size_t b = static_cast<size_t>(s.bone);
                    if (!out->boneUsed[b]) {
                        out->boneUsed[b] = true;
                        lo[b] = hi[b] = sv.position;
                    }
                    lo[b] = glm::min(lo[b], sv.position);
                    hi[b] = glm::max(hi[b], sv.position);
                }
                out->indices.push_back(remap[k]);
            }
        }
    }
    for (size_t b = 0; b < out->boneUsed.size(); ++b)
        if (out->boneUsed[b]) out->boneBounds[b] = Bounds::FromMinMax(lo[b], hi[b]);
    if (flat) FlatShade(*out);
    else Weld(*out);
    return out;
}

}  // namespace

std::shared_ptr<const SkinnedMesh> SkinnedMesh::Merge(const std::vector<Source>& parts, int boneCount, bool flat) {
    // Each stand-in of a part takes over below a screen radius; at the figure's
    // scale that is a number of pixels per world unit: its threshold over the
    // part's own radius.
    struct Step {
        float pixelsPerUnit;
        size_t part;
    };
    std::vector<Step> switches;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].mesh) continue;
        float radius = FacetRadius(parts[i].mesh->bounds.Transformed(parts[i].local));
        if (radius <= 0) continue;
        for (const Mesh* m = parts[i].mesh.get(); m->lod; m = m->lod.get())
            switches.push_back({m->lodPixels / radius, i});
    }
    std::sort(switches.begin(), switches.end(),
              [](const Step& a, const Step& b) { return a.pixelsPerUnit > b.pixelsPerUnit; });

    std::vector<Source> present;
    std::vector<size_t> index(parts.size(), SIZE_MAX);
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].mesh) {
            index[i] = present.size();
            present.push_back(parts[i]);
        }
    std::vector<int> steps(present.size(), 0);
    std::shared_ptr<SkinnedMesh> first = MergeLevel(present, steps, boneCount, flat);
    SkinnedMesh* last = first.get();
    for (size_t g = 0; g < switches.size();) {
        // A group of thresholds within kLevelSpread of its largest switches together.
        float top = switches[g].pixelsPerUnit;
        size_t end = g;
        while (end < switches.size() && switches[end].pixelsPerUnit * kLevelSpread >= top) {
            ++steps[index[switches[end].part]];
            ++end;
        }
        g = end;
        std::shared_ptr<SkinnedMesh> next = MergeLevel(present, steps, boneCount, flat);
        last->lodPixelsPerUnit = top;
        last->lod = next;
        last = next.get();
    }
    return first;
}

}  // namespace ink
