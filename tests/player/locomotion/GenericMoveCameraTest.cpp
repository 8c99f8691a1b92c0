/*
 * A camera is flown frame by frame and its movement compared with speeds worked out by hand.
 * Flight wraps a Stage built from FlyScene: Hold presses keys, steps and releases them, while
 * Frame steps with whatever input is still set. A push is added to a channel's velocity, the sum
 * is damped, and the damped value moves the camera in that same frame, so even the first expected
 * movement carries a damping factor. ForwardTour replaces the keyboard where the input source
 * itself is tested.
 */
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "player/locomotion/GenericMoveCamera.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using toggletest::Stage;
namespace fly = park::Assets::Ombrevik::Camera::Utilities;

namespace flytest {
// A scripted tour in place of the keyboard: always forward.
class ForwardTour : public fly::GenericMoveCameraInputs {
public:
    int queries = 0;
    void QueryInputSystem() override {
        ++queries;
        isMoveForward = true;
    }
    REFLECT(ForwardTour) { c.Base<fly::GenericMoveCameraInputs>(); }
};
// Registration lets the scene text create this class by its type name.
REGISTER(ForwardTour);
}  // namespace flytest

namespace {

// `fields` is pasted straight after the component's type, so a non-empty value has to begin with a
// comma. The target takes part only when LookAtTarget refers to its id 1.
std::string FlyScene(const std::string& fields = "", const std::string& position = "[0,0,0]") {
    return R"({"objects":[{"id":1,"name":"Target","position":[0,0,50]},
        {"name":"Fly","position":)" + position + R"(,"components":[{"type":"Camera"},
            {"type":"GenericMoveCamera")" + fields + "}]}]}";
}

struct Flight {
    Stage s;
    // One frame without input runs before a test measures anything; the fence test reads the
    // result of exactly this frame.
    explicit Flight(const std::string& json) : s(json) { s.Step(); }
    Transform& T() { return s.Get("Fly").transform(); }
    fly::GenericMoveCamera& C() { return s.Part<fly::GenericMoveCamera>("Fly"); }
    // One frame; the camera's movement in it.
    Vector3 Frame() {
        Vector3 before = T().Position();
        s.Step();
        return T().Position() - before;
    }
    // These keys held for `frames` frames, then released; the movement of the last frame.
    Vector3 Hold(std::initializer_list<KeyCode> keys, int frames = 1) {
        for (KeyCode k : keys) s.In().SetKey(k, true);
        Vector3 d;
        for (int i = 0; i < frames; ++i) d = Frame();
        for (KeyCode k : keys) s.In().SetKey(k, false);
        return d;
    }
};

}  // namespace

TEST(GenericMoveCamera, OneFrameOfForwardCoastsDownByTheDampingEachFrameThenRests) {
    Flight f(FlyScene());
    EXPECT_NEAR(f.Hold({KeyCode::W}).z, 0.005f * 0.99f, 1e-7f) << "damped before it is applied";
    EXPECT_NEAR(f.Frame().z, 0.005f * 0.99f * 0.99f, 1e-7f);
    EXPECT_NEAR(f.Frame().z, 0.005f * 0.99f * 0.99f * 0.99f, 1e-7f);

    // 0.005 x 0.99^n drops to 0.001 or less after 161 frames: that frame the channel rests
    int moving = 3;
    while (f.Frame().z > 0 && moving < 1000) ++moving;
    // 0.005 x 0.99^160 is about 0.0010014, still above the threshold, and one more factor takes it
    // below. The margin of 1 covers whether the resting frame is counted.
    EXPECT_NEAR(moving, 161, 1);
    EXPECT_EQ(f.C()._Forward._Velocity, 0);
    EXPECT_TRUE(f.C()._Forward.AtRest());
    // Sum of the geometric series of the single frames' movements, about 0.396 units in all.
    double travelled = 0.005 * 0.99 * (1 - std::pow(0.99, moving)) / (1 - 0.99);
    EXPECT_NEAR(f.T().Position().z, travelled, 1e-4);
}

// Factors multiply when both keys are down: 2 x 0.25 = 0.5, so the first frame moves 0.005 x 0.5 x
// 0.99 = 0.002475.
struct ModifierCase {
    const char* name;
    std::vector<KeyCode> keys;
    float factor;
};
class Modifiers : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(Modifiers, ScaleEveryPush) {
    const ModifierCase& c = GetParam();
    Flight f(FlyScene());
    // Pressed directly, these stay down during the push, since Hold releases only the keys it was
    // given.
    for (KeyCode k : c.keys) f.s.In().SetKey(k, true);
    Vector3 d = f.Hold({KeyCode::W});
    EXPECT_NEAR(d.z, 0.005f * c.factor * 0.99f, 1e-7f);
}

// The right-hand modifiers: the left ones double as "Fire1" and "Fire3" in the input map.
INSTANTIATE_TEST_SUITE_P(GenericMoveCamera, Modifiers,
                         ::testing::Values(ModifierCase{"None", {}, 1},
                                           ModifierCase{"Slow", {KeyCode::RightControl}, 0.25f},
                                           ModifierCase{"Fast", {KeyCode::RightShift}, 2},
                                           ModifierCase{"Both", {KeyCode::RightControl, KeyCode::RightShift}, 0.5f}),
                         [](const ::testing::TestParamInfo<ModifierCase>& i) { return std::string(i.param.name); });

TEST(GenericMoveCamera, HoldingFire3CruisesAtThePresentSpeed) {
    Flight f(FlyScene());
    f.Hold({KeyCode::W}, 2);
    float speed = f.C()._Forward._Velocity;
    // The first frame leaves 0.00495; the second adds 0.005 and damps the sum to 0.0098505.
    EXPECT_NEAR(speed, (0.005f * 0.99f + 0.005f) * 0.99f, 1e-7f);
    f.s.In().SetMouseButton(2, true);
    // With button 2 down the damping is suspended, so five frames repeat the same movement. After
    // the release, damping resumes from that same speed.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(f.Frame().z, speed, 1e-7f) << "frame " << i;
    f.s.In().SetMouseButton(2, false);
    float a = f.Frame().z, b = f.Frame().z;
    EXPECT_NEAR(a, speed * 0.99f, 1e-7f);
    EXPECT_NEAR(b, speed * 0.99f * 0.99f, 1e-7f);
}

TEST(GenericMoveCamera, PansAlongItsOwnAxesWithTheirDamping) {
    Flight f(FlyScene());
    Vector3 left = f.Hold({KeyCode::A});
    EXPECT_NEAR(left.x, -0.01f * 0.95f, 1e-7f);
    Vector3 up = f.Hold({KeyCode::Q});
    EXPECT_NEAR(up.y, 0.005f * 0.95f, 1e-7f);
    // Calls made between frames feed the same channels as the keys and show in the next frame.
    f.C().PanX(2);  // positive pans right: outweighs what is left of the left pan
    f.C().ForwardBack(1);  // positive moves back
    Vector3 d = f.Frame();
    EXPECT_GT(d.x, 0);
    EXPECT_LT(d.z, 0);
}

TEST(GenericMoveCamera, DraggingWithFire2TurnsFasterTheFartherFromWhereItBegan) {
    Flight f(FlyScene());
    f.s.In().SetMousePosition({100, 100});
    f.s.In().SetMouseButton(1, true);
    // This frame records the point where the drag began; the turns below are measured from it.
    f.Frame();
    EXPECT_EQ(f.s.Get("Fly").GetComponent<fly::GenericMoveCameraInputs>()->RotateActionStart, Vector2(100, 100));
    float width = float(Screen::Width());
    f.s.In().SetMousePosition({100 + width / 10, 100});
    f.Frame();
    // 0.5 of a degree per screen width: a tenth of it gives 0.05, damped once
    EXPECT_NEAR(f.T().EulerAngles().y, 0.05f * 0.99f, 1e-5f);
    // The distance counts from the drag's start, not from the last position, so a fifth of the
    // width gives 0.1. The turning speed is replaced and not added to, which makes the total
    // 0.0495 + 0.099 = 0.1485 degrees.
    f.s.In().SetMousePosition({100 + width / 5, 100});
    f.Frame();
    EXPECT_NEAR(f.T().EulerAngles().y, (0.05f + 0.1f) * 0.99f, 1e-5f);
    EXPECT_NEAR(Mathf::DeltaAngle(f.T().EulerAngles().z, 0), 0, 1e-4f) << "kept level";
}

TEST(GenericMoveCamera, WithATargetForwardZoomsWithinItsLimits) {
    // Standing 10 units to the side, the camera has to turn away from +z to face the target, so
    // the final direction check can't pass by default.
    Flight f(FlyScene(R"(,"LookAtTarget":{"ref":1})", "[10,0,0]"));
    auto& cam = f.s.Part<Camera>("Fly");
    f.s.In().SetKey(KeyCode::W, true);
    // Forward widens the field of view up to 80 and back narrows it down to 20. The limits are
    // asserted in each frame because an overshoot corrected later would not show at the end.
    for (int i = 0; i < 400; ++i) {
        Vector3 d = f.Frame();
        ASSERT_LT(d.Magnitude(), 1e-6f) << "zooms instead of moving";
        ASSERT_LE(cam.fieldOfView, 80);
    }
    EXPECT_EQ(cam.fieldOfView, 80);
    f.s.In().SetKey(KeyCode::W, false);
    f.s.In().SetKey(KeyCode::S, true);
    for (int i = 0; i < 600; ++i) {
        f.Frame();
        ASSERT_GE(cam.fieldOfView, 20);
    }
    EXPECT_EQ(cam.fieldOfView, 20);
    Vector3 toTarget = (Vector3(0, 0, 50) - f.T().Position()).Normalized();
    EXPECT_LT(Vector3::Distance(f.T().Forward(), toTarget), 1e-4f);
}

TEST(GenericMoveCamera, FencesWinOverLocks) {
    // The start at y = -5 lies outside the fence of 0 to 10. The fence moves the camera to 0
    // although LockY is set; after that the lock holds it there against Q.
    Flight f(FlyScene(R"(,"LockY":true,"UseYRange":true,"YRangeMin":0,"YRangeMax":10,"LockX":true)", "[0,-5,0]"));
    EXPECT_EQ(f.T().Position().y, 0) << "below the fence: set to its minimum";
    f.Hold({KeyCode::Q, KeyCode::A}, 10);
    EXPECT_EQ(f.T().Position().y, 0) << "locked";
    EXPECT_EQ(f.T().Position().x, 0) << "locked";
}

TEST(GenericMoveCamera, SpaceStopsEverythingAtOnce) {
    Flight f(FlyScene());
    f.Hold({KeyCode::W, KeyCode::A, KeyCode::Q}, 5);
    // Set directly, without a drag, so a turning channel is running as well when Space arrives.
    f.C()._RotateX.Set(2);
    f.Hold({KeyCode::Space});
    Quaternion r = f.T().Rotation();
    // Exact zero is expected: a channel left coasting would still move the camera in these frames.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Frame(), Vector3::Zero());
    EXPECT_EQ(f.T().Rotation(), r);
    for (auto* m : {&f.C()._Forward, &f.C()._PanX, &f.C()._PanY, &f.C()._RotateX, &f.C()._RotateY})
        EXPECT_TRUE(m->AtRest());
}

TEST(GenericMoveCamera, InputsCanBeReplacedByTheSceneAndAreMadeWhenMissing) {
    Flight plain(FlyScene());
    EXPECT_NE(plain.s.Get("Fly").GetComponent<fly::GenericMoveCameraInputs>(), nullptr);

    Stage s(R"({"objects":[{"name":"Fly","components":[{"type":"ForwardTour","id":7},
        {"type":"GenericMoveCamera","GetInputs":{"ref":7}}]}]})");
    s.Step(3);
    // The base class is counted, so a default input component added beside the tour would make
    // this 2.
    EXPECT_EQ(s.Get("Fly").GetComponents<fly::GenericMoveCameraInputs>().size(), 1u);
    EXPECT_EQ(s.Part<flytest::ForwardTour>("Fly").queries, 3);
    // Three pushed frames give about 0.005 + 0.0099 + 0.0147 = 0.0295, well past the bound.
    EXPECT_GT(s.Get("Fly").transform().Position().z, 0.01f);
}

TEST(GenericMoveCamera, NotOperationalDoesNothing) {
    Flight f(FlyScene(R"(,"Operational":false)"));
    // An operational camera would move about 0.0147 in the third frame.
    EXPECT_EQ(f.Hold({KeyCode::W}, 3), Vector3::Zero());
}
