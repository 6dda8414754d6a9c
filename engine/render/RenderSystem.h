#pragma once
// The render stage of the frame. Cameras, lights, renderers and particle effects
// register here while they are enabled. Every frame it advances the particle
// effects (in scaled time, windowed or headless alike) and, when a window has
// installed a GPU device, draws the main camera's view and then the UI on top.
// Headless runs have no device: nothing here touches SDL video or GL then.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/runtime/Engine.h"

namespace ink {

class Camera;
class Light;
class ParticleEffect;
class Renderer;
class RenderSystem;

// What the last drawn frame cost.
struct RenderStats {
    int drawCalls = 0;
    int64_t instances = 0;
    int64_t triangles = 0;
};

// The GPU side (the GL device); installed by the window, absent headless.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void RenderFrame(RenderSystem& system) = 0;
    static RenderDevice* Active();
    static void SetActive(RenderDevice* device);
};

class RenderSystem : public EngineSystem {
public:
    RenderSystem() = default;
    ~RenderSystem() override;

    // The system of the current engine (created on first use), or nullptr when no
    // engine is running.
    static RenderSystem* Current();

    void OnRender() override;

    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(ParticleEffect& p);
    void Remove(ParticleEffect& p);

    // In the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleEffect*>& particleEffects() const { return effects_; }
    // The first enabled light, or nullptr.
    Light* light() const;

    // Fills `queue` with what `camera` sees this frame (frustum-culled unless
    // `cull` is false). Works without a device.
    void BuildQueue(const Camera& camera, RenderQueue& queue, bool cull = true);

    RenderStats& stats() { return stats_; }
    const RenderStats& stats() const { return stats_; }

private:
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleEffect*> effects_;
    RenderStats stats_;
    // Reused by BuildQueue's depth sorts, so a frame does not allocate for them.
    std::vector<std::pair<float, uint32_t>> sortKeys_;
    std::vector<DrawInstance> sortScratch_;
};

}  // namespace ink
