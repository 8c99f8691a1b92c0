/*
 * Holds the 2D vector operations that need branching, trigonometry or text. SignedAngle adds a
 * direction to Angle, and SmoothDamp borrows the 3D version by converting its arguments and
 * results.
 */
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace engine {

namespace {
// noreturn lets the index operators end in this call without a return value.
[[noreturn]] void BadIndex(const char* type, int i) {
    throw std::out_of_range(std::string(type) + " index " + std::to_string(i) + " out of range");
}
}  // namespace

float Vector2::operator[](int i) const {
    switch (i) {
        case 0: return x;
        case 1: return y;
    }
    BadIndex("Vector2", i);
}
float& Vector2::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
    }
    BadIndex("Vector2", i);
}

std::string Vector2::ToString() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", x, y);
    return buf;
}
std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << v.ToString(); }

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    // A vector of almost no length has no direction, so the angle counts as 0.
    if (from.SqrMagnitude() < 1e-15f || to.SqrMagnitude() < 1e-15f) return 0.0f;
    // atan2 of sine and cosine parts stays precise for small angles, where acos does not.
    return std::fabs(std::atan2(from.x * to.y - from.y * to.x, Dot(from, to))) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    float cross = from.x * to.y - from.y * to.x;
    // Opposite vectors with a zero cross product give +180.
    return Angle(from, to) * (cross < 0.0f ? -1.0f : 1.0f);
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float m = d.Magnitude();
    // The zero test matters for a negative step, which would otherwise divide 0 by 0.
    if (m <= maxDistanceDelta || m == 0.0f) return target;
    // From (0, 0) towards (3, 4) with a step of 2, m is 5 and the result is (1.2, 1.6).
    return current + d / m * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    float sq = v.SqrMagnitude();
    // Comparing squares saves the root for short vectors. (3, 4) limited to 2 is scaled by 0.4.
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
    Vector3 vel(currentVelocity);
    Vector3 r = Vector3::SmoothDamp(Vector3(current), Vector3(target), vel, smoothTime, deltaTime, maxSpeed);
    // Hands the updated velocity back, so the caller must keep it between calls.
    currentVelocity = ToVector2(vel);
    return ToVector2(r);
}

}  // namespace engine
