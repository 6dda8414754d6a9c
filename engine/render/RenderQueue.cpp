/*
 * Sorts one frame's draw requests into batches. Clear starts the frame; Resolve then turns
 * materials into cached facts, and BatchFor, LineBatchFor and SkinnedBatchFor find or create the
 * batch for a request. Each kind of batch sits in a vector, with a map from its key to its
 * position there. A returned batch reference or pointer therefore holds only until another batch
 * of that kind is created or the queue is cleared.
 */
#include "engine/render/RenderQueue.h"

#include <functional>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace ink {

void RenderQueue::Clear() {
    batches_.clear();
    index_.clear();
    lines_.clear();
    lineIndex_.clear();
    texts_.clear();
    // The figures' palettes are large: their storage is kept for the next frame.
    for (SkinnedBatch& b : skinned_) {
        // Both vectors are pushed together, so the two spare lists stay equally long;
        // SkinnedBatchFor tests only one of them before taking from both.
        spareTexels_.push_back(std::move(b.texels));
        spareOrigins_.push_back(std::move(b.origins));
    }
    skinned_.clear();
    skinnedIndex_.clear();
    // Dropping the cache makes the next frame read the materials afresh, which is how changes to a
    // material reach the screen.
    materials_.clear();
}

size_t RenderQueue::KeyHash::operator()(const BatchKey& k) const noexcept {
    size_t h = std::hash<const void*>()(k.mesh);
    h = h * 31 + std::hash<const void*>()(k.texture);
    // Blend, unlit and depthWrite add up without overlap: Opaque gives 0 to 3, Alpha 7 to 10,
    // Additive 14 to 17. An unlit Alpha batch without depth writes adds 8.
    h = h * 31 + static_cast<size_t>(k.blend) * 7 + (k.unlit ? 1 : 0) + (k.depthWrite ? 2 : 0);
    return h * 31 + static_cast<size_t>(k.order);
}

// The result refers into an unordered_map, whose elements stay put when it grows, so it remains
// valid until Clear even if more materials are resolved.
const MaterialInfo& RenderQueue::Resolve(const Material* material) {
    if (!material) return defaultMaterial_;
    auto it = materials_.find(material);
    if (it != materials_.end()) return it->second;
    MaterialInfo info;
    if (!material->texture.empty()) {
        // A texture that is not there is reported once and then not looked for again.
        static std::unordered_set<std::string> missing;
        // The set is static: all queues share it and Clear leaves it alone, so several materials
        // naming one absent path log it once between them.
        if (!missing.count(material->texture)) {
            info.texture = Resources::Load<Sprite>(material->texture);
            if (!info.texture) {
                missing.insert(material->texture);
                Log::Error("Material " + (material->path().empty() ? std::string("(made in code)") : material->path()) +
                           ": no texture at \"" + material->texture + "\"; drawn untextured");
            }
        }
    }
    info.color = material->color;
    info.uvTransform = {material->tiling.x, material->tiling.y, material->offset.x, material->offset.y};
    info.emission = material->emission;
    // Only Opaque or Alpha comes out of here; for Additive a caller passes a MaterialInfo it
    // filled in itself.
    info.blend = material->transparent ? BlendMode::Alpha : BlendMode::Opaque;
    info.unlit = material->unlit;
    return materials_.emplace(material, std::move(info)).first->second;
}

Batch& RenderQueue::BatchFor(const std::shared_ptr<const Mesh>& mesh, const MaterialInfo& info, int order,
                             bool depthWrite) {
    BatchKey key;
    key.mesh = mesh.get();
    key.texture = info.texture.get();
    key.blend = info.blend;
    key.unlit = info.unlit;
    // A negative order picks the group from the blend: 0 for opaque, 2 for the rest. Blob shadows
    // pass 1 and so fall between the two.
    key.order = order >= 0 ? order : (info.blend == BlendMode::Opaque ? 0 : 2);
    // Blended batches never write depth, whatever the caller asks, so requests that differ only in
    // that flag share a batch.
    key.depthWrite = depthWrite && info.blend == BlendMode::Opaque;
    auto it = index_.find(key);
    if (it != index_.end()) return batches_[it->second];
    // Recorded before the batch is appended, while size() is still the new batch's position.
    index_.emplace(key, batches_.size());
    Batch& b = batches_.emplace_back();
    b.key = key;
    // The key compares raw addresses; holding the mesh and texture here keeps those addresses from
    // being reused by other objects during the frame.
    b.mesh = mesh;
    b.texture = info.texture;
    return b;
}

void RenderQueue::Add(const std::shared_ptr<const Mesh>& mesh, const MaterialInfo& info, const DrawInstance& instance,
                      int order, bool depthWrite) {
    // Only the texture, blend and unlit flag of `info` are used; its colour, tiling and emission
    // must already be in `instance`.
    BatchFor(mesh, info, order, depthWrite).instances.push_back(instance);
}

// Keyed by the material itself, so two materials with the same texture still get separate line
// batches. Null is a valid key: lines without a material share one batch.
LineBatch& RenderQueue::LineBatchFor(const Material* material) {
    auto it = lineIndex_.find(material);
    if (it != lineIndex_.end()) return lines_[it->second];
    const MaterialInfo& info = Resolve(material);
    lineIndex_.emplace(material, lines_.size());
    LineBatch& b = lines_.emplace_back();
    b.texture = info.texture;
    b.uvTransform = info.uvTransform;
    // Lines always blend: their caps and textures usually fade at the edges.
    b.blend = info.blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha;
    return b;
}

SkinnedBatch* RenderQueue::SkinnedBatchFor(const std::shared_ptr<const SkinnedMesh>& mesh,
                                           const std::vector<std::shared_ptr<Material>>& slotMaterials) {
    auto it = skinnedIndex_.find(mesh.get());
    // The first call for a mesh in a frame settles the answer; later calls return it without
    // looking at slotMaterials.
    if (it != skinnedIndex_.end()) return it->second == SIZE_MAX ? nullptr : &skinned_[it->second];
    SkinnedBatch b;
    b.mesh = mesh;
    // A mesh with 20 bones gets a stride of 3 * 20 + 2 = 62.
    b.stride = 3 * mesh->boneCount + 2;
    for (const auto& m : slotMaterials) {
        const MaterialInfo& info = Resolve(m.get());
        if (info.texture || info.blend != BlendMode::Opaque) {
            // The refusal is remembered, so further figures with this mesh skip the material
            // check.
            skinnedIndex_.emplace(mesh.get(), SIZE_MAX);
            return nullptr;
        }
        b.slotColors.emplace_back(info.color.r, info.color.g, info.color.b, info.color.a);
        // The fourth component carries the unlit flag, not the emission's alpha.
        b.slotEmissions.emplace_back(info.emission.r, info.emission.g, info.emission.b, info.unlit ? 1.0f : 0.0f);
    }
    if (!spareTexels_.empty()) {
        b.texels = std::move(spareTexels_.back());
        b.origins = std::move(spareOrigins_.back());
        // clear() empties the vectors but keeps their capacity, which is the point of recycling
        // them.
        b.texels.clear();
        b.origins.clear();
        spareTexels_.pop_back();
        spareOrigins_.pop_back();
    }
    skinnedIndex_.emplace(mesh.get(), skinned_.size());
    skinned_.push_back(std::move(b));
    return &skinned_.back();
}

size_t RenderQueue::instanceCount() const {
    size_t n = 0;
    for (const Batch& b : batches_) n += b.instances.size();
    for (const SkinnedBatch& b : skinned_) n += b.count();
    return n;
}

}  // namespace ink
