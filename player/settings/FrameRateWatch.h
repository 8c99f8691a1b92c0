#pragma once
// Watching the frame rate: a fall-back that lowers the quality once when it stays low, and a
// read-out label.
#include <string>

#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Gui.h"

namespace park {
using namespace engine;

// Counts frames per interval; after ConsecutiveIntervalsFailedThreshold slow intervals in a row it
// lowers resolution, texture size, the far clip of the camera named "Camera", anti-aliasing and
// the fog distance, once, and then stays idle. The lowered settings are global and outlive it.
class anti_aliase_stop : public Behaviour {
public:
    int ConsecutiveIntervalsFailedThreshold = 4;
    float IntervalSeconds = 0.5f;
    int TargetFramesPerInterval = 12;  // 12 per 0.5 s is 24 frames per second
    int frameCount = 0;
    float timeElapsed = 0;
    int failCount = 0;
    bool hasFailed = false;

    static constexpr float kFallbackFarClip = 50;
    static constexpr float kFallbackFogEnd = 50;

    void Update();
    REFLECT(anti_aliase_stop) {
        c.FIELD(ConsecutiveIntervalsFailedThreshold).FIELD(IntervalSeconds).FIELD(TargetFramesPerInterval)
            .FIELD(frameCount).FIELD(timeElapsed).FIELD(failCount).FIELD(hasFailed);
    }

private:
    void FallBack();
};

// Shows "FPS :" and the frame rate, measured every 0.6 s, or "Pause" while the game is paused or
// slowed, at the top left of the screen.
class Fps : public Behaviour {
public:
    Color textColor = Color::White();
    std::string label;
    float count = 0;
    GUIStyle style;

    void Start() { StartRoutine(Measure(), "Measure"); }
    void OnGUI();
    REFLECT(Fps) { c.FIELD(textColor).FIELD(label).FIELD(count); }

    // "FPS :" and the rate rounded to the nearest whole number, halves to the even one.
    static std::string Label(float framesPerSecond);

private:
    Routine Measure();
};

}  // namespace park
