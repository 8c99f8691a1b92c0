#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 1, Cone = 4, Box = 5, Point = 100 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
const std::vector<std::pair<std::string, ParticleSystemSimulationSpace>>& EnumNames(ParticleSystemSimulationSpace);
const std::vector<std::pair<std::string, ParticleSystemShapeType>>& EnumNames(ParticleSystemShapeType);

struct ParticleMainModule {
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    float startRotation = 0;  // degrees
    Color startColor = Color::White();
    float gravityModifier = 0;
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    bool playOnAwake = true;
    RECORD(ParticleMainModule) {
        c.FIELD(duration)
            .FIELD(loop)
            .FIELD(startDelay)
            .FIELD(startLifetime)
            .FIELD(startSpeed)
            .FIELD(startSize)
            .FIELD(startRotation)
            .FIELD(startColor)
            .FIELD(gravityModifier)
            .FIELD(maxParticles)
            .FIELD(simulationSpace)
            .FIELD(simulationSpeed)
            .FIELD(playOnAwake);
    }
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
    RECORD(ParticleEmissionModule) { c.FIELD(enabled).FIELD(rateOverTime); }
};

// Where new particles start and which way they fly, around the system's +Z (cone) or outwards.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;
    float angle = 25;
    Vector3 boxSize{1, 1, 1};
    RECORD(ParticleShapeModule) { c.FIELD(enabled).FIELD(shapeType).FIELD(radius).FIELD(angle).FIELD(boxSize); }
};

// Colour and size over a particle's life, from its birth (start) to its end, multiplied in
// when drawn.
struct ParticleColorOverLifetimeModule {
    bool enabled = false;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    RECORD(ParticleColorOverLifetimeModule) { c.FIELD(enabled).FIELD(startColor).FIELD(endColor); }
};

struct ParticleSizeOverLifetimeModule {
    bool enabled = false;
    float startSize = 1;
    float endSize = 0;
    RECORD(ParticleSizeOverLifetimeModule) { c.FIELD(enabled).FIELD(startSize).FIELD(endSize); }
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float startLifetime = 1;
    float remainingLifetime = 1;
    float startSize = 1;
    Color startColor = Color::White();
    float rotation = 0;
    uint32_t randomSeed = 0;
    float Age() const { return startLifetime - remainingLifetime; }
};

// Values for Emit; the ones left empty come from the main module and the shape.
struct EmitParams {
    std::optional<Vector3> position;
    std::optional<Vector3> velocity;
    std::optional<float> startSize;
    std::optional<float> startLifetime;
    std::optional<Color> startColor;
};

// A container of particles advanced once per frame by the render subsystem.
class ParticleSystem : public Behaviour {
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    bool useAutoRandomSeed = true;
    int randomSeed = 0;

    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause();
    void Clear();
    // Emits now, playing or not; counts over maxParticles are dropped.
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Advances t seconds from now (or from the start when restart), then pauses.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    bool IsAlive() const;
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return int(particles_.size()); }
    float time() const { return time_; }
    // Copies up to out.size() particles when out is not empty, otherwise all; returns the count.
    int GetParticles(std::vector<Particle>& out) const;
    void SetParticles(const std::vector<Particle>& in, int size = -1);
    const std::vector<Particle>& Particles() const { return particles_; }

    // One frame of simulation: emission, ageing, gravity, motion.
    void Advance(float dt);

    void OnEnable();
    void OnDisable();

    REFLECT(ParticleSystem) {
        c.FIELD(main).FIELD(emission).FIELD(shape).FIELD(colorOverLifetime).FIELD(sizeOverLifetime).FIELD(useAutoRandomSeed).FIELD(randomSeed).OP(Play).OP(Pause).OP(Clear);
    }

private:
    float Random01();
    void Spawn(const EmitParams* params);
    int FreeSlots() const;  // particles that may still be spawned
    bool started_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitAccumulator_ = 0;
    uint32_t rng_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
