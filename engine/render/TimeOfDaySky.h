#pragma once
// A sky whose time of day runs on its own clock and turns a sun light with it.
#include "engine/core/Entity.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"

namespace engine {

// The time of day is `timeline`, in hours (0 to 24). While `playTime` is set, one day passes in
// `dayInSeconds` of scaled game time and the clock wraps past midnight. The sun rises in the
// east at 6, stands highest at 12 and sets at 18; `worldLongitude` (degrees) turns the sun's
// path about the vertical axis. Below the horizon the sun gives no light.
class TimeOfDaySky : public Behaviour {
public:
    Ref<Light> sun;
    float worldLongitude = 0;
    bool playTime = false;
    float dayInSeconds = 120;
    float timeline = 12;
    float sunIntensity = 1;  // at noon

    void Start();
    void Update();

    // The sun's height above the horizon, in degrees (-90 to 90), at the current time.
    float SunElevation() const;
    // Puts the sun where the current time and longitude place it.
    void ApplySun();

    REFLECT(TimeOfDaySky) {
        c.FIELD(sun)
            .FIELD(worldLongitude)
            .FIELD(playTime)
            .FIELD(dayInSeconds)
            .FIELD(timeline)
            .FIELD(sunIntensity)
            .OP(ApplySun);
    }
};

}  // namespace engine
