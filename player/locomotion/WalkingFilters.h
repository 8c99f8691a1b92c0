#pragma once
// Walking in place: the phone's accelerometer is read once per physics step, the up-and-down bob
// of the steps is found as an up peak and a down peak close together in time, and the body moves
// along the head's forward axis the faster the quicker the bob. A sharp jolt makes it jump.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"

namespace park {
using namespace engine;

// The peak detector both generations share; they differ in how they move and jump.
class WalkingFilterBase : public Behaviour {
public:
    bool debugAccelerationOn = true;  // use debugAcc instead of the sensor
    float debugAcc = 0;               // the vertical acceleration then reads -debugAcc
    float lowerLiM = -1.3f;           // g: below it is a down peak
    float upperLiM = -0.7f;           // g: above it is an up peak
    float walkMinTime = 0.8f;         // s: a step's two peaks lie closer than this
    float speedFactor = 0.01f;
    float deltaDerivative = 0.05f;    // s between rate-of-change samples
    float derivativeThreshold = 20;   // g/s: above it jumps, below it may walk
    float JumpSpeed = 250;
    float timeJump = 1;               // s before the next jump
    float jumpTresHold = -0.6f;       // kept for the scene data
    Ref<Transform> head;

    float accX = 0, accY = 0, accZ = 0;
    float elapsed = 0;
    float acc_j_1 = 0;
    float acc_j = 0;
    float Dacc = 0;
    float max = 0;  // largest rate of change seen; cleared 2 s after start
    float UPtime = kUpReset;
    float LOWtime = kLowReset;
    bool jumping = false;
    Ref<Rigidbody> RB;

    // "No peak" marks. The physics clock never runs below 0, so these can never be mistaken for
    // the time of a real peak, however long the app runs.
    static constexpr float kUpReset = -1000;
    static constexpr float kLowReset = -500;

    void Start();
    void FixedUpdate();
    void restartMax() { max = 0; }
    void stopJump();
    virtual void move(float v) = 0;
    virtual void jump() = 0;
    // The step rate of the peaks as they stand, or 0 when they make no step.
    float StepRate() const;

    REFLECT(WalkingFilterBase) {
        c.FIELD(debugAccelerationOn).FIELD(debugAcc).FIELD(lowerLiM).FIELD(upperLiM).FIELD(walkMinTime)
            .FIELD(speedFactor).FIELD(deltaDerivative).FIELD(derivativeThreshold).FIELD(JumpSpeed)
            .FIELD(timeJump).FIELD(jumpTresHold).FIELD(head).FIELD(accX).FIELD(accY).FIELD(accZ)
            .FIELD(elapsed).FIELD(acc_j_1).FIELD(acc_j).FIELD(Dacc).FIELD(max).FIELD(UPtime).FIELD(LOWtime)
            .FIELD(jumping)
            .OP(restartMax).OP(stopJump).OP(move).OP(jump);
    }

protected:
    virtual void NoStep() {}
    virtual void AfterJump() {}
    virtual void OnStopJump() {}
};

// Moves the rigid body itself, a centimetre up with every step so it does not catch on the
// ground, and jumps with an upward force.
class WalkingFilter : public WalkingFilterBase {
public:
    void move(float v) override;
    void jump() override;
    REFLECT(WalkingFilter) { c.Base<WalkingFilterBase>(); }
};

// Tells the animator: walking sets the bool named by AnimaTionMOVName, a jump is shown by the
// animator alone. With root motion the animation moves the body; climbing moves it up its own
// up axis with gravity off.
class WalkingFilter_V2 : public WalkingFilterBase {
public:
    Ref<Animator> animPlayer;
    std::string AnimaTionMOVName = "crawl";
    bool hasAnimation = true;
    bool hasAnimMovement = false;
    bool isClimbing = false;
    Ref<Text> x, y, z, vT;

    WalkingFilter_V2() {
        walkMinTime = 1.5f;
        speedFactor = 0.25f;
        derivativeThreshold = 15;
        JumpSpeed = 2.5f;
        timeJump = 0.7f;
        jumpTresHold = -0.5f;
    }
    void move(float v) override;
    void jump() override;
    REFLECT(WalkingFilter_V2) {
        c.Base<WalkingFilterBase>().FIELD(animPlayer).FIELD(AnimaTionMOVName).FIELD(hasAnimation)
            .FIELD(hasAnimMovement).FIELD(isClimbing).FIELD(x).FIELD(y).FIELD(z).FIELD(vT);
    }

protected:
    void NoStep() override;
    void AfterJump() override;
    void OnStopJump() override;
};

}  // namespace park
