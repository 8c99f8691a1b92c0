#pragma once
// Animated lights and projected textures: a self-lit material stepping through textures, a
// flickering lamp, a light whose cookie plays a list of frames, and the water caustics projector
// with the mover that keeps it above the player.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace park {
using namespace engine;

// Both the main texture and "_Illum" of `material` show the same frame.
class LightAnimator : public Behaviour {
public:
    float speed = 0;  // frames per second; negative counts down
    std::shared_ptr<Material> material;
    List<std::shared_ptr<Texture>> textures;
    float frameTime = 0;

    void Update();

    REFLECT(LightAnimator) { c.FIELD(speed).FIELD(material).FIELD(textures).FIELD(frameTime); }

private:
    bool warned_ = false;
};

// A flame or a lamp in the wind: intensity, position, range and colour wander about their start.
class LightTilt : public Behaviour {
public:
    float Tempo = 1;
    bool EnableIntensity = true;
    float RandomIntensity = 0.1f;
    float Fluctuation = 0.2f;
    float OriginalInt = 0;
    float TiltInt = 0;
    float Tmp = 0;
    bool EnableMovement = false;
    float MovFluct = 0.01f;
    float PositionRandom = 0.1f;
    float RangeFluct = 0.1f;
    Vector3 OriginalPos;
    float OriginalRan = 0;
    float TiltMovx = 0, TiltMovy = 0, TiltMovz = 0;
    bool EnableColorChange = false;
    Color TiltColor = Color::White();
    Color OriginalColor = Color::White();

    void Start();
    void Update();

    REFLECT(LightTilt) {
        c.FIELD(Tempo)
            .FIELD(EnableIntensity)
            .FIELD(RandomIntensity)
            .FIELD(Fluctuation)
            .FIELD(OriginalInt)
            .FIELD(TiltInt)
            .FIELD(Tmp)
            .FIELD(EnableMovement)
            .FIELD(MovFluct)
            .FIELD(PositionRandom)
            .FIELD(RangeFluct)
            .FIELD(OriginalPos)
            .FIELD(OriginalRan)
            .FIELD(TiltMovx)
            .FIELD(TiltMovy)
            .FIELD(TiltMovz)
            .FIELD(EnableColorChange)
            .FIELD(TiltColor)
            .FIELD(OriginalColor);
    }

private:
    Ref<Light> light_;
    // Its own numbers: a park full of flickering lamps leaves the shared sequence alone.
    RandomGenerator random_;
};

enum class AnimMode { forwards = 0, backwards = 1, random = 2 };
const std::vector<std::pair<std::string, AnimMode>>& EnumNames(AnimMode);

class AnimateCookieTexture : public Behaviour {
public:
    Vector3 moveDelta;  // world units per second
    List<std::shared_ptr<Texture>> textures;
    float fps = 15;
    AnimMode animMode = AnimMode::forwards;
    int frameNr = 0;
    Ref<Light> cLight;

    void Start();
    void Update();
    Routine switchCookie();

    REFLECT(AnimateCookieTexture) {
        c.FIELD(moveDelta).FIELD(textures).FIELD(fps).FIELD(animMode).FIELD(frameNr).FIELD(cLight).OP(switchCookie);
    }
};

// Plays `frames` through the projector material's "_ShadowTex".
class AnimatedProjector : public Behaviour {
public:
    float fps = 30;
    List<std::shared_ptr<Texture>> frames;
    int frameIndex = 0;
    Ref<Projector> projector;

    void Start();
    void NextFrame();

    REFLECT(AnimatedProjector) { c.FIELD(fps).FIELD(frames).FIELD(frameIndex).FIELD(projector).OP(NextFrame); }

private:
    bool warned_ = false;
};

// Hangs its object at height 95 and jumps it over the player once they are 30 units apart.
class AnimatedProjector_Movement : public Behaviour {
public:
    static constexpr float kHeight = 95;
    static constexpr float kStep = 30;
    Ref<Entity> player;
    Ref<Entity> WaterProjector;  // kept for the scene data; not read

    void Update();

    REFLECT(AnimatedProjector_Movement) { c.FIELD(player).FIELD(WaterProjector); }

private:
    bool warned_ = false;
};

}  // namespace park
