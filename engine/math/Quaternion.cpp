/*
 * Builds, blends, measures and applies rotations held as four floats, converting them to and from
 * Euler angles, axis and angle, and look directions. LookRotation hands its axes to FromBasis, or
 * falls back on FromToRotation, which in turn needs AngleAxis for opposite directions. Slerp and
 * RotateTowards go through SlerpUnclamped, which leaves nearly equal inputs to LerpUnclamped.
 * Normalized underlies these paths: it removes rounding drift and turns a degenerate value into
 * identity.
 */
#include "engine/math/Quaternion.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace engine {

namespace {

// The axes must be unit length and mutually perpendicular. Each branch solves first for a
// component known to be large and derives the others from it, so no division comes near zero.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Columns r, u, f of a rotation matrix; m<row><col>.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        // For the identity matrix the trace is 3, so s = 0.5 / 2 = 0.25 and w = 0.25 / 0.25 = 1.
        float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // A half turn about Y has the diagonal -1, 1, -1, so s = 2 * sqrt(4) = 4 and y = 1.
        float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Vector3 AnyPerpendicular(const Vector3& v) {
    // For a unit v, an x below 0.9 means v is not close to the X axis, so the cross product keeps
    // a usable length.
    Vector3 other = std::fabs(v.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(v, other).Normalized();
}

// Wraps degrees into [0, 360), also after rounding to float.
float WrapDegrees(double deg) {
    deg = std::fmod(deg, 360.0);
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 here.
    if (deg < 0.0) deg += 360.0;
    float f = static_cast<float>(deg);
    // An input of -1e-9 ends up just below 360 as a double but rounds to 360 as a float, hence the
    // second check.
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

float Quaternion::operator[](int i) const {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
    }
    throw std::out_of_range("Quaternion index " + std::to_string(i) + " out of range");
}
float& Quaternion::operator[](int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
    }
    throw std::out_of_range("Quaternion index " + std::to_string(i) + " out of range");
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Dividing by 360 instead of 180 converts to radians and halves the angle in one step, as
    // quaternions store half angles.
    double hx = xDeg * (3.14159265358979323846 / 360.0);
    double hy = yDeg * (3.14159265358979323846 / 360.0);
    double hz = zDeg * (3.14159265358979323846 / 360.0);
    double cx = std::cos(hx), sx = std::sin(hx);
    double cy = std::cos(hy), sy = std::sin(hy);
    double cz = std::cos(hz), sz = std::sin(hz);
    // qY * qX * qZ, expanded.
    double qx = cy * sx * cz + sy * cx * sz;
    double qy = sy * cx * cz - cy * sx * sz;
    double qz = cy * cx * sz - sy * sx * cz;
    double qw = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    double x = q.x, y = q.y, z = q.z, w = q.w;
    // Rotation matrix R = Ry * Rx * Rz: R12 = -sin(pitch), R02 = sin(yaw)cos(pitch), R22 = cos(yaw)cos(pitch),
    // R10 = sin(roll)cos(pitch), R11 = cos(roll)cos(pitch).
    double r02 = 2.0 * (x * z + w * y);
    double r22 = 1.0 - 2.0 * (x * x + y * y);
    double r12 = 2.0 * (y * z - w * x);
    double r10 = 2.0 * (x * y + w * z);
    double r11 = 1.0 - 2.0 * (x * x + z * z);
    // A root is not negative, so pitch lands in -90 to 90 before wrapping. Euler(100, 0, 0)
    // therefore reads back as (80, 180, 180), which is the same rotation.
    double cosPitch = std::sqrt(r02 * r02 + r22 * r22);
    double pitch = std::atan2(-r12, cosPitch);
    double yaw, roll;
    if (cosPitch > 1e-4) {
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so fold it all into yaw.
        double r00 = 1.0 - 2.0 * (y * y + z * z);
        double r20 = 2.0 * (x * z - w * y);
        yaw = std::atan2(-r20, r00);
        roll = 0.0;
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(pitch * toDeg), WrapDegrees(yaw * toDeg), WrapDegrees(roll * toDeg)};
}

Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    double half = deg * (3.14159265358979323846 / 360.0);
    float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& deg, Vector3& axis) const {
    Quaternion q = Normalized();
    float s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s < 1e-7f) {
        deg = 0.0f;
        axis = Vector3::Right();
        return;
    }
    // A negative w gives more than 180 degrees: s = 0.7071 with w = -0.7071 reads as 270.
    deg = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    // A zero up also ends here, since its cross product is zero. The test runs before r is
    // normalized, so it depends on the length of up.
    if (r.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::Forward(), f);
    r = r.Normalized();
    // f and r are already unit length and perpendicular, so u needs no normalizing.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    float d = Vector3::Dot(a, b);
    // For opposite directions both the cross product and 1 + d vanish, leaving no axis, so a half
    // turn about some perpendicular is used.
    if (d < -1.0f + 1e-6f) return AngleAxis(180.0f, AnyPerpendicular(a));
    Vector3 c = Vector3::Cross(a, b);
    // (sin, 1 + cos) of the full angle is proportional to (sin, cos) of half of it. At 90 degrees
    // that is (1, 1), normalized to 0.7071 each.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float d = Dot(a, b);
    if (d < 0.0f) {
        // q and -q are the same rotation; flipping b picks the shorter arc.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal inputs make sinTheta almost zero, and the divisions below would lose their
    // precision.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = std::acos(Mathf::Min(d, 1.0f));
    float sinTheta = std::sin(theta);
    // Halfway through a 90 degree turn theta is 45 degrees, so both weights are 0.3827 / 0.7071 =
    // 0.541.
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float s = 1.0f - t, u = t * sign;
    return Quaternion(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u).Normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Avoids dividing by zero below.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. Only the upper end is capped, so a
    // negative limit extrapolates away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // Angle of the relative rotation; atan2 keeps small angles precise.
    Quaternion r = Inverse(a.Normalized()) * b.Normalized();
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // fabs treats q and -q alike and keeps the result at or below 180.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalized() const {
    float len = std::sqrt(Dot(*this, *this));
    // Written as a negated comparison so that a NaN length also yields identity.
    if (!(len > 1e-12f)) return Identity();
    return {x / len, y / len, z / len, w / len};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    Vector3 u(x, y, z);
    // Expands q * v * inverse(q) for a unit q without building a matrix. A 90 degree turn about Y
    // takes (0, 0, 1) to t = (1.414, 0, 0), and the sum below gives (1, 0, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

std::string Quaternion::ToString() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f, %.2f)", x, y, z, w);
    return buf;
}
std::ostream& operator<<(std::ostream& os, const Quaternion& q) { return os << q.ToString(); }

}  // namespace engine
