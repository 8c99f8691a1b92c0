#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// Column-major: element (row, col) is m[col * 4 + row]; columns 0..2 are the basis, column 3
// the translation. Points are column vectors: (A * B) * p == A * (B * p).
struct Matrix4x4 {
    float m[16] = {};  // all zero by default; use Identity() for a neutral transform

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    // Out-of-range row or column throws std::out_of_range.
    float operator()(int row, int col) const;
    float& operator()(int row, int col);

    static constexpr Matrix4x4 Identity() {
        return Matrix4x4({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    }
    static constexpr Matrix4x4 Zero() { return Matrix4x4(); }

    // Scales, then rotates, then translates.
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);
    void SetTRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) { *this = TRS(pos, rot, scale); }
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);

    // General inverse; a singular matrix gives the zero matrix.
    Matrix4x4 Inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& a) { return a.Inverse(); }
    Matrix4x4 Transpose() const;
    static Matrix4x4 Transpose(const Matrix4x4& a) { return a.Transpose(); }
    float Determinant() const;
    bool IsIdentity() const { return *this == Identity(); }

    // Full projective transform, divided by w.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform (ignores the bottom row); faster, for TRS matrices.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Rotation and scale only, no translation.
    Vector3 MultiplyVector(const Vector3& v) const;

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector4 operator*(const Vector4& v) const;
    // Exact comparison.
    bool operator==(const Matrix4x4& o) const;
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // Out-of-range index throws std::out_of_range.
    Vector4 GetColumn(int i) const;
    void SetColumn(int i, const Vector4& c);
    Vector4 GetRow(int i) const;
    void SetRow(int i, const Vector4& r);

    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Rotation part of a TRS matrix (scale divided out).
    Quaternion Rotation() const;
    // Length of each basis column; negative scale shows as positive.
    Vector3 LossyScale() const;

    // Projection for a left-handed view space looking down +Z: the view depths near..far map
    // to clip z -1..1 (OpenGL-style depth range), clip w = view z. fovDeg is the vertical field of view.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    // Orthographic projection, same view space and clip z range as Perspective.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object-to-world matrix placed at from with its Forward at to and Up towards up;
    // a camera's view matrix is its Inverse().
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace engine
