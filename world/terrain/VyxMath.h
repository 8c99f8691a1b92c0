/*
 * Does plain arithmetic on public members, with no check for integer overflow. The integer ranges
 * are half-open, min inside and max outside, so neighbours that share an edge never both hold a
 * cell and the size is simply max minus min. A box hands out its sides as rectangles, where the
 * first letter in RectZY, RectXZ or RectXY is the axis that becomes the rectangle's X.
 */
#pragma once
// Value types of the space-scene package: a double-precision vector and int64 rectangles and
// boxes, so deep grids stay exact far beyond single precision.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/math/Vector3.h"

namespace park {

struct VyxVector3D {
    double x = 0, y = 0, z = 0;

    constexpr VyxVector3D() = default;
    constexpr VyxVector3D(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    // Explicit, so a value that has already been rounded to float does not slip into double
    // arithmetic unnoticed.
    explicit constexpr VyxVector3D(const engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}

    constexpr VyxVector3D operator+(const VyxVector3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr VyxVector3D operator-(const VyxVector3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr VyxVector3D operator-() const { return {-x, -y, -z}; }
    constexpr VyxVector3D operator*(double s) const { return {x * s, y * s, z * s}; }
    // With both overloads present a plain int factor is ambiguous and does not compile: write 2.0
    // or int64_t(2). Factors beyond 2^53 may be rounded on the way to double.
    VyxVector3D operator*(int64_t s) const { return *this * double(s); }
    constexpr VyxVector3D operator/(double s) const { return {x / s, y / s, z / s}; }
    // Divides as double, so 1 by 2 gives 0.5 and not 0.
    VyxVector3D operator/(int64_t s) const { return *this / double(s); }
    constexpr bool operator==(const VyxVector3D&) const = default;
    // 0, 1, 2 for x, y, z; anything else reads z.
    constexpr double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    // Order matters: x cross y gives +z, y cross x gives -z.
    static constexpr VyxVector3D Cross(const VyxVector3D& a, const VyxVector3D& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    constexpr double SqrMagnitude() const { return x * x + y * y + z * z; }
    double Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unchanged when the length is 0, so the zero vector stays zero.
    VyxVector3D Normalized() const {
        double m = Magnitude();
        return m > 0 ? *this / m : *this;
    }
    // Narrows to float, so subtract large positions from each other before converting, not after.
    engine::Vector3 ToVector3() const { return {float(x), float(y), float(z)}; }
};

// The default, all zeros, is empty: no cell passes Contains.
struct VyxRectL {
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;

    constexpr VyxRectL() = default;
    constexpr VyxRectL(int64_t minX_, int64_t minY_, int64_t maxX_, int64_t maxY_)
        : minX(minX_), minY(minY_), maxX(maxX_), maxY(maxY_) {}

    void Clear() { *this = {}; }
    // Half-open on both axes.
    constexpr bool Contains(int64_t x, int64_t y) const { return minX <= x && x < maxX && minY <= y && y < maxY; }
    // Grows each side by a, so 0..4 with a = 1 becomes -1..5, two wider. A negative a shrinks it
    // and can push min past max.
    constexpr VyxRectL GetExpanded(int64_t a) const { return {minX - a, minY - a, maxX + a, maxY + a}; }
    // A rectangle wholly outside o collapses to zero size on o's nearest edge: 10..12 clamped to
    // 0..8 becomes 8..8. The inner max covers an inverted o, since std::clamp is undefined when
    // its low bound exceeds the high one.
    void ClampTo(const VyxRectL& o) {
        minX = std::clamp(minX, o.minX, std::max(o.minX, o.maxX));
        maxX = std::clamp(maxX, o.minX, std::max(o.minX, o.maxX));
        minY = std::clamp(minY, o.minY, std::max(o.minY, o.maxY));
        maxY = std::clamp(maxY, o.minY, std::max(o.minY, o.maxY));
    }
    // Mirrors the range about 0. The ends trade places so that min stays below max: 2..5 becomes
    // -5..-2, which moves cell 2 to cell -3. Doing it twice restores the range.
    void SwapX() {
        int64_t a = minX;
        minX = -maxX;
        maxX = -a;
    }
    void SwapY() {
        int64_t a = minY;
        minY = -maxY;
        maxY = -a;
    }
    constexpr int64_t SizeX() const { return maxX - minX; }
    constexpr int64_t SizeY() const { return maxY - minY; }
    constexpr bool operator==(const VyxRectL&) const = default;
};

struct VyxBoundsL {
    int64_t minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;

    constexpr VyxBoundsL() = default;
    constexpr VyxBoundsL(int64_t minX_, int64_t minY_, int64_t minZ_, int64_t maxX_, int64_t maxY_, int64_t maxZ_)
        : minX(minX_), minY(minY_), minZ(minZ_), maxX(maxX_), maxY(maxY_), maxZ(maxZ_) {}

    // The same region in a grid twice as fine: cell v becomes cells 2v and 2v + 1, so 1..3 turns
    // into 2..6.
    constexpr VyxBoundsL Double() const { return {minX * 2, minY * 2, minZ * 2, maxX * 2, maxY * 2, maxZ * 2}; }
    constexpr VyxRectL RectZY() const { return {minZ, minY, maxZ, maxY}; }
    constexpr VyxRectL RectXZ() const { return {minX, minZ, maxX, maxZ}; }
    constexpr VyxRectL RectXY() const { return {minX, minY, maxX, maxY}; }
    constexpr bool IsInsideX(int64_t v) const { return minX <= v && v < maxX; }
    constexpr bool IsInsideY(int64_t v) const { return minY <= v && v < maxY; }
    constexpr bool IsInsideZ(int64_t v) const { return minZ <= v && v < maxZ; }
    void ClampTo(const VyxBoundsL& o) {
        // Clamps one end into lo..hi, with hi raised to lo if it is smaller, so a box outside o
        // ends up flat rather than inverted.
        auto c = [](int64_t& v, int64_t lo, int64_t hi) { v = std::clamp(v, lo, std::max(lo, hi)); };
        c(minX, o.minX, o.maxX);
        c(maxX, o.minX, o.maxX);
        c(minY, o.minY, o.maxY);
        c(maxY, o.minY, o.maxY);
        c(minZ, o.minZ, o.maxZ);
        c(maxZ, o.minZ, o.maxZ);
    }
    constexpr bool operator==(const VyxBoundsL&) const = default;
};

}  // namespace park
