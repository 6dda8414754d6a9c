#pragma once
// Base of the components that put meshes on screen. A renderer draws with a
// shared material: every renderer holding the same material object (loaded by
// path through Resources, so one path is one object) follows its changes, and
// assigning `sharedMaterial` recolours this renderer only.
//
// Template fields shared by every renderer:
//   "material": "Materials/Army"   resource path of a material; default white
//   "castShadows": bool            a soft blob shadow on the ground under the
//                                  renderer's bounds (defaults differ per type)
#include <memory>

#include "engine/core/Bounds.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Component.h"

namespace ink {

class RenderSystem;

// What gathering needs to know about the frame's camera.
struct GatherContext {
    RenderQueue* queue = nullptr;
    Vec4 frustum[6];  // planes (normal.xyz, d), inside where dot(n, p) + d >= 0
    bool cull = true;
    Vec3 cameraPosition{0, 0, 0};
    // Screen pixels covered by one world unit at distance 1 (perspective) or at
    // any distance (orthographic): picks level of detail.
    float pixelsPerUnit = 0;
    bool orthographic = false;

    // The mesh to draw for an instance with these world bounds: the mesh or the
    // coarsest of its stand-ins whose threshold it is under on screen.
    const std::shared_ptr<const Mesh>& Detail(const std::shared_ptr<const Mesh>& mesh, const Bounds& world) const {
        if (!mesh->lod || pixelsPerUnit <= 0) return mesh;
        float px = ScreenRadius(world);
        const std::shared_ptr<const Mesh>* m = &mesh;
        while ((*m)->lod && px < (*m)->lodPixels) m = &(*m)->lod;
        return *m;
    }
    // Radius in screen pixels of a sphere around these world bounds (0 when
    // the camera's scale is unknown).
    float ScreenRadius(const Bounds& world) const {
        if (pixelsPerUnit <= 0) return 0;
        float r = glm::length(world.extents);
        float d = orthographic ? 1.0f : glm::length(world.center - cameraPosition);
        return d > 0 ? r * pixelsPerUnit / d : 1e9f;
    }

    // Blob shadows: a soft dark disc on the plane y = shadowHeight under a
    // caster, pushed along the light's direction.
    bool shadows = false;
    float shadowHeight = 0;
    float shadowStrength = 0.45f;
    Vec3 lightDirection{0, -1, 0};
    std::shared_ptr<const Mesh> blob;
    void AddShadow(const Bounds& caster);

    // Whether a sphere lies (at least partly) inside the view.
    bool Visible(const Vec3& centre, float radius) const {
        if (!cull) return true;
        for (const Vec4& p : frustum)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
    bool Visible(const Bounds& b) const { return Visible(b.center, glm::length(b.extents)); }
};

class Renderer : public Component {
public:
    void Deserialize(const nlohmann::json& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = false;

    // The box around everything this renderer draws, in world space.
    virtual Bounds bounds() const = 0;
    // Adds this frame's draw instances to the queue.
    virtual void Gather(GatherContext& ctx) const = 0;

private:
    friend class RenderSystem;
    RenderSystem* system_ = nullptr;
    size_t slot_ = 0;
};

}  // namespace ink
