/*
 * Checks rotations: conversion to and from Euler angles, construction from directions or an axis,
 * interpolation, and the basic algebra. Angles are in degrees, a product applies its right operand
 * first, and Euler angles turn by roll, then pitch, then yaw. A quaternion and its negative
 * describe the same rotation, so most checks compare the turn between two rotations, while the
 * equality operator tells the two apart. Where several angle triples describe one rotation, the
 * tests convert back and compare rotations instead of angles.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;
using testing::SameAngles;
using testing::SameRotation;

// A rotation in Euler angles, a direction, and where it should end up.
struct DirCase {
    Vector3 euler, input, expected;
};

TEST(Quaternion, Euler_RotatesDirectionsByEngineConvention) {
    // For (90, 90, 90) the right axis rolls to up, pitches to forward and yaws back to right. The
    // single-axis rows fix the sign of each turn; the combined ones fix the order.
    const DirCase cases[] = {
        {{90, 0, 0}, Vector3::Forward(), {0, -1, 0}},   // positive pitch looks down
        {{-90, 0, 0}, Vector3::Forward(), {0, 1, 0}},
        {{0, 90, 0}, Vector3::Forward(), {1, 0, 0}},    // positive yaw turns right
        {{0, -90, 0}, Vector3::Forward(), {-1, 0, 0}},
        {{0, 180, 0}, Vector3::Forward(), {0, 0, -1}},
        {{0, 0, 90}, Vector3::Right(), {0, 1, 0}},      // positive roll lifts right
        {{0, 0, 90}, Vector3::Up(), {-1, 0, 0}},
        {{30, 0, 0}, Vector3::Forward(), {0, -0.5f, 0.8660254f}},
        {{0, 30, 0}, Vector3::Forward(), {0.5f, 0, 0.8660254f}},
        // Order Z, then X, then Y: each case gives a different answer under any other order.
        {{0, 90, 90}, Vector3::Right(), {0, 1, 0}},
        {{90, 0, 90}, Vector3::Right(), {0, 0, 1}},
        {{90, 90, 0}, Vector3::Up(), {1, 0, 0}},
        {{90, 90, 90}, Vector3::Right(), {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.euler.ToString() + " * " + c.input.ToString());
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }
}

TEST(Quaternion, Euler_IsYawTimesPitchTimesRoll) {
    const Vector3 cases[] = {{10, 20, 30}, {-45, 170, 80}, {300, -30, 200}, {89, 1, -1}};
    for (const auto& e : cases) {
        SCOPED_TRACE(e.ToString());
        // The right-hand factor acts first, so roll is written last. Both Euler overloads are held
        // to this one product.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                              Quaternion::AngleAxis(e.z, Vector3::Forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed, 1e-3f));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e.x, e.y, e.z), composed, 1e-3f));
    }
}

TEST(Quaternion, EulerAngles_ReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Whole turns drop out: 765 - 720 = 45 and -405 + 720 = 315. A pitch of 100 reads as 180 - 100
    // = 80 with yaw and roll each turned by 180.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -30}, {0, 0, 330}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 450, 0}, {0, 90, 0}},
        {{370, 0, 0}, {10, 0, 0}},
        {{765, -405, 30}, {45, 315, 30}},
        {{0, 360, 0}, {0, 0, 0}},
        {{-45, 0, 0}, {315, 0, 0}},
        // Pitch beyond 90 is read back as the equivalent with pitch in [-90, 90].
        {{180, 0, 0}, {0, 180, 180}},
        {{100, 0, 0}, {80, 180, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            // The range includes 0 but not 360, so an angle rounded up to a full turn has to come
            // back as 0.
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        // Compared modulo 360, because a tiny negative error around 0 reads as just under 360.
        EXPECT_TRUE(SameAngles(e, c.out, 1e-3f)) << e.ToString();
    }
}

TEST(Quaternion, EulerAngles_RoundTripForNonGimbalAngles) {
    // Each pitch is within 90 degrees of level (275 means -85), so the very same angles must come
    // back. Pitches of 85 and 275 come close to the lock, which is why the tolerance is wider.
    const Vector3 cases[] = {{10, 20, 30},  {45, 135, 300}, {300, 10, 350}, {85, 200, 10},
                             {275, 359.5f, 0.5f}, {0, 0, 180}, {30, 0, 0}, {0, 90, 0}};
    for (const auto& e : cases) {
        SCOPED_TRACE(e.ToString());
        EXPECT_TRUE(SameAngles(Quaternion::Euler(e).EulerAngles(), e, 2e-3f));
    }
}

TEST(Quaternion, EulerAngles_RandomAnglesDescribeTheSameRotation) {
    // A fixed seed repeats the same sequence, so a failure can be reproduced.
    RandomGenerator rng(12345);
    for (int i = 0; i < 2000; ++i) {
        // Two full turns either way, so wrapping and pitches beyond 90 are covered as well.
        Vector3 in(rng.Range(-720.0f, 720.0f), rng.Range(-720.0f, 720.0f), rng.Range(-720.0f, 720.0f));
        Quaternion q = Quaternion::Euler(in);
        Vector3 e = q.EulerAngles();
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(e[k], 0.0f) << in.ToString();
            ASSERT_LT(e[k], 360.0f) << in.ToString();
        }
        // Many of these inputs read back as different angles, so the rotation they produce is
        // compared.
        ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.02f)) << in.ToString();
    }
}

TEST(Quaternion, EulerAngles_AtGimbalLockKeepsTheRotation) {
    // Looking straight up or down, yaw and roll turn about the same line, and just their
    // combination is defined. So the test checks the rotation and the pitch, not the way yaw and
    // roll are split.
    const Vector3 cases[] = {{90, 30, 0}, {90, 0, 40}, {-90, 70, 20}, {270, 10, 100}};
    for (const auto& in : cases) {
        SCOPED_TRACE(in.ToString());
        Quaternion q = Quaternion::Euler(in);
        Vector3 e = q.EulerAngles();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.02f)) << e.ToString();
        // Folding the angle and dropping its sign lets 90 and 270 pass the same check.
        EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(e.x, 0)), 90.0f, 1e-2f);
    }
}

TEST(Quaternion, SetEuler_MatchesEuler) {
    Quaternion q;
    q.SetEuler(Vector3(10, 20, 30));
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(10, 20, 30), 1e-4f));
}

TEST(Quaternion, LookRotation_PointsForwardAlongTheGivenDirection) {
    struct Case {
        Vector3 forward, up, euler;
    };
    // Forward need not have unit length. Looking along (0, -1, 1) is a pitch of +45, since
    // positive pitch looks down. In the last row up gives no sideways direction, so the result
    // must come from another rule.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Up(), {0, 0, 0}},
        {Vector3::Right(), Vector3::Up(), {0, 90, 0}},
        {Vector3::Back(), Vector3::Up(), {0, 180, 0}},
        {Vector3::Left(), Vector3::Up(), {0, 270, 0}},
        {{0, -1, 1}, Vector3::Up(), {45, 0, 0}},
        {{0, 1, 1}, Vector3::Up(), {315, 0, 0}},
        {{0, 0, 5}, Vector3::Right(), {0, 0, 270}},  // up towards right: rolled -90
        {Vector3::Down(), Vector3::Up(), {90, 0, 0}},  // up parallel to forward: shortest turn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forward.ToString() + " up " + c.up.ToString());
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.forward.Normalized()));
        EXPECT_TRUE(SameRotation(q, Quaternion::Euler(c.euler), 1e-3f));
    }
}

TEST(Quaternion, LookRotation_UpStaysInThePlaneOfForwardAndUp) {
    // These two vectors aren't perpendicular, so the rotated up axis can't match the requested one
    // exactly and can only lean towards it.
    Vector3 f(1, 2, 3), up(0.3f, 1, -0.2f);
    Quaternion q = Quaternion::LookRotation(f, up);
    Vector3 qUp = q * Vector3::Up();
    EXPECT_NEAR(Vector3::Dot(qUp, f.Normalized()), 0.0f, 1e-5f);
    // The cross product points sideways out of the plane of forward and up; a zero dot product
    // means no sideways lean.
    EXPECT_NEAR(Vector3::Dot(qUp, Vector3::Cross(f, up).Normalized()), 0.0f, 1e-5f);
    // Two directions pass both checks above, and this one excludes the upside-down result.
    EXPECT_GT(Vector3::Dot(qUp, up), 0.0f);
}

TEST(Quaternion, LookRotation_ZeroForwardIsIdentity) {
    Quaternion q = Quaternion::LookRotation(Vector3::Zero());
    // Compares components exactly, since a rotation check would also accept the negated identity.
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(Quaternion, FromToRotation_TakesFromOntoToByTheShortestTurn) {
    struct Case {
        Vector3 from, to;
    };
    // Covers equal vectors, which need no turn, and opposite ones, whose cross product is zero, so
    // that an axis has to be chosen in another way. Lengths differ to show that direction alone
    // counts.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right()}, {Vector3::Up(), {1, 1, 0}},     {{2, 0, 0}, {0, 0, -3}},
        {Vector3::Forward(), Vector3::Back()},  {Vector3::Up(), Vector3::Down()}, {Vector3::Right(), Vector3::Left()},
        {{1, 2, 3}, {1, 2, 3}},                 {{1, 2, 3}, {-3, 0.5f, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-5f));
        // Reaching the target isn't enough: an added twist around it would pass the check above
        // but make the total turn larger than the angle between the vectors.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 1e-2f);
    }
}

TEST(Quaternion, FromToRotation_ZeroVectorGivesIdentity) {
    // A zero vector has no direction to turn from, so nothing is rotated.
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity(), 0));
}

TEST(Quaternion, Slerp_MidpointAndShorterArc) {
    Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0), 1e-3f));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0), 1e-3f));
    // 10 and 350 are 20 degrees apart through 0, not 340 through 180.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f),
                             Quaternion::Identity(), 1e-3f));
    // Also when one end is given as its negative.
    Quaternion nb(-b.x, -b.y, -b.z, -b.w);
    // The negated end gives a negative dot product. Without flipping its sign the path would take
    // the long way round and reach a yaw of -135 halfway.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, nb, 0.5f), Quaternion::Euler(0, 45, 0), 1e-3f));
    // Clamped versus unclamped.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b, 1e-3f));
    // Without clamping, t = 2 continues at the same rate, so 45 degrees become 90.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, Quaternion::Euler(0, 45, 0), 2.0f), b, 1e-3f));
    // Nearly equal ends still give a unit quaternion in between.
    Quaternion n = Quaternion::Slerp(a, Quaternion::Euler(0, 0.01f, 0), 0.5f);
    // The usual formula divides by the sine of the angle between the ends, which is almost zero
    // here.
    EXPECT_NEAR(Quaternion::Dot(n, n), 1.0f, 1e-6f);
    // Lerp and Slerp agree at the midpoint by symmetry, so the same expected value serves both.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0), 1e-3f));
}

TEST(Quaternion, RotateTowards_StepsByAtMostMaxDegrees) {
    Quaternion from = Quaternion::Identity(), to = Quaternion::Euler(0, 90, 0);
    Quaternion step = Quaternion::RotateTowards(from, to, 30.0f);
    // The full turn is 90 degrees, so a limit of 30 goes a third of the way and leaves 60.
    EXPECT_TRUE(SameRotation(step, Quaternion::Euler(0, 30, 0), 1e-3f));
    EXPECT_NEAR(Quaternion::Angle(step, to), 60.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 100.0f), to, 1e-4f));
    // Equal ends leave no angle to divide the step by, and the target must come back unchanged.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5.0f), to, 0.0f));
    // Repeated steps arrive exactly.
    Quaternion q = Quaternion::Euler(10, 200, 30);
    // Two rotations are at most 180 degrees apart, so 18 steps of 10 are enough. The remaining
    // ones must stay on the target without drifting.
    for (int i = 0; i < 40; ++i) q = Quaternion::RotateTowards(q, to, 10.0f);
    EXPECT_TRUE(SameRotation(q, to, 1e-3f));
}

TEST(Quaternion, AngleAxis_ToAngleAxisRoundTrip) {
    struct Case {
        float deg;
        Vector3 axis;
    };
    // Axes of other lengths are normalised, and a turn of 270 degrees must read back as 270, not
    // as 90 about the opposite axis.
    const Case cases[] = {{30, {0, 1, 0}}, {120, {1, 1, 0}}, {179, {0, 0, -2}}, {270, {1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deg);
        float deg;
        Vector3 axis;
        Quaternion::AngleAxis(c.deg, c.axis).ToAngleAxis(deg, axis);
        EXPECT_NEAR(deg, c.deg, 1e-3f);
        EXPECT_TRUE(Near(axis, c.axis.Normalized(), 1e-5f));
    }
    float deg;
    Vector3 axis;
    Quaternion::Identity().ToAngleAxis(deg, axis);
    EXPECT_EQ(deg, 0.0f);
    // No turn means no defined axis; the right axis stands in, so callers still get a unit vector.
    EXPECT_TRUE(Near(axis, Vector3::Right(), 0));
    // A zero axis can't be normalised and gives no rotation, whatever the angle.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity(), 0));
}

TEST(Quaternion, Product_AppliesRightOperandFirst) {
    Quaternion a = Quaternion::Euler(0, 90, 0), b = Quaternion::Euler(90, 0, 0);
    Vector3 v(0.3f, -1, 2);
    EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
    // b pitches Forward down, then a's yaw leaves Down unchanged.
    EXPECT_TRUE(Near((a * b) * Vector3::Forward(), Vector3::Down()));
    // In the other order the yaw takes forward to right, which is the pitch axis and so stays
    // where it is.
    EXPECT_TRUE(Near((b * a) * Vector3::Forward(), Vector3::Right()));
}

TEST(Quaternion, Inverse_UndoesTheRotation) {
    Quaternion q = Quaternion::Euler(33, -71, 12);
    Vector3 v(1, 2, 3);
    // Rotates and then undoes it on a vector; the next line does the same by product, with the
    // member form of the inverse.
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-5f));
    EXPECT_TRUE(SameRotation(q * q.Inverse(), Quaternion::Identity(), 1e-3f));
}

TEST(Quaternion, Angle_IsTheRelativeTurnInDegrees) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 70, 0)), 60.0f, 1e-3f);
    // A yaw of 270 is a 90 degree turn the other way, and the smaller angle is reported.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 270, 0)), 90.0f, 1e-3f);
    // For tiny angles the dot product is almost 1, where float precision is poor, so this line
    // allows twice the error of those above.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 0.05f, 0)), 0.05f, 2e-3f);
}

TEST(Quaternion, Equality_IsApproximateBySignedDot) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    Quaternion nudged(q.x + 1e-7f, q.y, q.z, q.w);
    EXPECT_TRUE(q == nudged);
    // One degree of yaw is already too much for the equality operator, although a change of 1e-7
    // in a component is not.
    EXPECT_TRUE(q != Quaternion::Euler(10, 21, 30));
    // Negating all components turns the dot product into -1, far from the value near 1 that
    // equality needs.
    EXPECT_TRUE(q != Quaternion(-q.x, -q.y, -q.z, -q.w));  // same rotation, documented as unequal
}

TEST(Quaternion, Normalized_ZeroBecomesIdentity) {
    Quaternion z(0, 0, 0, 0);
    // A zero quaternion has no length to divide by, so it becomes the identity instead of NaN.
    EXPECT_EQ(z.Normalized().w, 1.0f);
    Quaternion q(0, 2, 0, 0);
    // Scaled to unit length this is a half turn about the vertical axis, which takes forward to
    // back.
    EXPECT_TRUE(Near(q.Normalized() * Vector3::Forward(), Vector3::Back()));
}

TEST(Quaternion, Indexing_OutOfRangeThrows) {
    Quaternion q(1, 2, 3, 4);
    // Index 3 is w, the last valid one; the positions just outside either end throw.
    EXPECT_EQ(q[3], 4.0f);
    EXPECT_THROW(q[4], std::out_of_range);
    EXPECT_THROW(q[-1], std::out_of_range);
}

}  // namespace
}  // namespace engine
