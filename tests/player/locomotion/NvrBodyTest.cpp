/*
 * Runs a body that turns after the head in a small simulated world and checks its yaw, turn flags,
 * reported speed and the position of the camera rig. A typical test loads a JSON scene, writes
 * tuning fields straight onto the component, sets the head pose with Look, advances frames and
 * reads the results back. Two tables cover the turn thresholds and the eye point. The single tests
 * cover what needs several phases, such as a turn interrupted midway or components removed before
 * the first frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "player/locomotion/NvrBody.h"
#include "tests/player/locomotion/NvrBodyTestSupport.h"

using namespace engine;
using namespace park;

namespace locotest {
REGISTER(ConstantMover);
}

namespace {
using namespace locotest;

// Owns the world and keeps raw pointers into it. A test that destroys one of these components must
// not use its pointer afterwards, nor Left() and Right() once the animator is gone.
struct Rig {
    World w;
    Entity* body = nullptr;
    NvrBody* nvr = nullptr;
    Animator* anim = nullptr;
    Transform* rig = nullptr;
    Transform* head = nullptr;
    // The fixture must be loaded before the lookups, and it must contain all four paths, because
    // the results are dereferenced unchecked. No frame is stepped here, so a test can still change
    // fields or remove components before the first one.
    explicit Rig(const char* file = "body_rig.json") {
        LoadFixture(w, file);
        body = Find("Body");
        nvr = body->GetComponent<NvrBody>();
        anim = Find("Body/Skin")->GetComponent<Animator>();
        rig = &Find("CameraRig")->transform();
        head = &Find("CameraRig/Main Camera")->transform();
    }
    float BodyYaw() const { return body->transform().EulerAngles().y; }
    bool Left() const { return anim->GetBool("bTurnLeft"); }
    bool Right() const { return anim->GetBool("bTurnRight"); }
    // Starts a steady walk at `speed` and lets it settle with the head straight ahead.
    void Walk(float speed) {
        // The velocity is in world space, so the walk goes along +z whatever way the body faces.
        body->AddComponent<ConstantMover>()->velocity = {0, 0, speed};
        // Facing the head along the body's current yaw keeps their difference at zero while the
        // speed settles, so no turn begins before the caller takes its measurements.
        Look(w, BodyYaw());
        Steps(w, 30);
    }
};

// Yaws are world degrees. A speed of 0 adds no mover at all. A case may expect a turn with neither
// flag set: the body then rotates without a turn animation.
struct TurnCase {
    const char* name;
    float headYaw, bodyYaw, speed;
    bool rotateWhenMoving, turnAnimWhenMoving;
    bool turns, left, right;
};

class NvrBodyTurn : public testing::TestWithParam<TurnCase> {};

TEST_P(NvrBodyTurn, ThresholdsAndTurnFlags) {
    const TurnCase& c = GetParam();
    Rig r;
    r.nvr->rotateWhenMoving = c.rotateWhenMoving;
    r.nvr->turnAnimWhenMoving = c.turnAnimWhenMoving;
    r.body->transform().SetRotation(Quaternion::Euler(0, c.bodyYaw, 0));
    if (c.speed > 0) r.Walk(c.speed);
    else Steps(r.w, 2);
    // Read after the settling frames, so that the movement checked below covers just the five
    // frames that follow the head turn.
    const float before = r.BodyYaw();
    Look(r.w, c.headYaw);
    Steps(r.w, 5);
    EXPECT_EQ(r.nvr->BodyIsTurning(), c.turns);
    EXPECT_EQ(r.Left(), c.left);
    EXPECT_EQ(r.Right(), c.right);
    float moved = Mathf::DeltaAngle(before, r.BodyYaw());
    // A positive product means both signed angles have the same sign. For a body at 290 and a head
    // at 10 the wanted angle is +80, through north, so a turn of -280 the long way round would
    // fail.
    if (c.turns) {
        // Towards the head, the short way round.
        EXPECT_GT(moved * Mathf::DeltaAngle(c.bodyYaw, c.headYaw), 0) << "moved " << moved;
    } else {
        EXPECT_NEAR(moved, 0, 1e-3);
    }
    // Speeds up to 0.1 count as standing, so the creeping case at 0.05 expects 0 while the walking
    // cases expect their full 1.5.
    EXPECT_NEAR(r.anim->GetFloat("Speed"), c.speed > 0.1f ? c.speed : 0, 0.05f);
}

// Standing, 60 degrees stays and 80 turns; walking at 1.5, 20 already turns. The creeping case
// allows rotation and animation, so the choice of the standing threshold alone keeps its body
// still at 20.
const TurnCase kTurnCases[] = {
    {"StandingSixtyStaysStill", 60, 0, 0, true, false, false, false, false},
    {"StandingEightyToTheRight", 80, 0, 0, true, false, true, false, true},
    {"StandingEightyToTheLeft", -80, 0, 0, true, false, true, true, false},
    {"AcrossNorthTheShortWay", 10, 290, 0, true, false, true, false, true},
    {"MovingTwentyTurnsWithoutAnimation", 20, 0, 1.5f, true, false, true, false, false},
    {"MovingTwentyWithTurnAnimation", 20, 0, 1.5f, true, true, true, false, true},
    {"MovingWithRotationOffStays", 20, 0, 1.5f, false, false, false, false, false},
    {"CreepingUsesTheStandingThreshold", 20, 0, 0.05f, true, true, false, false, false},
};
// The case name becomes part of the test name, so it must be unique within the table and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Table, NvrBodyTurn, testing::ValuesIn(kTurnCases),
                         [](const testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

TEST(NvrBody, TurnEasesInEndsWithinNineDegreesAndClearsFlagsOneFrameLater) {
    Rig r;
    Look(r.w, 80);
    r.w.Step();
    ASSERT_TRUE(r.nvr->BodyIsTurning());
    int frames = 1;
    float lastStep = 0;
    float prevYaw = r.BodyYaw();
    // The cap ends the loop if the turn never finishes; the assertion after it then fails instead
    // of the test hanging.
    while (r.nvr->BodyIsTurning() && frames < 600) {
        EXPECT_TRUE(r.Right()) << "frame " << frames;
        r.w.Step();
        ++frames;
        // Measured after the step that may have ended the turn, so lastStep holds the rotation of
        // the final turning frame once the loop is left.
        float step = Mathf::DeltaAngle(prevYaw, r.BodyYaw());
        EXPECT_GT(step, 0);
        lastStep = step;
        prevYaw = r.BodyYaw();
    }
    ASSERT_FALSE(r.nvr->BodyIsTurning());
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(r.BodyYaw(), 80)), 9.0f);
    EXPECT_GT(lastStep, 0.5f);     // still moving when it stops: the rate grows as they close
    EXPECT_TRUE(r.Right());        // the frame the turn ends keeps the flag...
    r.w.Step();
    EXPECT_FALSE(r.Right());       // ...the next one clears it
    EXPECT_FALSE(r.Left());
}

TEST(NvrBody, DifferenceEqualToTheThresholdStartsNoTurn) {
    Rig r;
    // No yaw difference exceeds 180, so 1000 rules out a turn while the first frame brings the
    // head pose to the camera, where it can be read back.
    r.nvr->bodyTurnAngleIdle = 1000;
    Look(r.w, 80);
    r.w.Step();
    // The difference exactly as the body reads it back from the camera and itself.
    float exact = std::fabs(Mathf::DeltaAngle(r.head->EulerAngles().y, r.BodyYaw()));
    // The trip from angles to a quaternion and back need not return exactly 80, and this test is
    // about strict equality, so the threshold has to be the measured value. Lowering it by 0.01 is
    // then enough to start the turn.
    r.nvr->bodyTurnAngleIdle = exact;
    Steps(r.w, 3);
    EXPECT_FALSE(r.nvr->BodyIsTurning());
    r.nvr->bodyTurnAngleIdle = exact - 0.01f;
    r.w.Step();
    EXPECT_TRUE(r.nvr->BodyIsTurning());
}

TEST(NvrBody, TippedOverHeadTurnsTheBodyToTheYawBehindTheView) {
    for (bool allowed : {true, false}) {
        Rig r;
        r.nvr->rotateWhenLookingDown = allowed;
        // At pitch 120 the horizontal part of the view direction is reversed and points to yaw
        // 280. A body that followed the raw view would end there, half a circle away from the 100
        // expected here.
        Look(r.w, 100, 120);  // pitched past straight down: the view points back over the head
        Steps(r.w, 200);
        if (allowed) EXPECT_NEAR(Mathf::DeltaAngle(r.BodyYaw(), 100), 0, 9.0f);
        else EXPECT_NEAR(r.BodyYaw(), 0, 1e-3);
    }
}

TEST(NvrBody, TurnGoesOnTowardsItsLastTargetWhenTurningIsSwitchedOff) {
    Rig r;
    r.nvr->rotateWhenMoving = false;
    Look(r.w, 120);
    Steps(r.w, 5);
    ASSERT_TRUE(r.nvr->BodyIsTurning());
    float midTurn = r.BodyYaw();
    // These bounds show that the turn is half done: far enough from 0 for a slide back to be
    // noticed, and at least 30 degrees short of 120, well outside the nine degrees in which a turn
    // ends.
    ASSERT_GT(midTurn, 10);
    ASSERT_LT(midTurn, 90);
    // Starting to walk switches turning off for every frame from now on.
    r.body->AddComponent<ConstantMover>()->velocity = {0, 0, 1.5f};
    Steps(r.w, 120);
    // Proves that the body counts as moving, so that rotateWhenMoving = false really applies.
    // Otherwise the turn could have finished simply because the body still read as standing.
    EXPECT_GT(r.nvr->Magnitude(), 0.1f);
    EXPECT_GT(r.BodyYaw(), midTurn);  // never back towards world yaw 0
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(r.BodyYaw(), 120)), 9.0f);
    EXPECT_FALSE(r.nvr->BodyIsTurning());
}

TEST(NvrBody, BodyWithoutAnimatorOrControllerLogsAtStartAndStillTurns) {
    LogCapture log;
    Rig r;
    // Both components go before the first frame, so the body's start finds neither of them.
    DestroyImmediate(r.anim);
    DestroyImmediate(r.body->GetComponent<CharacterController>());
    Look(r.w, 80);
    r.w.Step();
    EXPECT_EQ(log.Count("Did not find an Animator on Body. Cannot animate walking/running."), 1);
    EXPECT_EQ(log.Count("Did not find a CharacterController or Rigidbody on Body. Cannot animate walking/running."), 1);
    EXPECT_FALSE(r.nvr->UsingAnim());
    EXPECT_FALSE(r.nvr->UsingCC());
    EXPECT_FALSE(r.nvr->UsingRB());
    EXPECT_TRUE(r.nvr->BodyIsTurning());
    Steps(r.w, 10);
    EXPECT_GT(r.BodyYaw(), 5);
    // With no source of speed the magnitude is exactly 0, so the standing threshold applies, and
    // 80 degrees is past it.
    EXPECT_EQ(r.nvr->Magnitude(), 0);
    // The two messages counted above are therefore not logged at error level.
    EXPECT_EQ(log.Errors(), 0) << FirstError(log);
}

// Standing, walking, then standing again: once nothing moves the controller the body reads as
// standing, so the walk animation stops and a small head turn no longer swings the body.
TEST(NvrBody, StopsReadingAsWalkingOnceTheControllerIsNoLongerMoved) {
    Rig r;
    Steps(r.w, 5);
    EXPECT_NEAR(r.nvr->Magnitude(), 0, 1e-3);
    r.Walk(3);
    EXPECT_NEAR(r.nvr->Magnitude(), 3, 0.05f);
    EXPECT_NEAR(r.anim->GetFloat("Speed"), 3, 0.05f);
    // The controller stays in place and just receives no more SimpleMove calls, so the speed has
    // to drop while its source still exists.
    r.body->GetComponent<ConstantMover>()->SetEnabled(false);
    Steps(r.w, 2);
    EXPECT_NEAR(r.nvr->Magnitude(), 0, 1e-3);
    EXPECT_NEAR(r.anim->GetFloat("Speed"), 0, 1e-3);
    EXPECT_NEAR(r.body->GetComponent<CharacterController>()->velocity().Magnitude(), 0, 1e-6);
    const float before = r.BodyYaw();
    Look(r.w, before + 20);  // past the walking threshold, below the standing one
    Steps(r.w, 5);
    EXPECT_FALSE(r.nvr->BodyIsTurning());
    EXPECT_NEAR(Mathf::DeltaAngle(before, r.BodyYaw()), 0, 1e-3);
}

TEST(NvrBody, RigidBodySpeedScaledByWalkAnimationSpeed) {
    Rig r;
    // Without the controller the speed has to come from the rigid body. Gravity is off so that the
    // velocity set below stays purely horizontal.
    DestroyImmediate(r.body->GetComponent<CharacterController>());
    auto* rb = r.body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    r.nvr->walkAnimationSpeed = 0.5f;
    Steps(r.w, 2);
    rb->SetVelocity({0, 0, 2});
    Steps(r.w, 3);
    EXPECT_TRUE(r.nvr->UsingRB());
    EXPECT_NEAR(r.nvr->Magnitude(), 2, 1e-3);
    // Only the animator's value is scaled: 2 * 0.5 = 1, while Magnitude() still reports the real
    // 2.
    EXPECT_NEAR(r.anim->GetFloat("Speed"), 1, 1e-3);
}

TEST(NvrBody, ControllerWithAnotherBaseLayerIsNotAnimated) {
    LogCapture log;
    Rig r;
    // The replacement declares bTurnRight, so the flag reading false at the end means that the
    // body did not set it, not that the parameter is absent.
    r.anim->runtimeAnimatorController = RuntimeAnimatorController::FromJson(
        nlohmann::json::parse(R"({"parameters":[{"name":"bTurnRight","type":"Bool"}],
                                  "layers":[{"name":"Base Layer","states":[{"name":"Idle"}]}]})"),
        "other");
    r.anim->Rebind();
    Look(r.w, 80);
    Steps(r.w, 3);
    EXPECT_EQ(log.Count("<color=#00ffffff><size=16><b>Animator's controller is not 'VRBodyAnimController'.</b></size> "
                        "Assign the controller located at /VRBody/Animation/Controllers/ to the Animator.</color>"),
              1);
    EXPECT_FALSE(r.nvr->UsingAnim());
    EXPECT_TRUE(r.nvr->BodyIsTurning());  // it turns, unanimated
    EXPECT_FALSE(r.anim->GetBool("bTurnRight"));
}

TEST(NvrBody, MissingRigAndCameraAreLoggedAtStart) {
    LogCapture log;
    // Uses a plain World because Rig dereferences objects such as Body, while the body in this
    // scene is called Statue. Counts of 1 after three frames show that each message comes once,
    // not per frame.
    World w;
    LoadFixture(w, "bare_body.json");
    Steps(w, 3);
    EXPECT_EQ(log.Count("<color=#00ffffff><size=16><b>Please assign a Gameobject to field: 'VR Main Object' on the "
                        "VRBody script.</b></size></color>"),
              1);
    EXPECT_EQ(log.Count("<color=#00ffffff><size=16><b>Make sure there is a Main Camera with Tag: "
                        "'MainCamera'.</b></size></color>"),
              1);
    EXPECT_EQ(log.Count("Did not find an Animator on Statue. Cannot animate walking/running."), 1);
    EXPECT_EQ(log.Count("Did not find a CharacterController or Rigidbody on Statue. Cannot animate walking/running."), 1);
}

// Angles are in degrees with positive pitch downwards; the offset is along world axes and does not
// turn with the body.
struct EyeCase {
    const char* name;
    HeadTrackingMode mode;
    float headYaw, headPitch, bodyYaw;
    Vector3 offset;  // expected rig position minus body position
};

class NvrBodyEyePoint : public testing::TestWithParam<EyeCase> {};

TEST_P(NvrBodyEyePoint, RigFollowsTheBodyAtTheEyePoint) {
    const EyeCase& c = GetParam();
    Rig r;
    r.nvr->headTrackingMode = c.mode;
    // The yaw differences in the table stay below 179, so no turn starts and the offsets can be
    // compared with fixed numbers.
    r.nvr->bodyTurnAngleIdle = 179;  // keep the body where the case puts it
    r.body->transform().SetRotation(Quaternion::Euler(0, c.bodyYaw, 0));
    Look(r.w, c.headYaw, c.headPitch);
    Steps(r.w, 2);
    Vector3 got = r.rig->Position() - r.body->transform().Position();
    EXPECT_NEAR(got.x, c.offset.x, 1e-4);
    EXPECT_NEAR(got.y, c.offset.y, 1e-4);
    EXPECT_NEAR(got.z, c.offset.z, 1e-4);
}

// The factor 0.017453292 converts degrees to radians. At yaw 40 the eye point lies 0.18 ahead,
// which gives x = 0.1157 and z = 0.1379.
const float kS40 = 0.18f * std::sin(40 * 0.017453292f), kC40 = 0.18f * std::cos(40 * 0.017453292f);
const EyeCase kEyeCases[] = {
    {"NoneStaysAboveTheOrigin", HeadTrackingMode::None, 90, 30, 0, {0, 2, 0}},
    {"FlatAheadOfTheHeadYaw", HeadTrackingMode::Position2D, 90, 0, 0, {0.18f, 2, 0}},
    {"FlatIgnoresPitch", HeadTrackingMode::Position2D, 0, 30, 0, {0, 2, 0.18f}},
    {"FlatLookingDownUsesTheBodyYaw", HeadTrackingMode::Position2D, 0, 120, 40, {kS40, 2, kC40}},
    {"PitchLowersTheEye", HeadTrackingMode::Position3D, 0, 30, 0, {0, 2 - 0.09f, 0.18f}},
    {"LookingUpRaisesTheEye", HeadTrackingMode::Position3D, 0, -30, 0, {0, 2 + 0.09f, 0.18f}},
    // Past vertical (read back as pitch 60 with yaw and roll flipped) the eye keeps sinking.
    {"TippedOverKeepsSinking", HeadTrackingMode::Position3D, 0, 120, 40,
     {kS40, 2 - 0.36f + 0.18f * 0.8660254f, kC40}},
};
INSTANTIATE_TEST_SUITE_P(Table, NvrBodyEyePoint, testing::ValuesIn(kEyeCases),
                         [](const testing::TestParamInfo<EyeCase>& i) { return std::string(i.param.name); });

TEST(NvrBody, UnknownTrackingModeLeavesTheRigAlone) {
    Rig r;
    r.nvr->headTrackingMode = HeadTrackingMode(7);
    r.rig->SetPosition({5, 5, 5});
    Steps(r.w, 3);
    // Compared without tolerance, since no code should have written the position at all.
    EXPECT_EQ(r.rig->Position(), Vector3(5, 5, 5));
}

TEST(NvrBody, SmoothedRigJumpsFromHalfAMetreAndCreepsFromATenth) {
    Rig r;
    r.nvr->smoothCameraMovement = true;
    Steps(r.w, 2);
    const Vector3 target = r.body->transform().Position() + Vector3(0, 2, 0);
    // The offset of 0.6 lies beyond the jump distance and the later 0.1 below it. Each gets a
    // single frame, because a further one would move the eased rig again.
    r.rig->SetPosition(target + Vector3(0.6f, 0, 0));
    r.w.Step();
    EXPECT_NEAR(Vector3::Distance(r.rig->Position(), target), 0, 1e-4);
    r.rig->SetPosition(target + Vector3(0.1f, 0, 0));
    r.w.Step();
    EXPECT_NEAR(r.rig->Position().x - target.x, 0.08f, 1e-4);  // a fifth of the way
}

}  // namespace
