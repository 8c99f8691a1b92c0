/*
 * Answers timing queries from the TimeState of whichever world is current at the call. World::Step
 * and its fixed-step loop advance those values; only the fixed step and the time scale can be set
 * here.
 */
#include "engine/core/World.h"

namespace engine::Time {
float DeltaTime() {
    const TimeState& t = World::Current().time;
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float UnscaledDeltaTime() { return World::Current().time.unscaledDeltaTime; }
float FixedDeltaTime() { return World::Current().time.fixedDeltaTime; }
void SetFixedDeltaTime(float step) {
    // A zero step would keep World::RunFixedSteps from ever draining its accumulator, so zero,
    // negative and NaN steps leave the old one.
    if (step > 0) World::Current().time.fixedDeltaTime = step;
}
float TimeScale() { return World::Current().time.timeScale; }
void SetTimeScale(float scale) { World::Current().time.timeScale = scale < 0 ? 0 : scale; }
float SinceStart() {
    const TimeState& t = World::Current().time;
    return t.inFixedStep ? t.fixedTime : t.time;
}
float UnscaledSinceStart() { return World::Current().time.unscaledTime; }
float FixedTime() { return World::Current().time.fixedTime; }
float SinceSceneLoad() {
    const TimeState& t = World::Current().time;
    return t.time - t.sceneLoadTime;
}
double Realtime() { return World::Current().time.realtime; }
int64_t FrameCount() { return World::Current().time.frameCount; }
bool InFixedStep() { return World::Current().time.inFixedStep; }
}  // namespace engine::Time
