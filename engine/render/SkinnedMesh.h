#pragma once
// A character's rigid parts merged into one mesh that the GPU skins from a bone
// palette: every vertex carries the bone it follows (its part's fixed offset is
// baked into its position and normal, in that bone's space) and the colour slot
// of its part (0: the renderer's shared material, 1..: a part's own material).
// One figure is then one instance whatever its number of parts, and all figures
// of one character template share one instanced draw per level of detail.
//
// Parts whose triangles lie wholly inside another closed convex part on the
// same bone (a thigh's top inside the pelvis, an eye's back inside the head)
// are dropped at merge: the two never move apart, so nothing can see them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/resources/Resource.h"

namespace ink {

struct SkinVertex {
    Vec3 position{0, 0, 0};  // in its bone's space
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    Color color = Color::White();  // the part mesh's own vertex colour
    float bone = 0;                // index into the figure's bone palette
    float slot = 0;                // 0: the shared material; k: the k-th part material
};

class SkinnedMesh {
public:
    // Part-material colour slots a merged mesh may use (the shader's arrays).
    static constexpr int kMaxSlots = 32;

    // One part to merge: a mesh fixed to bone `bone` by `local`, coloured by
    // slot `slot`.
    struct Source {
        std::shared_ptr<const Mesh> mesh;
        int bone = 0;
        Mat4 local{1.0f};
        int slot = 0;
    };

    std::vector<SkinVertex> vertices;
    std::vector<uint32_t> indices;
    int boneCount = 0;
    // Per bone, the box around its vertices in bone space (empty extents and
    // `boneUsed` false for a bone that carries nothing).
    std::vector<Bounds> boneBounds;
    std::vector<bool> boneUsed;
    // The coarser stand-in drawn when a world unit at the figure covers fewer
    // than `lodPixelsPerUnit` screen pixels.
    std::shared_ptr<const SkinnedMesh> lod;
    float lodPixelsPerUnit = 0;
    // Flat shaded: each triangle takes one colour, its last vertex's, lit by the
    // triangle's own normal. Corners then share vertices across faces (a box
    // has its 8 corners instead of 24 vertices; a vertex is added only where a
    // part has more faces than corners) and the rasteriser sets up one colour a
    // triangle instead of interpolating it.
    bool flat = false;

    size_t triangleCount() const { return indices.size() / 3; }

    // Merges the parts into a chain of levels of detail: the first with every
    // part at full detail, each next one where more parts would draw their own
    // coarser stand-in at that size on screen.
    // With `flat`, every level is flat shaded (see `flat`).
    static std::shared_ptr<const SkinnedMesh> Merge(const std::vector<Source>& parts, int boneCount,
                                                    bool flat = false);
};

// What one draw of skinned figures needs: the merged mesh, the colours of its
// part-material slots (resolved once a frame), and per figure its bone palette
// (three rows of a 3x4 matrix per bone), its colour and its emission (w: unlit).
struct SkinnedBatch {
    std::shared_ptr<const SkinnedMesh> mesh;
    std::vector<Vec4> slotColors;     // slot k at k - 1
    std::vector<Vec4> slotEmissions;  // w: unlit
    int stride = 0;                   // texels (vec4) per figure: 3 per bone + 2
    std::vector<Vec4> texels;
    std::vector<Vec3> origins;  // per figure, for drawing nearest first
    size_t count() const { return origins.size(); }
};

}  // namespace ink
