/*
 * Follows the camera through the stages of a casual game: waiting in prepare, tracking the player,
 * shaking, and moving to its end pose. Each test builds a Lane, steps it once, then drives the
 * game manager or the camera and compares the camera with the player. The depth offset of -10 from
 * the start holds throughout, so depth is compared with the player's current z.
 */
#include <gtest/gtest.h>

#include "tests/games/template/CasualTestScene.h"

using namespace casualtest;

namespace {

TEST(CameraController, WhilePlayingItTakesTheFactorsOfTheSidewaysPositionAndTheDepthOffset) {
    struct Case {
        const char* name;
        float xFactor, yFactor;
        Vector3 expected;  // for the player at (4, -2, z)
    } cases[] = {
        {"factors 0 keep it on the axis", 0, 0, {0, 0, 0}},
        {"half", 0.5f, 0.5f, {2, -1, 0}},
        {"x only", 1, 0, {4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Knobs k;
        k.xFactor = c.xFactor;
        k.yFactor = c.yFactor;
        Lane lane(k);
        lane.w.Step();
        lane.gm().StartGame();
        lane.Seconds(0.5f);
        // Only the sideways position is replaced; z comes from the body so the run isn't
        // disturbed. With factors of 0.5 the next step puts the camera at (2, -1).
        Find("Player")->transform().SetPosition({4, -2, lane.body().position().z});
        lane.w.Step();
        Vector3 cam = lane.camera().transform().Position();
        float z = Find("Player")->transform().Position().z;
        EXPECT_NEAR(cam.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(cam.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(cam.z, z - 10, 1e-4f);
    }
}

TEST(CameraController, InPrepareItStaysAndKeepsItsStartOffset) {
    Lane lane;
    lane.w.Step();
    lane.Seconds(0.5f);
    EXPECT_TRUE(Vector3::Approximately(lane.camera().transform().Position(), {0, 0, -10}));
    EXPECT_TRUE(Vector3::Approximately(lane.camera().originalDistance, {0, 0, -10}));
}

TEST(CameraController, AShakeChangesTheRollOnlyAndTheLastRollStays) {
    Lane lane;
    lane.w.Step();
    CameraController& cam = lane.camera();
    cam.transform().SetRotation(Quaternion::Euler(10, 20, 0));
    cam.ShakeCamera();
    lane.Seconds(0.1f);
    Vector3 e = cam.transform().EulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 20, 1e-3f);
    EXPECT_NEAR(e.z, 10, 1e-3f);
    lane.Seconds(0.5f);
    // The routine has ended, yet the roll is still 10: a shake doesn't restore the rotation it
    // found.
    EXPECT_EQ(lane.w.RoutineCount(cam), 0);
    EXPECT_NEAR(cam.transform().EulerAngles().z, 10, 1e-3f);
}

TEST(CameraController, AfterTheGameItReachesTheEndPoseKeepingUpWithTheDepth) {
    Lane lane;
    lane.w.Step();
    lane.gm().StartGame();
    lane.Seconds(0.5f);
    lane.gm().GameOver();
    CameraController& cam = lane.camera();
    int frames = 0;
    // The limit of 600 keeps a camera that never arrives from hanging the test; the assertion
    // after the loop then fails.
    for (; frames < 600 && !cam.endingAnimFinished; ++frames) {
        lane.w.Step();
        float z = Find("Player")->transform().Position().z;
        ASSERT_NEAR(cam.transform().Position().z, z - 10, 1e-3f) << "frame " << frames;
    }
    ASSERT_TRUE(cam.endingAnimFinished);
    // From near the axis to (-20, -20) at 0.3 a frame, after the 0.08 s wait.
    EXPECT_GT(frames, 90);
    // The diagonal is about 28.3 long, which takes about 94 frames at 0.3, and the wait adds about
    // 5.
    EXPECT_LT(frames, 110);
    Vector3 p = cam.transform().Position();
    EXPECT_FLOAT_EQ(p.x, -20);
    EXPECT_FLOAT_EQ(p.y, -20);
    EXPECT_TRUE(cam.transform().Rotation() == CameraController::EndRotation());
    lane.Seconds(0.5f);
    EXPECT_FLOAT_EQ(cam.transform().Position().x, -20) << "and stays there";
    EXPECT_NEAR(cam.transform().Position().z, Find("Player")->transform().Position().z - 10, 1e-3f);
}

}  // namespace
