#pragma once
// The day/night cycle: the day controller runs a clock of game seconds and derives the sun angle
// and the day and night flags; a sky module swaps and fades the render skybox by time slot and
// sets the lights' targets; the sun and moon rig turns with the clock and eases its two lights.
// The three share state only through the controller's process-wide fields.
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace park {
using namespace engine;

class OneDaySystem : public Behaviour {
public:
    static constexpr int kDaySeconds = 86400;

    List<Ref<Entity>> SkyModules;  // exactly one is active
    int activeSkymodule = 0;
    List<std::shared_ptr<Flare>> SunFlares;
    int activeSunflare = 0;
    Ref<Entity> SunMoonConstellation;  // the child of that name, found at start
    int timeFactor = 1;                // game seconds per real second

    static inline int seconds = 0;  // 0 is midnight
    static inline int degrees = 0;
    static inline bool isDay = true;
    static inline bool isNight = true;
    static inline int activeSkyModule = 0;
    static inline int activeSunFlare = 0;
    static inline float currentSunIntensity = 0;
    static inline float currentMoonIntensity = 0;

    // Back to a new process's values (tests, a fresh run).
    static void ResetClock();

    void Start();
    void Update();
    Routine Clock();

    void SkyModuleNext();
    void SkyModulePrevious();
    void SunflareNext();
    void SunflarePrevious();
    void HourNext();
    void HourPrevious();

    REFLECT(OneDaySystem) {
        c.FIELD(SkyModules)
            .FIELD(activeSkymodule)
            .FIELD(SunFlares)
            .FIELD(activeSunflare)
            .FIELD(SunMoonConstellation)
            .FIELD(timeFactor)
            .OP(SkyModuleNext)
            .OP(SkyModulePrevious)
            .OP(SunflareNext)
            .OP(SunflarePrevious)
            .OP(HourNext)
            .OP(HourPrevious);
    }

private:
    int reportedFlare_ = -1;  // the bad flare index already reported
    Ref<Light> sun_;          // the "Sun" light of the rig, found at start
};

class Skymodule : public Behaviour {
public:
    std::shared_ptr<Material> material12am, material6am, material12pm, material6pm;  // "_Blend" fades each in
    std::shared_ptr<Material> targetMaterial;
    float fadeTime = 5;
    float fade = 0;
    int secs = 0;
    bool fadeTrigger = false;
    int timeSlot6 = 0, timeSlot12 = 0, timeSlot18 = 0, timeSlot24 = 0;

    void Start();
    void Update();
    // Called by name 0.1 s after start: the sky chosen in the first frames shows without a fade.
    void StartUp();
    Routine AdjustNextSkybox();

    REFLECT(Skymodule) {
        c.FIELD(material12am)
            .FIELD(material6am)
            .FIELD(material12pm)
            .FIELD(material6pm)
            .FIELD(targetMaterial)
            .FIELD(fadeTime)
            .FIELD(fade)
            .FIELD(secs)
            .FIELD(fadeTrigger)
            .FIELD(timeSlot6)
            .FIELD(timeSlot12)
            .FIELD(timeSlot18)
            .FIELD(timeSlot24)
            .OP(StartUp)
            .OP(AdjustNextSkybox);
    }

private:
    void Switch(const std::shared_ptr<Material>& m, float sun, float moon);
};

class SunMoonConstellation : public Behaviour {
public:
    int lightingFactor = 1;
    Ref<Entity> Sun, Moon;  // each carries a light
    Quaternion originRot, tempRot, targetRot;

    void Update();

    REFLECT(SunMoonConstellation) { c.FIELD(lightingFactor).FIELD(Sun).FIELD(Moon); }
};

}  // namespace park
