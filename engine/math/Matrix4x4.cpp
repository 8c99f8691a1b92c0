/*
 * Builds, combines, inverts and applies 4x4 transforms and projections. The code works on the flat
 * column-major array m, either through the checked (row, col) operator or by direct index in the
 * arithmetic. TRS is the base builder that Rotate and LookAt go through, while Inverse and
 * Determinant share one cofactor routine. Builders and products fill a fresh matrix and return it,
 * leaving their operands untouched.
 */
#include "engine/math/Matrix4x4.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace engine {

namespace {
// Row and column are checked separately because a bad pair could still land inside the array: row
// 4 of column 0 would be m[4], which is row 0 of column 1.
void CheckIndex(int i, const char* what) {
    if (i < 0 || i > 3) throw std::out_of_range(std::string("Matrix4x4 ") + what + " " + std::to_string(i) + " out of range");
}
}  // namespace

float Matrix4x4::operator()(int row, int col) const {
    CheckIndex(row, "row");
    CheckIndex(col, "column");
    return m[col * 4 + row];
}
float& Matrix4x4::operator()(int row, int col) {
    CheckIndex(row, "row");
    CheckIndex(col, "column");
    return m[col * 4 + row];
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
    Quaternion q = rot.Normalized();
    Vector3 r = q * Vector3::Right() * scale.x;
    Vector3 u = q * Vector3::Up() * scale.y;
    Vector3 f = q * Vector3::Forward() * scale.z;
    // w is 0 for the basis and 1 for the position, which gives the bottom row 0, 0, 0, 1 that
    // MultiplyPoint3x4 takes for granted.
    return Matrix4x4(Vector4(r, 0), Vector4(u, 0), Vector4(f, 0), Vector4(pos, 1));
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 r = Identity();
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) { return TRS(Vector3::Zero(), q, Vector3::One()); }

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    // The matrix starts all zero, so without this a point would come out with w = 0, and a product
    // with a translation would lose the offset.
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 t;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t.m[r * 4 + c] = m[c * 4 + r];
    return t;
}

namespace {
// Cofactor expansion shared by Inverse and Determinant.
struct Cofactors {
    double inv[16];
    double det;
};

// Fills inv with the adjugate, the transposed cofactor matrix, in the same column-major layout as
// the input. The cast in each term makes its products double, because the six terms can nearly
// cancel and float rounding would then swamp the result.
Cofactors Compute(const float* a) {
    Cofactors c{};
    double* inv = c.inv;
    inv[0] = a[5] * (double)a[10] * a[15] - a[5] * (double)a[11] * a[14] - a[9] * (double)a[6] * a[15] +
             a[9] * (double)a[7] * a[14] + a[13] * (double)a[6] * a[11] - a[13] * (double)a[7] * a[10];
    inv[4] = -a[4] * (double)a[10] * a[15] + a[4] * (double)a[11] * a[14] + a[8] * (double)a[6] * a[15] -
             a[8] * (double)a[7] * a[14] - a[12] * (double)a[6] * a[11] + a[12] * (double)a[7] * a[10];
    inv[8] = a[4] * (double)a[9] * a[15] - a[4] * (double)a[11] * a[13] - a[8] * (double)a[5] * a[15] +
             a[8] * (double)a[7] * a[13] + a[12] * (double)a[5] * a[11] - a[12] * (double)a[7] * a[9];
    inv[12] = -a[4] * (double)a[9] * a[14] + a[4] * (double)a[10] * a[13] + a[8] * (double)a[5] * a[14] -
              a[8] * (double)a[6] * a[13] - a[12] * (double)a[5] * a[10] + a[12] * (double)a[6] * a[9];
    inv[1] = -a[1] * (double)a[10] * a[15] + a[1] * (double)a[11] * a[14] + a[9] * (double)a[2] * a[15] -
             a[9] * (double)a[3] * a[14] - a[13] * (double)a[2] * a[11] + a[13] * (double)a[3] * a[10];
    inv[5] = a[0] * (double)a[10] * a[15] - a[0] * (double)a[11] * a[14] - a[8] * (double)a[2] * a[15] +
             a[8] * (double)a[3] * a[14] + a[12] * (double)a[2] * a[11] - a[12] * (double)a[3] * a[10];
    inv[9] = -a[0] * (double)a[9] * a[15] + a[0] * (double)a[11] * a[13] + a[8] * (double)a[1] * a[15] -
             a[8] * (double)a[3] * a[13] - a[12] * (double)a[1] * a[11] + a[12] * (double)a[3] * a[9];
    inv[13] = a[0] * (double)a[9] * a[14] - a[0] * (double)a[10] * a[13] - a[8] * (double)a[1] * a[14] +
              a[8] * (double)a[2] * a[13] + a[12] * (double)a[1] * a[10] - a[12] * (double)a[2] * a[9];
    inv[2] = a[1] * (double)a[6] * a[15] - a[1] * (double)a[7] * a[14] - a[5] * (double)a[2] * a[15] +
             a[5] * (double)a[3] * a[14] + a[13] * (double)a[2] * a[7] - a[13] * (double)a[3] * a[6];
    inv[6] = -a[0] * (double)a[6] * a[15] + a[0] * (double)a[7] * a[14] + a[4] * (double)a[2] * a[15] -
             a[4] * (double)a[3] * a[14] - a[12] * (double)a[2] * a[7] + a[12] * (double)a[3] * a[6];
    inv[10] = a[0] * (double)a[5] * a[15] - a[0] * (double)a[7] * a[13] - a[4] * (double)a[1] * a[15] +
              a[4] * (double)a[3] * a[13] + a[12] * (double)a[1] * a[7] - a[12] * (double)a[3] * a[5];
    inv[14] = -a[0] * (double)a[5] * a[14] + a[0] * (double)a[6] * a[13] + a[4] * (double)a[1] * a[14] -
              a[4] * (double)a[2] * a[13] - a[12] * (double)a[1] * a[6] + a[12] * (double)a[2] * a[5];
    inv[3] = -a[1] * (double)a[6] * a[11] + a[1] * (double)a[7] * a[10] + a[5] * (double)a[2] * a[11] -
             a[5] * (double)a[3] * a[10] - a[9] * (double)a[2] * a[7] + a[9] * (double)a[3] * a[6];
    inv[7] = a[0] * (double)a[6] * a[11] - a[0] * (double)a[7] * a[10] - a[4] * (double)a[2] * a[11] +
             a[4] * (double)a[3] * a[10] + a[8] * (double)a[2] * a[7] - a[8] * (double)a[3] * a[6];
    inv[11] = -a[0] * (double)a[5] * a[11] + a[0] * (double)a[7] * a[9] + a[4] * (double)a[1] * a[11] -
              a[4] * (double)a[3] * a[9] - a[8] * (double)a[1] * a[7] + a[8] * (double)a[3] * a[5];
    inv[15] = a[0] * (double)a[5] * a[10] - a[0] * (double)a[6] * a[9] - a[4] * (double)a[1] * a[10] +
              a[4] * (double)a[2] * a[9] + a[8] * (double)a[1] * a[6] - a[8] * (double)a[2] * a[5];
    // Row 0 of the adjugate times column 0 of the input gives the determinant, reusing four
    // cofactors already computed.
    c.det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    return c;
}
}  // namespace

Matrix4x4 Matrix4x4::Inverse() const {
    Cofactors c = Compute(m);
    // Only an exact zero or a non-finite determinant counts as singular. Small ones are valid: a
    // uniform scale of 0.001 has a determinant of about 1e-9 and still inverts to a scale of 1000.
    if (c.det == 0.0 || !std::isfinite(c.det)) return Matrix4x4();
    Matrix4x4 r;
    double invDet = 1.0 / c.det;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(c.inv[i] * invDet);
    return r;
}

// The result is narrowed to float, so it can read 0 for a matrix that Inverse still handles: a
// scale of 1e-16 on three axes gives about 1e-48, below the smallest float.
float Matrix4x4::Determinant() const { return static_cast<float>(Compute(m).det); }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // w = 0 means a point at infinity, which has no finite position, so the undivided values are
    // returned. TRS matrices give w = 1 and the divide changes nothing.
    if (w == 0.0f) return {x, y, z};
    float iw = 1.0f / w;
    return {x * iw, y * iw, z * iw};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Column c of the result is this matrix applied to column c of b, so b acts first on a vector:
// Translate(t) * Scale(s) scales before it moves. Writing into r keeps a = a * b correct.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

Vector4 Matrix4x4::GetColumn(int i) const {
    CheckIndex(i, "column");
    return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]};
}
void Matrix4x4::SetColumn(int i, const Vector4& c) {
    CheckIndex(i, "column");
    m[i * 4] = c.x;
    m[i * 4 + 1] = c.y;
    m[i * 4 + 2] = c.z;
    m[i * 4 + 3] = c.w;
}
Vector4 Matrix4x4::GetRow(int i) const {
    CheckIndex(i, "row");
    return {m[i], m[4 + i], m[8 + i], m[12 + i]};
}
void Matrix4x4::SetRow(int i, const Vector4& r) {
    CheckIndex(i, "row");
    m[i] = r.x;
    m[4 + i] = r.y;
    m[8 + i] = r.z;
    m[12 + i] = r.w;
}

// Uses only the forward and up columns. Column 0 isn't read, so a negative x scale leaves no trace
// in the result.
Quaternion Matrix4x4::Rotation() const {
    Vector3 up(m[4], m[5], m[6]);
    Vector3 forward(m[8], m[9], m[10]);
    return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::LossyScale() const {
    return {Vector3(m[0], m[1], m[2]).Magnitude(), Vector3(m[4], m[5], m[6]).Magnitude(),
            Vector3(m[8], m[9], m[10]).Magnitude()};
}

// f is the cotangent of half the field of view, so 90 degrees gives 1. With near 1 and far 3 the z
// row becomes 2z - 3: z = 1 gives -1 over w = 1, which is -1, and z = 3 gives 3 over w = 3, which
// is 1. Needs zNear and zFar to differ, a non-zero aspect and an angle between 0 and 180.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    float depth = zFar - zNear;
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / depth;
    r(2, 3) = -2.0f * zFar * zNear / depth;
    r(3, 2) = 1.0f;
    return r;
}

// Each axis gets a scale and an offset that map its two bounds to -1 and 1: left 0 and right 800
// give x / 400 - 1. Equal bounds on an axis would divide by zero.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = Identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

std::string Matrix4x4::ToString() const {
    std::string s;
    char buf[128];
    // Prints by rows although storage is by columns, so the text reads like the written matrix,
    // with the translation in the last column.
    for (int row = 0; row < 4; ++row) {
        std::snprintf(buf, sizeof buf, "%.5f\t%.5f\t%.5f\t%.5f\n", m[row], m[4 + row], m[8 + row], m[12 + row]);
        s += buf;
    }
    return s;
}
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) { return os << m.ToString(); }

}  // namespace engine
