#include "player/locomotion/WalkingFilters.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(WalkingFilterBase);
REGISTER(WalkingFilter);
REGISTER(WalkingFilter_V2);

namespace {
constexpr float kStepLift = 0.01f;  // m per step, keeps the body off the ground
}

void WalkingFilterBase::Start() {
    LOWtime = kLowReset;
    UPtime = kUpReset;
    elapsed = 0;
    RB = GetComponent<Rigidbody>();
    Invoke("restartMax", 2);
}

float WalkingFilterBase::StepRate() const {
    if (UPtime < 0 || LOWtime < 0) return 0;  // a peak is missing
    float gap = std::fabs(UPtime - LOWtime);
    if (!(gap < walkMinTime)) return 0;
    // The rate of change is only sampled every deltaDerivative, so peaks closer than that may as
    // well be a jolt: the gap counts as at least that (and at least one physics step), which
    // bounds the speed also when a jolt follows a down peak or the limits are set the wrong way
    // round and put both peaks in one step.
    return 1.0f / Mathf::Max(gap, Mathf::Max(deltaDerivative, Time::FixedDeltaTime()));
}

void WalkingFilterBase::FixedUpdate() {
    Vector3 a = Input::Acceleration();
    accX = a.x;
    accY = a.y;
    accZ = a.z;
    if (debugAccelerationOn) accY = -debugAcc;

    elapsed += Time::DeltaTime();
    if (elapsed > deltaDerivative) {
        acc_j = accY;
        Dacc = std::fabs((accY - acc_j_1) / elapsed);
        max = Mathf::Max(Dacc, max);
        acc_j_1 = accY;
        elapsed = 0;
    }

    float t = Time::FixedTime();
    if (accY > upperLiM) UPtime = t;
    else if (t - UPtime > walkMinTime) UPtime = kUpReset;
    if (accY < lowerLiM) LOWtime = t;
    else if (t - LOWtime > walkMinTime) LOWtime = kLowReset;

    float v = StepRate();
    if (v > 0 && Dacc < derivativeThreshold) move(v);
    else NoStep();

    if (Dacc > derivativeThreshold && !jumping) {
        jump();
        AfterJump();
    }
}

void WalkingFilterBase::stopJump() {
    jumping = false;
    OnStopJump();
}

// --- first generation ------------------------------------------------------------------------

void WalkingFilter::move(float v) {
    RB->MovePosition(RB->position() + head->Forward() * (v * speedFactor) + transform().Up() * kStepLift);
}

void WalkingFilter::jump() {
    RB->AddForce(Vector3::Up() * (JumpSpeed * RB->mass));
    Invoke("stopJump", timeJump);
    jumping = true;
}

// --- second generation -----------------------------------------------------------------------

void WalkingFilter_V2::move(float v) {
    if (!hasAnimMovement) {
        if (isClimbing) {
            RB->useGravity = false;
            RB->MovePosition(RB->position() + transform().Up() * (v * speedFactor));
        } else {
            RB->MovePosition(RB->position() + head->Forward() * (v * speedFactor));
            RB->useGravity = true;
        }
    }
    if (hasAnimation) animPlayer->SetBool(AnimaTionMOVName, true);
}

void WalkingFilter_V2::NoStep() {
    if (hasAnimation) animPlayer->SetBool(AnimaTionMOVName, false);
}

void WalkingFilter_V2::jump() { Invoke("stopJump", timeJump); }

void WalkingFilter_V2::AfterJump() {
    jumping = true;
    if (hasAnimation) animPlayer->SetBool("JumpOnce", true);
}

void WalkingFilter_V2::OnStopJump() {
    if (hasAnimation) {
        animPlayer->SetBool("JumpOnce", false);
        animPlayer->SetBool("OnGround", true);
    }
}

}  // namespace park
