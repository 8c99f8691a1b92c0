/*
 * Answers point, box and ray queries against an axis-aligned box, working from the corners Min()
 * and Max() derived from its centre and extents. SqrDistance builds on ClosestPoint, which clamps
 * the point to the box on each axis.
 */
#include "engine/math/Bounds.h"

#include <cstdio>
#include <ostream>

namespace engine {

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    Vector3 lo = Min(), hi = Max(), blo = b.Min(), bhi = b.Max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const { return Vector3::Min(Vector3::Max(p, Min()), Max()); }

float Bounds::SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slabs: intersect the ray's parameter range with each axis' [min, max].
    Vector3 lo = Min(), hi = Max();
    // Starting at 0 cuts off whatever lies behind the origin and makes a ray that starts inside
    // report 0.
    float tEnter = 0.0f, tExit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        // A ray parallel to the slab is inside it for its whole length or never, and dividing by d
        // could give NaN.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        // A negative direction meets the far face first.
        if (t0 > t1) std::swap(t0, t1);
        tEnter = Mathf::Max(tEnter, t0);
        tExit = Mathf::Min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    distance = tEnter;
    return true;
}

std::string Bounds::ToString() const {
    char buf[192];
    std::snprintf(buf, sizeof buf, "Center: %s, Extents: %s", center.ToString().c_str(), extents.ToString().c_str());
    return buf;
}
std::ostream& operator<<(std::ostream& os, const Bounds& b) { return os << b.ToString(); }

}  // namespace engine
