/*
 * Implements the parts of the three-component vector that need branches, trigonometry or text:
 * checked indexing, printing, angles, projection, clamped steps, spherical interpolation, spring
 * smoothing and orthonormal bases. The functions keep no state; what must last between calls, such
 * as the velocity in SmoothDamp, lives in the caller's arguments. Slerp and RotateTowards share
 * one scheme: split both vectors into length and direction, turn the direction about a
 * perpendicular axis, then put the length back. Near-zero input takes a fallback branch before any
 * division.
 */
#include "engine/math/Vector3.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace engine {

namespace {
// Marked noreturn so that the index operators may end in this call without a return value after
// it.
[[noreturn]] void BadIndex(const char* type, int i) {
    throw std::out_of_range(std::string(type) + " index " + std::to_string(i) + " out of range");
}
}  // namespace

float Vector3::operator[](int i) const {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
    }
    BadIndex("Vector3", i);
}
float& Vector3::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
    }
    BadIndex("Vector3", i);
}

std::string Vector3::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
    return buf;
}
std::ostream& operator<<(std::ostream& os, const Vector3& v) { return os << v.ToString(); }

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // The limits are on squared lengths, so they cut in at about 3e-8 units.
    if (from.SqrMagnitude() < 1e-15f || to.SqrMagnitude() < 1e-15f) return 0.0f;
    // atan2 of sine and cosine parts stays precise for small angles, where acos does not.
    return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // An axis lying in the plane of both vectors gives a dot product of 0 and counts as positive.
    // Turning from Right to Forward about Up gives -90.
    float sign = Dot(axis, Cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return Angle(from, to) * sign;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sq = onNormal.SqrMagnitude();
    if (sq < 1e-15f) return Zero();
    // Dividing by the squared length means onNormal need not be unit: (2, 3, 0) onto (0, 2, 0)
    // gives 6 / 4 = 1.5, hence (0, 3, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // The zero test matters when maxDistanceDelta is negative: the first test then fails for equal
    // points and d / m would divide by zero.
    if (m <= maxDistanceDelta || m == 0.0f) return target;
    return current + d / m * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = v.SqrMagnitude();
    // Squares are compared first, so the root is taken only when shortening. (3, 4, 0) with limit
    // 2 has 25 > 4 and is scaled by 2 / 5 to (1.2, 1.6, 0). An infinite limit returns v unchanged.
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

namespace {
// Any unit vector perpendicular to v (v unit length).
Vector3 AnyPerpendicular(const Vector3& v) {
    // Crossing with a nearly parallel vector would give almost zero. Once |x| reaches 0.9, a unit
    // v has |y| of at most about 0.44, so Up is far enough away.
    Vector3 other = std::fabs(v.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(v, other).Normalized();
}

// Rotates unit vector v by angle radians about unit axis (Rodrigues).
Vector3 RotateAbout(const Vector3& v, const Vector3& axis, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return v * c + Vector3::Cross(axis, v) * s + axis * (Vector3::Dot(axis, v) * (1.0f - c));
}
}  // namespace

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float la = a.Magnitude(), lb = b.Magnitude();
    if (la < 1e-5f || lb < 1e-5f) return LerpUnclamped(a, b, t);
    Vector3 da = a / la, db = b / lb;
    // Length and direction are blended separately: from (2, 0, 0) to (0, 4, 0) at t = 0.5 the
    // length is 3 and the turn 45 degrees, giving about (2.12, 2.12, 0).
    float length = la + (lb - la) * t;
    float angle = std::atan2(Cross(da, db).Magnitude(), Dot(da, db));
    // Directions this close define no usable rotation axis, so a straight blend stands in.
    if (angle < 1e-6f) return LerpUnclamped(da, db, t).Normalized() * length;
    Vector3 axis = Cross(da, db);
    axis = axis.SqrMagnitude() < 1e-12f ? AnyPerpendicular(da) : axis.Normalized();
    return RotateAbout(da, axis, angle * t) * length;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lc = current.Magnitude(), lt = target.Magnitude();
    if (lc < 1e-5f || lt < 1e-5f) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 dc = current / lc, dt = target / lt;
    float angle = std::atan2(Cross(dc, dt).Magnitude(), Dot(dc, dt));
    float length = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
    // Landing on the target direction itself leaves no rounding error behind and also covers equal
    // directions, which have no axis.
    if (angle <= maxRadiansDelta) return dt * length;
    Vector3 axis = Cross(dc, dt);
    axis = axis.SqrMagnitude() < 1e-12f ? AnyPerpendicular(dc) : axis.Normalized();
    return RotateAbout(dc, axis, maxRadiansDelta).Normalized() * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(1e-4f, smoothTime);
    float omega = 2.0f / smoothTime;
    float k = omega * deltaTime;
    // Approximates exp(-k) without calling it. With smoothTime 0.2 and deltaTime 0.1, omega is 10,
    // k is 1 and decay is 1 / 2.715, about 0.368.
    float decay = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);

    Vector3 change = current - target;
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    // When the clamp shortened change, the spring pulls towards this nearer goal instead of the
    // real target, which is what limits the speed.
    Vector3 goal = current - change;

    Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = goal + (change + temp) * decay;

    // Passing the target means we would overshoot: stop on it.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = Zero();
    }
    return output;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = normal.Normalized();
    if (normal == Zero()) normal = Forward();
    // The normal must already be final here, since the tangent is flattened against it. Normalized
    // returns an exact zero for tiny input, so the exact comparisons with Zero() work.
    tangent = ProjectOnPlane(tangent, normal).Normalized();
    if (tangent == Zero()) tangent = AnyPerpendicular(normal);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    OrthoNormalize(normal, tangent);
    // Both projections can be subtracted independently because normal and tangent are already
    // perpendicular.
    binormal = binormal - Project(binormal, normal) - Project(binormal, tangent);
    binormal = binormal.Normalized();
    if (binormal == Zero()) binormal = Cross(normal, tangent).Normalized();
}

}  // namespace engine
