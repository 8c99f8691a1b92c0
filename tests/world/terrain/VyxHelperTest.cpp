// The package's utilities: ease curves, signed power, interpolation, damping, seeded draws and
// the int64 rectangle and box operations.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "world/terrain/VyxHelper.h"
#include "world/terrain/VyxMath.h"

using namespace engine;
using namespace park;

// Calls the terrain helpers with small inputs and compares the results with values worked out by
// hand. The curves and the damping run from tables, where a row holds the inputs and the wanted
// result. The random tests share one static generator and one static set of saved seeds. They
// therefore set the generator's state first and check at the end that no saved seed is left over.
// The rectangle and box checks use exact integers, so they need no tolerance.
TEST(VyxEase, EveryCurveAtItsEndsAndMiddleAndOutsideTheTable) {
    struct Case {
        int type;
        float at0, atHalf, at1;
    } cases[] = {
        {0, 0, 0.5f, 1},
        {1, 0, 0.5f, 1},
        {2, 0, std::sin(Mathf::PI / 4), 1},
        {3, 0, 0.75f, 1},
        {4, 0, std::sqrt(0.75f), 1},
        {5, 0, 0.875f, 1},
        {6, 0, 0.9375f, 1},
        {7, 0, 0.96875f, 1},
        {8, 0, 1 - std::pow(2.0f, -5.0f), 1 - std::pow(2.0f, -10.0f)},
        // outside 0..8: t itself
        {-1, 0, 0.5f, 1},
        {9, 0, 0.5f, 1},
        {1000, 0, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto t = VyxEase::Type(c.type);
        EXPECT_NEAR(VyxEase::Evaluate(t, 0), c.at0, 1e-6);
        // Types 7 and 8 both give 0.96875 here, so only the end value tells them apart: type 8
        // stops at 1 - 2^-10, about 0.99902, and does not reach 1.
        EXPECT_NEAR(VyxEase::Evaluate(t, 0.5f), c.atHalf, 1e-6);
        EXPECT_NEAR(VyxEase::Evaluate(t, 1), c.at1, 1e-6);
    }
    // An unknown type returns t without clamping it, even far above 1.
    EXPECT_FLOAT_EQ(VyxEase::Evaluate(VyxEase::Type(42), 3.5f), 3.5f);
}

TEST(VyxHelper, PowHermiteAndDampen) {
    EXPECT_FLOAT_EQ(VyxHelper::Pow(0.5f, 2), 0.25f);
    // A negative exponent mirrors the curve: 1 - (1 - 0.5)^2 = 0.75. With exponent -1 the mirror
    // cancels out, which is why 0.2 comes back as 0.2 below.
    EXPECT_FLOAT_EQ(VyxHelper::Pow(0.5f, -2), 0.75f);
    EXPECT_FLOAT_EQ(VyxHelper::Pow(0.3f, 0), 1);
    EXPECT_FLOAT_EQ(VyxHelper::Pow(0.2f, -1), 0.2f);
    // The outer control points only shape the slope. At t = 0 and t = 1 the spline must hit the
    // two inner points whatever the neighbours are.
    for (float a : {-3.0f, 0.0f, 7.0f})
        for (float d : {-1.0f, 4.0f}) {
            EXPECT_FLOAT_EQ(VyxHelper::HermiteInterpolate(a, 2, 5, d, 0), 2);
            EXPECT_FLOAT_EQ(VyxHelper::HermiteInterpolate(a, 2, 5, d, 1), 5);
        }
    // On a straight line the spline is the line.
    EXPECT_NEAR(VyxHelper::HermiteInterpolate(0, 1, 2, 3, 0.25f), 1.25f, 1e-6);

    struct Case {
        float current, target, dampening, elapsed, minStep, want;
    } cases[] = {
        {0, 10, 10, 0.1f, 0, 10 * (1 - std::exp(-1.0f))},      // ≈ 6.32
        {0, 10, 10, 0.1f, 20, 2 + 8 * (1 - std::exp(-1.0f))},  // the first move reaches 2: ≈ 7.06
        {9.99f, 10, 0, 0.1f, 1, 10},                            // the step never goes past the target
        {0, -4, 10, 0.1f, 10, -1 - 3 * (1 - std::exp(-1.0f))},  // downward too
    };
    // The result combines a straight move of at most minStep * elapsed with an exponential
    // approach over what remains. Row two moves 20 * 0.1 = 2 first, then covers 63.2% of the
    // remaining 8.
    for (const Case& c : cases)
        EXPECT_NEAR(VyxHelper::Dampen(c.current, c.target, c.dampening, c.elapsed, c.minStep), c.want, 1e-4);
    EXPECT_NEAR(VyxHelper::Dampen(0, 10, 10, 0.1f), 6.3212f, 1e-4);
    // The vector form limits the first move by the distance: a remainder below one step is gone.
    Vector3 r = VyxHelper::Dampen3({0.001f, 0, 0}, Vector3::Zero(), 10, 1.0f / 60, 0.1f);
    EXPECT_EQ(r, Vector3::Zero());
    // The step shortens the vector's length from 5 to 4 and keeps its direction, giving (2.4,
    // 3.2). Stepping each component by 1 would give (2, 3) instead.
    Vector3 far = VyxHelper::Dampen3({3, 4, 0}, Vector3::Zero(), 0, 1, 1);  // moved 1 along (3, 4)
    EXPECT_NEAR(far.x, 2.4f, 1e-5);
    EXPECT_NEAR(far.y, 3.2f, 1e-5);
}

TEST(VyxHelper, SeededRunsReplayAndLeaveTheGeneratorAsItWas) {
    EXPECT_EQ(VyxHelper::CombineSeed(0, 1, 0, 0), 256);
    // The combined value is 16842755, below the modulus 2147483647, so the remainder leaves it
    // unchanged.
    EXPECT_EQ(VyxHelper::CombineSeed(3, 0, 1, 1), 3 ^ (1 << 16) ^ (1 << 24));
    // Negative coordinates combine in two's complement and keep the sign through the remainder.
    EXPECT_EQ(VyxHelper::CombineSeed(0, -1, 0, 0), int(int64_t(-256) % 2147483647));
    // The shift by 8 has to happen in 64 bits. 2^48 modulo 2^31 - 1 is 2^17 = 131072, while a
    // 32-bit value would have lost the coordinate.
    EXPECT_EQ(VyxHelper::CombineSeed(0, int64_t(1) << 40, 0, 0), int((int64_t(1) << 48) % 2147483647));

    Random::InitState(99);
    float unseeded[3] = {Random::Value(), Random::Value(), Random::Value()};
    Random::InitState(99);
    float first = Random::Value();
    VyxHelper::BeginRandomSeed(0, 1, 0, 0);
    float a = Random::Value();
    VyxHelper::BeginRandomSeed(5);  // nested
    Random::Value();
    VyxHelper::EndRandomSeed();
    // Ending the inner run puts the outer one back where it paused, so b is the second draw of
    // seed 256, not a restart of it.
    float b = Random::Value();
    VyxHelper::EndRandomSeed();
    EXPECT_EQ(first, unseeded[0]);
    EXPECT_EQ(Random::Value(), unseeded[1]);  // the draw after the end equals the one without
    EXPECT_EQ(Random::Value(), unseeded[2]);
    // 256 is what the four-argument call above combines to, so the plain seed must replay a and b.
    VyxHelper::BeginRandomSeed(256);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Value(), b);
    VyxHelper::EndRandomSeed();
    EXPECT_EQ(VyxHelper::SavedSeedCount(), 0);
}

TEST(VyxHelper, AnEndWithNothingSavedIsOneLineAndAGuardEndsOnErrors) {
    Random::InitState(4);
    RandomState before = Random::GetState();
    LogCapture log;
    VyxHelper::EndRandomSeed();
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(Random::GetState(), before);

    try {
        // The scope object ends its run while the exception unwinds the stack, before the handler
        // is entered. Without that, the seed would stay saved and later draws would continue the
        // seeded run.
        VyxSeedScope seeded(12, 3, 4, 5);
        Random::Value();
        throw std::runtime_error("a listener failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(VyxHelper::SavedSeedCount(), 0);
    EXPECT_EQ(Random::GetState(), before);
}

TEST(VyxMath, RectangleAndBoxOperations) {
    VyxRectL r(-2, -1, 3, 4);
    EXPECT_TRUE(r.Contains(-2, -1));
    EXPECT_FALSE(r.Contains(3, 0));  // half-open
    EXPECT_FALSE(r.Contains(0, 4));
    EXPECT_EQ(r.GetExpanded(1), VyxRectL(-3, -2, 4, 5));
    EXPECT_EQ(r.SizeX(), 5);
    EXPECT_EQ(r.SizeY(), 5);
    VyxRectL s = r;
    // Swapping negates both limits and exchanges them, so the minimum stays below the maximum:
    // -2..3 becomes -3..2.
    s.SwapX();
    EXPECT_EQ(s, VyxRectL(-3, -1, 2, 4));
    s.SwapY();
    EXPECT_EQ(s, VyxRectL(-3, -4, 2, 1));
    VyxRectL c(-10, 0, 10, 2);
    c.ClampTo(r);
    EXPECT_EQ(c, VyxRectL(-2, 0, 3, 2));
    VyxRectL z = r;
    z.Clear();
    EXPECT_EQ(z, VyxRectL());

    VyxBoundsL b(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(b.Double(), VyxBoundsL(2, 4, 6, 8, 10, 12));
    // The first letter of the name becomes the rectangle's x axis: ZY puts z 3..6 on x and y 2..5
    // on y.
    EXPECT_EQ(b.RectZY(), VyxRectL(3, 2, 6, 5));
    EXPECT_EQ(b.RectXZ(), VyxRectL(1, 3, 4, 6));
    EXPECT_EQ(b.RectXY(), VyxRectL(1, 2, 4, 5));
    EXPECT_TRUE(b.IsInsideX(1));
    EXPECT_FALSE(b.IsInsideX(4));
    EXPECT_TRUE(b.IsInsideY(4));
    EXPECT_FALSE(b.IsInsideZ(2));
    VyxBoundsL w(-100, 3, 0, 100, 4, 100);
    w.ClampTo(b);
    EXPECT_EQ(w, VyxBoundsL(1, 3, 3, 4, 4, 6));

    VyxVector3D v(3, 0, 4);
    EXPECT_DOUBLE_EQ(v.Magnitude(), 5);
    // A zero vector has no direction and comes back as zero, not as the NaN a division by its
    // length would give.
    EXPECT_EQ(VyxVector3D().Normalized(), VyxVector3D());
    EXPECT_EQ(VyxVector3D::Cross({1, 0, 0}, {0, 1, 0}), VyxVector3D(0, 0, 1));
    EXPECT_EQ(v * int64_t(2), VyxVector3D(6, 0, 8));
    // The integer divisor does not truncate: 3 / 2 stays 1.5.
    EXPECT_EQ(v / int64_t(2), VyxVector3D(1.5, 0, 2));
}
