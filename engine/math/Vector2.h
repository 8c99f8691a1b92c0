/*
 * Provides a plain pair of floats with the arithmetic, comparison and interpolation that 2D code
 * needs. Operators and static helpers return new values, while the compound operators, Set and
 * Normalize change the vector in place. Simple arithmetic is constexpr; whatever takes a square
 * root is not. Lengths build on Magnitude, and Lerp clamps its factor before passing it to
 * LerpUnclamped.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Index 0 is x, 1 is y; anything else throws std::out_of_range.
    float operator[](int i) const;
    // Gives a reference into the vector, so it must not outlive it.
    float& operator[](int i);

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the root, which is enough for comparing lengths as long as the limit is squared too.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // Unit vector in the same direction, or zero when the magnitude is below 1e-5.
    Vector2 Normalized() const {
        float m = Magnitude();
        // The threshold avoids dividing by a length near zero, so callers can test the result
        // against Zero().
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = Normalized(); }
    void Set(float nx, float ny) { x = nx; y = ny; }
    // "(x, y)" with two decimals.
    std::string ToString() const;

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero divisor is not checked; with IEEE floats the components become infinite or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Exact comparison.
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Left() { return {-1, 0}; }
    static constexpr Vector2 Right() { return {1, 0}; }

    // Equals the product of both lengths and the cosine of the angle between them: zero when
    // perpendicular, negative beyond 90 degrees.
    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        // A t outside 0 to 1 extrapolates: from 2 to 6 with t = 1.5 gives 8.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
    // Unsigned angle in degrees, in [0, 180].
    static float Angle(const Vector2& from, const Vector2& to);
    // Angle in degrees, positive counter-clockwise (from +X towards +Y).
    static float SignedAngle(const Vector2& from, const Vector2& to);
    // v turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // Multiplies component by component, unlike Dot, which sums the products.
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Reflects direction off the plane with the given (unit) normal.
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        // Direction (1, -1) on normal (0, 1) has a dot of -1, so the result is (1, -1) + (0, 2) =
        // (1, 1).
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    // Lands exactly on the target once it is within reach instead of overshooting; a negative step
    // moves away.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Keeps the direction and shortens only vectors longer than maxLength.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    // currentVelocity is both read and written: pass the same variable on successive calls to keep
    // the motion continuous.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float deltaTime, float maxSpeed = Mathf::Infinity);
};

// Allows the scalar on the left as well.
constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace engine
