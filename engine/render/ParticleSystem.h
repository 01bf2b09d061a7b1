#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Serialization.h"
#include "engine/math/Pcg32.h"
#include "engine/render/FloatRange.h"
#include "engine/render/Gradient.h"

namespace engine {

class RenderSystem;

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Cone, Sphere, Point };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval` apart.
struct ParticleBurst {
    float time = 0.0f;
    int count = 30;
    int cycles = 1;
    float interval = 0.01f;

    static void Describe(RecordBuilder<ParticleBurst>& b) {
        b.Field("time", &ParticleBurst::time)
            .Field("count", &ParticleBurst::count)
            .Field("cycles", &ParticleBurst::cycles)
            .Field("interval", &ParticleBurst::interval);
    }
};

// One live particle. Position and velocity are node-local in Local space, world in World space.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color = Color::white;  // start colour; see ParticleSystem::ColorOf
};

// A simple deterministic particle simulation that drawing reads: emission over time and in
// bursts during cycles of `duration` seconds (repeating while `looping`), at most `maxParticles`
// alive, each with a lifetime, speed, size and colour drawn at birth, moving in a straight line
// under `gravityModifier` x gravity. Advanced after the animators of each frame (game time).
//
// Playing: Play() starts a cycle (playOnAwake plays it when the node becomes active);
// Stop() ends the emission (and, with StopEmittingAndClear, removes the particles). A system that
// does not loop stops emitting at the end of its cycle and stops playing once its particles are
// gone; turning `looping` off mid-cycle lets the cycle finish and starts no other.
// Random draws come from a generator of its own, seeded from engine::Random at each Play (or from
// `randomSeed` when `useAutoRandomSeed` is off).
class ParticleSystem : public Component {
public:
    // Serialised fields: main.
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;  // at least 0.05
    float startDelay = 0.0f;
    FloatRange startLifetime{5.0f};
    FloatRange startSpeed{5.0f};
    FloatRange startSize{1.0f};
    Color startColor = Color::white;
    float gravityModifier = 0.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    float simulationSpeed = 1.0f;
    int maxParticles = 1000;
    bool useAutoRandomSeed = true;
    int randomSeed = 0;
    // Emission.
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape: Cone emits along +Z from a disc of `shapeRadius`, spreading up to `shapeAngle`
    // degrees at its rim; Sphere from inside a ball, outwards; Point from the origin, any way.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;
    // Colour over lifetime: multiplies the start colour by the gradient at age / lifetime.
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;

    // Control; `withChildren` also reaches the particle systems below this node.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once (capped by maxParticles), playing or not.
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    bool IsStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    float Time() const { return time_; }
    // The particle's colour now: start colour x colour over lifetime.
    Color ColorOf(const Particle& particle) const;

    // Play() and Stop() with their defaults, callable by name from content.
    void PlayOperation() { Play(); }
    void StopOperation() { Stop(); }

    // One frame of `dt` game seconds (the render system calls this; tests may too).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Start();
    void EmitInCycle(float from, float to, float dt);
    void Spawn();
    float Unit();  // uniform in [0, 1)
    Vec3 UnitSphere();
    std::vector<ParticleSystem*> Targets(bool withChildren);

    std::vector<Particle> particles_;
    Pcg32 random_;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitDebt_ = 0.0f;  // fraction of a particle owed by the emission rate
    bool playing_ = false;
    bool emitting_ = false;
    RenderSystem* system_ = nullptr;
};

}  // namespace engine
