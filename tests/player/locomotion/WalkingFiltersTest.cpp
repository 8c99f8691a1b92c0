#include <cmath>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "player/locomotion/WalkingFilters.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using namespace park;
using toggletest::Stage;

namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

// A body with the filter, its head looking along +z.
std::string BodyScene(const std::string& filter, const std::string& fields = "", bool kinematic = true) {
    return R"({"objects":[{"id":2,"name":"Head"},
        {"name":"Body","components":[{"type":"Rigidbody","useGravity":false,"isKinematic":)" +
           std::string(kinematic ? "true" : "false") + R"(},
            {"type":")" + filter + R"(","head":{"ref":2})" + fields + "}]}]}";
}

struct Walker {
    Stage s;
    WalkingFilterBase& f;
    explicit Walker(const std::string& json) : s(json), f(*s.Get("Body").GetComponent<WalkingFilterBase>()) {}
    Vector3 Position() { return s.Get("Body").transform().Position(); }
    // One physics step with the phone's vertical acceleration at `g`.
    Vector3 Feed(float g) {
        f.debugAcc = -g;
        Vector3 before = Position();
        s.Step(1, kStep);
        return Position() - before;
    }
    // A step wave: `rest` g, then an up peak, `gap` seconds later a down peak, then rest again.
    void Bob(float gap, float rest = -1.0f) {
        Feed(-0.5f);
        int between = int(std::lround(gap / kStep)) - 1;
        for (int i = 0; i < between; ++i) Feed(rest);
        Feed(-1.5f);
    }
};

}  // namespace

TEST(WalkingFilters, DefaultsIgnoreTheSensorAndNeverStep) {
    Walker w(BodyScene("WalkingFilter"));
    w.s.In().SetAcceleration({0, -1.6f, 0});  // would be a down peak if it were read
    Vector3 start = w.Position();
    for (int i = 0; i < 100; ++i) w.s.Step(1, kStep);
    EXPECT_EQ(w.f.accY, 0) << "reads -debugAcc";
    EXPECT_NEAR(w.f.UPtime, w.s.w.time.fixedTime, 1e-5f) << "0 g is above the upper limit";
    EXPECT_LT(w.f.LOWtime, 0) << "no down peak ever";
    EXPECT_EQ(w.Position(), start);
}

TEST(WalkingFilters, SensorIsReadWhenTheDebugValueIsOff) {
    Walker w(BodyScene("WalkingFilter", R"(,"debugAccelerationOn":false)"));
    w.s.In().SetAcceleration({0.1f, -1.6f, 0.2f});
    w.s.Step(3, kStep);
    EXPECT_FLOAT_EQ(w.f.accX, 0.1f);
    EXPECT_FLOAT_EQ(w.f.accY, -1.6f);
    EXPECT_FLOAT_EQ(w.f.accZ, 0.2f);
    EXPECT_NEAR(w.f.LOWtime, w.s.w.time.fixedTime, 1e-5f);
}

TEST(WalkingFilters, UpThenDownPeakWalksAtTheInverseOfTheirGap) {
    Walker w(BodyScene("WalkingFilter"));
    for (int i = 0; i < 150; ++i) w.Feed(-1.0f);  // standing still until about 3 s
    Vector3 start = w.Position();
    EXPECT_EQ(start, Vector3::Zero());
    w.Bob(0.4f);
    float gap = std::fabs(w.f.UPtime - w.f.LOWtime);
    ASSERT_NEAR(gap, 0.4f, 1e-4f);
    // the step that found the down peak moved: 2.5 x 0.01 forward, plus the 1 cm lift
    Vector3 d = w.Feed(-1.0f);
    EXPECT_NEAR(d.z, 0.025f, 2e-4f);
    EXPECT_NEAR(d.y, 0.01f, 1e-5f);
    EXPECT_NEAR(d.x, 0, 1e-6f);
    // it walks on until the up peak is older than the window, then stops
    int moving = 1;
    for (int i = 0; i < 60; ++i)
        if (w.Feed(-1.0f).z > 0) ++moving;
    EXPECT_EQ(w.f.UPtime, WalkingFilterBase::kUpReset);
    EXPECT_NEAR(moving, (0.8f - 0.4f) / kStep, 2);
}

struct WindowCase {
    const char* filter;
    float gap;
    bool walks;
};
class StepWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(StepWindow, PeaksWalkOnlyCloserThanTheWindow) {
    const WindowCase& c = GetParam();
    Walker w(BodyScene(c.filter, R"(,"hasAnimation":false)"));
    for (int i = 0; i < 20; ++i) w.Feed(-1.0f);
    w.Bob(c.gap);
    w.Feed(-1.0f);
    w.Feed(-1.0f);
    EXPECT_EQ(w.Position().z > 0, c.walks) << c.filter << " with peaks " << c.gap << " s apart";
}

INSTANTIATE_TEST_SUITE_P(WalkingFilters, StepWindow,
                         ::testing::Values(WindowCase{"WalkingFilter", 0.9f, false},
                                           WindowCase{"WalkingFilter_V2", 0.9f, true},
                                           WindowCase{"WalkingFilter", 0.6f, true},
                                           WindowCase{"WalkingFilter_V2", 1.6f, false}));

TEST(WalkingFilters, JoltJumpsOnceSkipsThatStepsWalkAndWaitsForTimeJump) {
    Walker w(BodyScene("WalkingFilter", "", /*kinematic*/ false));
    for (int i = 0; i < 20; ++i) w.Feed(-1.0f);
    while (w.f.elapsed != 0) w.Feed(-1.0f);  // just sampled: the third step from here samples again
    // a down peak, then a jolt to +1 g, which is also an up peak one step after the down one
    w.Feed(-1.5f);
    w.Feed(-1.5f);
    Vector3 before = w.Position();
    w.Feed(1.0f);
    ASSERT_EQ(w.f.elapsed, 0) << "the jolt's step took a sample";
    EXPECT_GT(w.f.Dacc, 20);
    EXPECT_TRUE(w.f.jumping);
    auto& rb = *w.s.Get("Body").GetComponent<Rigidbody>();
    const float oneJump = 250 * kStep;  // JumpSpeed x mass as a force for one step, mass 1
    EXPECT_NEAR(rb.velocity().y, oneJump, 1e-2f);
    EXPECT_NEAR(w.Position().z, before.z, 1e-6f) << "no walk in a jumping step";

    // another jolt within timeJump does nothing
    for (int i = 0; i < 10; ++i) w.Feed(-1.0f);
    for (int i = 0; i < 3; ++i) w.Feed(1.0f);
    EXPECT_NEAR(rb.velocity().y, oneJump, 1e-2f);
    for (int i = 0; i < 50; ++i) w.Feed(-1.0f);
    EXPECT_FALSE(w.f.jumping) << "stopJump ran timeJump after the jump";
    for (int i = 0; i < 3; ++i) w.Feed(1.0f);
    EXPECT_NEAR(rb.velocity().y, 2 * oneJump, 1e-2f);
}

// The "no peak" marks used to be 500 and 1000 s, on the clock of real peaks: near those times a
// lone peak looked like a step, with a speed of 1/|t - 500| that grows without bound.
struct MarkCase {
    const char* name;
    float clockStart;
    float g;  // a constant reading: only up peaks, or only down peaks
};
class NoPeakMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(NoPeakMarks, LonePeaksNearTheOldMarksNeverWalk) {
    const MarkCase& c = GetParam();
    Walker w(BodyScene("WalkingFilter"));
    w.s.Step(1, kStep);
    w.s.w.time.fixedTime = c.clockStart;
    for (int i = 0; i < 60; ++i) {
        Vector3 d = w.Feed(c.g);
        ASSERT_EQ(d, Vector3::Zero()) << "at " << w.s.w.time.fixedTime << " s";
    }
    EXPECT_GT(w.s.w.time.fixedTime, c.clockStart + 1);
}

INSTANTIATE_TEST_SUITE_P(WalkingFilters, NoPeakMarks,
                         ::testing::Values(MarkCase{"UpPeaksAcross500s", 499.5f, -0.5f},
                                           MarkCase{"DownPeaksAcross1000s", 999.5f, -1.5f}),
                         [](const ::testing::TestParamInfo<MarkCase>& i) { return std::string(i.param.name); });

// Peaks closer than the rate's sampling interval walk as if they were that far apart.
TEST(WalkingFilters, LimitsTheWrongWayRoundStepAtABoundedSpeed) {
    // every reading is both an up and a down peak: a gap of 0 between them
    Walker w(BodyScene("WalkingFilter", R"(,"upperLiM":-2,"lowerLiM":-1)"));
    Vector3 d;
    for (int i = 0; i < 10; ++i) {
        d = w.Feed(-1.5f);
        ASSERT_TRUE(std::isfinite(d.z));
    }
    EXPECT_NEAR(d.z, 0.01f / 0.05f, 1e-4f) << "speedFactor / deltaDerivative";
}

TEST(WalkingFilters, LargestRateIsClearedTwoSecondsAfterStart) {
    Walker w(BodyScene("WalkingFilter"));
    w.Feed(-1.0f);
    w.Feed(-1.0f);
    w.Feed(-1.0f);
    EXPECT_GT(w.f.max, 0) << "the first sample rises from 0 g";
    for (int i = 0; i < 99; ++i) w.Feed(-1.0f);
    EXPECT_EQ(w.f.max, 0);
}

TEST(WalkingFilters, ClimbingV2MovesUpWithGravityOff) {
    Walker w(BodyScene("WalkingFilter_V2", R"(,"hasAnimation":false,"isClimbing":true)"));
    auto& rb = *w.s.Get("Body").GetComponent<Rigidbody>();
    rb.useGravity = true;
    for (int i = 0; i < 10; ++i) w.Feed(-1.0f);
    w.Bob(0.5f);
    Vector3 d = w.Feed(-1.0f);
    EXPECT_NEAR(d.y, 0.25f * 2, 1e-3f) << "speedFactor 0.25 at 2 steps a second";
    EXPECT_NEAR(d.z, 0, 1e-6f);
    EXPECT_FALSE(rb.useGravity);
}
