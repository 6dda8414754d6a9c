#pragma once
// What one frame draws, as plain data: instanced batches of meshes, line strips
// and text labels, gathered from the renderers without touching the GPU. The GL
// device turns each batch into one instanced draw call, so the number of batches
// is the number of mesh draw calls; headless tests can count them too.
//
// Instances are grouped by what a draw call cannot vary: the mesh, the texture,
// and the blend state. Everything else a material says (colour, tiling, offset,
// emission) travels per instance, so renderers with different materials over the
// same mesh and texture still share one call.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/resources/Resource.h"

namespace ink {

class TextMesh;

enum class BlendMode : uint8_t { Opaque, Alpha, Additive };

struct DrawInstance {
    Mat4 model{1.0f};
    Color color = Color::White();
    Vec4 uvTransform{1, 1, 0, 0};  // tiling.xy, offset.zw
    Color emission = Color::Clear();
};

struct BatchKey {
    const Mesh* mesh = nullptr;
    const Sprite* texture = nullptr;  // nullptr: untextured
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;
    bool depthWrite = true;
    int order = 0;  // draw group: 0 opaque, 1 shadows, 2 transparent, 3 particles
    friend bool operator==(const BatchKey&, const BatchKey&) = default;
};

struct Batch {
    BatchKey key;
    std::shared_ptr<const Mesh> mesh;     // keeps the mesh alive while queued
    std::shared_ptr<const Sprite> texture;
    std::vector<DrawInstance> instances;
};

struct LineVertex {
    Vec3 position{0, 0, 0};
    Vec2 uv{0, 0};
    Color color = Color::White();
};

// The triangles of every line drawn with one material.
struct LineBatch {
    std::shared_ptr<const Sprite> texture;
    Vec4 uvTransform{1, 1, 0, 0};
    BlendMode blend = BlendMode::Alpha;
    std::vector<LineVertex> vertices;
    std::vector<uint32_t> indices;
};

struct TextDraw {
    const TextMesh* label = nullptr;
    Mat4 model{1.0f};  // maps the unit quad (x, y in [-0.5, 0.5]) onto the label
    Color color = Color::White();
};

// The light the frame is lit by.
struct FrameLight {
    Vec3 direction = glm::normalize(Vec3(-0.3f, -1.0f, 0.45f));  // the way light travels
    Color color = Color::White();
    float intensity = 1.0f;
    Color ambient{0.45f, 0.45f, 0.5f, 1.0f};
};

// The material facts a batch needs, resolved once per material per frame.
struct MaterialInfo {
    std::shared_ptr<const Sprite> texture;
    Color color = Color::White();
    Vec4 uvTransform{1, 1, 0, 0};
    Color emission = Color::Clear();
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;
};

class RenderQueue {
public:
    void Clear();

    // Resolves a material (nullptr: the default white, lit, opaque material).
    const MaterialInfo& Resolve(const Material* material);

    // Adds an instance of `mesh` to its batch.
    void Add(const std::shared_ptr<const Mesh>& mesh, const MaterialInfo& info, const DrawInstance& instance,
             int order = -1, bool depthWrite = true);
    // The same, for callers that add many instances to one batch in a row.
    Batch& BatchFor(const std::shared_ptr<const Mesh>& mesh, const MaterialInfo& info, int order = -1,
                    bool depthWrite = true);

    std::vector<Batch>& batches() { return batches_; }
    const std::vector<Batch>& batches() const { return batches_; }
    std::vector<LineBatch>& lines() { return lines_; }
    const std::vector<LineBatch>& lines() const { return lines_; }
    std::vector<TextDraw>& texts() { return texts_; }
    LineBatch& LineBatchFor(const Material* material);

    // The batch of skinned figures drawn with `mesh`, its part-material slots
    // coloured by `slotMaterials`; nullptr when one of those needs what a merged
    // draw cannot vary (a texture, blending): such figures draw part by part.
    SkinnedBatch* SkinnedBatchFor(const std::shared_ptr<const SkinnedMesh>& mesh,
                                  const std::vector<std::shared_ptr<Material>>& slotMaterials);
    std::vector<SkinnedBatch>& skinned() { return skinned_; }
    const std::vector<SkinnedBatch>& skinned() const { return skinned_; }

    // Mesh batch instances plus skinned figures.
    size_t instanceCount() const;

    FrameLight light;
    Vec3 cameraPosition{0, 0, 0};

private:
    struct KeyHash {
        size_t operator()(const BatchKey& k) const noexcept;
    };
    std::vector<Batch> batches_;
    std::unordered_map<BatchKey, size_t, KeyHash> index_;
    std::vector<LineBatch> lines_;
    std::unordered_map<const Material*, size_t> lineIndex_;
    std::vector<TextDraw> texts_;
    std::vector<SkinnedBatch> skinned_;
    std::vector<std::vector<Vec4>> spareTexels_;
    std::vector<std::vector<Vec3>> spareOrigins_;
    std::unordered_map<const SkinnedMesh*, size_t> skinnedIndex_;  // SIZE_MAX: drawn part by part
    std::unordered_map<const Material*, MaterialInfo> materials_;
    MaterialInfo defaultMaterial_;
};

}  // namespace ink
