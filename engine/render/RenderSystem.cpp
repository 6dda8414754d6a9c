/*
 * Keeps the lists of registered cameras, lights, renderers and particle effects, and runs the
 * render stage over them. Each component holds a pointer back to its system, which Add and Remove
 * check, so adding twice or removing from the wrong system does nothing. OnRender advances the
 * effects and then hands the system to the active device, if there is one. BuildQueue does the
 * work of a view: it derives the culling planes and pixel scale from the camera, lets the enabled
 * renderers gather into the queue, and sorts the instances inside each batch.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace ink {
namespace {
// Not owned: replacing the device deletes nothing.
RenderDevice* g_device = nullptr;

template <class T>
void EraseOrdered(std::vector<T*>& v, T* item) {
    // Keeps the remaining items in order, which light() relies on to pick the earliest registered
    // light.
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}
}  // namespace

RenderDevice* RenderDevice::Active() { return g_device; }
void RenderDevice::SetActive(RenderDevice* device) { g_device = device; }

RenderSystem::~RenderSystem() {
    // Components still registered outlive nothing: forget them so a late
    // OnDisable does not reach a dead system.
    for (Camera* c : cameras_) c->system_ = nullptr;
    for (Light* l : lights_) l->system_ = nullptr;
    for (Renderer* r : renderers_) r->system_ = nullptr;
    for (ParticleEffect* p : effects_) p->effectSystem_ = nullptr;
}

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->System<RenderSystem>() : nullptr;
}

void RenderSystem::Add(Camera& c) {
    if (c.system_) return;
    c.system_ = this;
    cameras_.push_back(&c);
}
void RenderSystem::Remove(Camera& c) {
    if (c.system_ != this) return;
    c.system_ = nullptr;
    EraseOrdered(cameras_, &c);
}
void RenderSystem::Add(Light& l) {
    if (l.system_) return;
    l.system_ = this;
    lights_.push_back(&l);
}
void RenderSystem::Remove(Light& l) {
    if (l.system_ != this) return;
    l.system_ = nullptr;
    EraseOrdered(lights_, &l);
}

void RenderSystem::Add(Renderer& r) {
    if (r.system_) return;
    r.system_ = this;
    // Remembers the position so that Remove needs no search.
    r.slot_ = renderers_.size();
    renderers_.push_back(&r);
}
void RenderSystem::Remove(Renderer& r) {
    if (r.system_ != this) return;
    r.system_ = nullptr;
    size_t i = r.slot_;
    if (i < renderers_.size() && renderers_[i] == &r) {
        // The last renderer fills the gap and learns its new slot: removing B from [A, B, C]
        // leaves [A, C] with C in slot 1. If `r` is itself last, it is assigned to itself and then
        // popped.
        renderers_[i] = renderers_.back();
        renderers_[i]->slot_ = i;
        renderers_.pop_back();
    }
}

void RenderSystem::Add(ParticleEffect& p) {
    if (p.effectSystem_) return;
    // An effect is also a Renderer, so it has a second pointer for this list; being registered for
    // drawing does not block being registered for simulation.
    p.effectSystem_ = this;
    effects_.push_back(&p);
}
void RenderSystem::Remove(ParticleEffect& p) {
    if (p.effectSystem_ != this) return;
    p.effectSystem_ = nullptr;
    EraseOrdered(effects_, &p);
}

Light* RenderSystem::light() const {
    for (Light* l : lights_)
        if (l->enabled()) return l;
    return nullptr;
}

void RenderSystem::OnRender() {
    // Effects advance whether or not anything is drawn, so a headless run and a
    // windowed run leave the same particles alive.
    float dt = Time::deltaTime();
    // Indexing, unlike iterators, stays valid if the list grows during a Simulate call.
    for (size_t i = 0; i < effects_.size(); ++i) effects_[i]->Simulate(dt);
    if (RenderDevice* d = RenderDevice::Active()) d->RenderFrame(*this);
}

void RenderSystem::BuildQueue(const Camera& camera, RenderQueue& queue, bool cull) {
    queue.Clear();
    GatherContext ctx;
    ctx.queue = &queue;
    ctx.cull = cull;
    ctx.cameraPosition = camera.transform().position();
    ctx.orthographic = camera.orthographic;
    // For a 1080-pixel-high screen, an orthographicSize of 5 gives 1080 / 10 = 108 pixels per
    // unit; a 60 degree field of view gives 1080 / (2 * tan 30°), about 935 at distance 1.
    ctx.pixelsPerUnit = camera.orthographic
                            ? static_cast<float>(Screen::height()) / (2.0f * camera.orthographicSize)
                            : static_cast<float>(Screen::height()) /
                                  (2.0f * std::tan(camera.fieldOfView * math::kDeg2Rad * 0.5f));

    Mat4 vp = camera.projectionMatrix() * camera.worldToCameraMatrix();
    // GLM indexes by column first, so a row is collected across the four columns.
    auto row = [&](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    // A point is in view when -w <= x, y, z <= w in clip space. Each half of that test is row 3
    // plus or minus another row, giving left, right, bottom, top, near and far planes in world
    // space.
    Vec4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                      row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(Vec3(planes[i]));
        // With unit normals, the plane test yields a distance in world units, which
        // GatherContext::Visible compares with a radius. A zero normal is kept as it is to avoid
        // dividing by zero.
        ctx.frustum[i] = len > 0 ? planes[i] / len : planes[i];
    }

    queue.cameraPosition = ctx.cameraPosition;
    if (Light* l = light()) {
        queue.light.direction = l->direction();
        queue.light.color = l->color;
        queue.light.intensity = l->intensity;
        queue.light.ambient = l->ambient;
        ctx.shadows = l->shadows;
        ctx.shadowHeight = l->shadowHeight;
        ctx.shadowStrength = l->shadowStrength;
    } else {
        ctx.shadows = true;  // the default light casts blobs on y = 0
    }
    ctx.lightDirection = queue.light.direction;
    // Without shadows the blob stays null, and AddShadow returns early.
    if (ctx.shadows) ctx.blob = Meshes::Shadow();

    for (Renderer* r : renderers_) {
        if (!r->enabled()) continue;
        r->Gather(ctx);
    }

    // Transparent instances draw farthest first, so nearer ones blend over them;
    // opaque ones nearest first, so hidden fragments fail the depth test early
    // (a crowd covers itself many times over).
    Vec3 eye = ctx.cameraPosition;
    std::vector<std::pair<float, uint32_t>>& order = sortKeys_;
    std::vector<DrawInstance>& sorted = sortScratch_;
    // Sorting works within a batch only; the batches keep the order in which gathering created
    // them.
    for (Batch& b : queue.batches()) {
        if (b.instances.size() < 2) continue;
        bool farFirst = b.key.blend != BlendMode::Opaque;
        order.resize(b.instances.size());
        for (size_t i = 0; i < b.instances.size(); ++i) {
            Vec3 d = Vec3(b.instances[i].model[3]) - eye;
            // The squared distance sorts the same way as the distance and saves a square root.
            float k = glm::dot(d, d);
            // Negating the key turns the ascending sort into farthest first: distances 2 and 5
            // give -4 and -25, so 5 is drawn first. Equal keys fall back to the index, which keeps
            // gathering order and a steady picture.
            order[i] = {farFirst ? -k : k, static_cast<uint32_t>(i)};
        }
        std::sort(order.begin(), order.end());
        sorted.resize(b.instances.size());
        for (size_t i = 0; i < order.size(); ++i) sorted[i] = b.instances[order[i].second];
        // The swap leaves the batch's old storage in the scratch vector for the next sort.
        b.instances.swap(sorted);
    }
}

}  // namespace ink
