/*
 * Describes an axis-aligned rectangle by one corner and a size, and derives the other edges and
 * the centre on demand. The edge setters rewrite corner and size so that the opposite edge stays
 * put. Sizes are not checked, so a negative one is stored as given; only Contains can be asked to
 * reorder the edges.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

// x, y is the minimum corner. Contains is half-open: [xMin, xMax) x [yMin, yMax).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    // Corners (1, 2) and (4, 6) give a width of 3 and a height of 4; swapped corners give negative
    // sizes.
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    static constexpr Rect Zero() { return {}; }

    constexpr float XMin() const { return x; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMin() const { return y; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 Size() const { return {width, height}; }
    // Setting a min edge keeps the max edge where it is.
    constexpr void SetXMin(float v) { width += x - v; x = v; }
    // The height must change first, while y still holds the old edge. With y = 2 and height = 4,
    // SetYMin(3) gives height 3 and YMax stays 6.
    constexpr void SetYMin(float v) { height += y - v; y = v; }
    // A value below x makes the width negative.
    constexpr void SetXMax(float v) { width = v - x; }
    constexpr void SetYMax(float v) { height = v - y; }
    // Moves the rectangle without resizing it.
    constexpr void SetCenter(const Vector2& c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }

    // allowInverse also accepts rects with negative width or height.
    constexpr bool Contains(const Vector2& p, bool allowInverse = false) const {
        float x0 = x, x1 = x + width, y0 = y, y1 = y + height;
        if (allowInverse) {
            // With x = 5 and width = -2 the edges 5 and 3 swap, and the test covers [3, 5).
            if (x0 > x1) { float t = x0; x0 = x1; x1 = t; }
            if (y0 > y1) { float t = y0; y0 = y1; y1 = t; }
        }
        // Rectangles that share an edge do not both claim a point on it.
        return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
    }
    // True when the interiors overlap (touching edges do not).
    constexpr bool Overlaps(const Rect& o) const {
        return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
    }

    // Exact comparison, with no tolerance for rounding.
    constexpr bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Rect& r);

}  // namespace engine
