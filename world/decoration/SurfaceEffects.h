#pragma once
// Surface and effect animators: scrolling and flip-book textures, particles pushed by a moving
// noise field, a blob shadow under its caster, dust puffs on hard impacts, an animation switcher,
// a bloom switch and the start-up of the cartoon-effect showcase.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Entity.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/ParticleSystem.h"

namespace park {
using namespace engine;

class TexOffset : public Behaviour {
public:
    float scrollSpeed = 0.1f;  // texture widths per second
    void Update();
    REFLECT(TexOffset) { c.FIELD(scrollSpeed); }
};

class BackgroundScroll : public Behaviour {
public:
    void Update();
    REFLECT(BackgroundScroll) {}
};

// Shows a sprite sheet's tiles in turn, rows from the top.
class Animated_Texure_birds : public Behaviour {
public:
    int uvAnimationTileX = 6, uvAnimationTileY = 1;
    float framesPerSecond = 1;
    void Start();
    void Update();
    REFLECT(Animated_Texure_birds) { c.FIELD(uvAnimationTileX).FIELD(uvAnimationTileY).FIELD(framesPerSecond); }
};

// Pushes the live particles of its system through a drifting field of noise.
class StonePortal_Turbulence : public Behaviour {
public:
    float TurbulenceStrenght = 1;
    Vector3 Frequency{1, 1, 1};
    Vector3 OffsetSpeed{0.5f, 0.5f, 0.5f};  // noise units per second
    Vector3 Amplitude{5, 5, 5};
    Vector3 GlobalForce;
    Vector3 currentOffset;
    float deltaTime = 0;
    Ref<ParticleSystem> particleSys;
    float lastStopTime = 0, time = 0;  // kept for the scene data; not read
    std::vector<Particle> particleArray;
    void Start();
    void Update();
    REFLECT(StonePortal_Turbulence) {
        c.FIELD(TurbulenceStrenght).FIELD(Frequency).FIELD(OffsetSpeed).FIELD(Amplitude).FIELD(GlobalForce)
            .FIELD(currentOffset).FIELD(deltaTime).FIELD(particleSys).FIELD(lastStopTime).FIELD(time);
    }
};

// A blob shadow that lands on the highest surface under its casting point and fades with height.
class Shadow : public Behaviour {
public:
    float distanceTolerance = 0.4f;
    float maxOpacity = 1;
    float multiplier = 1.2f;
    float opacity = 1;
    float buffer = 0.02f;  // height above the ground
    Ref<Transform> castingPoint;
    void Start();
    void LateUpdate();
    REFLECT(Shadow) {
        c.FIELD(distanceTolerance).FIELD(maxOpacity).FIELD(multiplier).FIELD(opacity).FIELD(buffer).FIELD(castingPoint);
    }
};

// Puffs a copy of its template at each contact point of a hard enough impact.
class OnCollisionDust : public Behaviour {
public:
    Ref<Entity> onCollisionCreateObject;
    float onCollisionTimeExistion = 1;  // seconds a puff lives
    float forceThreshold = 1;           // squared relative speed
    void OnCollisionEnter(Collision& collision);
    REFLECT(OnCollisionDust) { c.FIELD(onCollisionCreateObject).FIELD(onCollisionTimeExistion).FIELD(forceThreshold); }
};

// Cross-fades its animator to the state named by the object's name and the button's label.
class SimpleAnimate : public Behaviour {
public:
    Ref<Animator> anim;
    std::string AnimatorName;
    float CrossfadeVal = 0.25f;
    Ref<Entity> ChangeAnimationButton;
    void Start();
    void ChangeAnimationButtonClicked();
    REFLECT(SimpleAnimate) {
        c.FIELD(anim).FIELD(AnimatorName).FIELD(CrossfadeVal).FIELD(ChangeAnimationButton);
        c.OP(ChangeAnimationButtonClicked);
    }
};

class HotelController : public Behaviour {
public:
    Ref<Bloom> myBloomScript;
    void SwitchBloom();
    REFLECT(HotelController) { c.FIELD(myBloomScript).OP(SwitchBloom); }
};

// Starts every cartoon effect of the loaded scenes and keeps their parameters up to date.
class Demo : public Behaviour {
public:
    List<Ref<CartoonEffect>> m_Cartoons;
    void Start();
    void Update();
    void OnGUI();
    REFLECT(Demo) { c.FIELD(m_Cartoons); }
};

}  // namespace park
