/*
 * Provides a plain four-float value type with inline arithmetic, interpolation and conversions to
 * and from the smaller vectors. All four components are treated alike: w takes part in lengths,
 * dot products and comparisons, with no perspective divide anywhere. Functions return new values,
 * while Set, Normalize, the compound operators and the writable index change the object in place.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Leaves w at 0, so a position that needs w = 1 for a matrix product must use the four-value
    // constructor.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0) {}
    // Explicit, so that a Vector3 never turns into a Vector4 without the caller seeing which w it
    // gets.
    explicit constexpr Vector4(const Vector3& v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit constexpr Vector4(const Vector2& v, float z_ = 0, float w_ = 0) : x(v.x), y(v.y), z(z_), w(w_) {}

    // Index 0..3 is x, y, z, w; anything else throws std::out_of_range.
    float operator[](int i) const;
    // The reference points into this object, so v[3] = 1 writes w and the reference must not
    // outlive the vector.
    float& operator[](int i);

    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Unit vector in the same direction, or zero when the magnitude is below 1e-5.
    Vector4 Normalized() const {
        float m = Magnitude();
        // The threshold keeps the division away from zero; callers can test for the exact zero
        // vector to detect input without a direction.
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
    }
    void Normalize() { *this = Normalized(); }
    void Set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }
    // "(x, y, z, w)" with two decimals.
    std::string ToString() const;

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    // Has no zero check: dividing by 0 follows float rules and gives infinities or NaN.
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    // Exact comparison.
    constexpr bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    // Being the negation of ==, it is true for a vector compared with itself when a component is
    // NaN.
    constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

    static constexpr Vector4 Zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 One() { return {1, 1, 1, 1}; }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Clamping t keeps the result between a and b; use LerpUnclamped to extrapolate.
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).Magnitude(); }
    static Vector4 Project(const Vector4& v, const Vector4& onNormal) {
        float sq = onNormal.SqrMagnitude();
        // onNormal may have any length, because the division by its square cancels it. A near-zero
        // onNormal gives the zero vector.
        return sq < 1e-15f ? Vector4() : onNormal * (Dot(v, onNormal) / sq);
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        // Works per component, so the result may equal neither input: (1, 5, 2, 0) and (3, 4, 2,
        // -1) give (1, 4, 2, -1).
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        Vector4 d = target - current;
        float m = d.Magnitude();
        // Returning target itself ends the approach exactly. The zero test still guards the
        // division below when maxDistanceDelta is negative.
        if (m <= maxDistanceDelta || m == 0.0f) return target;
        return current + d / m * maxDistanceDelta;
    }
};

constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }
std::ostream& operator<<(std::ostream& os, const Vector4& v);

// Drops w.
constexpr Vector3 ToVector3(const Vector4& v) { return {v.x, v.y, v.z}; }
// Drops z and w, without dividing by w.
constexpr Vector2 ToVector2(const Vector4& v) { return {v.x, v.y}; }

}  // namespace engine
