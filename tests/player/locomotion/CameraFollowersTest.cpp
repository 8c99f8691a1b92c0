/*
 * Runs the camera followers in small JSON scenes for a set number of frames and compares their
 * transforms with values worked out by hand. A table of tilts feeds one parameterised test of the
 * orbital control, while the circling and chasing cameras have tests of their own. Stage steps at
 * 60 frames a second unless told otherwise, and the expected numbers depend on that.
 */
#include "player/locomotion/CameraFollowers.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using namespace park;
using toggletest::Stage;

namespace {

struct TiltCase {
    const char* name;
    float startTilt;  // as the scene data writes it
    float mouseY;     // axis value each frame
    int frames;
    float expected;
};

class OrbitalTilt : public ::testing::TestWithParam<TiltCase> {};

}  // namespace

TEST_P(OrbitalTilt, StaysWithinItsRange) {
    const TiltCase& c = GetParam();
    Stage s(R"({"objects":[{"name":"Orbit","rotation":[)" + std::to_string(c.startTilt) +
            R"(,0,0],"components":[{"type":"ControleOrbital"}]}]})");
    // The override holds for every frame stepped, so the movement adds up over c.frames.
    s.In().SetAxisOverride("Mouse Y", c.mouseY);
    s.Step(c.frames);
    auto& orbital = s.Part<ControleOrbital>("Orbit");
    EXPECT_NEAR(orbital.vertical, c.expected, 1e-3f);
    Vector3 e = s.Get("Orbit").transform().LocalEulerAngles();
    // Euler angles may come back as 0 to 360, so a tilt of -10 can read as 350. DeltaAngle treats
    // the two as equal, where a plain difference would be 360.
    EXPECT_NEAR(Mathf::DeltaAngle(e.x, c.expected), 0, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(e.y, 0), 0, 1e-3f);
}

// One axis unit tilts 4 degrees a frame: five frames of 1 take 20 to 0. A move of -95 adds 380,
// which wraps to 20; clamping first would give 60. A move of -100 adds 400 and wraps to 40, still
// in range, so it takes a second frame (440, wrapped to 80) to reach the limit of 60.
INSTANTIATE_TEST_SUITE_P(
    CameraFollowers, OrbitalTilt,
    ::testing::Values(TiltCase{"UpwardStartTiltIsKept", -10, 0, 3, -10},
                      TiltCase{"DownwardStartTiltIsKept", 45, 0, 3, 45},
                      TiltCase{"StartBeyondTheUpperLimitClampsToIt", -60, 0, 1, -30},
                      TiltCase{"MouseUpTiltsUp", 20, 1, 5, 0},
                      TiltCase{"FarMouseUpStopsAtMinus30", 0, 100, 3, -30},
                      TiltCase{"FarMouseDownStopsAt60", 0, -100, 3, 60},
                      TiltCase{"OneHugeMoveWrapsBeforeClamping", 0, -95, 1, 20}),
    [](const ::testing::TestParamInfo<TiltCase>& i) { return std::string(i.param.name); });

TEST(CameraFollowers, CameraMovementCirclesTheOrigin75DegreesASecond) {
    Stage s(R"({"objects":[{"name":"Cam","position":[10,2,0],"components":[{"type":"CameraMovement"}]}]})");
    // Sixty frames are one second, so the whole 75 degrees are due. The camera turns with its
    // orbit, hence the same yaw.
    s.Step(60);
    Vector3 expected = Quaternion::AngleAxis(75, Vector3::Up()) * Vector3(10, 2, 0);
    EXPECT_LT(Vector3::Distance(s.Get("Cam").transform().Position(), expected), 1e-3f);
    EXPECT_NEAR(s.Get("Cam").transform().EulerAngles().y, 75, 1e-2f);
}

TEST(CameraFollowers, SmoothFollowCatchesUpByItsDampingPerSecond) {
    LogCapture log;
    Stage s(R"({"objects":[
        {"id":1,"name":"Car","rotation":[0,90,0]},
        {"name":"Chase","position":[0,0,-10],"components":[{"type":"Camera_smoothfollow","target":{"ref":1}}]},
        {"name":"Lost","position":[1,2,3],"components":[{"type":"Camera_smoothfollow"}]}]})");
    s.Step();
    Transform& cam = s.Get("Chase").transform();
    // Each frame covers damping times frame time of the remaining difference: 4.5 of 90 degrees,
    // and 0.167 of 5 units of height.
    float yaw = 90 * (3.0f / 60);   // rotationDamping x frame time of the way
    float height = 5 * (2.0f / 60);  // heightDamping x frame time of the way up to 5
    Vector3 behind = -(Quaternion::Euler(0, yaw, 0) * Vector3::Forward()) * 10;
    EXPECT_LT(Vector3::Distance(cam.Position(), {behind.x, height, behind.z}), 1e-3f);
    EXPECT_NEAR(cam.EulerAngles().y, yaw, 1e-2f) << "looks at the car";

    s.Step(600);
    // The car faces +x after its 90 degree turn, so ten units behind it is x = -10.
    EXPECT_LT(Vector3::Distance(cam.Position(), {-10, 5, 0}), 1e-2f) << "settled behind and above";
    // A camera without a target must stay where it is and log no error.
    EXPECT_EQ(s.Get("Lost").transform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(log.Errors(), 0);
}
