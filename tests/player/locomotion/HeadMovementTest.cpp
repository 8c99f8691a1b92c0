/*
 * Components that place or turn objects from a head's rotation are checked here, together with a
 * season switch, a gravity setter and a plane controller. In the band tests RailScene and kBands
 * make the scene text, Tilt sets the head's rotation, a Step lets the component read it, and
 * ExpectPlacement measures the vehicle in the rail's axes. The plane tests share PlaneScene and
 * read the control surfaces through Deflection. Speeds are checked by counting frames, sixty to
 * the second.
 */
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "player/locomotion/HeadMovement.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using namespace park;
using toggletest::Stage;

namespace {

// A rail point turned a quarter round (its right axis is world -z, its forward world +x), a vehicle
// parked away from it, and the head riding inside the vehicle.
std::string RailScene(const std::string& steering) {
    // `steering` is a whole component object placed on the vehicle. The head is the vehicle's
    // child, so it is carried and turned along with it.
    return R"({"objects":[
        {"id":1,"name":"Rail","position":[0,0,10],"rotation":[0,90,0]},
        {"id":2,"name":"Vehicle","position":[5,1,5],"components":[)" +
           steering + R"(],
         "children":[{"id":3,"name":"Head"}]}]})";
}

// A band is a low and a high limit in degrees, on the 0 to 360 scale; the limits themselves do not
// count as inside. The fragment has no closing brace, so callers put the type before it and the
// brace after it.
constexpr const char* kBands = R"("head":{"ref":3},"vehicle":{"ref":2},"railReferencePos":{"ref":1},"dispFactor":2,
    "leftAnglesHead":[10,60],"rightAnglesHead":[300,350],"backAnglesHead":[5,40],"forwardAnglesHead":[320,355])";

struct BandCase {
    const char* name;
    float pitch, roll;
    bool moves;
    // The size is dispFactor times the sine of the angle. A roll of 30 gives 2 x 0.5 = 1 to the
    // left, so -1 along the rail's right, which is world (0, 0, 11).
    float alongRight, alongForward;  // the vehicle's offset from the rail point, in the rail's axes
};

// Has to equal the Vehicle's position in RailScene, because cases that do not move are compared
// with it.
const Vector3 kParked{5, 1, 5};

void ExpectPlacement(Stage& s, const BandCase& c) {
    Transform& rail = s.Get("Rail").transform();
    Vector3 p = s.Get("Vehicle").transform().Position();
    if (!c.moves) {
        EXPECT_LT(Vector3::Distance(p, kParked), 1e-4f) << "the vehicle stays where it was";
        return;
    }
    // The vehicle is placed relative to the rail point, not shifted from where it was parked: its
    // height goes from 1 to the rail's 0, hence the check along Up.
    Vector3 d = p - rail.Position();
    EXPECT_NEAR(Vector3::Dot(d, rail.Right()), c.alongRight, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(d, rail.Forward()), c.alongForward, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(d, rail.Up()), 0, 1e-4f);
}

void Tilt(Stage& s, float pitch, float roll) {
    // The rotation is local to the vehicle, so the angles stay as given even when the vehicle
    // itself is tilted.
    s.Get("Head").transform().SetLocalRotation(Quaternion::Euler(pitch, 0, roll));
}

class RollBands : public ::testing::TestWithParam<BandCase> {};
class RollAndPitchBands : public ::testing::TestWithParam<BandCase> {};

const float kSin30x2 = 1.0f;
// About 0.684, the shift for a nod of 20 degrees either way.
const float kSin20x2 = 2 * std::sin(20 * Mathf::Deg2Rad);

}  // namespace

TEST_P(RollBands, SideShiftFromTheRailPoint) {
    const BandCase& c = GetParam();
    Stage s(RailScene(std::string(R"({"type":"LeftRigthHeadMovement",)") + kBands + "}"));
    Tilt(s, c.pitch, c.roll);
    s.Step();
    ExpectPlacement(s, c);
}

TEST_P(RollAndPitchBands, SideShiftFirstThenNods) {
    const BandCase& c = GetParam();
    Stage s(RailScene(std::string(R"({"type":"LeftRigthUpDownHeadMovement",)") + kBands + "}"));
    Tilt(s, c.pitch, c.roll);
    s.Step();
    ExpectPlacement(s, c);
}

// Roll to the left of the vehicle is a small positive angle; to the right it reads just below 360.
INSTANTIATE_TEST_SUITE_P(
    HeadMovement, RollBands,
    ::testing::Values(BandCase{"LeftRoll30", 0, 30, true, -kSin30x2, 0},
                      BandCase{"RightRoll330", 0, 330, true, kSin30x2, 0},
                      BandCase{"OnTheLowLimit", 0, 10, false, 0, 0},
                      BandCase{"OnTheHighLimit", 0, 60, false, 0, 0},
                      BandCase{"OnTheRightLimit", 0, 350, false, 0, 0},
                      BandCase{"Level", 0, 0, false, 0, 0},
                      BandCase{"NodIsNoRoll", 20, 0, false, 0, 0}),
    [](const ::testing::TestParamInfo<BandCase>& i) { return std::string(i.param.name); });

// Roll is looked at first, and a nod counts when the roll lies in neither of its bands: pitch 20
// with roll 30 gives the side shift alone. Without roll, pitch 20 falls in the back band of 5 to
// 40 and pitch 340 in the forward band of 320 to 355.
INSTANTIATE_TEST_SUITE_P(
    HeadMovement, RollAndPitchBands,
    ::testing::Values(BandCase{"LeftRoll30", 0, 30, true, -kSin30x2, 0},
                      BandCase{"RollWinsOverNod", 20, 30, true, -kSin30x2, 0},
                      BandCase{"NodDownMovesBack", 20, 0, true, 0, -kSin20x2},
                      BandCase{"NodUpMovesForward", 340, 0, true, 0, kSin20x2},
                      BandCase{"NodOnTheLimit", 5, 0, false, 0, 0},
                      BandCase{"RollOutsideAndNoNod", 0, 5, false, 0, 0}),
    [](const ::testing::TestParamInfo<BandCase>& i) { return std::string(i.param.name); });

TEST(HeadMovement, BackOutsideTheBandsTheVehicleStaysWhereItWasPut) {
    Stage s(RailScene(std::string(R"({"type":"LeftRigthHeadMovement",)") + kBands + "}"));
    Tilt(s, 0, 30);
    s.Step(3);
    Vector3 shifted = s.Get("Vehicle").transform().Position();
    EXPECT_NEAR(Vector3::Distance(shifted, {0, 0, 10}), 1, 1e-4f);
    // Levelling the head does not bring the vehicle back; outside the bands its position is simply
    // not written.
    Tilt(s, 0, 0);
    s.Step(3);
    EXPECT_LT(Vector3::Distance(s.Get("Vehicle").transform().Position(), shifted), 1e-5f);
    EXPECT_EQ(s.Part<LeftRigthHeadMovement>("Vehicle").shipOffset, kParked) << "the start's local position";
}

TEST(HeadMovement, TiltedShipKeepsReadingTheHeadInsideIt) {
    Stage s(RailScene(std::string(R"({"type":"LeftRigthHeadMovement","rotateShip":true,)") + kBands + "}"));
    Tilt(s, 0, 30);
    // Several frames are needed to expose feedback. Once the ship has rolled 30, the head inside
    // it has a world roll of 60; reading that would tilt the ship further with each frame, while
    // the local angle stays at 30.
    for (int i = 0; i < 4; ++i) {
        s.Step();
        EXPECT_NEAR(s.Get("Vehicle").transform().LocalEulerAngles().z, 30, 1e-3f) << "frame " << i;
        EXPECT_NEAR(s.Part<LeftRigthHeadMovement>("Vehicle").rotationAngles.z, 30, 1e-3f);
    }
    Tilt(s, 0, 0);
    s.Step();
    // The ship's tilt follows the head back to level, unlike its position in the test above.
    EXPECT_NEAR(Quaternion::Angle(s.Get("Vehicle").transform().LocalRotation(), Quaternion::Identity()), 0, 1e-3f);
}

TEST(HeadMovement, ShortBandIsAMissingReferenceEachFrame) {
    LogCapture log;
    Stage s(RailScene(R"({"type":"LeftRigthHeadMovement","head":{"ref":3},"vehicle":{"ref":2},
        "railReferencePos":{"ref":1},"leftAnglesHead":[10],"rightAnglesHead":[300,350]})"));
    Tilt(s, 0, 30);  // past the band's first entry, so its second is read
    s.Step(2);
    // One error per step shows that a failed frame does not keep the component from running in the
    // next one.
    EXPECT_EQ(log.Count("index 1 is out of range", LogLevel::Error), 2);
}

TEST(HeadMovement, HeadRotationXKeepsItsPitchAndTakesTheCameraYawAndRoll) {
    Stage s(R"({"objects":[
        {"id":1,"name":"Cam","rotation":[25,40,10]},
        {"name":"Follower","rotation":[15,0,0],"components":[{"type":"gvrHeadRotationX","camera":{"ref":1}}]}]})");
    s.Step();
    // The camera's pitch of 25 must not come through; the follower keeps its own 15.
    Vector3 e = s.Get("Follower").transform().EulerAngles();
    EXPECT_NEAR(e.x, 15, 1e-3f);
    EXPECT_NEAR(e.y, 40, 1e-3f);
    EXPECT_NEAR(e.z, 10, 1e-3f);
}

TEST(HeadMovement, LookAtGivenTurnsToItsObjectiveAndSkipsWithoutOne) {
    LogCapture log;
    Stage s(R"({"objects":[{"id":1,"name":"Goal","position":[10,0,0]},
        {"name":"Watcher","components":[{"type":"LookAtGiven","lookObjective":{"ref":1}}]},
        {"name":"Idle","rotation":[0,30,0],"components":[{"type":"LookAtGiven"}]}]})");
    s.Step();
    // The watcher sits at the origin and the goal on +x, so its forward must become the world's
    // right axis.
    EXPECT_LT(Vector3::Distance(s.Get("Watcher").transform().Forward(), Vector3::Right()), 1e-4f);
    EXPECT_NEAR(s.Get("Idle").transform().EulerAngles().y, 30, 1e-3f);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(HeadMovement, ControllerSwitchesSeasonsOnKeyReleases) {
    Stage s(R"({"objects":[{"id":1,"name":"Spring"},{"id":2,"name":"Winter"},
        {"name":"Seasons","components":[{"type":"Controller","spring":{"ref":1},"winter":{"ref":2},"seasonState":true}]}]})");
    // The first step sees the keys down and the second sees them let go. Both are needed, because
    // the switch happens on the change from down to up.
    auto tap = [&](std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) s.In().SetKey(k, true);
        s.Step();
        for (KeyCode k : keys) s.In().SetKey(k, false);
        s.Step();
    };
    s.Step();
    EXPECT_TRUE(s.Get("Spring").ActiveSelf()) << "the start begins in spring";
    EXPECT_FALSE(s.Get("Winter").ActiveSelf());
    tap({KeyCode::E});
    EXPECT_FALSE(s.Get("Spring").ActiveSelf());
    EXPECT_TRUE(s.Get("Winter").ActiveSelf());
    tap({KeyCode::Q});
    EXPECT_TRUE(s.Get("Spring").ActiveSelf());
    // E alone leads to winter and Q alone to spring, so when both are let go together Q has the
    // last word.
    tap({KeyCode::E, KeyCode::Q});
    EXPECT_TRUE(s.Get("Spring").ActiveSelf()) << "both in one frame end in spring";
    EXPECT_FALSE(s.Get("Winter").ActiveSelf());
}

TEST(HeadMovement, GravityChangeSetsTheSceneGravityOnCreation) {
    // The capture has to exist before the Stage: no Step follows, so the message is logged while
    // the scene is being set up.
    LogCapture log;
    Stage s(R"({"objects":[{"name":"Moon","components":[{"type":"GravityChange","gravity":[0,-1.62,0]}]}]})");
    EXPECT_LT(Vector3::Distance(Physics::Gravity(), {0, -1.62f, 0}), 1e-6f);
    EXPECT_EQ(log.Count("Gravity is now", LogLevel::Info), 1);
}

namespace {
std::string PlaneScene(bool propRunning) {
    // PropOn and Smoke start inactive, so finding them active later is the component's doing. The
    // component sits on the object that it also receives as its plane.
    return R"({"objects":[{"id":1,"name":"Plane","components":[{"type":"EdgePlaneControl","propRunning":)" +
           std::string(propRunning ? "true" : "false") +
           R"(,"propOff":{"ref":2},"propOn":{"ref":3},"smoke":{"ref":4},"WingFR":{"ref":5},"WingFL":{"ref":6},
             "WingBR":{"ref":7},"WingBL":{"ref":8},"tail":{"ref":9},"plane":{"ref":1}}],
        "children":[{"id":2,"name":"PropOff"},{"id":3,"name":"PropOn","active":false},
                    {"id":4,"name":"Smoke","active":false},{"id":5,"name":"WingFR"},{"id":6,"name":"WingFL"},
                    {"id":7,"name":"WingBR"},{"id":8,"name":"WingBL"},{"id":9,"name":"Tail"}]}]})";
}
// Local Euler x (or y) of a part, as a signed angle. Settled surfaces sit within one frame's step
// (100 degrees a second at 60 frames) of level.
float Deflection(Stage& s, const char* part, int axis = 0) {
    Vector3 e = s.Get(part).transform().LocalEulerAngles();
    // Euler angles read from 0 to 360, so a surface turned 35 degrees the negative way reads 325
    // and becomes -35 here.
    float a = axis == 0 ? e.x : e.y;
    return a > 180 ? a - 360 : a;
}
}  // namespace

TEST(HeadMovement, PlaneWithoutPropellerTurnsButDoesNotAdvance) {
    Stage s(PlaneScene(false));
    s.In().SetKey(KeyCode::A, true);
    // Thirty frames are half a second: 200 x 0.5 = 100 degrees to the left, read back as 260.
    s.Step(30);
    Transform& plane = s.Get("Plane").transform();
    EXPECT_LT(plane.Position().Magnitude(), 1e-5f);
    EXPECT_NEAR(plane.EulerAngles().y, 360 - 100, 0.5f) << "200 degrees a second for half a second";
    EXPECT_TRUE(s.Get("PropOff").ActiveSelf());
    EXPECT_FALSE(s.Get("PropOn").ActiveSelf());
}

TEST(HeadMovement, PlaneWithItsPropellerFliesAheadFortyUnitsASecond) {
    Stage s(PlaneScene(true));
    s.Step(60);
    EXPECT_LT(Vector3::Distance(s.Get("Plane").transform().Position(), {0, 0, 40}), 1e-2f);
    EXPECT_TRUE(s.Get("PropOn").ActiveSelf());
    EXPECT_FALSE(s.Get("PropOff").ActiveSelf());
    // 5000 degrees are 13 whole turns and 320 degrees. DeltaAngle compares around the circle, so a
    // reading just across the 0 mark would not count as far off.
    EXPECT_NEAR(Mathf::DeltaAngle(s.Get("PropOn").transform().LocalEulerAngles().y, 5000 - 13 * 360), 0, 0.05f)
        << "5000 degrees a second";
}

TEST(HeadMovement, PlaneSurfacesStopNear35DegreesAndSettleBackToLevel) {
    Stage s(PlaneScene(false));
    s.In().SetKey(KeyCode::UpArrow, true);
    s.In().SetKey(KeyCode::D, true);
    // Two seconds at 100 degrees a second would reach 200 without a stop. One frame turns about
    // 1.67 degrees, so a surface can halt slightly off 35, which the margin of 4 allows for.
    s.Step(120);
    EXPECT_NEAR(Deflection(s, "WingBR"), -35, 4);
    EXPECT_NEAR(Deflection(s, "WingBL"), Deflection(s, "WingBR"), 1e-3f);
    EXPECT_NEAR(Deflection(s, "Tail", 1), -35, 4);
    EXPECT_NEAR(Deflection(s, "WingFR"), 0, 1.7f) << "the ailerons were not asked";

    s.In().SetKey(KeyCode::UpArrow, false);
    s.In().SetKey(KeyCode::D, false);
    // Returning from 35 degrees takes about 0.35 s, so two seconds leave ample time to settle.
    s.Step(120);
    for (const char* part : {"WingBR", "WingBL", "WingFR", "WingFL"}) EXPECT_NEAR(Deflection(s, part), 0, 1.7f) << part;
    EXPECT_NEAR(Deflection(s, "Tail", 1), 0, 1.7f);
}

TEST(HeadMovement, PlaneSmokeSwitchesOnEachPressOfS) {
    Stage s(PlaneScene(true));
    // The step after the release ends one press before the next begins, and shows that letting go
    // does not switch the smoke again.
    for (bool expected : {true, false}) {
        s.In().SetKey(KeyCode::S, true);
        s.Step();
        s.In().SetKey(KeyCode::S, false);
        s.Step();
        EXPECT_EQ(s.Get("Smoke").ActiveSelf(), expected);
        EXPECT_EQ(s.Part<EdgePlaneControl>("Plane").smokeIsOn, expected);
    }
}
