/*
 * Checks the scalar helpers: angles, wrapping, rounding, interpolation, damping, powers of two and
 * colour-space curves. Most tests run a table of inputs with known answers, chosen around the
 * edges where a simpler formula would go wrong. The damping tests instead simulate many frames,
 * feeding each result and the velocity kept by the caller into the next call, and check properties
 * of the whole path.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A row shared by the tables for functions of two arguments.
struct Case2 {
    float a, b, expected;
};

TEST(Mathf, DeltaAngle_TakesTheShortWayAcrossZero) {
    // Results lie above -180 and up to 180, so a half turn is positive in either direction: 0 to
    // -180 gives 180. From 0 to 181 the short way is 181 - 360 = -179.
    const Case2 cases[] = {
        {10, 350, -20}, {350, 10, 20},  {0, 180, 180},  {0, -180, 180}, {0, 540, 180},
        {720, 10, 10},  {-10, 10, 20},  {90, -90, 180}, {0, 181, -179}, {1080, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b);
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f);
    }
}

TEST(Mathf, LerpAngle_WrapsThroughZero) {
    struct Case {
        float a, b, t, expected;  // expected modulo 360
    };
    // The 20 degree gap from 350 to 10 gives 350 + 0.25 * 20 = 355. The last two rows show that t
    // is clamped to 0..1.
    const Case cases[] = {
        {350, 10, 0.5f, 0}, {10, 350, 0.5f, 0}, {350, 10, 0.25f, 355}, {-170, 170, 0.5f, 180},
        {0, 90, 2.0f, 90},  {0, 90, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b << " t " << c.t);
        // Compares through DeltaAngle, so a result of 360 matches an expected 0.
        EXPECT_NEAR(Mathf::DeltaAngle(c.expected, Mathf::LerpAngle(c.a, c.b, c.t)), 0.0f, 1e-3f);
    }
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    // The step is larger than the remaining 20 degrees, so the target comes back as given, 10 and
    // not 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f, 1e-4f);
}

TEST(Mathf, Repeat_WrapsNegativesIntoRange) {
    // The result stays at or above 0 and below the length: -1 in 3 gives 2, where a plain
    // remainder would give -1, and 7 in 7 starts over at 0.
    const Case2 cases[] = {{3, 2, 1}, {-1, 3, 2}, {-3, 3, 0}, {5.5f, 2.5f, 0.5f}, {-0.5f, 2, 1.5f}, {0, 5, 0}, {7, 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " mod " << c.b);
        EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f);
    }
}

TEST(Mathf, PingPong_BouncesAndMirrorsNegatives) {
    // The value climbs to the length and falls back, repeating every 4 for a length of 2, so 3
    // gives 4 - 3 = 1. Negative input mirrors positive: -4.5 reads like 4.5, which is 0.5.
    const Case2 cases[] = {{0, 2, 0}, {1, 2, 1},  {2, 2, 2},  {3, 2, 1},    {4, 2, 0},
                           {5, 2, 1}, {-1, 2, 1}, {-3, 2, 1}, {-4.5f, 2, 0.5f}, {2.5f, 2, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " in " << c.b);
        EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f);
    }
}

TEST(Mathf, Round_HalvesGoToEven) {
    struct Case {
        float in, out;
    };
    // The last value is so large that a float has no fraction bits left. Rounding by adding 0.5
    // and taking the floor would move it to 10000002.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},    {3.5f, 4},   {-0.5f, 0},  {-1.5f, -2},
                          {-2.5f, -2}, {0.49f, 0},  {2.51f, 3},   {-2.51f, -3}, {7, 7},     {-0.2f, 0},
                          {1e7f + 1, 1e7f + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::Round(c.in), c.out);
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out));
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

TEST(Mathf, Sign_OfZeroIsOne) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive too.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Sign(2.0f), 1.0f);
}

TEST(Mathf, ClampAndLerpFamilies) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 2.0f), 2.0f);
    // With all arguments int, the result is compared as an int.
    EXPECT_EQ(Mathf::Clamp(-5, 0, 2), 0);
    EXPECT_EQ(Mathf::Clamp(1.5, 0, 1), 1.0f);  // mixed argument types go to the float version
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Min(2, 3.5f), 2.0f);
    EXPECT_EQ(Mathf::Max(-1, -2), -1);
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    // Equal ends leave no range to divide by, and the answer is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f);
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125.
    EXPECT_EQ(Mathf::SmoothStep(0, 1, 0.25f), 0.15625f);
    EXPECT_EQ(Mathf::SmoothStep(2, 4, -1), 2.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // A step longer than the distance stops at the target, in the negative direction as well.
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 30), -10.0f);
}

TEST(Mathf, Approximately_ScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    // A gap of 0.5 is accepted at a million, while 0.0001 is rejected at one, because the
    // tolerance grows with the values. Near zero it shrinks so far that 1e-10 is still a
    // difference.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-10f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Mathf, SmoothDamp_ConvergesWithoutOvershoot) {
    struct Case {
        float from, to, smoothTime, dt;
    };
    // Includes a falling path and time steps as long as, or longer than, the smoothing time, where
    // a simple spring integration could swing past the target.
    const Case cases[] = {{0, 10, 0.3f, 1 / 60.0f}, {10, -5, 0.1f, 0.1f}, {0, 1, 2.0f, 0.5f}, {3, 3.5f, 0.05f, 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " st " << c.smoothTime << " dt " << c.dt);
        float x = c.from, vel = 0;
        // Multiplying by the direction lets the same two checks serve rising and falling paths.
        float dir = c.to > c.from ? 1.0f : -1.0f;
        float prev = x;
        for (int i = 0; i < 3000; ++i) {
            x = Mathf::SmoothDamp(x, c.to, vel, c.smoothTime, c.dt);
            // Stops the test at the first bad step, so one fault doesn't produce thousands of
            // reports.
            ASSERT_LE((x - c.to) * dir, 0.0f) << "overshot at step " << i;
            ASSERT_GE((x - prev) * dir, 0.0f) << "moved back at step " << i;
            prev = x;
        }
        EXPECT_NEAR(x, c.to, 1e-4f);
    }
    // Roughly smoothTime to get most of the way there.
    float x = 0, vel = 0;
    // Sixty steps of 1/60 add up to one smoothing time. The wide bounds check the pace without
    // fixing the exact curve.
    for (int i = 0; i < 60; ++i) x = Mathf::SmoothDamp(x, 1, vel, 1.0f, 1 / 60.0f);
    EXPECT_GT(x, 0.4f);
    EXPECT_LT(x, 0.9f);
}

TEST(Mathf, SmoothDamp_FastApproachStopsOnTheTarget) {
    // Arriving with a lot of speed would carry the spring past the target.
    float vel = 50;
    float x = Mathf::SmoothDamp(0, 1, vel, 0.3f, 0.1f);
    EXPECT_EQ(x, 1.0f);
    // The velocity is cleared along with the stop, otherwise the next call would carry the value
    // past the target.
    EXPECT_EQ(vel, 0.0f);
    vel = -50;
    EXPECT_EQ(Mathf::SmoothDamp(0, -1, vel, 0.3f, 0.1f), -1.0f);
}

TEST(Mathf, SmoothDamp_HonoursMaxSpeedAndZeroDeltaTime) {
    float x = 0, vel = 0;
    for (int i = 0; i < 120; ++i) {
        float next = Mathf::SmoothDamp(x, 1000, vel, 0.2f, 1 / 60.0f, 3.0f);
        // Dividing the step by 1/60 gives units per second, with one percent of slack for
        // rounding.
        ASSERT_LE((next - x) * 60.0f, 3.0f * 1.01f);
        x = next;
    }
    // Two seconds at 3 units per second allow at most about 6, so passing 4 shows that the limit
    // still lets the value move at a useful speed.
    EXPECT_GT(x, 4.0f);
    float v = 2;
    // With no time elapsed the value stays put, and the step must not divide by the zero time.
    EXPECT_EQ(Mathf::SmoothDamp(5, 10, v, 0.3f, 0.0f), 5.0f);
}

TEST(Mathf, SmoothDampAngle_GoesTheShortWay) {
    float a = 350, vel = 0;
    for (int i = 0; i < 600; ++i) {
        a = Mathf::SmoothDampAngle(a, 10, vel, 0.2f, 1 / 60.0f);
        // The returned angle isn't wrapped back below 360; it climbs towards 370, which equals the
        // target of 10.
        ASSERT_GE(a, 349.999f);  // rises through 360, never backs down through 180
    }
    EXPECT_NEAR(Mathf::DeltaAngle(a, 10), 0.0f, 1e-3f);
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int in, next, closest;
        bool isPow;
    };
    // A tie goes to the larger power: 3, 6 and 12 become 4, 8 and 16, while 5 and 11 are nearer
    // the lower one. Zero and negative input give 0 and don't count as powers.
    const Case cases[] = {{0, 0, 0, false},  {1, 1, 1, true},     {2, 2, 2, true},     {3, 4, 4, false},
                          {5, 8, 4, false},  {6, 8, 8, false},    {7, 8, 8, false},    {12, 16, 16, false},
                          {11, 16, 8, false}, {1024, 1024, 1024, true}, {-4, 0, 0, false}, {1025, 2048, 1024, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next);
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest);
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPow);
    }
}

TEST(Mathf, GammaAndLinearSpaceAreInverse) {
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.21404f, 1e-4f);
    EXPECT_NEAR(Mathf::LinearToGammaSpace(0.21404f), 0.5f, 1e-4f);
    EXPECT_EQ(Mathf::GammaToLinearSpace(0.0f), 0.0f);
    EXPECT_NEAR(Mathf::GammaToLinearSpace(1.0f), 1.0f, 1e-6f);
    // Goes through linear and back over the range, so both curves must agree at the dark end as
    // well as the bright one.
    for (float v = 0; v <= 1.0f; v += 0.01f) EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f);
}

}  // namespace
}  // namespace engine
