/*
 * Turns a figure's bone-mounted parts into draw requests, after reading them from JSON or taking
 * them from code. A change to the parts drops the resolved bones and the merged mesh, and const
 * methods rebuild both on demand in mutable members. Gather takes the merged path: it fills a bone
 * palette, culls the figure, picks a level of detail and appends one instance to a batch. It hands
 * over to GatherParts when merging or batching is not possible. The bone cache, the report flags
 * and the merge share one index that runs over parts_ and then farParts_.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// Direct children first, then each child's subtree in child order.
const Transform* FindBelow(const Transform& root, std::string_view name, int depth = 0) {
    // Bounds the recursion: a name deeper than this counts as not found.
    if (depth > 256) return nullptr;
    for (const Transform* c : root.children())
        if (c->gameObject().name() == name) return c;
    for (const Transform* c : root.children())
        if (const Transform* t = FindBelow(*c, name, depth + 1)) return t;
    return nullptr;
}

// Scaling the rotation's columns gives translation * rotation * scale without matrix products, so
// a point is scaled first, then rotated, then moved.
Mat4 Compose(const Vec3& p, const Quat& r, const Vec3& s) {
    Mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.0f);
    return m;
}

}  // namespace

void SkinnedMeshRenderer::Deserialize(const nlohmann::json& j) {
    Renderer::Deserialize(j);
    fields::Read(j, "rootBone", rootBone);
    fields::Read(j, "farBelow", farBelow);
    auto it = j.find("parts");
    // Without "parts" the current parts stay as they are and "farParts" is not read.
    if (it == j.end()) return;
    ClearParts();
    for (const char* field : {"parts", "farParts"}) {
        it = j.find(field);
        if (it == j.end()) continue;
        const std::string f = std::string("field \"") + field + "\": ";
        if (!it->is_array()) throw FieldError(f + "expected a list of parts, got " + it->dump());
        for (const auto& pj : *it) {
            if (!pj.is_object()) throw FieldError(f + "each part must be an object, got " + pj.dump());
            Part p;
            fields::Read(pj, "bone", p.bone);
            std::string mesh = "box";
            fields::Read(pj, "mesh", mesh);
            if (auto seg = pj.find("segments"); seg != pj.end()) {
                std::vector<int> counts;
                if (seg->is_array())
                    for (const auto& n : *seg)
                        if (n.is_number_integer()) counts.push_back(n.get<int>());
                // The size comparison catches entries that are not integers, since those were
                // skipped above: [8, "x"] yields one count for two entries and is refused. A value
                // that is not an array leaves counts empty.
                if (counts.empty() || counts.size() > 2 || counts.size() != seg->size())
                    throw FieldError(f + "\"segments\" of bone \"" + p.bone +
                                     "\" must be [around] or [around, along], got " + seg->dump());
                p.mesh = Meshes::Rounded(mesh, counts[0], counts.size() > 1 ? counts[1] : 2);
                if (!p.mesh)
                    throw FieldError(f + "mesh \"" + mesh + "\" of bone \"" + p.bone + "\" cannot have segments " +
                                     seg->dump() + " (sphere, capsule or cylinder; 3 to 64 around, 2 to 64 along)");
            } else {
                p.mesh = Meshes::Get(mesh);
            }
            if (!p.mesh) throw FieldError(f + "cannot load mesh \"" + mesh + "\" of bone \"" + p.bone + "\"");
            fields::Read(pj, "position", p.position);
            fields::ReadEuler(pj, "rotation", p.rotation);
            fields::Read(pj, "scale", p.scale);
            std::string material;
            fields::Read(pj, "material", material);
            if (!material.empty()) {
                p.material = Resources::Load<Material>(material);
                if (!p.material) throw FieldError(f + "no material at \"" + material + "\"");
            }
            // The first letter tells "parts" from "farParts".
            if (field[0] == 'p') AddPart(std::move(p));
            else AddFarPart(std::move(p));
        }
    }
}

void SkinnedMeshRenderer::AddPart(Part part) {
    // Must come before the move below, which empties `part`. partLocal_ stays parallel to parts_.
    partLocal_.push_back(Compose(part.position, part.rotation, part.scale));
    parts_.push_back(std::move(part));
    // Far parts are indexed after the near ones, so one more near part shifts all their indices.
    // The whole bone cache is therefore reset, not just extended, and a missing bone may be
    // reported again.
    bones_.assign(parts_.size() + farParts_.size(), {});
    reported_.assign(bones_.size(), false);
    merged_.reset();
}

void SkinnedMeshRenderer::AddFarPart(Part part) {
    farLocal_.push_back(Compose(part.position, part.rotation, part.scale));
    farParts_.push_back(std::move(part));
    bones_.assign(parts_.size() + farParts_.size(), {});
    reported_.assign(bones_.size(), false);
    merged_.reset();
}

void SkinnedMeshRenderer::ClearParts() {
    parts_.clear();
    farParts_.clear();
    partLocal_.clear();
    farLocal_.clear();
    bones_.clear();
    reported_.clear();
    merged_.reset();
}

const Transform* SkinnedMeshRenderer::SearchRoot() const {
    const Transform* root = transform().parent() ? transform().parent() : &transform();
    if (!rootBone.empty()) {
        // rootBone is tried as given first, then as a single name at greater depth. The result can
        // be nullptr, which callers must handle.
        const Transform* r = root->Find(rootBone);
        if (!r) r = FindBelow(*root, rootBone);
        return r;
    }
    return root;
}

// Far parts have valid indices in BoneOfAny, but here they give nullptr, so callers see only the
// indices of parts().
const Transform* SkinnedMeshRenderer::BoneOf(size_t i) const { return i < parts_.size() ? BoneOfAny(i) : nullptr; }

// Returns the cached bone if it still resolves, else searches by name and caches the result. A
// miss is not cached, only its log message is held back, so a bone that appears later is picked up
// by the next call.
const Transform* SkinnedMeshRenderer::BoneOfAny(size_t i) const {
    if (i >= bones_.size()) return nullptr;
    if (const GameObject* g = bones_[i].get()) return &g->transform();
    const std::string& name = i < parts_.size() ? parts_[i].bone : farParts_[i - parts_.size()].bone;
    const Transform* found = nullptr;
    if (name.empty()) {
        found = &transform();
    } else if (const Transform* root = SearchRoot()) {
        // The search root itself may be the bone; FindBelow looks only at descendants.
        found = root->gameObject().name() == name ? root : FindBelow(*root, name);
    }
    if (found) {
        bones_[i] = Ref<const GameObject>(&found->gameObject());
    } else if (!reported_[i]) {
        reported_[i] = true;
        Log::Error("SkinnedMeshRenderer on \"" + gameObject().name() + "\": no bone \"" + name +
                   "\" below \"" + (SearchRoot() ? SearchRoot()->gameObject().name() : rootBone) +
                   "\"; its part is not drawn");
    }
    return found;
}

Mat4 SkinnedMeshRenderer::PartMatrix(size_t i, const Transform& bone) const {
    // The part's fixed offset applies first, then the bone's world matrix. `i` indexes parts_
    // only.
    return bone.localToWorldMatrix() * partLocal_[i];
}

Bounds SkinnedMeshRenderer::bounds() const {
    bool any = false;
    Bounds all(transform().position(), Vec3(0));
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Transform* bone = BoneOf(i);
        if (!bone || !parts_[i].mesh) continue;
        Bounds b = parts_[i].mesh->bounds.Transformed(PartMatrix(i, *bone));
        // The first box replaces the initial one, so the renderer's own position does not stretch
        // the result. With no drawable part, a zero-size box at that position is returned.
        if (any) all.Encapsulate(b);
        else all = b;
        any = true;
    }
    return all;
}

struct SkinnedMeshRenderer::Merged {
    std::shared_ptr<const SkinnedMesh> mesh;  // nullptr: the parts cannot be merged
    std::shared_ptr<const SkinnedMesh> far;   // the far parts merged, or nullptr
    std::vector<std::shared_ptr<Material>> slotMaterials;
    std::vector<size_t> boneFirstPart;  // per palette bone: a part (of parts_, then farParts_) on it
};

// Numbers bones and materials in order of first use, builds a key from the result and looks for a
// live merge under it. The cache holds weak pointers, so a merge lives as long as some renderer
// holds it in merged_.
const SkinnedMeshRenderer::Merged* SkinnedMeshRenderer::Merge() const {
    if (merged_) return merged_.get();
    if (parts_.empty()) return nullptr;
    // Renderers with the same parts (every figure of a template) share one merge.
    std::vector<std::string> boneNames;
    auto made = std::make_shared<Merged>();
    std::vector<SkinnedMesh::Source> sources(parts_.size() + farParts_.size());
    std::string key;
    auto append = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    for (size_t i = 0; i < sources.size(); ++i) {
        const bool far = i >= parts_.size();
        const Part& p = far ? farParts_[i - parts_.size()] : parts_[i];
        SkinnedMesh::Source& s = sources[i];
        auto bone = std::find(boneNames.begin(), boneNames.end(), p.bone);
        // Parts on bones Hips, Head, Hips get indices 0, 1, 0 and boneFirstPart becomes {0, 1}.
        // Bones named only by far parts follow, so one palette serves both meshes.
        s.bone = static_cast<int>(bone - boneNames.begin());
        if (bone == boneNames.end()) {
            boneNames.push_back(p.bone);
            made->boneFirstPart.push_back(i);
        }
        if (p.material) {
            auto m = std::find(made->slotMaterials.begin(), made->slotMaterials.end(), p.material);
            // Slot 0 is left for parts without a material. Materials A, none, B, A give slots 1,
            // 0, 2, 1, with slot k stored at k - 1.
            s.slot = static_cast<int>(m - made->slotMaterials.begin()) + 1;
            if (m == made->slotMaterials.end()) made->slotMaterials.push_back(p.material);
        }
        s.mesh = p.mesh;
        s.local = far ? farLocal_[i - parts_.size()] : partLocal_[i];
        const void* mesh = p.mesh.get();
        const void* material = p.material.get();
        // The key holds bone indices, not names: figures with differently named bones can share a
        // merge, because each looks up its own bones through boneFirstPart. Meshes and materials
        // count by address, which stays taken while a renderer holding the merge also holds them
        // in its parts.
        append(&far, sizeof far);
        append(&s.bone, sizeof s.bone);
        append(&s.slot, sizeof s.slot);
        append(&mesh, sizeof mesh);
        append(&material, sizeof material);
        append(&s.local[0][0], sizeof(Mat4));
    }
    static std::unordered_map<std::string, std::weak_ptr<const Merged>> cache;
    if (auto hit = cache[key].lock()) {
        merged_ = std::move(hit);
        return merged_.get();
    }
    // With more than kMaxSlots materials both meshes stay null, but the entry is still stored, so
    // the figure goes to GatherParts without a new merge attempt each frame.
    if (made->slotMaterials.size() <= static_cast<size_t>(SkinnedMesh::kMaxSlots)) {
        const int bones = static_cast<int>(boneNames.size());
        auto first = sources.begin() + static_cast<std::ptrdiff_t>(parts_.size());
        made->mesh = SkinnedMesh::Merge(std::vector<SkinnedMesh::Source>(sources.begin(), first), bones);
        if (!farParts_.empty())
            made->far = SkinnedMesh::Merge(std::vector<SkinnedMesh::Source>(first, sources.end()), bones, true);
    }
    // Sweeps expired entries only once the cache has grown. This also removes the empty entry that
    // the lookup above made for this key, so the store below has to look the key up again.
    if (cache.size() > 256)
        for (auto it = cache.begin(); it != cache.end();) it = it->second.expired() ? cache.erase(it) : std::next(it);
    cache[key] = made;
    merged_ = std::move(made);
    return merged_.get();
}

std::shared_ptr<const SkinnedMesh> SkinnedMeshRenderer::mergedMesh() const {
    const Merged* m = Merge();
    return m ? m->mesh : nullptr;
}

void SkinnedMeshRenderer::Gather(GatherContext& ctx) const {
    if (parts_.empty()) return;
    const MaterialInfo& shared = ctx.queue->Resolve(sharedMaterial.get());
    // Merge is skipped when the shared material has a texture or blends.
    const Merged* merged = shared.texture || shared.blend != BlendMode::Opaque ? nullptr : Merge();
    if (!merged || !merged->mesh) return GatherParts(ctx);
    const SkinnedMesh& full = *merged->mesh;
    const size_t bones = merged->boneFirstPart.size();
    palette_.resize(bones);
    bool any = false;
    Bounds all;
    float scale = 1;
    for (size_t b = 0; b < bones; ++b) {
        const Transform* t = BoneOfAny(merged->boneFirstPart[b]);
        if (!t) {
            palette_[b] = Mat4(0.0f);  // its parts collapse to a point: not drawn
            continue;
        }
        palette_[b] = t->localToWorldMatrix();
        // Bones that carry no near vertices still need their matrix for the far mesh, but do not
        // widen the bounds. Culling, shadow and size thus follow the near parts whichever level is
        // drawn.
        if (!full.boneUsed[b]) continue;
        Bounds wb = full.boneBounds[b].Transformed(palette_[b]);
        if (any) {
            all.Encapsulate(wb);
        } else {
            all = wb;
            // The cube root of the volume factor is the mean scale: a bone scaled by 2 on each
            // axis has determinant 8 and gives 2. The absolute value covers mirrored bones. The
            // first used bone stands for the whole figure.
            scale = std::cbrt(std::abs(glm::determinant(glm::mat3(palette_[b]))));
        }
        any = true;
    }
    if (!any || !ctx.Visible(all)) return;
    const std::shared_ptr<const SkinnedMesh>* level = &merged->mesh;
    if (ctx.pixelsPerUnit > 0) {
        float d = ctx.orthographic ? 1.0f : glm::length(all.center - ctx.cameraPosition);
        // A camera exactly at the centre gives a huge value, which keeps the finest level instead
        // of dividing by zero.
        float perUnit = d > 0 ? ctx.pixelsPerUnit * scale / d : 1e9f;
        // The figure's size on screen: the largest side of its bounds, so that
        // one lying down keeps the detail it had standing.
        float side = 2 * std::max({all.extents.x, all.extents.y, all.extents.z});
        // The bounds are already in world space, so `scale` is left out. With 800 pixels per unit
        // and a side of 1.8, distance 20 gives 72 pixels and keeps the near mesh; distance 40
        // gives 36, below the default 40, and switches. The loop then walks down the chosen mesh's
        // own chain.
        if (merged->far && d > 0 && side * ctx.pixelsPerUnit / d < farBelow) level = &merged->far;
        while ((*level)->lod && perUnit < (*level)->lodPixelsPerUnit) level = &(*level)->lod;
    }
    SkinnedBatch* batch = ctx.queue->SkinnedBatchFor(*level, merged->slotMaterials);
    // This must precede AddShadow, since GatherParts adds the figure's shadow itself.
    if (!batch) return GatherParts(ctx);
    if (castShadows) ctx.AddShadow(all);
    batch->origins.push_back(all.center);
    // glm stores columns first, so m[c][r] over c reads out row r; the fourth row is dropped. With
    // the two texels below, a figure of 20 bones takes 3 * 20 + 2 = 62, and each origin must be
    // matched by exactly that many.
    for (const Mat4& m : palette_)
        for (int r = 0; r < 3; ++r) batch->texels.emplace_back(m[0][r], m[1][r], m[2][r], m[3][r]);
    // The shared colour travels with the figure, not the mesh, so recolouring needs no new merge.
    batch->texels.emplace_back(shared.color.r, shared.color.g, shared.color.b, shared.color.a);
    batch->texels.emplace_back(shared.emission.r, shared.emission.g, shared.emission.b, shared.unlit ? 1.0f : 0.0f);
}

// Draws the near parts one by one, each with its own level of detail; far parts are not used here.
void SkinnedMeshRenderer::GatherParts(GatherContext& ctx) const {
    // Matrices first: the figure is culled and shadowed as a whole.
    thread_local std::vector<Mat4> models;
    thread_local std::vector<Bounds> boxes;
    models.resize(parts_.size());
    boxes.resize(parts_.size());
    bool any = false;
    Bounds all;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Transform* bone = BoneOf(i);
        if (!bone || !parts_[i].mesh) {
            // The vectors keep values from earlier figures, so a skipped part must be marked
            // explicitly. An affine matrix has 1 in this element, so a drawn part is not mistaken
            // for a skipped one.
            models[i][3][3] = 0;  // marks a skipped part
            continue;
        }
        models[i] = PartMatrix(i, *bone);
        Bounds b = parts_[i].mesh->bounds.Transformed(models[i]);
        boxes[i] = b;
        if (any) all.Encapsulate(b);
        else all = b;
        any = true;
    }
    if (!any || !ctx.Visible(all)) return;
    if (castShadows) ctx.AddShadow(all);
    const MaterialInfo& shared = ctx.queue->Resolve(sharedMaterial.get());
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (models[i][3][3] == 0) continue;
        const MaterialInfo& info = parts_[i].material ? ctx.queue->Resolve(parts_[i].material.get()) : shared;
        ctx.queue->Add(ctx.Detail(parts_[i].mesh, boxes[i]), info, {models[i], info.color, info.uvTransform, info.emission});
    }
}

}  // namespace ink
