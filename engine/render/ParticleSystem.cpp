/*
 * Simulates particles over time, from emission to expiry. Start resets the clock, delay and
 * emission debt, and Advance then ages, removes and moves the living particles before it emits new
 * ones through EmitInCycle, Emit and Spawn. When a run ends by itself, emitting_ goes false first
 * and playing_ follows once the last particle is gone. Particle draws come from random_, so a
 * fixed seed repeats a run only if the settings, time steps and order of draws stay the same.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
// Keeps the cycle length above zero, so that time can move on within a cycle.
constexpr float kMinDuration = 0.05f;
constexpr float kGravity = -9.81f;
// Limits the work of one very long frame; at the shortest cycle of 0.05 s this covers 50 s, and
// time beyond the limit is dropped.
constexpr int kMaxCyclesPerFrame = 1000;
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (withChildren && GetNode()) return GetNode()->GetComponentsInChildren<ParticleSystem>(true);
    return {this};
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Targets(withChildren)) system->Start();
}

void ParticleSystem::Start() {
    // Playing again during emission changes nothing. Once emission has ended, a new run starts and
    // particles still alive are kept.
    if (playing_ && emitting_) return;
    uint32_t seed = useAutoRandomSeed ? static_cast<uint32_t>(Random::Range(0, INT_MAX)) : static_cast<uint32_t>(randomSeed);
    random_.seed(seed);
    time_ = 0.0f;
    delayLeft_ = std::max(0.0f, startDelay);
    emitDebt_ = 0.0f;
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    for (ParticleSystem* system : Targets(withChildren)) {
        // Advance does not need playing_ to move particles, so those left uncleared live out their
        // time.
        system->playing_ = false;
        system->emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) system->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Targets(withChildren)) system->particles_.clear();
}

// Works without Play, and a count of zero or less does nothing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    if (!colorOverLifetimeEnabled) return particle.color;
    // A lifetime of zero reads the end of the gradient instead of dividing by zero.
    float t = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 1.0f;
    Color g = colorOverLifetime.Evaluate(t);
    const Color& c = particle.color;
    return {c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a};
}

void ParticleSystem::Advance(float dt) {
    // A speed of zero or less freezes the system: the return below leaves particles and flags as
    // they are.
    dt *= std::max(0.0f, simulationSpeed);
    if (dt <= 0.0f) return;
    if (!emitting_ && particles_.empty()) {  // idle: nothing moves, nothing comes
        playing_ = false;
        return;
    }

    Vec3 gravity{0.0f, kGravity * gravityModifier, 0.0f};
    // Gravity points down in the world, so particles kept in local space need it in the node's
    // axes.
    if (simulationSpace == ParticleSimulationSpace::Local && GetNode())
        gravity = GetNode()->InverseTransformDirection(gravity);
    for (Particle& p : particles_) p.age += dt;
    // Expired particles go before the move, and the order of the rest is kept.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    for (Particle& p : particles_) {
        // Velocity changes first and the new value moves the particle: from rest, -9.81 over 0.1 s
        // gives -0.981 and a move of -0.0981.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Applies a limit lowered during play; the newest particles sit at the end and are dropped
    // first.
    if (static_cast<int>(particles_.size()) > std::max(0, maxParticles)) particles_.resize(std::max(0, maxParticles));

    // Emission follows the move, so new particles stay at age 0 and at their spawn point until the
    // next Advance.
    if (emitting_) {
        float left = dt;
        // The delay uses up time first: 0.3 s left of it in a 0.5 s frame leaves 0.2 s for
        // emission.
        float used = std::min(delayLeft_, left);
        delayLeft_ -= used;
        left -= used;
        float cycle = std::max(kMinDuration, duration);
        for (int cycles = 0; left > 0.0f && emitting_ && cycles < kMaxCyclesPerFrame;) {
            // A frame that crosses the end of a cycle is split. With a 1 s cycle at 0.9 s and 0.3
            // s left, the steps are 0.1 and 0.2.
            float step = std::min(left, cycle - time_);
            EmitInCycle(time_, time_ + step, step);
            time_ += step;
            left -= step;
            // The tolerance ends a cycle whose float sum falls just short of its length.
            if (time_ < cycle - 1e-6f) continue;
            ++cycles;
            if (looping) {
                time_ = 0.0f;
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }
    // Catches a run that ended in this frame with nothing alive.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::EmitInCycle(float from, float to, float dt) {
    // No debt builds up while emission is off, so switching it on releases no backlog.
    if (!emissionEnabled) return;
    // Fractions carry over between steps: 10 per second at 0.016 s adds 0.16, so the seventh step
    // reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += std::max(0.0f, rateOverTime) * dt;
    // The small allowance keeps whole counts whole despite float sums (10/s for 1 s is 10).
    auto due = static_cast<int>(std::floor(emitDebt_ + 1e-4f));
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    for (const ParticleBurst& burst : bursts)
        for (int c = 0; c < std::max(1, burst.cycles); ++c) {
            float at = burst.time + static_cast<float>(c) * burst.interval;
            // The start counts and the end does not, so a burst on the edge between two steps
            // fires once. Time 0.5 with 3 cycles and an interval of 0.1 fires at 0.5, 0.6 and 0.7.
            if (at >= from && at < to) Emit(burst.count);
        }
}

// The shift leaves 24 bits of a 32-bit draw, which a float holds exactly, so the result stays
// below 1.
float ParticleSystem::Unit() { return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f); }

Vec3 ParticleSystem::UnitSphere() {
    // Equal slices of height cover equal areas of a sphere, so an even z gives even directions.
    // The clamp below keeps rounding from passing a negative to the square root.
    float z = 2.0f * Unit() - 1.0f;
    float phi = 2.0f * math::kPi * Unit();
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

void ParticleSystem::Spawn() {
    // A particle over the limit is dropped before any random draw.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    p.lifetime = startLifetime.At(Unit());
    float speed = startSpeed.At(Unit());
    p.size = startSize.At(Unit());
    p.color = startColor;
    Vec3 direction{0, 0, 1};
    switch (shape) {
        case ParticleShape::Cone: {
            // The square root spreads points evenly over the disc instead of crowding the centre:
            // a draw of 0.25 lands at half the radius.
            float radial = std::sqrt(Unit());
            float around = 2.0f * math::kPi * Unit();
            // Particles lean outwards more the further they start from the axis, nearing the full
            // angle at the rim. With no radius there is no such distance, so the lean gets its own
            // draw.
            float spread = shapeAngle * math::kDeg2Rad * (shapeRadius > 0.0f ? radial : std::sqrt(Unit()));
            p.position = Vec3{std::cos(around), std::sin(around), 0.0f} * (radial * shapeRadius);
            direction = {std::sin(spread) * std::cos(around), std::sin(spread) * std::sin(around), std::cos(spread)};
            break;
        }
        case ParticleShape::Sphere:
            direction = UnitSphere();
            // The cube root fills the ball evenly by volume: a draw of 0.125 lands at half the
            // radius.
            p.position = direction * (shapeRadius * std::cbrt(Unit()));
            break;
        case ParticleShape::Point: direction = UnitSphere(); break;
    }
    p.velocity = direction * speed;
    // World-space particles take the node's placement once, at birth, and do not follow it
    // afterwards.
    if (simulationSpace == ParticleSimulationSpace::World && GetNode()) {
        p.position = GetNode()->TransformPoint(p.position);
        p.velocity = GetNode()->TransformDirection(direction) * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::OnEnable() {
    system_ = RenderSystem::Of(*this);
    if (system_) system_->Add(this);
    // Children are left out, since each system has its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Also resets emitting_, without which Start would ignore the Play on the next enable.
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

KUJI_REGISTER_COMPONENT(ParticleSystem) {
    RegisterEnum<ParticleSimulationSpace>(
        {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}});
    RegisterEnum<ParticleShape>(
        {{"Cone", ParticleShape::Cone}, {"Sphere", ParticleShape::Sphere}, {"Point", ParticleShape::Point}});
    type.Base<Component>()
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Operation("Play", &ParticleSystem::PlayOperation)
        .Operation("Stop", &ParticleSystem::StopOperation);
}

}  // namespace engine
