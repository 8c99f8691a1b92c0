/*
 * Loads small scenes written as JSON, steps a World frame by frame and compares the resulting
 * transform with an expectation worked out by hand. Movers with a plain amount per second or per
 * frame share one table and one parameterised test. Those that keep state or depend on input have
 * tests of their own, which also read component fields such as targetTilt or waveAngle. A
 * component's effect shows after a Step, so the tests load, find, step and check in that order.
 */
#include "world/decoration/Movers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

// One object "M" at `place` turned by `turn`, with `component`.
std::string SceneWith(const std::string& component, const std::string& place = "[0,0,0]",
                      const std::string& turn = "[0,0,0]") {
    return R"({"objects":[{"name":"M","position":)" + place + R"(,"rotation":)" + turn +
           R"(,"components":[)" + component + "]}]}";
}

float AngleBetween(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }

struct MoverCase {
    const char* name;
    const char* component;
    // Seconds per simulated frame. Times frames it gives the simulated span: 1/60 by 60 is one
    // second, 1/60 by 30 half a second.
    float frameTime;
    int frames;
    Vector3 position;
    // A function and not a value, so the quaternions are computed when the test runs and not while
    // the static table is being initialised.
    Quaternion (*rotation)();  // expected, from a start turned 90 degrees about y
    float tolerance = 0.05f;   // degrees
};

// Has to match the [0,90,0] turn given to SceneWith in the test below. A turn multiplied on the
// left of it is about world axes, one on the right about the object's own.
Quaternion Start() { return Quaternion::Euler(0, 90, 0); }

// Each mover over a simulated second (or a frame count): per second or per frame, world or own axes.
const MoverCase kMovers[] = {
    {"RotateWorld", R"({"type":"Rotate","eulerAngles":[90,0,0]})", 1 / 60.f, 60, {},
     [] { return Quaternion::AngleAxis(90, Vector3::Right()) * Start(); }},
    {"RotateOwn", R"({"type":"Rotate","eulerAngles":[90,0,0],"relativeTo":1})", 1 / 60.f, 60, {},
     [] { return Start() * Quaternion::AngleAxis(90, Vector3::Right()); }},
    {"TranslateWorld", R"({"type":"Translate","translation":[0,0,2]})", 1 / 60.f, 60, {0, 0, 2}, Start},
    {"TranslateOwn", R"({"type":"Translate","translation":[0,0,2],"relativeTo":1})", 1 / 60.f, 60, {2, 0, 0}, Start},
    {"FanOwnAxes", R"({"type":"fanRotate","rotationSpeed":[0,0,45]})", 1 / 30.f, 30, {},
     [] { return Start() * Quaternion::AngleAxis(45, Vector3::Forward()); }},
    // Small steps of three axes at once come close to the one turn by all three.
    {"PortalAxisDefaults", R"({"type":"StonePortal_AxisRotateByTime"})", 1 / 60.f, 60, {},
     [] { return Start() * Quaternion::Euler(1, 5, 10); }, 0.5f},
    // Per frame: 30 frames turn the same at either rate, so the faster rate turns faster in time.
    {"LoopPerFrameAt60", R"({"type":"InfiniteLoopRotation","rotationDelta":3,"rotationAxis":[0,0,1]})", 1 / 60.f,
     30, {}, [] { return Start() * Quaternion::AngleAxis(90, Vector3::Forward()); }},
    {"LoopPerFrameAt30", R"({"type":"InfiniteLoopRotation","rotationDelta":3,"rotationAxis":[0,0,1]})", 1 / 30.f,
     30, {}, [] { return Start() * Quaternion::AngleAxis(90, Vector3::Forward()); }},
    {"LoopZeroAxisTurnsNothing", R"({"type":"InfiniteLoopRotation","rotationDelta":3,"rotationAxis":[0,0,0]})",
     1 / 60.f, 10, {}, Start},
    {"PassivePerFrame", R"({"type":"PassiveRotation","axis":1,"rotationSpeed":2})", 1 / 30.f, 30, {},
     [] { return Quaternion::Euler(0, 150, 0); }},
};

class Movers : public ::testing::TestWithParam<MoverCase> {};

// The quarter turn at the start is what separates the two spaces: from an unturned start, world
// and own axes would give the same result. With it, two units along own z end at (2,0,0) instead
// of (0,0,2).
TEST_P(Movers, MoveByTheirAmountsInTheirSpaces) {
    const MoverCase& c = GetParam();
    LogCapture log;
    World w;
    w.SetClock(ClockMode::Virtual, c.frameTime);
    w.Scenes().LoadJsonNow(SceneWith(c.component, "[0,0,0]", "[0,90,0]"), "T");
    Entity* m = Find("M");
    for (int i = 0; i < c.frames; ++i) w.Step();
    EXPECT_NEAR(Vector3::Distance(m->transform().Position(), c.position), 0, 1e-3f);
    EXPECT_LT(AngleBetween(m->transform().Rotation(), c.rotation()), c.tolerance)
        << m->transform().EulerAngles().x << " " << m->transform().EulerAngles().y << " "
        << m->transform().EulerAngles().z;
    // The missing first letter lets the search match both Error and error.
    EXPECT_EQ(log.Count("rror"), 0);
}

INSTANTIATE_TEST_SUITE_P(All, Movers, ::testing::ValuesIn(kMovers),
                         [](const auto& row) { return std::string(row.param.name); });

// The target is the sideways step of a frame times the multiplier: 0.05 * 100 = 5. The current
// tilt trails behind it, hence the loose bound of 3 after 20 frames.
TEST(SpeedTilt, LeansIntoSidewaysMotionAndEasesBackWhenStill) {
    World w;
    w.Scenes().LoadJsonNow(SceneWith(R"({"type":"SpeedTilt","multiplier":100})", "[0,0,0]", "[0,30,0]"), "T");
    Entity* m = Find("M");
    auto* tilt = m->GetComponent<SpeedTilt>();
    const Quaternion start = Quaternion::Euler(0, 30, 0);
    for (int i = 0; i < 20; ++i) {
        m->transform().SetPosition(m->transform().Position() + Vector3(0.05f, 0, 0));
        w.Step();
    }
    EXPECT_NEAR(tilt->targetTilt, 5, 1e-3f);
    EXPECT_GT(tilt->currentTilt, 3);
    EXPECT_GT(AngleBetween(m->transform().Rotation(), start), 3);
    for (int i = 0; i < 120; ++i) w.Step();
    EXPECT_NEAR(tilt->currentTilt, 0, 1e-2f);
    EXPECT_LT(AngleBetween(m->transform().Rotation(), start), 0.05f);
}

// The body stands at x = 7 from the start. Taking the origin as its previous position would read
// as a step of 7 and ask for a tilt of 7 * 100 = 700 on the first frame.
TEST(SpeedTilt, ABodyStandingAwayFromTheOriginDoesNotLurchOnItsFirstFrame) {
    World w;
    w.Scenes().LoadJsonNow(SceneWith(R"({"type":"SpeedTilt","multiplier":100})", "[7,0,0]"), "T");
    auto* tilt = Find("M")->GetComponent<SpeedTilt>();
    for (int i = 0; i < 3; ++i) {
        w.Step();
        EXPECT_FLOAT_EQ(tilt->targetTilt, 0);
        EXPECT_FLOAT_EQ(tilt->currentTilt, 0);
    }
}

TEST(WaveMotion, SwaysAboutWorldZFromItsStartingRotation) {
    World w;
    w.Scenes().LoadJsonNow(SceneWith(R"({"type":"WaveMotion","speed":2,"multiplier":10})", "[1,2,3]", "[0,90,0]"),
                           "T");
    Entity* m = Find("M");
    auto* wave = m->GetComponent<WaveMotion>();
    for (int i = 0; i < 30; ++i) w.Step();
    EXPECT_NEAR(wave->waveAngle, std::sin(w.time.time * 2) * 10, 1e-3f);
    // The sway stands on the left of the start rotation, which makes it a turn about world z
    // although the object itself is turned by 90 degrees.
    const Quaternion expected = Quaternion::AngleAxis(wave->waveAngle, Vector3::Forward()) * Quaternion::Euler(0, 90, 0);
    EXPECT_LT(AngleBetween(m->transform().Rotation(), expected), 0.05f);
    EXPECT_EQ(m->transform().Position(), Vector3(1, 2, 3));
}

TEST(TittleAnimation, LettersRideTheWaveAndAZeroWaveLengthTakesAHundredth) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Title","components":[{"type":"TittleAnimation","waveLength":0}],
      "children":[{"name":"A","position":[1,0,0]},{"name":"B","position":[2,0,0]},{"name":"Off","active":false}]}]})",
                           "T");
    auto* title = Find("Title")->GetComponent<TittleAnimation>();
    // After one step the letters are collected and the zero wave length, a divisor in the wave's
    // phase, is replaced.
    w.Step();
    ASSERT_EQ(title->letters.Count(), 3) << "the object and its active descendants";
    EXPECT_FLOAT_EQ(title->waveLength, 0.01f);
    for (int i = 0; i < 10; ++i) w.Step();
    const float t = w.time.time;
    const Vector3 b = Find("Title/B")->transform().Position();
    // The phase is x over the wave length: 2 / 0.01 = 200 radians ahead of the time. The height is
    // the plain sine although the parent rides the wave too, so world heights don't add up along
    // the hierarchy.
    EXPECT_NEAR(b.y, std::sin(t + 2 / 0.01f), 1e-3f);
    EXPECT_FLOAT_EQ(b.x, 2);
    for (float v : {Find("Title")->transform().Position().y, Find("Title/A")->transform().Position().y})
        EXPECT_LE(std::abs(v), 1.0f + 1e-5f);
}

TEST(StonePortal_RandomMoves, FloatsWithinItsRangeAboutWhereItStarted) {
    World w;
    w.Scenes().LoadJsonNow(SceneWith(R"({"type":"StonePortal_RandomMoves","TimeMultipler":1,"RangeMultipler":0.5})",
                                     "[4,5,6]"),
                           "T");
    Entity* m = Find("M");
    auto* moves = m->GetComponent<StonePortal_RandomMoves>();
    float moved = 0;
    for (int i = 0; i < 120; ++i) {
        w.Step();
        const Vector3 d = m->transform().Position() - Vector3(4, 5, 6);
        // Each offset is a sine plus a cosine: at most 2, times the range.
        for (float k : {d.x, d.y, d.z}) EXPECT_LE(std::abs(k), 1.0f + 1e-4f);
        moved = std::max(moved, d.Magnitude());
    }
    EXPECT_GT(moved, 0.05f);
    for (const Vector3& r : {moves->RndArg1, moves->RndArg2, moves->RndArg3}) EXPECT_LE(r.Magnitude(), 2.0f + 1e-5f);
}

TEST(StonePortal_MouseOrbit, DragsOrbitTheTargetAndPitchStopsAtEighty) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"Target","position":[0,1,0]},
      {"name":"Cam","rotation":[10,0,0],"components":[{"type":"StonePortal_MouseOrbit","target":{"ref":1},"distance":5}]}]})",
                           "T");
    auto* orbit = Find("Cam")->GetComponent<StonePortal_MouseOrbit>();
    auto& input = w.Get<InputSystem>();
    w.Step();
    EXPECT_NEAR(orbit->y, 10, 1e-3f);
    // No button: the pointer shows and nothing moves.
    EXPECT_TRUE(CursorState::Visible());
    input.SetMousePosition(Vector2(640, 360));
    input.SetMouseButton(0, true);
    // A negative mouse movement raises the pitch; 30 frames of it are enough to run from 10 into
    // the limit of 80.
    input.SetAxisOverride("Mouse Y", -1);
    for (int i = 0; i < 30; ++i) w.Step();
    EXPECT_FALSE(CursorState::Visible());
    EXPECT_FLOAT_EQ(orbit->y, 80);
    const Vector3 p = Find("Cam")->transform().Position();
    EXPECT_NEAR(Vector3::Distance(p, Vector3(0, 1, 0)), 5, 1e-3f);
    // Over the panel at the top left: no orbit.
    input.SetAxisOverride("Mouse Y", 0);
    input.SetAxisOverride("Mouse X", 1);
    input.SetMousePosition(Vector2(100, 700));
    // The button is still held and Mouse X still moves, so an unchanged x can come from the
    // pointer's place alone.
    const float x = orbit->x;
    w.Step();
    EXPECT_FLOAT_EQ(orbit->x, x);
    input.SetMouseButton(0, false);
    w.Step();
    EXPECT_TRUE(CursorState::Visible());
    EXPECT_FLOAT_EQ(StonePortal_MouseOrbit::ClampAngle(-380, -20, 80), -20);
    // Whole turns are taken off before clamping: 370 becomes 10. Clamping alone would give the
    // upper limit, 80.
    EXPECT_FLOAT_EQ(StonePortal_MouseOrbit::ClampAngle(370, -20, 80), 10);
}

TEST(RandomizeStartPosition, PlanarKeepsTheHeightTurnsOnlyAboutYAndRemovesItself) {
    World w;
    Random::InitState(7);
    w.Scenes().LoadJsonNow(
        SceneWith(R"({"type":"RandomizeStartPosition","Radius":[3,3,3],"IsPlanar":true})", "[1,2,3]"), "T");
    Entity* m = Find("M");
    w.Step();
    const Vector3 p = m->transform().Position();
    EXPECT_FLOAT_EQ(p.y, 2);
    // The bound holds for the whole distance. Offsets of up to 3 on x and z independently could
    // reach 4.24.
    EXPECT_LE(Vector3::Distance(p, Vector3(1, 2, 3)), 3.0f + 1e-4f);
    EXPECT_GT(Vector3::Distance(p, Vector3(1, 2, 3)), 0.0f);
    const Vector3 e = m->transform().EulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    // A second step lets the removal take effect and shows that the object isn't moved again.
    w.Step();
    EXPECT_EQ(m->GetComponent<RandomizeStartPosition>(), nullptr);
    EXPECT_EQ(m->transform().Position(), p);
}

}  // namespace
