/*
 * Checks how the player is steered by tilt, how it falls and how its destruction mode ends, on a
 * running Lane with accelerations set by hand. Acceleration goes from the input through the
 * reference frame, which is calibrated to the held pose and ignores small changes, to a movement
 * target that the body then follows. Steering begins 2 s after the start, so tests that need it go
 * through PlayLevel first. Distances and speeds in the expectations come from the fields of the
 * lane scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "tests/games/template/CasualTestScene.h"

using namespace casualtest;

namespace {

// Started, level, and past the 2 s without steering.
void PlayLevel(Lane& lane) {
    // Set before the start, since the pose held when control begins becomes the neutral one.
    lane.input().SetAcceleration({0, 0, -1});
    lane.w.Step();
    lane.gm().StartGame();
    lane.Seconds(2.05f);
}

// The expected targets are the tilt times 15, which matches the scene's radius 5 times
// controlSensitive 3. So 0.2 gives 3, while (0.6, 0.8) gives (9, 12) with length 15 and is scaled
// back to (3, 4) on the circle of radius 5.
TEST(PlayerController, TheTiltSteersToAPointInsideTheLanesCircle) {
    struct Case {
        const char* name;
        Vector3 accel;
        Vector3 target;  // x and y of the movement target
    } cases[] = {
        {"level", {0, 0, -1}, {0, 0, 0}},
        {"inside the circle", {0.2f, -0.1f, -0.97f}, {3, -1.5f, 0}},
        {"outside, put on the circle in the same direction", {0.6f, 0.8f, 0}, {3, 4, 0}},
        {"far outside", {-3, 0, -1}, {-5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lane lane;
        PlayLevel(lane);
        lane.input().SetAcceleration(c.accel);
        lane.Seconds(0.1f);
        Vector3 t = lane.player().movementTarget;
        EXPECT_NEAR(t.x, c.target.x, 1e-3f);
        EXPECT_NEAR(t.y, c.target.y, 1e-3f);
        EXPECT_NEAR(t.z, lane.body().position().z, 0.5f) << "at the body's depth";
        // Both are read after the body has moved. With 1 unit to go the speed is 4, the 0.02 s
        // step covers 0.08, and 0.92 is left: 4 times 0.92 is the speed times 1 - 4 * 0.02.
        Vector3 v = lane.body().velocity();
        Vector3 p = lane.body().position();
        // The sideways speed is the gain times the distance to go before the last step moved it.
        EXPECT_NEAR((t.x - p.x) * 4, v.x * (1 - 4 * 0.02f), 0.05f);
    }
}

TEST(PlayerController, NoSteeringInTheFirstTwoSecondsThenCalibratedToTheHeldPose) {
    Lane lane;
    lane.w.Step();
    // About 30 degrees off level. Uncalibrated, 0.5 times 15 would be 7.5 and steer the player to
    // the edge of the circle, so a target near 0 below proves the calibration.
    lane.input().SetAcceleration({0.5f, 0, -0.866f});
    lane.gm().StartGame();
    lane.Seconds(1.9f);
    EXPECT_FALSE(lane.player().enableControl);
    EXPECT_FLOAT_EQ(lane.body().position().x, 0);
    EXPECT_GT(lane.body().velocity().z, 5) << "it falls from the start";
    lane.Seconds(0.2f);
    EXPECT_TRUE(lane.player().enableControl);
    // Calibrated to the tilted pose: that pose now reads level.
    lane.Seconds(0.3f);
    EXPECT_NEAR(lane.player().movementTarget.x, 0, 1e-3f);
    EXPECT_NEAR(lane.body().position().x, 0, 1e-3f);
}

TEST(PlayerController, ChangesWithinEpsilonAreNotFollowed) {
    Lane lane;
    PlayLevel(lane);
    ReferenceCoordinate& frame = *ReferenceCoordinate::Instance;
    lane.input().SetAcceleration({0.1f, 0, -1});
    lane.w.Step();
    EXPECT_NEAR(frame.RelativeAccel().x, 0.1f, 1e-5f);
    lane.input().SetAcceleration({0.14f, 0, -1});
    lane.w.Step();
    EXPECT_NEAR(frame.RelativeAccel().x, 0.1f, 1e-5f) << "0.04 g is inside the dead band of 0.05";
    // The change is measured from the value last followed, 0.1, and not from the ignored 0.14:
    // 0.06 is outside the band, although the reading itself moved by only 0.02.
    lane.input().SetAcceleration({0.16f, 0, -1});
    lane.w.Step();
    EXPECT_NEAR(frame.RelativeAccel().x, 0.16f, 1e-5f);
}

TEST(PlayerController, ATouchRecalibratesOnlyWhilePlaying) {
    struct Case {
        const char* name;
        bool start, end;
        bool recalibrates;
    } cases[] = {
        {"Prepare", false, false, false},
        {"Playing", true, false, true},
        {"GameOver", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lane lane;
        lane.input().SetAcceleration({0, 0, -1});
        lane.w.Step();
        if (c.start) lane.gm().StartGame();
        lane.Seconds(2.1f);
        if (c.end) lane.gm().GameOver();
        Vector3 before = ReferenceCoordinate::Instance->Forward();
        // A pose clearly unlike the first one. Calibrating turns the frame's forward against the
        // acceleration, so (0, -1, 0) must give (0, 1, 0).
        lane.input().SetAcceleration({0, -1, 0});
        // Mouse button 0 stands in for the touch, held for one step and then released.
        lane.input().SetMouseButton(0, true);
        lane.w.Step();
        lane.input().SetMouseButton(0, false);
        lane.w.Step();
        Vector3 after = ReferenceCoordinate::Instance->Forward();
        EXPECT_EQ(Vector3::Approximately(after, {0, 1, 0}), c.recalibrates) << after.ToString();
        if (!c.recalibrates) EXPECT_TRUE(Vector3::Approximately(after, before));
    }
}

TEST(PlayerController, AZeroAccelerationOrNoFrameChildLeavesTheTargetOnTheAxis) {
    Knobs k;
    // Without its child the frame has nothing to read the relative tilt from, so even a strong
    // tilt leaves the target at x and y 0.
    k.frameChild = "[]";
    Lane lane(k);
    LogCapture log;
    PlayLevel(lane);
    lane.input().SetAcceleration({0.5f, 0.5f, -0.7f});
    lane.Seconds(0.2f);
    EXPECT_TRUE(Vector3::Approximately({lane.player().movementTarget.x, lane.player().movementTarget.y, 0}, {}));
    // A zero acceleration calibrates to nothing: the frame stays as it is.
    lane.input().SetAcceleration({0, 0, 0});
    lane.w.Step();
    // Turned by hand to a direction that no earlier pose gave, so any write by Calibrate would
    // show.
    ReferenceCoordinate::Instance->transform().SetForward({1, 0, 0});
    lane.player().Calibrate();
    EXPECT_TRUE(Vector3::Approximately(ReferenceCoordinate::Instance->Forward(), {1, 0, 0}));
    EXPECT_EQ(log.Errors(), 0);
}

TEST(PlayerController, TheFallingSpeedIsCappedAlsoAfterDeath) {
    Lane lane;
    // By now 2.05 s of free fall would have given about 20, so the cap of 10 is already at work
    // when the player dies.
    PlayLevel(lane);
    lane.player().Die();
    EXPECT_TRUE(lane.player().isDie);
    EXPECT_FALSE(lane.player().GetComponent<Collider>()->Enabled());
    EXPECT_FALSE(lane.player().GetComponent<MeshRenderer>()->Enabled());
    for (int i = 0; i < 120; ++i) {
        lane.w.Step();
        ASSERT_LE(lane.player().velocityZ, 10.0f);
        // One step of gravity at most on top of the cap, applied after the fixed update.
        ASSERT_LE(lane.body().velocity().z, 10.0f + 9.81f * 0.02f + 1e-3f);
    }
    EXPECT_FLOAT_EQ(lane.player().velocityZ, 10);
}

TEST(PlayerController, SlidingAlongAnObstacleBodyKeepsTheBestForwardSpeedOnly) {
    Lane lane;
    PlayLevel(lane);
    float best = lane.player().velocityZ;
    ASSERT_GT(best, 5);
    // Imitates a scrape along an obstacle: pushed sideways and slowed to 1. No step runs before
    // the restore, so velocityZ still holds the speed from before.
    lane.body().SetVelocity({3, -2, 1});
    lane.player().RestoreVelocityZ();
    Vector3 v = lane.body().velocity();
    EXPECT_FLOAT_EQ(v.x, 0);
    EXPECT_FLOAT_EQ(v.y, 0);
    EXPECT_FLOAT_EQ(v.z, best);
}

// With a duration of 1 s the first end is due at 1.0 and the second, asked for at 0.5, at 1.5. The
// mode is on at 0.95 and off at 1.05; the second power-up does not extend it.
TEST(PlayerController, TwoPowerUpsInOneDurationEndTheModeOneDurationAfterTheFirst) {
    Lane lane;
    lane.w.Step();
    int on = 0, off = 0;
    uint64_t a = PlayerController::DestructionModeActivated.Add([&] { ++on; });
    uint64_t b = PlayerController::DestructionModeDeactivated.Add([&] { ++off; });
    PlayerController& p = lane.player();
    p.EnableDestructionMode();
    EXPECT_TRUE(Find("Aura"));
    lane.Seconds(0.5f);
    p.EnableDestructionMode();
    lane.Seconds(0.45f);
    EXPECT_TRUE(p.inDestructionMode);
    lane.Seconds(0.1f);
    EXPECT_FALSE(p.inDestructionMode) << "one duration after the first";
    EXPECT_EQ(Find("Aura"), nullptr) << "the effect hides with it";
    lane.Seconds(0.5f);
    EXPECT_EQ(on, 2);
    EXPECT_EQ(off, 2) << "the second deactivation runs again when due";
    PlayerController::DestructionModeActivated.Remove(a);
    PlayerController::DestructionModeDeactivated.Remove(b);
}

}  // namespace
