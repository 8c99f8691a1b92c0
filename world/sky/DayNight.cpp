/*
 * Drives the sky from one clock of game seconds. OneDaySystem advances it in a routine and each
 * frame turns it into whole degrees and the day and night flags; these are static, so the other
 * classes read them without a reference. Skymodule picks a material by the clock, starts its fade
 * and publishes light intensities. SunMoonConstellation eases its rotation and lights towards
 * those values, so a jump of the clock shows as a gradual move.
 */
#include "world/sky/DayNight.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSettings.h"

namespace park {

REGISTER(OneDaySystem);
REGISTER(Skymodule);
REGISTER(SunMoonConstellation);

namespace {
constexpr const char* kNoSkymodule = "Morvell - Please attach skymodule objects to the OneDayController";
constexpr const char* kNoFlare = "Morvell - Please attach lensflare objects OneDayController";
constexpr const char* kNoMaterials = "Morvell - Please attach the skybox materials to the OneDay prefab";
constexpr const char* kNoSunMoon =
    "Morvell - Please drag and drop the Sun and Moon objects on the SunMoonConstellation object.";

// Next and previous index over a list of n entries: an empty list gives 0 and -1.
int Next(int decideBy, int n) { return decideBy >= n - 1 ? 0 : decideBy + 1; }
// With three entries, Next goes 0, 1, 2, 0 and Previous goes from 0 to 2.
int Previous(int decideBy, int n) { return decideBy <= 0 ? n - 1 : decideBy - 1; }
}  // namespace

void OneDaySystem::ResetClock() {
    seconds = 0;
    degrees = 0;
    isDay = isNight = true;
    activeSkyModule = activeSunFlare = 0;
    currentSunIntensity = currentMoonIntensity = 0;
}

void OneDaySystem::Start() {
    StartRoutine(Clock(), "Clock");
    // The static indices take the component's values here, because Update copies the other way and
    // would replace them with those left by an earlier instance.
    activeSkyModule = activeSkymodule;
    activeSunFlare = activeSunflare;
    Transform* t = transform().Find("SunMoonConstellation");
    SunMoonConstellation = t ? &t->entity() : nullptr;
    if (Transform* s = t ? t->Find("Sun") : nullptr) sun_ = s->entity().GetComponent<Light>();
}

Routine OneDaySystem::Clock() {
    for (;;) {
        seconds += timeFactor;
        if (seconds > kDaySeconds - 1) seconds = 0;
        co_await Wait(1);
    }
}

void OneDaySystem::Update() {
    if (activeSkymodule != activeSkyModule) activeSkymodule = activeSkyModule;
    if (activeSunflare != activeSunFlare) activeSunflare = activeSunFlare;
    // 86400 / 240 is 360, so a degree lasts 240 game seconds. The integer division gives 180 from
    // noon, 43200, until 43439.
    degrees = seconds / 240;
    isDay = degrees >= 61 && degrees <= 279;
    // The two flags overlap at 61 to 99 and at 266 to 279 degrees, so around dawn and dusk both
    // lights are enabled.
    isNight = degrees < 100 || degrees > 265;

    if (SkyModules.empty()) Log::Error(kNoSkymodule);
    for (size_t i = 0; i < SkyModules.size(); ++i) {
        Entity* m = SkyModules[i].Get();
        if (!m) {
            Log::Error(kNoSkymodule);
            continue;
        }
        bool active = int(i) == activeSkyModule;
        if (m->ActiveSelf() != active) m->SetActive(active);
    }

    if (SunFlares.empty()) return;
    const bool inRange = activeSunFlare >= 0 && activeSunFlare < int(SunFlares.size());
    // Remembering the reported index keeps the same bad one from being logged each frame; a valid
    // index clears the memory.
    if (!inRange && reportedFlare_ != activeSunFlare) {
        Log::Errorf("OneDaySystem on '{}': the active flare {} is outside SunFlares ({} entries); no flare is given",
                    entity().Path(), activeSunFlare, SunFlares.size());
        reportedFlare_ = activeSunFlare;
    }
    if (inRange) reportedFlare_ = -1;
    // The active flare goes to the sun only when some other entry is set: a list of one never
    // gives it.
    bool otherSet = false;
    for (size_t i = 0; i < SunFlares.size(); ++i) {
        if (!SunFlares[i]) {
            Log::Error(kNoFlare);
            continue;
        }
        if (int(i) != activeSunFlare) otherSet = true;
    }
    if (otherSet && inRange && sun_) sun_->flare = SunFlares[size_t(activeSunFlare)];
}

void OneDaySystem::SkyModuleNext() { activeSkyModule = Next(activeSkyModule, int(SkyModules.size())); }
void OneDaySystem::SkyModulePrevious() { activeSkyModule = Previous(activeSkyModule, int(SkyModules.size())); }
void OneDaySystem::SunflareNext() { activeSunFlare = Next(activeSunflare, int(SunFlares.size())); }
void OneDaySystem::SunflarePrevious() { activeSunFlare = Previous(activeSunflare, int(SunFlares.size())); }
// The clock wraps a value past the end of the day at its next tick; below 0 it counts back up.
void OneDaySystem::HourNext() { seconds += 3600; }
void OneDaySystem::HourPrevious() { seconds -= 3600; }

void Skymodule::Start() {
    timeSlot6 = 18000;  // 05:00
    // The remaining slots begin at 09:00, 16:00 and 21:00, not at the hours in their names.
    timeSlot12 = 32400;
    timeSlot18 = 57600;
    timeSlot24 = 75600;
    Invoke("StartUp", 0.1f);
}

void Skymodule::StartUp() {
    StopRoutine("AdjustNextSkybox");
    // With the flag down, Update no longer writes fade over the full "_Blend" set here.
    fadeTrigger = false;
    if (RenderSettings::skybox) RenderSettings::skybox->SetFloat("_Blend", 1);
}

void Skymodule::Switch(const std::shared_ptr<Material>& m, float sun, float moon) {
    targetMaterial = m;
    fadeTrigger = true;
    // Ending the earlier fade first keeps two routines from both raising fade. The target is
    // already set by now, because the new routine reads it for the skybox.
    StopRoutine("AdjustNextSkybox");
    StartRoutine("AdjustNextSkybox");
    OneDaySystem::currentSunIntensity = sun;
    OneDaySystem::currentMoonIntensity = moon;
}

void Skymodule::Update() {
    secs = OneDaySystem::seconds;
    // Night spans midnight, hence two ranges. The comparison with the target makes a slot switch
    // once instead of restarting the fade each frame: at 20000 seconds material6am becomes the
    // target, with sun 0.6 and moon 0.
    if (((secs >= 0 && secs < timeSlot6) || secs >= timeSlot24) && targetMaterial != material12am)
        Switch(material12am, 0, 0.6f);
    if (secs >= timeSlot6 && secs < timeSlot12 && targetMaterial != material6am) Switch(material6am, 0.6f, 0);
    if (secs >= timeSlot12 && secs < timeSlot18 && targetMaterial != material12pm) Switch(material12pm, 1, 0);
    if (secs >= timeSlot18 && secs < timeSlot24 && targetMaterial != material6pm) Switch(material6pm, 0.5f, 0.4f);
    if (!fadeTrigger) return;
    if (!targetMaterial) {
        Log::Error(kNoMaterials);
        return;
    }
    if (RenderSettings::skybox) RenderSettings::skybox->SetFloat("_Blend", fade);
}

Routine Skymodule::AdjustNextSkybox() {
    RenderSettings::skybox = targetMaterial;
    if (targetMaterial) targetMaterial->SetFloat("_Blend", 0);
    fade = 0;
    // About a hundred steps of 0.01, each waiting a hundredth of fadeTime, 0.05 s at the default
    // of 5. The routine only raises fade; Update writes it to the material.
    while (fade < 1) {
        fade += 0.01f;
        co_await Wait(fadeTime * 0.01f);
    }
    fadeTrigger = false;
}

void SunMoonConstellation::Update() {
    originRot = transform().Rotation();
    if (!Sun || !Moon) {
        Log::Error(kNoSunMoon);
        return;
    }
    targetRot = Quaternion::Euler(0, 0, float(OneDaySystem::degrees));
    // Each frame covers 1% of the turn that remains, so the rig trails the clock at a pace that
    // depends on the frame rate.
    tempRot = Quaternion::Slerp(originRot, targetRot, 0.01f);
    transform().SetRotation(tempRot);
    Light* sun = Sun->GetComponent<Light>();
    Light* moon = Moon->GetComponent<Light>();
    if (sun) {
        // The same 1% easing: from 0 towards 1 the intensity goes to 0.01, then 0.0199.
        sun->intensity = Mathf::Lerp(sun->intensity, OneDaySystem::currentSunIntensity * float(lightingFactor), 0.01f);
        if (sun->Enabled() != OneDaySystem::isDay) sun->SetEnabled(OneDaySystem::isDay);
    }
    if (moon) {
        moon->intensity =
            Mathf::Lerp(moon->intensity, OneDaySystem::currentMoonIntensity * float(lightingFactor), 0.01f);
        if (moon->Enabled() != OneDaySystem::isNight) moon->SetEnabled(OneDaySystem::isNight);
    }
}

}  // namespace park
