#include "engine/render/SkinnedMesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// Rebuilds a merged level for flat shading. Each triangle takes its colour from
// its last vertex (the provoking vertex of flat interpolation), which carries
// the triangle's normal, colour and slot; its other two corners may be any
// vertex at their place on the same bone. Triangles of one face (the same
// bone, slot, colour and normal: the two halves of a box's side, a cap's fan)
// can share one provoking vertex at a corner they all touch. Every place has
// one vertex; faces are matched to places they touch (maximum bipartite
// matching), each place's vertex serving at most one face, and only the faces
// left over get a vertex of their own. A box then has its 8 corners.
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
    const size_t triangles = m.indices.size() / 3;
    // Places, in order of first use, each with the first vertex found there.
    std::unordered_map<Place, uint32_t, PlaceHash> placeOf;
    std::vector<SkinVertex> out;
    std::vector<uint32_t> corner(triangles * 3);
    for (size_t i = 0; i < triangles * 3; ++i) {
        const SkinVertex& v = m.vertices[m.indices[i]];
        auto [it, fresh] = placeOf.emplace(Place{v.position, v.bone}, static_cast<uint32_t>(out.size()));
        if (fresh) out.push_back(v);
        corner[i] = it->second;
    }
    const size_t places = out.size();
    // Faces: triangles of the same bone, slot and colour whose normals agree to
    // within rounding.
    struct FaceKey {
        int32_t n[3];
        float bone, slot;
        Color color;
        bool operator==(const FaceKey& o) const {
            return n[0] == o.n[0] && n[1] == o.n[1] && n[2] == o.n[2] && bone == o.bone && slot == o.slot &&
                   color == o.color;
        }
    };
    struct FaceHash {
        size_t operator()(const FaceKey& k) const {
            return static_cast<size_t>(k.n[0]) * 73856093u ^ static_cast<size_t>(k.n[1]) * 19349663u ^
                   static_cast<size_t>(k.n[2]) * 83492791u ^ std::hash<float>()(k.bone) ^ std::hash<float>()(k.slot);
        }
    };
    std::vector<Vec3> normal(triangles, Vec3(0, 1, 0));
    std::unordered_map<FaceKey, std::vector<uint32_t>, FaceHash> faceTriangles;
    std::vector<FaceKey> faceOrder;
    for (size_t t = 0; t < triangles; ++t) {
        const SkinVertex& a = m.vertices[m.indices[t * 3]];
        Vec3 n = glm::cross(m.vertices[m.indices[t * 3 + 1]].position - a.position,
                            m.vertices[m.indices[t * 3 + 2]].position - a.position);
        float len = glm::length(n);
        normal[t] = len > 0 ? n / len : a.normal;
        FaceKey key{{static_cast<int32_t>(std::lround(normal[t].x * 1e4f)), static_cast<int32_t>(std::lround(normal[t].y * 1e4f)),
                     static_cast<int32_t>(std::lround(normal[t].z * 1e4f))},
                    a.bone, a.slot, a.color};
        auto [it, fresh] = faceTriangles.try_emplace(key);
        if (fresh) faceOrder.push_back(key);
        it->second.push_back(static_cast<uint32_t>(t));
    }
    // Split each face into groups that share a corner (most triangles first),
    // each group with the places all its triangles touch.
    struct Group {
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> places;
    };
    std::vector<Group> groups;
    std::unordered_map<uint32_t, int> count;
    for (const FaceKey& key : faceOrder) {
        std::vector<uint32_t> left = faceTriangles[key];
        while (!left.empty()) {
            count.clear();
            for (uint32_t t : left)
                for (int k = 0; k < 3; ++k) ++count[corner[t * 3 + k]];
            int most = 0;
            for (uint32_t t : left)  // the first place of the most shared, in triangle order
                for (int k = 0; k < 3; ++k) most = std::max(most, count[corner[t * 3 + k]]);
            Group g;
            std::vector<uint32_t> rest;
            uint32_t hub = UINT32_MAX;
            for (uint32_t t : left)
                for (int k = 0; k < 3 && hub == UINT32_MAX; ++k)
                    if (count[corner[t * 3 + k]] == most) hub = corner[t * 3 + k];
            for (uint32_t t : left) {
                const uint32_t* c = &corner[t * 3];
                (c[0] == hub || c[1] == hub || c[2] == hub ? g.triangles : rest).push_back(t);
            }
            for (int k = 0; k < 3; ++k) {
                uint32_t p = corner[g.triangles[0] * 3 + k];
                bool shared = true;
                for (uint32_t t : g.triangles) {
                    const uint32_t* c = &corner[t * 3];
                    shared = shared && (c[0] == p || c[1] == p || c[2] == p);
                }
                if (shared) g.places.push_back(p);
            }
            groups.push_back(std::move(g));
            left = std::move(rest);
        }
    }
    // Match groups to places (Kuhn's augmenting paths; groups with the fewest
    // places first).
    std::vector<uint32_t> byChoice(groups.size());
    for (uint32_t g = 0; g < groups.size(); ++g) byChoice[g] = g;
    std::stable_sort(byChoice.begin(), byChoice.end(),
                     [&](uint32_t a, uint32_t b) { return groups[a].places.size() < groups[b].places.size(); });
    std::vector<int> holder(places, -1);  // group served by each place's vertex
    std::vector<uint32_t> seen(places, 0);
    uint32_t round = 0;
    std::function<bool(uint32_t)> augment = [&](uint32_t g) {
        for (uint32_t p : groups[g].places) {
            if (seen[p] == round) continue;
            seen[p] = round;
            if (holder[p] < 0 || augment(static_cast<uint32_t>(holder[p]))) {
                holder[p] = static_cast<int>(g);
                return true;
            }
        }
        return false;
    };
    for (uint32_t g : byChoice) {
        ++round;
        augment(g);
    }
    std::vector<uint32_t> provoking(groups.size(), UINT32_MAX);
    for (uint32_t p = 0; p < places; ++p)
        if (holder[p] >= 0) provoking[static_cast<size_t>(holder[p])] = p;
    auto carry = [&](SkinVertex& v, uint32_t g) {
        const uint32_t t = groups[g].triangles[0];
        const SkinVertex& src = m.vertices[m.indices[t * 3]];
        v.normal = normal[t];
        v.color = src.color;
        v.slot = src.slot;
    };
    for (uint32_t g = 0; g < groups.size(); ++g) {
        if (provoking[g] == UINT32_MAX) {  // a vertex of its own at its first shared place
            provoking[g] = static_cast<uint32_t>(out.size());
            out.push_back(out[groups[g].places[0]]);
        }
        carry(out[provoking[g]], g);
    }
    // In the triangles' order, with the same winding, each one's provoking corner last.
    std::vector<uint32_t> groupOf(triangles);
    for (uint32_t g = 0; g < groups.size(); ++g)
        for (uint32_t t : groups[g].triangles) groupOf[t] = g;
    std::vector<uint32_t> indices;
    indices.reserve(m.indices.size());
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t g = groupOf[t], v = provoking[g];
        const uint32_t at = v < places ? v : groups[g].places[0];
        const uint32_t* c = &corner[t * 3];
        int k = c[0] == at ? 0 : c[1] == at ? 1 : 2;
        indices.push_back(c[(k + 1) % 3]);
        indices.push_back(c[(k + 2) % 3]);
        indices.push_back(v);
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
