// The time-of-day sky's clock and its sun.
#include "engine/render/TimeOfDaySky.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Keeps one World and one log capture for a whole test, so tests that load several scenes must
// unload between them.
class TimeOfDaySkyTest : public ::testing::Test {
protected:
    // The text in fields is pasted right after the sun's reference, so it must start with a comma;
    // doubled braces are fmt's escape for a single one. The returned reference is good until the
    // scene is unloaded.
    TimeOfDaySky& Sky(const char* fields) {
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[
          {{"name":"Sun","components":[{{"type":"Light","id":1,"lightType":"Directional"}}]}},
          {{"name":"Sky","components":[{{"type":"TimeOfDaySky","sun":{{"ref":1}}{}}}]}}]}})",
                                           fields),
                               "Sky");
        // A frame of zero length lets the components start without moving the clock.
        w.Step(0);
        return *Find("Sky")->GetComponent<TimeOfDaySky>();
    }
    Light& Sun() { return *Find("Sun")->GetComponent<Light>(); }
    World w;
    LogCapture log;
};

TEST_F(TimeOfDaySkyTest, ClockAdvancesAndWrapsOnlyWhilePlaying) {
    struct Case {
        const char* name;
        const char* fields;
        float seconds;
        float hours;
    };
    // With a day of 24 s, two seconds from hour 23 reach 25, which wraps to 1. A day of 0 s has no
    // rate to advance by, so the clock must stand. A start of -2 becomes 22 even while stopped.
    const Case cases[] = {
        {"a day of 24 s: an hour a second", R"(,"playTime":true,"dayInSeconds":24,"timeline":10)", 3, 13},
        {"past midnight it wraps", R"(,"playTime":true,"dayInSeconds":24,"timeline":23)", 2, 1},
        {"stopped, it stands", R"(,"playTime":false,"dayInSeconds":24,"timeline":10)", 3, 10},
        {"a day of no length stands", R"(,"playTime":true,"dayInSeconds":0,"timeline":10)", 3, 10},
        {"a time set outside a day wraps", R"(,"playTime":false,"timeline":-2)", 0.1f, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the last row's scene, so that Find cannot return its Sky or Sun.
        w.Scenes().UnloadAll();
        TimeOfDaySky& sky = Sky(c.fields);
        // Adding a half rounds to the nearest frame, so float error cannot lose one: 3 s is 30
        // frames.
        int frames = int(c.seconds * 10 + 0.5f);
        for (int i = 0; i < frames; ++i) w.Step(0.1f);
        EXPECT_NEAR(sky.timeline, c.hours, 1e-3);
        EXPECT_GE(sky.timeline, 0);
        EXPECT_LT(sky.timeline, 24);
    }
}

TEST_F(TimeOfDaySkyTest, SunFollowsTheTimeAndLongitude) {
    struct Case {
        float hours;
        float longitude;
        float elevation;
        float intensity;
    };
    // The sun climbs 15 degrees an hour from 6, so hour 9 gives 45 degrees and an intensity of 2 *
    // sin(45) = 1.41421. Below the horizon the intensity stops at 0, and a longitude of 40 leaves
    // the elevation alone.
    const Case cases[] = {{12, 0, 90, 2}, {6, 0, 0, 0}, {0, 0, -90, 0}, {9, 40, 45, 1.41421f}, {18, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        w.Scenes().UnloadAll();
        TimeOfDaySky& sky = Sky(R"(,"sunIntensity":2)");
        sky.timeline = c.hours;
        sky.worldLongitude = c.longitude;
        w.Step(0.1f);
        EXPECT_NEAR(sky.SunElevation(), c.elevation, 1e-3);
        EXPECT_NEAR(Sun().intensity, c.intensity, 1e-3);
        // The light points down at the ground by the sun's height.
        Vector3 towardsGround = Sun().transform().Forward();
        EXPECT_NEAR(-towardsGround.y, std::sin(c.elevation * 3.14159265f / 180), 1e-3);
    }
}

TEST_F(TimeOfDaySkyTest, WithoutSunOnlyTheClockRuns) {
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Sky","components":[{"type":"TimeOfDaySky","playTime":true,
      "dayInSeconds":24,"timeline":1}]}]})",
                           "Sky");
    w.Step(0);
    EXPECT_EQ(log.Count("no sun light set; only the clock runs", LogLevel::Warning), 1);
    for (int i = 0; i < 10; ++i) w.Step(0.1f);
    // Ten frames of 0.1 s make one second, which is one hour here: 1 becomes 2.
    EXPECT_NEAR(Find("Sky")->GetComponent<TimeOfDaySky>()->timeline, 2, 1e-3);
    EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
