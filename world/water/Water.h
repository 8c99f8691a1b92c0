#pragma once
// Fog switches, the above-water and underwater looks, the drifting particles around the camera,
// a flat grid mesh for a water surface, and fish that swim along animated paths.
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace park {
using namespace engine;

// Green fog ending at 30, set once at start.
class FogControl : public Behaviour {
public:
    void Start();
    REFLECT(FogControl) {}
};
// Switched by enabling their objects: day fog ends at 80, night fog at 30.
class FogControlDay : public Behaviour {
public:
    void OnEnable();
    REFLECT(FogControlDay) {}
};
class FogControlNight : public Behaviour {
public:
    void OnEnable();
    REFLECT(FogControlNight) {}
};

class SubmergedEffect : public Behaviour {
public:
    Ref<Entity> waterBody;       // seen from above; its height at start is the water level
    Ref<Entity> waterBodyUnder;  // seen from below; carries the underwater sound
    Color underWaterColor;
    float underWaterVisiblity = 0;
    bool aboveWaterFogMode = false;
    Color aboveWaterColor;
    float aboveWaterVisiblity = 0;
    Ref<Entity> WaterParticles;
    Ref<Entity> Player;
    Ref<Projector> Caustics;
    bool checkedIfAboveWater = false;
    float waterHeight = 0;
    Ref<AudioSource> m_AudioSource, m_JumpInWaterAudioSource, m_JumpOutOfWaterAudioSource;

    void Start();
    void Update();

    REFLECT(SubmergedEffect) {
        c.FIELD(waterBody)
            .FIELD(waterBodyUnder)
            .FIELD(underWaterColor)
            .FIELD(underWaterVisiblity)
            .FIELD(aboveWaterFogMode)
            .FIELD(aboveWaterColor)
            .FIELD(aboveWaterVisiblity)
            .FIELD(WaterParticles)
            .FIELD(Caustics)
            .FIELD(checkedIfAboveWater)
            .FIELD(waterHeight);
    }

private:
    void AboveWater();
    void UnderWater();
    ParticleSystem* Particles() const;
    // Under water the view clears to the fog's colour, so no sky shows past the far plane
    // between the sea bed and the surface; the camera's own clearing comes back above.
    Ref<Camera> clearedCamera_;
    CameraClearFlags aboveWaterClearFlags_ = CameraClearFlags::Skybox;
    Color aboveWaterBackground_;
};

class WaterParticles : public Behaviour {
public:
    int maxParticles = 4000;
    float range = 40;         // beyond this a particle is moved back
    float distanceMove = 0.5f;  // of range: radius of the respawn sphere
    float minParticleSize = 0.3f, maxParticleSize = 0.6f, sizeMultiplier = 1;
    float minParticleSpeed = 0, maxParticleSpeed = 1, speedMultiplier = 1;
    bool fadeParticles = true;
    float distanceFade = 0.5f;  // of range

    void Start();
    void Update();

    REFLECT(WaterParticles) {
        c.FIELD(maxParticles)
            .FIELD(range)
            .FIELD(distanceMove)
            .FIELD(minParticleSize)
            .FIELD(maxParticleSize)
            .FIELD(sizeMultiplier)
            .FIELD(minParticleSpeed)
            .FIELD(maxParticleSpeed)
            .FIELD(speedMultiplier)
            .FIELD(fadeParticles)
            .FIELD(distanceFade);
    }

private:
    Vector3 RandomVelocity() const;
    float RandomSize() const;
    void EmitAround(const Vector3& origin, int count);
    float _distanceToMove = 0, _distanceToFade = 0;
    ParticleSystem* _ParticleSystem = nullptr;
    Transform* _Transform = nullptr;
    std::vector<Particle> scratch_;
};

class FennickGenerator : public Behaviour {
public:
    int xSize = 0, ySize = 0;  // cells along x and along z
    float Scale = 100;
    std::shared_ptr<Mesh> mesh;
    std::vector<Vector3> vertices;

    void Awake();

    REFLECT(FennickGenerator) { c.FIELD(xSize).FIELD(ySize).FIELD(Scale); }
};

class Fish : public Behaviour {
public:
    bool reverse = false;
    Ref<Animator> pathAnimator;  // has the bool "Reversed"
    Ref<Animator> fishAnimator;

    void Start();
    void Update();

    REFLECT(Fish) { c.FIELD(reverse).FIELD(pathAnimator).FIELD(fishAnimator); }

private:
    float _rand1 = 1, _rand2 = 1;
};

// Keeps its object at the main camera's position, so that a behaviour meant for the camera can
// sit in a scene whose player comes from a template.
class HeadAnchor : public Behaviour {
public:
    void Update();
    REFLECT(HeadAnchor) {}
};

}  // namespace park
