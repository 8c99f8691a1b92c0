/*
 * Checks 4x4 transforms: building them from position, rotation and scale, applying them to points
 * and directions, inverting and decomposing them, and the projection and look-at builders. Vectors
 * are columns, so in a product the right-hand matrix acts first. Expected values come from
 * quaternion and vector arithmetic or from simple geometry, not from other matrix calls where that
 * can be avoided. The round-trip tests share one table of transforms.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;
using testing::SameRotation;

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol) {
    // Compares the flat storage element by element and reports the first mismatch together with
    // both whole matrices.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tol)
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i] << "\n"
                                                 << a << "vs\n"
                                                 << b;
    return ::testing::AssertionSuccess();
}

// Position, Euler angles in degrees and scale of one transform.
struct TrsCase {
    Vector3 pos;
    Vector3 euler;
    Vector3 scale;
};

// Runs from the identity to uneven scales, angles beyond 180 degrees and a small scale with a
// distant position, which strains the inverse most.
const TrsCase kTrs[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 7}, {30, 45, 60}, {2, 0.5f, 3}},
    {{100, -20, 3}, {350, 190, 10}, {0.1f, 0.1f, 0.1f}},
};

TEST(Matrix4x4, TRS_TimesInverseIsIdentity) {
    for (const auto& c : kTrs) {
        SCOPED_TRACE(c.pos.ToString() + " " + c.euler.ToString());
        Matrix4x4 m = Matrix4x4::TRS(c.pos, Quaternion::Euler(c.euler), c.scale);
        EXPECT_TRUE(NearMatrix(m * m.Inverse(), Matrix4x4::Identity(), 1e-4f));
        // The inverse must work from both sides, and the static and member forms are each used
        // once.
        EXPECT_TRUE(NearMatrix(Matrix4x4::Inverse(m) * m, Matrix4x4::Identity(), 1e-4f));
    }
}

TEST(Matrix4x4, MultiplyPoint_MatchesScaleRotateTranslate) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}, {10, 10, -10}};
    for (const auto& c : kTrs) {
        Quaternion q = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.pos, q, c.scale);
        for (const auto& p : points) {
            SCOPED_TRACE(c.euler.ToString() + " p " + p.ToString());
            // Computes the answer without a matrix: scale first, then rotate, then translate.
            // Another order would differ for the row with uneven scale.
            Vector3 expected = c.pos + q * Vector3::Scale(c.scale, p);
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-4f));
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-4f));
            // A direction is scaled and rotated but not moved, so the position is left out.
            EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p), 1e-4f));
            // The tolerance is wider because undoing a scale of 0.1 multiplies rounding errors by
            // ten.
            EXPECT_TRUE(Near(m.Inverse().MultiplyPoint(expected), p, 1e-3f));
        }
    }
}

TEST(Matrix4x4, Decompose_RecoversPositionRotationScale) {
    for (const auto& c : kTrs) {
        SCOPED_TRACE(c.euler.ToString());
        Quaternion q = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.pos, q, c.scale);
        // Tolerance 0, because the position is read straight from the matrix and no arithmetic
        // should touch it.
        EXPECT_TRUE(Near(m.GetPosition(), c.pos, 0));
        EXPECT_TRUE(SameRotation(m.Rotation(), q, 1e-2f));
        EXPECT_TRUE(Near(m.LossyScale(), c.scale, 1e-5f));
    }
}

TEST(Matrix4x4, Product_AppliesRightOperandFirst) {
    Matrix4x4 a = Matrix4x4::Translate({1, 0, 0});
    Matrix4x4 b = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    Vector3 p(0, 0, 1);
    EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p))));
    // The turn takes (0, 0, 1) to (1, 0, 0) and the shift then makes it (2, 0, 0). In the other
    // order the shift gives (1, 0, 1), which the turn takes to (1, 0, -1).
    EXPECT_TRUE(Near((a * b).MultiplyPoint(p), {2, 0, 0}));
    EXPECT_TRUE(Near((b * a).MultiplyPoint(p), {1, 0, -1}));
}

TEST(Matrix4x4, Layout_IsColumnMajorWithTranslationInColumnThree) {
    Matrix4x4 t = Matrix4x4::Translate({7, 8, 9});
    EXPECT_EQ(t(0, 3), 7.0f);
    EXPECT_EQ(t(2, 3), 9.0f);
    // Columns lie one after another, so row 0 of column 3 is element 3 * 4 + 0 = 12.
    EXPECT_EQ(t.m[12], 7.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 7));
    EXPECT_EQ(t.Transpose()(3, 0), 7.0f);
    Matrix4x4 s = Matrix4x4::Identity();
    s.SetColumn(1, {0, 2, 0, 0});
    EXPECT_EQ(s.MultiplyVector({0, 1, 0}), Vector3(0, 2, 0));
    s.SetRow(3, {0, 0, 0, 2});
    // The bottom row makes w = 2 and MultiplyPoint divides by it, so (2, 4, 2) becomes (1, 2, 1).
    EXPECT_EQ(s.MultiplyPoint({2, 2, 2}), Vector3(1, 2, 1));
    EXPECT_THROW(s(4, 0), std::out_of_range);
    EXPECT_THROW(s.GetColumn(-1), std::out_of_range);
    EXPECT_TRUE(Matrix4x4::Identity().IsIdentity());
    // A default matrix is all zeros, not the identity, so it must be filled before use.
    EXPECT_EQ(Matrix4x4().m[0], 0.0f);
}

TEST(Matrix4x4, Inverse_OfSingularIsZeroAndDeterminantIsRight) {
    // Flattening the y axis loses information that no inverse can restore; the zero matrix signals
    // this to the caller.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
    EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f, 1e-5f);
    // Rotation and translation leave the determinant alone, so the mirrored z axis alone makes it
    // -1.
    EXPECT_NEAR(Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 1, -1}).Determinant(), -1.0f, 1e-5f);
}

TEST(Matrix4x4, Perspective_MapsNearAndFarToMinusOneAndOne) {
    float n = 0.3f, f = 1000.0f, aspect = 16.0f / 9.0f;
    Matrix4x4 p = Matrix4x4::Perspective(60.0f, aspect, n, f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, n}).z, -1.0f, 1e-5f);
    // Allows ten times more error than the near plane, as the large far distance costs float
    // precision.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, f}).z, 1.0f, 1e-4f);
    // Top edge of a 60 degree vertical field of view at depth 10, and the right edge.
    float halfH = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    // At depth 10 the upper edge is 10 * tan(30 degrees), about 5.77, and lands on the edge of
    // clip space after the division by w.
    EXPECT_NEAR(p.MultiplyPoint({0, halfH, 10}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({halfH * aspect, 0, 10}).x, 1.0f, 1e-5f);
    // Clip w is the view depth, so things farther along +Z shrink.
    EXPECT_NEAR((p * Vector4(0, 0, 5, 1)).w, 5.0f, 1e-6f);
    EXPECT_LT(p.MultiplyPoint({1, 0, 20}).x, p.MultiplyPoint({1, 0, 10}).x);
}

TEST(Matrix4x4, Ortho_MapsTheBoxToTheClipCube) {
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 50);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, 0.5f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, 50}), {1, 1, 1}));
    // Depth is mapped linearly here, so the middle of 0.5 and 50 lands on 0.
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, 25.25f}), {0, 0, 0}));
}

TEST(Matrix4x4, LookAt_PlacesTheObjectFacingTheTarget) {
    Vector3 from(1, 2, 3), to(4, 2, 3);
    Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::Up());
    EXPECT_TRUE(Near(m.GetPosition(), from));
    // The target lies 3 units along +X, so the object's forward axis has to point right while its
    // up axis stays up.
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::Forward()), Vector3::Right()));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::Up()), Vector3::Up()));
    // As a view matrix, the target lies straight ahead on +Z.
    EXPECT_TRUE(Near(m.Inverse().MultiplyPoint(to), {0, 0, 3}, 1e-5f));
}

}  // namespace
}  // namespace engine
