/*
 * Jitters an object about its rest position in a routine that StartShaking restarts and OnDisable
 * cuts off.
 */
#include "world/decoration/shake.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(ObjectShake);
REGISTER(shake);

void ObjectShake::StartShaking() {
    // Recorded only while at rest: taken in mid-shake, it would be a jittered position and the
    // object would drift.
    if (!shaking_) rest_ = transform().LocalPosition();
    StopRoutine("Shake");
    shaking_ = true;
    StartRoutine(Shake(), "Shake");
}

// A shake cut short (disabled or deactivated) leaves the object where it stood.
void ObjectShake::OnDisable() {
    if (!shaking_) return;
    StopRoutine("Shake");
    shaking_ = false;
    transform().SetLocalPosition(rest_);
}

Routine ObjectShake::Shake() {
    const float step = frequency > 0 ? 1.0f / frequency : 0.0f;
    float elapsed = 0;
    while (elapsed < duration) {
        // With duration 0.5 and magnitude 0.1, an offset drawn at 0.25 s reaches at most 0.05.
        const float fade = duration > 0 ? 1.0f - elapsed / duration : 0.0f;
        transform().SetLocalPosition(rest_ + Random::InsideUnitSphere() * (magnitude * fade));
        float waited = 0;
        // Waits at least one frame even when step is 0, so the routine always yields.
        do {
            co_await NextFrame{};
            waited += Time::DeltaTime();
        } while (waited < step);
        elapsed += waited;
    }
    transform().SetLocalPosition(rest_);
    shaking_ = false;
}

void shake::Start() { shacker(); }

void shake::shacker() {
    Ref<ObjectShake> shaker = Obj->GetComponent<ObjectShake>();
    shaker->StartShaking();
}

}  // namespace park
