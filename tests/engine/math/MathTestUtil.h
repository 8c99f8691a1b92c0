/*
 * Supplies tolerant comparisons for the math tests, each returning an assertion result that
 * carries both values, so a failed check explains itself. Vectors are compared by distance,
 * colours by their worst channel, and rotations and angles in degrees. The helpers live in a
 * testing namespace inside the engine one, so the test library's own namespace has to be written
 * with a leading :: here and in tests within namespace engine.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine::testing {

inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    // The limit is inclusive, so a tolerance of 0 asks for no difference at all and can still
    // succeed.
    if ((a - b).Magnitude() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << ","
                                         << b.z << " (tol " << tol << ")";
}

inline ::testing::AssertionResult Near(const Vector2& a, const Vector2& b, float tol = 1e-5f) {
    if ((a - b).Magnitude() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (tol " << tol << ")";
}

inline ::testing::AssertionResult Near(const Color& a, const Color& b, float tol = 1e-4f) {
    // Takes the largest gap over the four channels, alpha included, so errors in several channels
    // don't add up as they would in a distance.
    float d = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (tol " << tol << ")";
}

// Same rotation (q and -q alike), within tolDeg degrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolDeg = 1e-2f) {
    float angle = Quaternion::Angle(a, b);
    if (angle <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " differ by " << angle << " deg";
}

// Each component equal modulo 360, within tolDeg.
inline ::testing::AssertionResult SameAngles(const Vector3& a, const Vector3& b, float tolDeg = 1e-3f) {
    // DeltaAngle takes the short way round, so 359.9995 and 0 count as 0.0005 apart. The first
    // component out of tolerance ends the check.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Mathf::DeltaAngle(a[i], b[i])) > tolDeg)
            return ::testing::AssertionFailure() << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y
                                                 << "," << b.z;
    return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
