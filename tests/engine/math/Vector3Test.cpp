/*
 * Checks the vector types: products and angles, stepping and smoothing towards a target,
 * conversions and text output. Results that should be exact use ==, while those that pass through
 * roots or trigonometry use Near or a tolerance. Many cases probe where a formula would divide by
 * zero or run past its target: zero vectors, opposite directions, oversized steps. SmoothDamp
 * keeps its velocity in a variable owned by the caller, so the tests hand the same one to
 * successive calls.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

TEST(Vector3, Cross_IsLeftHandedWithYUpZForward) {
    // The components follow the usual cross product formula; the left-handedness comes from X
    // being right, Y up and Z forward. Swapping the operands flips the result, as the last check
    // shows.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Right()), Vector3::Back());
}

TEST(Vector3, SignedAngle_AgreesWithQuaternionRotationSense) {
    struct Case {
        Vector3 from, to, axis;
        float expected;
    };
    // The sign depends on the axis: forward to (1, 0, 1) is +45 about up, so it is -45 about down.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90},
        {Vector3::Forward(), Vector3::Left(), Vector3::Up(), -90},
        {Vector3::Forward(), Vector3::Down(), Vector3::Right(), 90},
        {Vector3::Right(), Vector3::Up(), Vector3::Forward(), 90},
        {Vector3::Forward(), {1, 0, 1}, Vector3::Down(), -45},
        {Vector3::Forward(), Vector3::Forward(), Vector3::Up(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        float a = Vector3::SignedAngle(c.from, c.to, c.axis);
        EXPECT_NEAR(a, c.expected, 1e-3f);
        // Turning from by that angle about axis lands on to's direction.
        EXPECT_TRUE(Near(Quaternion::AngleAxis(a, c.axis) * c.from.Normalized(), c.to.Normalized(), 1e-5f));
    }
}

TEST(Vector3, Angle_IsUnsignedDegrees) {
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {5, 5, 0}), 45.0f, 1e-4f);
    // An angle of 1e-4 radians is 0.0057 degrees. Its cosine differs from 1 by only 5e-9, which a
    // float rounds away, so an arccosine of a float dot product would give 0 and miss the
    // tolerance.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-4f, 0}), 0.0057296f, 1e-3f);
    // A zero vector has no direction; the angle is defined as 0 rather than NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
}

TEST(Vector3, Normalized_TinyVectorsBecomeZero) {
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_TRUE(Near(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f}));
    // Together with the 1e-6 case this places the cutoff between 1e-6 and 2e-5: this vector is
    // short but must still normalize to full length.
    Vector3 v(2e-5f, 0, 0);
    v.Normalize();
    EXPECT_EQ(v, Vector3::Right());
}

TEST(Vector3, Operators_ScaleBothWaysAndCompareExactly) {
    Vector3 v(1, -2, 3);
    EXPECT_EQ(2.0f * v, v * 2.0f);
    EXPECT_EQ(v / 2.0f, Vector3(0.5f, -1, 1.5f));
    EXPECT_EQ(-v, Vector3(-1, 2, -3));
    // By component: (1, -2, 3) becomes (2, -1, 4), (1.5, -1.5, 3.5), (3, -3, 7), then (0.75,
    // -0.75, 1.75). Every step is exact in binary, so == is fair.
    Vector3 w = v;
    w += {1, 1, 1};
    w -= {0.5f, 0.5f, 0.5f};
    w *= 2;
    w /= 4;
    EXPECT_EQ(w, Vector3(0.75f, -0.75f, 1.75f));
    // Floats near 3 are about 2.4e-7 apart, so adding 1e-6 really changes z.
    EXPECT_NE(v, v + Vector3(0, 0, 1e-6f));
    EXPECT_EQ(v[0], 1.0f);
    w[2] = 9;
    EXPECT_EQ(w.z, 9.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(w[-1] = 0, std::out_of_range);
}

TEST(Vector3, ProjectReflectAndScale) {
    Vector3 v(3, 4, 5);
    // The axis has length 2 on purpose: the dot product 8 must be divided by the squared length 4.
    // Without that division the result would be (0, 16, 0).
    EXPECT_TRUE(Near(Vector3::Project(v, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0, 2, 0}), {3, 0, 5}));
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::Up()), {1, 1, 0}));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {4, 2, 6}), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {4, 2, 6}), Vector3(4, 5, 6));
}

TEST(Vector3, MoveTowards_StopsOnTarget) {
    Vector3 a(0, 0, 0), b(10, 0, 0);
    EXPECT_TRUE(Near(Vector3::MoveTowards(a, b, 3), {3, 0, 0}));
    // The step of 11 exceeds the distance of 10, so the result is the target itself, compared
    // exactly.
    EXPECT_EQ(Vector3::MoveTowards(a, b, 11), b);
    // Here the distance is zero, and a direction computed from it would divide by zero.
    EXPECT_EQ(Vector3::MoveTowards(b, b, 1), b);
}

TEST(Vector3, RotateTowards_TurnsByRadiansAndMovesLength) {
    Vector3 cur = Vector3::Forward() * 2.0f, target = Vector3::Right() * 4.0f;
    // Direction and length have separate limits: 30 of the 90 degrees are turned, and the length
    // goes from 2 towards 4 by at most 1, giving 3.
    Vector3 r = Vector3::RotateTowards(cur, target, 30.0f * Mathf::Deg2Rad, 1.0f);
    EXPECT_NEAR(r.Magnitude(), 3.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(cur, r), 30.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(r, target), 60.0f, 1e-3f);
    // Both limits exceed what is left, 10 radians against about 1.57 and 10 units against 2, so
    // the result stops at the target.
    EXPECT_TRUE(Near(Vector3::RotateTowards(cur, target, 10.0f, 10.0f), target, 1e-5f));
    // Opposite directions still turn.
    Vector3 o = Vector3::RotateTowards(Vector3::Forward(), Vector3::Back(), 90.0f * Mathf::Deg2Rad, 0);
    EXPECT_NEAR(Vector3::Angle(o, Vector3::Forward()), 90.0f, 1e-3f);
}

TEST(Vector3, Slerp_InterpolatesDirectionAndLength) {
    // Lengths 1 and 3 blend to 2 while the direction turns half of 90 degrees. A straight lerp
    // would give (1.5, 0, 0.5), of length 1.58 and 72 degrees from forward.
    Vector3 s = Vector3::Slerp(Vector3::Forward(), Vector3::Right() * 3.0f, 0.5f);
    EXPECT_NEAR(s.Magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(s, Vector3::Forward()), 45.0f, 1e-3f);
    // A factor above 1 is clamped, so 2 gives the end vector.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::Forward(), Vector3::Right(), 2.0f), Vector3::Right()));
}

TEST(Vector3, ClampMagnitude_OnlyShortens) {
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 1, 0}, 5), Vector3(0, 1, 0));
}

TEST(Vector3, SmoothDamp_ConvergesWithoutOvershoot) {
    struct Case {
        float smoothTime, dt;
    };
    // The time steps range from a small part of the smoothing time to ten times it, where a
    // careless integration would overshoot or diverge.
    const Case cases[] = {{0.3f, 1 / 60.0f}, {0.1f, 0.05f}, {1.0f, 0.5f}, {0.01f, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smoothTime);
        Vector3 pos(0, 0, 0), target(3, -4, 12), vel;
        // The starting distance, the length of (3, -4, 12).
        float lastDistance = 13.0f;
        for (int i = 0; i < 2000; ++i) {
            pos = Vector3::SmoothDamp(pos, target, vel, c.smoothTime, c.dt);
            // Never past the target along the approach direction, never moving away.
            ASSERT_GE(Vector3::Dot(pos - target, Vector3(-3, 4, -12)), -1e-3f);
            float d = Vector3::Distance(pos, target);
            ASSERT_LE(d, lastDistance + 1e-5f);
            lastDistance = d;
        }
        EXPECT_LT(lastDistance, 1e-3f);
    }
}

TEST(Vector3, SmoothDamp_FastApproachStopsOnTheTarget) {
    // Unchecked, this speed would cover 5 units in the 0.1 step while the target is 1 away. The
    // velocity must be cleared too, or the next call would carry on past the target.
    Vector3 vel(0, 0, 50);
    Vector3 p = Vector3::SmoothDamp(Vector3::Zero(), Vector3::Forward(), vel, 0.3f, 0.1f);
    EXPECT_EQ(p, Vector3::Forward());
    EXPECT_EQ(vel, Vector3::Zero());
}

TEST(Vector3, SmoothDamp_RespectsMaxSpeed) {
    Vector3 pos, target(100, 0, 0), vel;
    for (int i = 0; i < 60; ++i) {
        Vector3 next = Vector3::SmoothDamp(pos, target, vel, 0.1f, 1 / 60.0f, 5.0f);
        // Dividing by the 1/60 step turns the distance into a speed; the 1% allows for rounding.
        ASSERT_LE(Vector3::Distance(next, pos) * 60.0f, 5.0f * 1.01f);
        pos = next;
    }
    // One second at the full speed of 5 covers 5 units, so passing 3 shows that the limit slows
    // the motion without stalling it.
    EXPECT_GT(pos.x, 3.0f);
}

TEST(Vector3, OrthoNormalize_MakesAnOrthonormalBasis) {
    Vector3 n(0, 2, 0), t(1, 1, 0), b(0, 5, 5);
    // The arguments are changed in place, and earlier ones take priority: n is only normalized, t
    // loses its part along n and becomes (1, 0, 0), and b loses its y part and becomes (0, 0, 1).
    Vector3::OrthoNormalize(n, t, b);
    EXPECT_TRUE(Near(n, Vector3::Up()));
    EXPECT_TRUE(Near(t, Vector3::Right()));
    EXPECT_TRUE(Near(b, Vector3::Forward()));
    Vector3 n2(1, 0, 0), t2(3, 0, 0);  // parallel tangent still gets a perpendicular
    Vector3::OrthoNormalize(n2, t2);
    EXPECT_NEAR(t2.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(n2, t2), 0.0f, 1e-5f);
}

TEST(Vector3, ToString_HasTwoDecimals) {
    EXPECT_EQ(Vector3(1, 2.5f, -3.256f).ToString(), "(1.00, 2.50, -3.26)");
    EXPECT_EQ(Vector2(0.006f, -1).ToString(), "(0.01, -1.00)");
    EXPECT_EQ(Vector4(1, 2, 3, 4).ToString(), "(1.00, 2.00, 3.00, 4.00)");
    std::ostringstream os;
    os << Vector3(0, 1, 0);
    EXPECT_EQ(os.str(), "(0.00, 1.00, 0.00)");
}

TEST(Vector3, Conversions_BetweenSizesAreExplicit) {
    // Checked at compile time: an implicit conversion would let a vector of the wrong size pass
    // unnoticed.
    static_assert(!std::is_convertible_v<Vector2, Vector3>);
    static_assert(!std::is_convertible_v<Vector3, Vector4>);
    EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
    EXPECT_EQ(ToVector3(Vector2(1, 2)), Vector3(1, 2, 0));
    EXPECT_EQ(ToVector2(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1), Vector4(1, 2, 3, 1));
    EXPECT_EQ(ToVector3(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
}

TEST(Vector2, SignedAngleAndPerpendicularTurnCounterClockwise) {
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({0, 1}, {1, 0}), -90.0f, 1e-4f);
    // The result takes the shorter way round, -135 rather than 225.
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {-1, -1}), -135.0f, 1e-3f);
    EXPECT_EQ(Vector2::Perpendicular({1, 0}), Vector2(0, 1));
    EXPECT_EQ(Vector2::Perpendicular({2, 3}), Vector2(-3, 2));
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-2, 0}), 180.0f, 1e-4f);
}

TEST(Vector3, ApproximatelyIsASquaredDistanceBelowOneInTenBillion) {
    // The limit 1e-10 is the square of 1e-5. One axis 9e-6 apart gives 8.1e-11, which passes; two
    // axes 8e-6 apart give 1.28e-10, which does not, though each alone would.
    struct Case {
        const char* name;
        Vector3 a, b;
        bool equal;
    } cases[] = {
        {"same", {1, 2, 3}, {1, 2, 3}, true},
        {"one axis 9e-6 apart", {1, 2, 3}, {1 + 9e-6f, 2, 3}, true},
        {"one axis 2e-5 apart", {1, 2, 3}, {1, 2 + 2e-5f, 3}, false},
        {"two axes 8e-6 apart add up past it", {0, 0, 0}, {8e-6f, 8e-6f, 0}, false},
        {"far", {0, 0, 0}, {0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Vector3::Approximately(c.a, c.b), c.equal);
        EXPECT_EQ(Vector3::Approximately(c.b, c.a), c.equal);
    }
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1 + 9e-6f, 2, 3)) << "== stays exact";
}

TEST(Vector2, MoveTowardsClampAndSmoothDamp) {
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 10}, 4), {0, 4}));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 10}, 40), Vector2(0, 10));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({6, 8}, 5), {3, 4}));
    Vector2 p, vel;
    // 600 steps make 10 seconds, or 50 smoothing times, so the point has long settled.
    for (int i = 0; i < 600; ++i) p = Vector2::SmoothDamp(p, {4, -2}, vel, 0.2f, 1 / 60.0f);
    EXPECT_TRUE(Near(p, {4, -2}, 1e-3f));
    EXPECT_THROW(p[2], std::out_of_range);
}

TEST(Vector4, BasicsMatchVector3Style) {
    Vector4 a(1, 2, 3, 4);
    EXPECT_EQ(Vector4::Dot(a, a), 30.0f);
    EXPECT_NEAR(a.Normalized().Magnitude(), 1.0f, 1e-6f);
    // The factor 2 is clamped to 1, which must return the end vector exactly.
    EXPECT_EQ(Vector4::Lerp(Vector4::Zero(), a, 2.0f), a);
    EXPECT_EQ(Vector4::Scale(a, a), Vector4(1, 4, 9, 16));
    EXPECT_EQ(a[3], 4.0f);
    EXPECT_THROW(a[4], std::out_of_range);
}

}  // namespace
}  // namespace engine
