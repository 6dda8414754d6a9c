#pragma once
// A particle effect: puffs of smoke, sparks, bursts and flying debris. It plays
// from the start each time its object becomes active (an effect taken from the
// pool plays again), emits for `duration` seconds (again and again when
// looping), and its particles live on in world space where they were emitted.
// The emitter's world scale scales sizes, speeds and the emission shape, and its
// rotation turns the shape (a cone emits along the object's forward axis).
// Particles advance in scaled game time; their randomness comes from the
// effect's own generator, never from the game's random numbers, so effects do
// not change a seeded run.
//
// Template fields ("ParticleEffect"), besides the Renderer ones ("material"
// gives the particles' texture and tint):
//   "duration": seconds of emission            default 1
//   "loop": bool                               default false
//   "playOnEnable": bool                       default true
//   "rate": particles per second while emitting  default 0
//   "bursts": [ {"time": 0, "count": 20}, ... ]  default none
//   "maxParticles": int                        default 200
//   "lifetime": [min, max] seconds             default [1, 1]
//   "speed": [min, max] units per second       default [1, 2]
//   "size": [min, max] units                   default [0.2, 0.4]
//   "endSize": size at the end of life, as a factor of the start size  default 1
//   "color": colour at birth                   default white
//   "endColor": colour at death                default "color" with alpha 0
//   "gravity": units per second squared, downward  default 0
//   "drag": share of the speed lost per second     default 0
//   "shape": "point" | "sphere" | "hemisphere" | "cone"   default "sphere"
//   "radius": emission radius                  default 0
//   "angle": cone half-angle in degrees        default 25
//   "spin": [min, max] degrees per second      default [0, 0]
//   "mesh": "billboard" (soft round sprites facing the camera) or a mesh name
//           ("box" for debris: lit, tumbling)   default "billboard"
//   "blend": "alpha" | "additive"              default "alpha"
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Renderer.h"

namespace ink {

class ParticleEffect : public Renderer {
public:
    std::string_view typeName() const override { return "ParticleEffect"; }
    void Deserialize(const nlohmann::json& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    enum class Shape { Point, Sphere, Hemisphere, Cone };
    struct Burst {
        float time = 0;
        int count = 0;
    };

    float duration = 1.0f;
    bool loop = false;
    bool playOnEnable = true;
    float rate = 0.0f;
    std::vector<Burst> bursts;
    int maxParticles = 200;
    Vec2 lifetime{1, 1};
    Vec2 speed{1, 2};
    Vec2 size{0.2f, 0.4f};
    float endSize = 1.0f;
    Color color = Color::White();
    Color endColor{1, 1, 1, 0};
    float gravity = 0.0f;
    float drag = 0.0f;
    Shape shape = Shape::Sphere;
    float radius = 0.0f;
    float angle = 25.0f;
    Vec2 spin{0, 0};
    BlendMode blend = BlendMode::Alpha;
    // The mesh of each particle; nullptr draws camera-facing soft sprites.
    std::shared_ptr<const Mesh> mesh;

    // Starts from the beginning (clears live particles).
    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear();
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    size_t particleCount() const { return particles_.size(); }

    // Advances the effect by dt seconds (the render system calls it each frame).
    void Simulate(float dt);

    struct Particle {
        Vec3 position{0, 0, 0};
        Vec3 velocity{0, 0, 0};
        Vec3 axis{0, 1, 0};
        float age = 0, life = 1, size = 1, angle = 0, spin = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    Bounds bounds() const override;
    void Gather(GatherContext& ctx) const override;

private:
    friend class RenderSystem;
    void Emit(int count);
    float Uniform(float lo, float hi);

    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    float time_ = 0;
    float rateCarry_ = 0;
    bool emitting_ = false;
    RenderSystem* effectSystem_ = nullptr;
};

}  // namespace ink
