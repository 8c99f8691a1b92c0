/*
 * Runs a particle system's life: a clock decides how many particles are due, Spawn places each one
 * from the shape and main settings, and Advance ages, moves and removes them. The flags playing_,
 * paused_ and emitting_ steer this: Advance does nothing unless the system is playing and not
 * paused, and playing_ outlasts emitting_ until the last particle has died. Timed emission and
 * both Emit calls end in Spawn, which keeps the count within maxParticles. Simulate drives the
 * same Advance in small fixed steps, so a preview follows the same rules as a played frame.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Register.h"
#include "engine/render/RenderSystem.h"

namespace engine {

REGISTER(ParticleSystem);

// The argument's value is unused; its type picks the overload. The table is built on the first
// call and lives as long as the program, so callers may keep the reference.
const std::vector<std::pair<std::string, ParticleSystemSimulationSpace>>& EnumNames(ParticleSystemSimulationSpace) {
    static const std::vector<std::pair<std::string, ParticleSystemSimulationSpace>> v{
        {"Local", ParticleSystemSimulationSpace::Local}, {"World", ParticleSystemSimulationSpace::World}};
    return v;
}
const std::vector<std::pair<std::string, ParticleSystemShapeType>>& EnumNames(ParticleSystemShapeType) {
    static const std::vector<std::pair<std::string, ParticleSystemShapeType>> v{
        {"Sphere", ParticleSystemShapeType::Sphere}, {"Hemisphere", ParticleSystemShapeType::Hemisphere},
        {"Cone", ParticleSystemShapeType::Cone},     {"Box", ParticleSystemShapeType::Box},
        {"Point", ParticleSystemShapeType::Point}};
    return v;
}

// Gives a number from 0 up to but not including 1. The seed is taken at the first draw, and its
// lowest bit is forced on because xorshift started from zero would give zero for ever.
float ParticleSystem::Random01() {
    // xorshift32: cheap and reproducible per system
    if (rng_ == 0) rng_ = useAutoRandomSeed ? (InstanceId() * 2654435761u) | 1u : uint32_t(randomSeed) | 1u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // 24 bits are as many as a float holds exactly, so the largest result stays below 1 instead of
    // rounding up to it.
    return float(rng_ >> 8) / float(1 << 24);
}

void ParticleSystem::OnEnable() {
    entity().world().Get<RenderSystem>().AddParticles(this);
    // started_ limits playOnAwake to the first enabling: a system that was stopped and then
    // disabled does not start again by itself when it is enabled.
    if (!started_ && main.playOnAwake) Play();
    started_ = true;
}

void ParticleSystem::OnDisable() {
    // Find may give null here, when the world holds no render system to leave. The playing state
    // and the particles are kept for the next enabling.
    if (auto* rs = entity().world().Find<RenderSystem>()) rs->RemoveParticles(this);
}

// Starts or resumes. The clock and the fraction owed go back to zero only if the system was not
// paused and was not already emitting; particles still alive from an earlier run are kept.
void ParticleSystem::Play() {
    if (!playing_ || !emitting_) {
        if (!paused_) {
            time_ = 0;
            emitAccumulator_ = 0;
        }
    }
    playing_ = true;
    paused_ = false;
    emitting_ = true;
    started_ = true;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    emitting_ = false;
    paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        particles_.clear();
        // With particles left and no clearing, playing_ stays true so that Advance can carry them
        // to their end; Advance then clears it.
        playing_ = false;
    } else if (particles_.empty()) {
        playing_ = false;
    }
}

void ParticleSystem::Pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

bool ParticleSystem::IsAlive() const { return !particles_.empty() || (playing_ && emitting_); }

int ParticleSystem::FreeSlots() const {
    // Worked out in 64 bits and floored at zero, since maxParticles may be negative or lowered
    // below the present count: a limit of 100 with 150 alive gives 0, not -50.
    return int(std::max<int64_t>(0, int64_t(main.maxParticles) - int64_t(particles_.size())));
}

void ParticleSystem::Spawn(const EmitParams* params) {
    if (FreeSlots() == 0) return;
    Particle p;
    // position and direction from the shape, in the system's local space
    Vector3 pos, dir(0, 0, 1);
    if (shape.enabled) {
        // All three numbers are drawn whatever the shape, so the random sequence moves on equally
        // for each shape type.
        float u = Random01(), v = Random01(), w = Random01();
        switch (shape.shapeType) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            // An even z with an even angle round it spreads directions evenly over the sphere. The
            // max keeps rounding from putting a negative number under the root.
            float z = 2 * u - 1, a = 2 * Mathf::PI * v, r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = Vector3(r * std::cos(a), r * std::sin(a), z);
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
            // The cube root fills the volume evenly instead of crowding the centre: w = 0.125
            // lands at half the radius.
            pos = dir * (shape.radius * std::cbrt(w));
            break;
        }
        case ParticleSystemShapeType::Cone: {
            // The square root spreads starts evenly over the disc: v = 0.25 lands at half the
            // radius.
            float a = 2 * Mathf::PI * u, r = shape.radius * std::sqrt(v);
            pos = Vector3(r * std::cos(a), r * std::sin(a), 0);
            float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.9f) * Mathf::Deg2Rad);
            // Tilt grows from the axis to the rim: halfway out with a 25 degree angle it is about
            // 13 degrees. A zero radius would divide by zero, so the random part alone sets the
            // tilt and the cone still opens from a point.
            float rr = shape.radius > 0 ? r / shape.radius : std::sqrt(v);
            dir = Vector3(std::cos(a) * spread * rr, std::sin(a) * spread * rr, 1).Normalized();
            break;
        }
        case ParticleSystemShapeType::Box:
            pos = Vector3((u - 0.5f) * shape.boxSize.x, (v - 0.5f) * shape.boxSize.y, (w - 0.5f) * shape.boxSize.z);
            break;
        default: break;
        }
    }
    p.position = pos;
    p.velocity = dir * main.startSpeed;
    p.startLifetime = main.startLifetime;
    p.startSize = main.startSize;
    p.startColor = main.startColor;
    p.rotation = main.startRotation;
    p.randomSeed = rng_;
    bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    if (world) {
        p.position = transform().TransformPoint(p.position);
        p.velocity = transform().TransformDirection(p.velocity);
    }
    if (params) {
        // given values are in the simulation space already
        if (params->position) p.position = *params->position;
        if (params->velocity) p.velocity = *params->velocity;
        if (params->startSize) p.startSize = *params->startSize;
        if (params->startLifetime) p.startLifetime = *params->startLifetime;
        if (params->startColor) p.startColor = *params->startColor;
    }
    // Written as a negation so that NaN is refused too.
    if (!(p.startLifetime > 0)) return;  // born dead
    p.remainingLifetime = p.startLifetime;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    if (count < 0) {
        Log::Errorf("ParticleSystem on '{}': cannot emit {} particles", entity().Path(), count);
        return;
    }
    // Trimming first keeps a huge count from looping over spawns that would be dropped.
    count = std::min(count, FreeSlots());
    for (int i = 0; i < count; ++i) Spawn(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    if (count < 0) {
        Log::Errorf("ParticleSystem on '{}': cannot emit {} particles", entity().Path(), count);
        return;
    }
    count = std::min(count, FreeSlots());
    for (int i = 0; i < count; ++i) Spawn(&params);
}

void ParticleSystem::Advance(float dt) {
    if (!playing_ || paused_ || !(dt > 0)) return;
    dt *= main.simulationSpeed > 0 ? main.simulationSpeed : 0;
    if (dt <= 0) return;
    // age and move the ones alive before this step
    Vector3 g = entity().world().Get<RenderSystem>().gravity * main.gravityModifier;
    // Survivors are packed to the front in their order; w never passes i, so no unread particle is
    // overwritten. Emission comes later, so newborns are not aged in this step.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);

    if (emitting_) {
        float before = time_;
        time_ += dt;
        // Only the part of the step inside the emitting window counts: with a delay of 1, a step
        // from 0.95 to 1.05 emits for 0.05 seconds.
        float emitStart = std::max(before, main.startDelay);
        float emitEnd = time_;
        if (!main.loop) emitEnd = std::min(emitEnd, main.startDelay + main.duration);
        if (emission.enabled && emitEnd > emitStart && emission.rateOverTime > 0) {
            // The fraction is carried over: 10 a second at 60 steps a second adds about 0.17 each
            // step, so a particle comes about every sixth step.
            emitAccumulator_ += emission.rateOverTime * (emitEnd - emitStart);
            double due = std::floor(double(emitAccumulator_));
            if (!(due >= 0)) due = 0;
            emitAccumulator_ -= float(due);
            if (!std::isfinite(emitAccumulator_)) emitAccumulator_ = 0;
            // Past the free slots each spawn would be dropped: a huge rate neither loops over
            // them nor overflows the count.
            const int n = int(std::min(due, double(FreeSlots())));
            for (int i = 0; i < n; ++i) Spawn(nullptr);
        }
        if (!main.loop && time_ >= main.startDelay + main.duration) emitting_ = false;
        else if (main.loop && main.duration > 0 && time_ >= main.startDelay + main.duration)
            time_ = main.startDelay + std::fmod(time_ - main.startDelay, main.duration);
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Simulate(float t, bool, bool restart) {
    if (!(t >= 0) || !std::isfinite(t)) {
        Log::Errorf("ParticleSystem on '{}': cannot simulate {} seconds", entity().Path(), t);
        return;
    }
    if (restart) {
        particles_.clear();
        time_ = 0;
        emitAccumulator_ = 0;
        playing_ = false;
        paused_ = false;
    }
    if (!playing_) {
        playing_ = true;
        emitting_ = true;
    }
    paused_ = false;
    // Small steps keep motion and emission close to normal play; the last one takes the remainder,
    // so 0.04 seconds run as two full steps and a short one.
    const float step = 1.0f / 60.0f;
    while (t > 0) {
        float dt = std::min(step, t);
        Advance(dt);
        t -= dt;
    }
    if (playing_) paused_ = true;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    // A filled vector acts as a fixed-size buffer and is not shrunk: entries past the returned
    // count keep their old contents.
    size_t n = out.empty() ? particles_.size() : std::min(out.size(), particles_.size());
    if (out.empty()) out.resize(n);
    std::copy(particles_.begin(), particles_.begin() + long(n), out.begin());
    return int(n);
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
    size_t n = size < 0 ? in.size() : std::min(in.size(), size_t(size));
    // The limit is applied before dead particles are removed, so dead entries at the front use up
    // places.
    n = std::min(n, size_t(std::max(0, main.maxParticles)));
    particles_.assign(in.begin(), in.begin() + long(n));
    std::erase_if(particles_, [](const Particle& p) { return !(p.remainingLifetime > 0); });
}

}  // namespace engine
