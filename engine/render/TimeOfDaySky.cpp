#include "engine/render/TimeOfDaySky.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(TimeOfDaySky);

namespace {
constexpr float kHoursPerDay = 24;
}

void TimeOfDaySky::Start() {
    if (!sun) Log::Warningf("TimeOfDaySky on '{}': no sun light set; only the clock runs", entity().Path());
    ApplySun();
}

void TimeOfDaySky::Update() {
    // A day of no length (or a negative one) would make the clock jump: it stands instead.
    if (playTime && dayInSeconds > 0) timeline += Time::DeltaTime() * kHoursPerDay / dayInSeconds;
    // Scrubbed or scene-set values outside a day wrap as well as the running clock.
    if (timeline >= kHoursPerDay || timeline < 0) timeline = Mathf::Repeat(timeline, kHoursPerDay);
    ApplySun();
}

float TimeOfDaySky::SunElevation() const {
    float t = Mathf::Repeat(timeline, kHoursPerDay);
    // 6 -> 0, 12 -> 90, 18 -> 0 (180 behind), 0 -> -90.
    float angle = (t / kHoursPerDay) * 360.0f - 90.0f;
    return Mathf::Rad2Deg * std::asin(std::sin(angle * Mathf::Deg2Rad));
}

void TimeOfDaySky::ApplySun() {
    Light* light = sun.Get();
    if (!light) return;
    float t = Mathf::Repeat(timeline, kHoursPerDay);
    // Pitch 0 at sunrise looking west (the light comes from the east), 90 at noon, 180 at sunset.
    float pitch = (t / kHoursPerDay) * 360.0f - 90.0f;
    light->transform().SetEulerAngles({pitch, worldLongitude - 90.0f, 0});
    float lift = std::sin(pitch * Mathf::Deg2Rad);
    light->intensity = sunIntensity * Mathf::Max(0.0f, lift);
}

}  // namespace engine
