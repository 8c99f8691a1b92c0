/*
 * These tests run particle systems loaded from scene JSON and check how many particles live, where
 * they are, and which state the system reports. Time moves in two ways: World::Step advances one
 * frame for a playing system, while Simulate moves the system by a given time and leaves it
 * paused. Counts follow from rate, lifetime, duration and the particle limit, so the expected
 * numbers can be worked out from the JSON.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {
// Loads the JSON as a scene in w and returns the particle system found there, or null if there is
// none. The scene owns the component, so the pointer must not be used after w is gone.
ParticleSystem* Make(World& w, const char* json) {
    w.Scenes().LoadJsonNow(json, "Particles");
    return FindObjectOfType<ParticleSystem>();
}
}  // namespace

TEST(ParticleSystem, EmitsAtItsRateEveryFrameAndDiesAfterLifetime) {
    World w;
    ParticleSystem* ps = Make(w, R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem",
        "main": {"startLifetime": 0.5, "startSpeed": 0, "loop": true},
        "emission": {"rateOverTime": 60}, "shape": {"shapeType": "Point"}}]}]})");
    ASSERT_TRUE(ps);
    EXPECT_TRUE(ps->isPlaying());  // plays on awake
    for (int i = 0; i < 15; ++i) w.Step();  // a quarter second at 60 frames per second
    // At 60 per second and 60 frames per second one particle is due each frame; the margin of 1
    // absorbs rounding at the frame edges.
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    for (int i = 0; i < 60; ++i) w.Step();
    // lifetime 0.5 s at 60 per second: about 30 alive at once
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    // Stop ends emission but keeps the living particles, so the system stays alive until the last
    // one expires.
    ps->Stop();
    EXPECT_TRUE(ps->IsAlive());
    // Half a second is 30 frames; one more lets the youngest particle run out.
    for (int i = 0; i < 31; ++i) w.Step();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->isStopped());
}

TEST(ParticleSystem, SimulateMovesUnderGravityAndPauses) {
    World w;
    ParticleSystem* ps = Make(w, R"({"objects": [{"name": "Fx", "position": [0, 10, 0], "components": [{"type": "ParticleSystem",
        "main": {"startLifetime": 10, "gravityModifier": 1, "simulationSpace": "World", "playOnAwake": false, "startSize": 2},
        "emission": {"rateOverTime": 0}}]}]})");
    ASSERT_TRUE(ps);
    EXPECT_FALSE(ps->isPlaying());
    // Position, velocity, an unset size, a lifetime of 3 and a colour. Values given here win over
    // the main block, so 3 replaces 10, while the unset size falls back to startSize 2.
    EmitParams p{Vector3(0, 10, 0), Vector3(1, 0, 0), std::nullopt, 3.0f, Color::Red()};
    // Restarts at time zero, before Emit, because a restart later would throw the emitted
    // particles away.
    ps->Simulate(0, true, true);
    ps->Emit(p, 2);
    // The last argument is false so that this call continues with the two particles instead of
    // restarting.
    ps->Simulate(1, true, false);
    EXPECT_TRUE(ps->isPaused());
    std::vector<Particle> out;
    ASSERT_EQ(ps->GetParticles(out), 2);
    EXPECT_NEAR(out[0].position.x, 1, 1e-3f);
    // Free fall from 10 for one second ends near 5.095. Moving in small steps lands slightly off
    // the exact curve, hence the wider tolerance.
    EXPECT_NEAR(out[0].position.y, 10 - 0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(out[0].remainingLifetime, 2, 1e-3f);
    EXPECT_FLOAT_EQ(out[0].startSize, 2);
    EXPECT_EQ(out[0].startColor, Color::Red());
    float y = out[0].position.y;
    for (int i = 0; i < 10; ++i) w.Step();
    ps->GetParticles(out);
    EXPECT_FLOAT_EQ(out[0].position.y, y);  // paused: frames leave it alone
    ps->Play();
    w.Step();
    ps->GetParticles(out);
    EXPECT_LT(out[0].position.y, y);
    // A particle written back with no lifetime left is dropped, so one of the two remains.
    out[1].remainingLifetime = 0;
    ps->SetParticles(out);
    EXPECT_EQ(ps->particleCount(), 1);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, NonLoopingStopsEmittingAfterDurationAndCapsCount) {
    World w;
    ParticleSystem* ps = Make(w, R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem",
        "main": {"duration": 0.5, "loop": false, "startLifetime": 5, "maxParticles": 20},
        "emission": {"rateOverTime": 100}}]}]})");
    for (int i = 0; i < 60; ++i) w.Step();
    // 100 per second for half a second would make 50, but maxParticles holds the count at 20. One
    // second has passed, well inside the lifetime of 5, so none has expired.
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    LogCapture log;
    // A negative count is refused with one error.
    ps->Emit(-3);
    EXPECT_EQ(log.Errors(), 1);
}

// A rate or an emit count past what an int counts fills the free slots; the count of whole
// particles due does not overflow into none, and a limit below zero holds nothing.
TEST(ParticleSystem, HugeRatesAndCountsFillTheFreeSlots) {
    // 3e9 is past the int range as a rate, though its share of a frame, 5e7, would fit; 1e30 is
    // past it even after dividing by 60.
    struct Case {
        const char* main;
        const char* rate;
        int expected;
    } cases[] = {
        {R"({"startLifetime": 5, "maxParticles": 40})", "1e30", 40},
        {R"({"startLifetime": 5, "maxParticles": 40})", "3e9", 40},
        {R"({"startLifetime": 5, "maxParticles": -2147483648})", "1e30", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.main) + " " + c.rate);
        World w;
        ParticleSystem* ps = Make(w, (std::string(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem",
            "main": )") + c.main + R"(, "emission": {"rateOverTime": )" + c.rate + "}}]}]}").c_str());
        ASSERT_TRUE(ps);
        for (int i = 0; i < 3; ++i) w.Step();
        EXPECT_EQ(ps->particleCount(), c.expected);
        // Empties the system so that Emit meets the same number of free slots as the rate did.
        ps->Clear();
        // The largest int: adding it to any live count above zero would overflow, so it has to be
        // cut down to the free slots first.
        ps->Emit(2147483647);
        EXPECT_EQ(ps->particleCount(), c.expected);
    }
}
