/*
 * Moves a value smoothly towards a target over successive calls, with a second version for angles
 * in degrees that delegates to the first. The caller must keep currentVelocity between calls,
 * since the spring reads and rewrites it.
 */
#include "engine/math/Mathf.h"

namespace engine::Mathf {

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(1e-4f, smoothTime);
    float omega = 2.0f / smoothTime;
    float k = omega * deltaTime;
    // Cheap, accurate stand-in for exp(-k).
    float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);

    // Limits the distance the spring acts on: maxSpeed 10 with smoothTime 0.3 treats a target
    // farther than 3 units as 3 away.
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    float goal = current - change;

    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = goal + (change + temp) * decay;

    // Passing the target means we would overshoot: stop on it.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        currentVelocity = 0.0f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // Puts the target next to current so the spring goes the short way: 350 to 10 becomes 350 to
    // 370. The result isn't wrapped back.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace engine::Mathf
