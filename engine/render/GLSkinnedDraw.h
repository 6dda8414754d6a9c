#pragma once
// The GPU side of skinned figures (GLES 3.0 / WebGL2 level: no storage or
// texture buffers). Once a frame every figure's bone palette goes into one
// RGBA32F texture, a figure's texels one after another, and its colour and
// emission into a buffer read as instance attributes; the vertex shader finds
// its figure's texels by gl_InstanceID and its bone by the vertex's bone index. Each merged mesh (one level of detail of one character) is then
// one instanced draw call. Owned by the GL device, used with its context current.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderQueue.h"

namespace ink {

struct RenderStats;

class GLSkinnedDraw {
public:
    // Texels per row of the palette texture.
    static constexpr int kWidth = 1024;

    GLSkinnedDraw() = default;
    ~GLSkinnedDraw();
    GLSkinnedDraw(const GLSkinnedDraw&) = delete;
    GLSkinnedDraw& operator=(const GLSkinnedDraw&) = delete;

    // Takes over two linked programs built from Shaders/Skinned: smooth, and
    // with FLAT for flat-shaded meshes.
    void Init(unsigned smooth, unsigned flat);
    // Streams this frame's palettes, nearest figure first within each batch.
    void Upload(const RenderQueue& queue);
    // Draws every skinned batch (opaque) with the queue's light.
    void Draw(const RenderQueue& queue, const Mat4& viewProj, RenderStats& stats);

private:
    struct GpuMesh {
        std::shared_ptr<const SkinnedMesh> mesh;  // keeps the address unique while cached
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        int64_t lastFrame = 0;
    };
    GpuMesh& MeshFor(const std::shared_ptr<const SkinnedMesh>& mesh);

    struct Program {
        unsigned id = 0;
        int viewProj = -1, lightColor = -1, ambient = -1, bones = -1, first = -1, stride = -1,
            slotColor = -1, slotEmission = -1;
    };
    static Program Locate(unsigned id);
    Program programs_[2];  // smooth, flat
    unsigned texture_ = 0;
    int rows_ = 0;  // allocated rows of the texture
    int maxRows_ = 0;
    bool reportedFull_ = false;
    int64_t frame_ = 0;
    std::vector<Vec4> staging_;
    std::vector<int> firsts_;  // per batch of the last upload: its first texel, -1 when it did not fit
    unsigned tintVbo_ = 0;
    std::vector<Vec4> tints_;         // per figure in drawing order: colour, emission
    std::vector<size_t> tintFirsts_;  // per batch: its first figure in tints_
    std::vector<std::pair<float, uint32_t>> order_;
    std::unordered_map<const SkinnedMesh*, GpuMesh> meshes_;
};

}  // namespace ink
