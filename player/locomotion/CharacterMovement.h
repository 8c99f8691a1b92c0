#pragma once
// Keyboard- and mouse-driven characters of the demonstration scenes.
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace park {
using namespace engine;

// A creature on a rigid body driven by single keys; its animator holds most of the state
// (bools "grounded", "flyMode", "death", "isWalk", "isJump", "isStun", "isWaiting", float
// "vSpeed", triggers "attackAir", "attackGround", "damage"). Flying hovers it on a damped spring.
class CharMovement : public Behaviour {
public:
    float jumpSpeed = 600;  // upward impulse of a jump; a seventh of it starts flying
    Ref<Transform> groundCheck;
    float groundRadius = 0.2f;
    int whatIsGround = 0;  // layer mask
    float hoverHeight = 4;
    float hoverForce = 5;
    float hoverDamp = 0.5f;
    float maxSpeed = 10;
    float moveForce = 1;
    bool facingRight = true;
    float moveDirection = 0;
    bool doubleJump = false;

    bool grounded = false;
    float vSpeed = 0;
    Ref<Animator> anim;
    Ref<Rigidbody> rb;

    void Awake() { anim = GetComponentInChildren<Animator>(); }
    void Start() { rb = GetComponent<Rigidbody>(); }
    void FixedUpdate();
    void Update();
    // Only from standing: on the ground and with no vertical speed. The simulation leaves a body
    // at rest a jitter of well under a millimetre a second, so "no speed" is below kStandingSpeed.
    void Jump();
    static constexpr float kStandingSpeed = 0.01f;  // m/s
    void Attack();

    REFLECT(CharMovement) {
        c.FIELD(jumpSpeed).FIELD(groundCheck).FIELD(groundRadius).FIELD(whatIsGround).FIELD(hoverHeight)
            .FIELD(hoverForce).FIELD(hoverDamp).FIELD(maxSpeed).FIELD(moveForce).FIELD(facingRight)
            .FIELD(moveDirection).FIELD(doubleJump).FIELD(grounded).FIELD(vSpeed)
            .OP(Jump).OP(Attack);
    }
};

// Hops when clicked, and falls back under a simple per-frame gravity.
class JumpOnClick : public Behaviour {
public:
    Ref<engine::Camera> sceneCamera;
    float groundY = 0;
    float ySpeed = 0;  // units per frame
    static constexpr float gravity = 0.3f;     // units per frame, per second
    static constexpr float jumpSpeed = 0.03f;  // units per frame

    void Start() { groundY = transform().Position().y; }
    void Update();
    REFLECT(JumpOnClick) { c.FIELD(sceneCamera).FIELD(groundY).FIELD(ySpeed); }
};

// Plays a jump from a height curve and blends the up, down, land and idle clips of the object's
// animation component by the vertical speed.
class JumpTest : public Behaviour {
public:
    AnimationCurve heightCurve;
    float multiplier = 1;
    float offset = 0;  // ground height
    float timeOffset = 0;
    float startTime = 0;
    std::shared_ptr<AnimationClip> upAnimation;
    std::shared_ptr<AnimationClip> downAnimation;
    std::shared_ptr<AnimationClip> landAnimation;
    std::shared_ptr<AnimationClip> idleAnimation;
    AnimationCurve upDownBlendCurve;
    bool debug = false;

    float verticalSpeed = 0;
    float previousYPosition = 0;
    float upDownBlend = 0;
    float idleLandBlend = 0;
    bool isLanding = false;
    float landStartTime = 0;
    bool isGrounded = false;

    static constexpr float maxVerticalSpeed = 5;
    static constexpr float landBlendDuration = 0.5f;
    static constexpr float kGroundBand = 0.1f;   // above offset by this much is airborne
    static constexpr float kBlendTime = 0.05f;

    void Start();
    void Update();
    void OnGUI();
    REFLECT(JumpTest) {
        c.FIELD(heightCurve).FIELD(multiplier).FIELD(offset).FIELD(timeOffset).FIELD(startTime)
            .FIELD(upAnimation).FIELD(downAnimation).FIELD(landAnimation).FIELD(idleAnimation)
            .FIELD(upDownBlendCurve).FIELD(debug).FIELD(verticalSpeed).FIELD(previousYPosition)
            .FIELD(upDownBlend).FIELD(idleLandBlend).FIELD(isLanding).FIELD(landStartTime).FIELD(isGrounded);
    }

private:
    AnimationState& StateOf(const std::shared_ptr<AnimationClip>& clip);
    void BlendTo(const std::shared_ptr<AnimationClip>& clip, float weight);
};

}  // namespace park
