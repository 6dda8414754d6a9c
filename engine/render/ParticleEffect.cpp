/*
 * Emits, moves and draws short-lived particles, as camera-facing sprites or as small meshes.
 * Deserialize reads the settings and reserves the buffer, Play restarts the clock, and Simulate
 * ages the particles and then emits new ones through Emit. Gather turns whatever is alive into
 * instances of one batch. All of them work on particles_, which holds world-space positions, so
 * particles already out do not follow the object when it moves.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/resources/Fields.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// A linear congruential sequence from a fixed start, so the nth seed handed out is the same in
// each run. The low bit is set only in the returned value, which keeps a seed from being zero
// without disturbing the sequence.
uint32_t NextSeed() {
    static uint32_t s = 12345;
    s = s * 1664525u + 1013904223u;
    return s | 1u;
}

// Accepts a single number or a pair: 3 gives 3..3, and a pair written 5, 2 is swapped to 2..5. A
// missing key keeps the default.
Vec2 ReadRange(const nlohmann::json& j, const char* key, Vec2 def) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (it->is_number()) return Vec2(it->get<float>());
    Vec2 v = def;
    fields::Read(j, key, v);
    if (v.y < v.x) std::swap(v.x, v.y);
    return v;
}

}  // namespace

void ParticleEffect::Deserialize(const nlohmann::json& j) {
    Renderer::Deserialize(j);
    fields::Read(j, "duration", duration);
    fields::Read(j, "loop", loop);
    fields::Read(j, "playOnEnable", playOnEnable);
    fields::Read(j, "rate", rate);
    fields::Read(j, "maxParticles", maxParticles);
    lifetime = ReadRange(j, "lifetime", lifetime);
    speed = ReadRange(j, "speed", speed);
    size = ReadRange(j, "size", size);
    spin = ReadRange(j, "spin", spin);
    fields::Read(j, "endSize", endSize);
    fields::Read(j, "color", color);
    // Must follow "color" and precede "endColor": without its own value the end colour is the
    // start colour faded to transparent.
    endColor = Color(color.r, color.g, color.b, 0);
    fields::Read(j, "endColor", endColor);
    fields::Read(j, "gravity", gravity);
    fields::Read(j, "drag", drag);
    fields::Read(j, "radius", radius);
    fields::Read(j, "angle", angle);

    std::string s;
    fields::Read(j, "shape", s);
    if (s == "point") shape = Shape::Point;
    else if (s == "sphere") shape = Shape::Sphere;
    else if (s == "hemisphere") shape = Shape::Hemisphere;
    else if (s == "cone") shape = Shape::Cone;
    else if (!s.empty()) throw FieldError("field \"shape\": expected point, sphere, hemisphere or cone, got \"" + s + "\"");

    std::string b;
    fields::Read(j, "blend", b);
    if (b == "additive") blend = BlendMode::Additive;
    else if (b == "alpha") blend = BlendMode::Alpha;
    else if (!b.empty()) throw FieldError("field \"blend\": expected alpha or additive, got \"" + b + "\"");

    std::string m;
    fields::Read(j, "mesh", m);
    if (!m.empty() && m != "billboard") {
        mesh = Meshes::Get(m);
        if (!mesh) throw FieldError("field \"mesh\": cannot load mesh \"" + m + "\"");
    }

    if (auto it = j.find("bursts"); it != j.end()) {
        if (!it->is_array()) throw FieldError("field \"bursts\": expected a list, got " + it->dump());
        bursts.clear();
        for (const auto& bj : *it) {
            if (!bj.is_object()) throw FieldError("field \"bursts\": each burst must be an object, got " + bj.dump());
            Burst burst;
            fields::Read(bj, "time", burst.time);
            fields::Read(bj, "count", burst.count);
            bursts.push_back(burst);
        }
    }
    if (maxParticles < 0) maxParticles = 0;
    if (duration < 0) duration = 0;
    // Room up front for the particles the effect can have alive at once (its
    // bursts over the passes a particle's life spans, and its rate over a life),
    // so neither the first play nor a replay from the pool grows the buffer.
    int burst = 0;
    for (const Burst& bu : bursts) burst += std::max(bu.count, 0);
    const float life = std::max(lifetime.y, 0.0f);
    // A looping effect repeats its bursts while older particles still live. With life 2, duration
    // 1, one burst of 10 and rate 5, that is 3 passes, so 30 + 10 + 1 = 41 particles.
    const float passes = loop && duration > 0 ? std::ceil(life / duration) + 1 : 1;
    const float emitting = loop ? life : std::min(life, duration);
    const float alive = static_cast<float>(burst) * passes + std::ceil(std::max(rate, 0.0f) * emitting) + 1;
    particles_.reserve(static_cast<size_t>(std::min(alive, static_cast<float>(maxParticles))));
}

void ParticleEffect::OnEnable() {
    Renderer::OnEnable();
    if (Engine* e = Engine::CurrentOrNull()) e->System<RenderSystem>().Add(*this);
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    Renderer::OnDisable();
    if (effectSystem_) effectSystem_->Remove(*this);
    Clear();
    emitting_ = false;
}

void ParticleEffect::Play() {
    // Only a generator still in its default state is seeded, so a replay carries on the random
    // sequence instead of repeating the first play.
    if (rng_ == std::minstd_rand()) rng_.seed(NextSeed());
    particles_.clear();
    time_ = 0;
    rateCarry_ = 0;
    emitting_ = true;
    // Bursts at time 0 come out at once, so an effect played this frame shows this frame.
    for (const Burst& b : bursts)
        if (b.time <= 0) Emit(b.count);
}

// Particles already out live on to their natural end; Clear removes them but leaves emission
// running.
void ParticleEffect::Stop() { emitting_ = false; }
void ParticleEffect::Clear() { particles_.clear(); }

float ParticleEffect::Uniform(float lo, float hi) {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    return lo + (hi - lo) * d(rng_);
}

// Adds up to count particles at the object's current place; those that would exceed maxParticles
// are dropped, not postponed. Radius, speed and size all grow with the largest axis of the
// object's scale, so a scale of (1, 3, 2) counts as 3.
void ParticleEffect::Emit(int count) {
    const Transform& t = transform();
    Vec3 ls = glm::abs(t.lossyScale());
    float scale = std::max({ls.x, ls.y, ls.z});
    Quat rot = t.rotation();
    Vec3 origin = t.position();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A uniform direction on the unit sphere.
        float z = Uniform(-1, 1), phi = Uniform(0, 2 * math::kPi);
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 sphere(r * std::cos(phi), r * std::sin(phi), z);
        Vec3 dir = sphere;
        Vec3 offset(0);
        switch (shape) {
            case Shape::Point: break;
            case Shape::Sphere:
                // The cube root spreads starts evenly through the volume: half the radius encloses
                // an eighth of the ball, and a draw of 0.125 lands exactly there.
                offset = sphere * (radius * std::cbrt(Uniform(0, 1)));
                break;
            case Shape::Hemisphere:
                // Folds the lower half up, so both start and direction lie on the local +y side.
                dir = Vec3(sphere.x, std::abs(sphere.y), sphere.z);
                offset = dir * (radius * std::cbrt(Uniform(0, 1)));
                break;
            case Shape::Cone: {
                // Along local +z, within `angle` of it; starting on a disc of `radius`.
                float cosMax = std::cos(std::clamp(angle, 0.0f, 89.9f) * math::kDeg2Rad);
                // Even in the cosine rather than the angle, which keeps directions from crowding
                // around the axis. An angle of 60 draws from 0.5 to 1.
                float cz = Uniform(cosMax, 1.0f);
                float cr = std::sqrt(std::max(0.0f, 1 - cz * cz));
                float a = Uniform(0, 2 * math::kPi);
                dir = Vec3(cr * std::cos(a), cr * std::sin(a), cz);
                // The square root evens out the disc as the cube root does the ball. Sharing the
                // angle a with the direction makes particles spread outwards instead of crossing
                // the axis.
                float d = radius * std::sqrt(Uniform(0, 1));
                offset = Vec3(d * std::cos(a), d * std::sin(a), 0);
                break;
            }
        }
        Particle p;
        p.position = origin + rot * (offset * scale);
        p.velocity = rot * dir * (Uniform(speed.x, speed.y) * scale);
        // The floor keeps the division by life in Gather away from zero.
        p.life = std::max(0.01f, Uniform(lifetime.x, lifetime.y));
        p.size = Uniform(size.x, size.y) * scale;
        p.angle = Uniform(0, 360);
        p.spin = Uniform(spin.x, spin.y);
        // The small offset keeps a draw of (0, 0, 0) from being normalised into NaN.
        p.axis = glm::normalize(Vec3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)) + Vec3(0, 0.01f, 0));
        particles_.push_back(p);
    }
}

// Moves the living before emitting, so a particle born in this step keeps its starting position
// and age 0 until the next one.
void ParticleEffect::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move what is alive.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap and i stays put, so the moved one is still processed
            // in this step. The order of particles is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= gravity * dt;
        // Clamped so that strong drag stops a particle rather than reversing it: drag 5 with dt
        // 0.3 would give a factor of -0.5.
        p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }
    // Emission over (time_, time_ + dt], wrapping into the next pass when looping.
    float remaining = dt;
    // Each turn covers the rest of a pass or the rest of dt. With duration 1, time 0.9 and dt 0.3,
    // a looping effect spends 0.1, wraps to 0 and ends at 0.2. A duration of 0 ends emission on
    // the first turn.
    while (emitting_ && remaining > 0) {
        // Whether this step reaches the end of the pass is decided once, so float
        // rounding near the end can neither skip a restart nor stall the loop.
        float left = std::max(duration - time_, 0.0f);
        bool reachesEnd = remaining >= left;
        float step = reachesEnd ? left : remaining;
        float from = time_, to = reachesEnd ? duration : time_ + step;
        for (const Burst& b : bursts)
            if (b.time > from && b.time <= to) Emit(b.count);
        // The fraction carries over between steps and passes: rate 30 with steps of 0.05 adds 1.5,
        // so one particle comes out, then two.
        rateCarry_ += rate * step;
        if (rateCarry_ >= 1.0f) {
            int n = static_cast<int>(rateCarry_);
            rateCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        time_ = to;
        remaining -= step;
        if (reachesEnd) {
            if (loop && duration > 0) {
                time_ = 0;
                // The interval test above excludes its start, so bursts at time 0 have to be fired
                // here on each restart, as Play does for the first pass.
                for (const Burst& b : bursts)
                    if (b.time <= 0) Emit(b.count);
            } else {
                emitting_ = false;
            }
        }
    }
}

Bounds ParticleEffect::bounds() const {
    // With nothing alive this is a point at the object; otherwise the box grows from the first
    // particle, so a distant object does not stretch it.
    if (particles_.empty()) return Bounds(transform().position(), Vec3(0));
    Bounds b(particles_[0].position, Vec3(particles_[0].size));
    for (const Particle& p : particles_) b.Encapsulate(Bounds(p.position, Vec3(p.size)));
    return b;
}

void ParticleEffect::Gather(GatherContext& ctx) const {
    if (particles_.empty()) return;
    if (!ctx.Visible(bounds())) return;
    // A copy, because the effect overrides parts of it. Sprites take the effect's blend mode,
    // while mesh particles keep the material's unless the effect is additive.
    MaterialInfo info = ctx.queue->Resolve(sharedMaterial.get());
    const bool billboard = !mesh;
    if (billboard) {
        info.unlit = true;
        info.blend = blend;
    } else if (blend == BlendMode::Additive) {
        info.blend = blend;
    }
    // Looked up once; the static pointer keeps the sprite mesh alive even after
    // Meshes::ClearCache.
    static const std::shared_ptr<const Mesh> kSprite = Meshes::Get("blob");
    const std::shared_ptr<const Mesh>& m = billboard ? kSprite : mesh;
    Batch& batch = ctx.queue->BatchFor(m, info, billboard ? 3 : -1, !billboard);

    // Camera-facing frame for sprites: the blob lies in its x-z plane, so x maps
    // to the view's right, z to its up and the blob's normal (y) to the viewer.
    Vec3 toEye = ctx.cameraPosition;
    for (const Particle& p : particles_) {
        // Stays below 1, since Simulate removes a particle once its age reaches its life.
        float t = p.age / p.life;
        Color c = math::Lerp(color, endColor, t);
        c = {c.r * info.color.r, c.g * info.color.g, c.b * info.color.b, c.a * info.color.a};
        // endSize is a factor on the birth size: 0.5 gives 0.75 of it at half life.
        float s = p.size * (1.0f + (endSize - 1.0f) * t);
        Mat4 model(1.0f);
        if (billboard) {
            Vec3 n = toEye - p.position;
            float len = glm::length(n);
            n = len > 1e-6f ? n / len : Vec3(0, 0, -1);
            // Looking almost straight up or down, world up is nearly parallel to n and their cross
            // product would vanish, so z stands in.
            Vec3 up = std::abs(n.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
            Vec3 right = glm::normalize(glm::cross(up, n));
            Vec3 u = glm::cross(n, right);
            float a = p.angle * math::kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
            // Spins the sprite within its own plane, leaving it facing the eye.
            Vec3 r2 = right * ca + u * sa, u2 = u * ca - right * sa;
            model[0] = Vec4(r2 * s, 0);
            model[1] = Vec4(n * s, 0);
            model[2] = Vec4(u2 * s, 0);
        } else {
            Mat4 r = glm::mat4_cast(glm::angleAxis(p.angle * math::kDeg2Rad, p.axis));
            model = r;
            model[0] *= s;
            model[1] *= s;
            model[2] *= s;
        }
        model[3] = Vec4(p.position, 1.0f);
        batch.instances.push_back({model, c, info.uvTransform, info.emission});
    }
}

}  // namespace ink
