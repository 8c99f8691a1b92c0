#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// Unit quaternion rotation. Angles are in degrees. Euler angles apply Z (roll) first,
// then X (pitch), then Y (yaw): Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
// Positive X pitches Forward down, positive Y turns Forward towards Right, positive Z turns Right towards Up.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Index 0..3 is x, y, z, w; anything else throws std::out_of_range.
    float operator[](int i) const;
    float& operator[](int i);

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& eulerDeg) { return Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z); }
    // Euler angles in degrees, each in [0, 360). At the poles (pitch +-90) z reads back 0.
    Vector3 EulerAngles() const;
    void SetEuler(const Vector3& eulerDeg) { *this = Euler(eulerDeg); }
    void SetEuler(float xDeg, float yDeg, float zDeg) { *this = Euler(xDeg, yDeg, zDeg); }

    // Rotation of deg degrees about axis (need not be unit; a zero axis gives identity).
    static Quaternion AngleAxis(float deg, const Vector3& axis);
    // Angle in [0, 360] and unit axis; identity gives 0 and Right.
    void ToAngleAxis(float& deg, Vector3& axis) const;
    // Rotation whose Forward is forward and whose Up is as close to up as possible.
    // A zero forward gives identity; an up parallel to forward falls back to the shortest turn from Forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    void SetLookRotation(const Vector3& forward, const Vector3& up = Vector3::Up()) { *this = LookRotation(forward, up); }
    // Shortest rotation taking direction from onto direction to.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    void SetFromToRotation(const Vector3& from, const Vector3& to) { *this = FromToRotation(from, to); }

    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta (a negative value turns away).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    constexpr Quaternion Inverse() const { return Inverse(*this); }
    // Angle in degrees between two rotations, in [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Unit length; identity when the length is (nearly) zero.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }
    static Quaternion Normalize(const Quaternion& q) { return q.Normalized(); }

    Vector3 Forward() const { return *this * Vector3::Forward(); }
    Vector3 Up() const { return *this * Vector3::Up(); }
    Vector3 Right() const { return *this * Vector3::Right(); }

    // (a * b) * v == a * (b * v): b is applied first.
    constexpr Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    constexpr Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }
    Vector3 operator*(const Vector3& v) const;
    // Approximate: Dot(a, b) > 1 - 1e-6 for unit quaternions. q and -q are the same
    // rotation but compare unequal; use Angle(a, b) to compare rotations.
    bool operator==(const Quaternion& o) const { return Dot(*this, o) > 1.0f - 1e-6f; }
    bool operator!=(const Quaternion& o) const { return !(*this == o); }

    // "(x, y, z, w)" with two decimals.
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
