#pragma once
// The GPU side of rendering, on OpenGL 3.3 core or GLES 3.0. Created by the
// window once its context is current and destroyed before the context goes.
// Each frame it draws the main camera's view (instanced mesh batches, blob
// shadows, transparent batches, particles, lines, text labels) and then the UI,
// in the UI system's order. Shaders are read from assets/Shaders on the first
// frame; if they cannot be built the device logs why once and only clears.
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/GLSkinnedDraw.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"

namespace ink {

struct UIDrawItem;

class GLDevice : public RenderDevice {
public:
    GLDevice();
    ~GLDevice() override;
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    void RenderFrame(RenderSystem& system) override;

    // Reads the frame just drawn (before it is presented) as RGBA rows, top row
    // first. False with the reason when nothing can be read.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);

    // Whether a frame has been drawn since the last present.
    bool frameDrawn() const { return frameDrawn_; }
    // After each swap: at most kFramesInFlight frames may be queued in the
    // driver. Without this bound a software driver that draws slower than frames
    // are submitted (nothing throttles a swap on the offscreen driver) queues frame
    // after frame, each holding its own copy of the streamed instance data, and
    // the process grows by hundreds of MB a minute.
    void OnPresented();

private:
    static constexpr size_t kFramesInFlight = 1;
    std::deque<void*> frameFences_;  // GLsync of the frames submitted and not yet known done
    struct Program {
        unsigned id = 0;
        int viewProj = -1, texture = -1, lightDir = -1, lightColor = -1, ambient = -1, unlit = -1, uvTransform = -1;
        int textMode = -1, outline = -1;
    };
    struct GpuMesh {
        std::shared_ptr<const Mesh> mesh;  // keeps the address unique while cached
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct Texture {
        unsigned id = 0;
        int width = 0, height = 0;
    };
    struct LabelTexture {
        Texture texture;
        std::string key;  // what the bitmap shows
        int64_t lastFrame = 0;
    };

    bool EnsureReady();
    // `defines` go after the version line ("#define X\n" each).
    bool BuildProgram(const char* name, Program& out, const char* defines = "");
    // Binds the lit program for textured or untextured batches, with the frame's
    // camera and light set the first time it is bound by DrawBatches.
    void UseLit(bool textured, const RenderQueue& queue, const Mat4& viewProj);
    GpuMesh& MeshFor(const std::shared_ptr<const Mesh>& mesh);
    // A sprite's texture, repeating (materials tile) or clamped at its edges (UI).
    unsigned TextureFor(const Sprite* sprite, bool repeat = true);
    unsigned UploadTexture(const uint8_t* rgbaTopFirst, int width, int height, bool repeat, bool mipmaps);
    unsigned LabelTextureFor(ObjectId owner, const std::string& key, int64_t frame,
                             const std::function<bool(std::vector<uint8_t>&, int&, int&)>& render);
    void SetBlend(BlendMode mode);
    void DrawBatches(const RenderQueue& queue, const Mat4& viewProj, int fromOrder, int toOrder);
    // The blob shadows' batch as one draw of their squares.
    void DrawShadows(const Batch& b, const Mat4& viewProj);
    void DrawFlat(const std::vector<LineVertex>& vertices, const std::vector<uint32_t>& indices, unsigned texture,
                  const Vec4& uvTransform);
    unsigned TextTexture(ObjectId owner, std::string_view font, int pixelSize, std::string_view text, bool outline,
                         int align);
    void DrawLinesAndLabels(RenderQueue& queue, const Mat4& viewProj);
    void DrawUI();
    void ForgetStaleLabels(int64_t frame);

    bool tried_ = false;
    bool ready_ = false;
    bool frameDrawn_ = false;
    Program lit_, litTextured_, flat_, skin_, skinFlat_;
    GLSkinnedDraw skinned_;
    const Program* boundLit_ = nullptr;  // during DrawBatches
    bool litSet_[2] = {false, false};    // uniforms set, per lit program, during DrawBatches
    unsigned instanceVbo_ = 0;
    unsigned flatVao_ = 0, flatVbo_ = 0, flatIbo_ = 0;
    unsigned white_ = 0;
    // The shadows' round soft spot (see Meshes::Shadow) and the mesh it goes with.
    unsigned shadowTexture_ = 0;
    std::shared_ptr<const Mesh> shadowMesh_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, Texture> textures_;  // by wrap mode and sprite path; id 0: failed
    std::unordered_map<ObjectId, LabelTexture> labels_;
    RenderQueue queue_;
    RenderStats* stats_ = nullptr;
    int64_t frame_ = 0;
    std::vector<UIDrawItem> uiItems_;
    std::vector<std::pair<float, uint32_t>> drawOrder_;  // (size key, batch index) during DrawBatches
    std::vector<LineVertex> flatVertices_;
    std::vector<uint32_t> flatIndices_;
};

}  // namespace ink
