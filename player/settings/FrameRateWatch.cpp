#include "player/settings/FrameRateWatch.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace park {

REGISTER(anti_aliase_stop);
REGISTER(Fps);

// --- fall-back -------------------------------------------------------------------------------

void anti_aliase_stop::Update() {
    if (hasFailed) return;
    ++frameCount;
    // The real length of the frame: a slowed game still renders as fast as it can.
    timeElapsed += Time::UnscaledDeltaTime();
    if (timeElapsed >= IntervalSeconds) {
        timeElapsed = 0;
        failCount = frameCount < TargetFramesPerInterval ? failCount + 1 : 0;
        frameCount = 0;
    }
    if (failCount == ConsecutiveIntervalsFailedThreshold) FallBack();
}

void anti_aliase_stop::FallBack() {
    hasFailed = true;
    Screen::SetResolution(1920, 1080, true);
    QualitySettings::masterTextureLimit = 1;  // textures at half resolution
    // A scene without that camera still gets the rest of the fall-back.
    Entity* named = Find("Camera");
    engine::Camera* cam = named ? named->GetComponent<engine::Camera>() : nullptr;
    if (cam) cam->farClipPlane = kFallbackFarClip;
    else Log::Warningf("anti_aliase_stop on '{}': no active camera named \"Camera\" to bring its far clip in",
                       entity().Path());
    QualitySettings::antiAliasing = 0;
    RenderSettings::fogEndDistance = kFallbackFogEnd;
}

// --- read-out --------------------------------------------------------------------------------

std::string Fps::Label(float framesPerSecond) {
    return fmt::format("FPS :{}", static_cast<long long>(std::nearbyint(framesPerSecond)));
}

Routine Fps::Measure() {
    style.normal.textColor = textColor;
    // Waits in real time: the read-out must keep going, and say so, while the game is paused.
    while (true) {
        if (Time::TimeScale() != 1) {
            label = "Pause";
            co_await WaitRealtime{0.5f};
            continue;
        }
        co_await WaitRealtime{0.1f};
        float frame = Time::DeltaTime();
        if (frame > 0) {
            count = 1 / frame;
            label = Label(count);
        } else {
            label = "Pause";
        }
        co_await WaitRealtime{0.5f};
    }
}

void Fps::OnGUI() {
    GUI::depth = 2;  // the pass resets the depth, so it is set for each one
    GUI::Label(Rect(5, 10, 100, 25), label, style);
}

}  // namespace park
