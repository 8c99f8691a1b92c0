#pragma once
#include <cstdint>

namespace engine {

// Frame timing, all in single precision as behaviours accumulate it.
struct TimeState {
    float deltaTime = 0;          // scaled, of the current frame
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;
    float time = 0;               // scaled seconds since start, at the current frame
    float unscaledTime = 0;
    float fixedTime = 0;
    float sceneLoadTime = 0;      // `time` when the last single load took effect
    double realtime = 0;          // seconds since start on the clock that paces frames
    float fixedAccumulator = 0;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

// Read access for behaviours; the values of the current world.
namespace Time {
float DeltaTime();  // the fixed step inside fixed updates
float UnscaledDeltaTime();
float FixedDeltaTime();
void SetFixedDeltaTime(float step);
float TimeScale();
void SetTimeScale(float scale);
float SinceStart();  // scaled game time
float UnscaledSinceStart();
float FixedTime();
float SinceSceneLoad();
double Realtime();
int64_t FrameCount();
bool InFixedStep();
}  // namespace Time

}  // namespace engine
