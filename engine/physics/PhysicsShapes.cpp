// Shape building and the exact per-shape tests behind the queries.
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine::detail {

namespace {
// Builds Bullet shapes from descriptions and answers exact questions about a single shape or a
// pair. Boxes, spheres and capsules are computed in closed form from the description, mostly in
// the shape's own space, while meshes need the built Bullet shape. ClosestOnShape carries the
// sphere and pair overlap tests, and SegmentToShape carries the capsule sweep. The building, ray
// and segment code raises sizes below this minimum to it, so that rays and sweeps meet the same
// thin shape that Bullet simulates.
constexpr float kMinSize = 1e-4f;

std::string Where(const ColliderState& s) {
    return s.owner ? s.owner->Type().name + " on '" + s.owner->entity().Path() + "'" : std::string("a collider");
}

// Any axis other than 0 or 2 means y, the same fallback as in BuildShape; the two must agree or
// rays would meet a capsule lying another way.
btVector3 AxisVec(int axis) { return axis == 0 ? btVector3(1, 0, 0) : axis == 2 ? btVector3(0, 0, 1) : btVector3(0, 1, 0); }

// Projects p on the line and clamps to the ends: for (0,0,0) to (2,0,0) and p = (3,1,0), t is 6 /
// 4, clamped to 1, which gives the far end. A segment of no length returns a instead of dividing
// by zero.
btVector3 ClosestOnSegment(const btVector3& a, const btVector3& b, const btVector3& p) {
    btVector3 ab = b - a;
    btScalar len2 = ab.length2();
    if (len2 <= 0) return a;
    btScalar t = btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
    return a + ab * t;
}

// Finds out whether p lies nearest to a corner, an edge or the face, from the signs of dot
// products, and returns as soon as one region fits. The later cases count on the earlier ones
// having been ruled out.
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    btScalar vc = d1 * d4 - d3 * d2;
    // vc is the unnormalised weight of c; zero or less puts p beyond edge ab. With a (0,0,0), b
    // (2,0,0), c (0,2,0) and p (1,-1,0): d1 = 2, d3 = -2, vc = -8, and the result is a + ab * 2/4
    // = (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // What is left is the inside of the face, where the three weights divided by their sum give
    // the foot of the perpendicular.
    btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Ray against a sphere at c; t of the entry, false when missed or starting inside.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r, btScalar& t) {
    // With d of unit length, the entry is the smaller root of t² + 2bt + cc = 0. From (0,0,-5)
    // along z to a unit sphere at the origin: b = -5, cc = 24, disc = 1, so t = 5 - 1 = 4.
    btVector3 m = o - c;
    btScalar b = m.dot(d), cc = m.length2() - r * r;
    if (cc <= 0) return false;
    // The start is outside by now, so a ray heading away from the centre cannot enter.
    if (b > 0) return false;
    btScalar disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

// Nearest front-facing triangle along a segment. Results are fractions of that segment, not
// distances; triangles seen from behind are filtered out by Bullet.
struct ClosestTriangleRay : btTriangleRaycastCallback {
    ClosestTriangleRay(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    bool hit = false;
    btScalar best = 1;
    btVector3 normal;
    int triangle = -1;
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int triangleIndex) override {
        if (fraction < best) {
            best = fraction;
            normal = n;
            triangle = triangleIndex;
            hit = true;
        }
        // Bullet takes the returned value as its new limit, so triangles beyond this hit are
        // dropped early.
        return fraction;
    }
};

// Nearest point over each triangle it is shown; p must be set beforehand. bestD2 keeps its
// starting value when no triangle came, which is how the caller recognises an empty mesh.
struct ClosestTriangle : btTriangleCallback {
    btVector3 p, best;
    btScalar bestD2 = BT_LARGE_FLOAT;
    void processTriangle(btVector3* tri, int, int) override {
        btVector3 q = ClosestOnTriangle(p, tri[0], tri[1], tri[2]);
        btScalar d2 = (q - p).length2();
        if (d2 < bestD2) {
            bestD2 = d2;
            best = q;
        }
    }
};
}  // namespace

// For meshes this also fills the arrays in s, which a triangle mesh shape points into, so s has to
// outlive the shape. Unusable sizes are replaced with a warning; unusable meshes give null with an
// error. where names the collider in the log and may be null.
std::unique_ptr<btCollisionShape> BuildShape(ColliderState& s, const ShapeDesc& d, const char* where) {
    std::string name = where ? std::string(where) : Where(s);
    auto tiny = [&](float v, const char* what) {
        // Written as a negation so that NaN is caught along with small and negative values.
        if (!(v >= kMinSize)) {
            Log::Warningf("{} has a {} of {}: it is used as a very thin shape", name, what, v);
            return kMinSize;
        }
        return v;
    };
    switch (d.kind) {
    case ShapeKind::Box: {
        Vector3 h = d.halfExtents;
        if (!(h.x >= kMinSize && h.y >= kMinSize && h.z >= kMinSize)) {
            Log::Warningf("{} has a size of ({}, {}, {}): it is used as a very thin box", name, h.x * 2, h.y * 2, h.z * 2);
            // A half extent set of (1, 0, 1) becomes (1, 0.0001, 1), a thin plate.
            h = Vector3(std::max(h.x, kMinSize), std::max(h.y, kMinSize), std::max(h.z, kMinSize));
            // std::max returns its first argument when that is NaN, so a NaN gets through the line
            // above; the whole box then shrinks to the minimum.
            if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z)) h = Vector3(kMinSize, kMinSize, kMinSize);
        }
        return std::make_unique<btBoxShape>(ToBt(h));
    }
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(tiny(d.radius, "radius"));
    case ShapeKind::Capsule: {
        float r = tiny(d.radius, "radius");
        // A half height that is not finite becomes 0, which leaves a capsule shaped like a sphere.
        float hh = std::isfinite(d.halfHeight) ? d.halfHeight : 0.0f;
        // Bullet's height is the distance between the cap centres, without the caps, hence twice
        // the half height.
        if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, hh * 2);
        if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, hh * 2);
        return std::make_unique<btCapsuleShape>(r, hh * 2);
    }
    case ShapeKind::TriangleMesh:
    case ShapeKind::ConvexMesh: {
        if (!d.mesh) {
            Log::Errorf("{} has no mesh: it takes no part in physics", name);
            return nullptr;
        }
        // Refused just for triangle meshes: a convex hull is built from vertices alone and takes
        // no indices.
        if (d.mesh->IsEmpty() && d.kind == ShapeKind::TriangleMesh) {
            Log::Errorf("{} has an empty mesh '{}': it takes no part in physics", name, d.mesh->name);
            return nullptr;
        }
        if (d.mesh->vertexCount() == 0) {
            Log::Errorf("{} has a mesh '{}' without vertices: it takes no part in physics", name, d.mesh->name);
            return nullptr;
        }
        const auto& v = d.mesh->vertices();
        // Rewrites the storage that a triangle mesh shape built earlier for s still points into,
        // so that shape must no longer be used once this runs.
        s.meshVertices.resize(v.size() * 3);
        for (size_t i = 0; i < v.size(); ++i) {
            Vector3 p = Vector3::Scale(v[i], d.meshScale);
            // Tested after scaling, so a finite vertex that overflows through the scale is caught
            // as well.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                Log::Errorf("{}: the mesh '{}' has a vertex that is not finite; it takes no part in physics", name,
                            d.mesh->name);
                return nullptr;
            }
            s.meshVertices[i * 3] = p.x;
            s.meshVertices[i * 3 + 1] = p.y;
            s.meshVertices[i * 3 + 2] = p.z;
        }
        if (d.kind == ShapeKind::ConvexMesh) {
            // Bullet's hull copies its points, so unlike the triangle mesh below it does not
            // depend on meshVertices afterwards.
            auto hull = std::make_unique<btConvexHullShape>(s.meshVertices.data(), int(v.size()), int(sizeof(btScalar) * 3));
            hull->optimizeConvexHull();
            // Bullet surrounds a hull with its margin; a small one keeps the collision surface
            // close to the mesh.
            hull->setMargin(0.001f);
            return hull;
        }
        auto all = d.mesh->AllIndices();
        // Copied because the Bullet array below stores raw pointers to indices and vertices.
        s.meshIndices.assign(all.begin(), all.end());
        s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            int(s.meshIndices.size() / 3), s.meshIndices.data(), int(sizeof(int) * 3), int(v.size()),
            s.meshVertices.data(), int(sizeof(btScalar) * 3));
        // The shape refers to meshArray instead of copying it. The flag asks for Bullet's
        // compressed bounding boxes in the tree.
        return std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
    }
    default: return nullptr;
    }
}

// dir must be of unit length. Rays that start inside a box, sphere or capsule miss it. t and
// normal are set on a hit only, while triangle becomes -1 at once and gets a number just for
// triangle meshes.
bool RayShape(const ColliderState& s, const btTransform& world, const btVector3& from, const btVector3& dir,
              float maxDist, float& t, btVector3& normal, int& triangle) {
    triangle = -1;
    const ShapeDesc& d = s.desc;
    const btMatrix3x3& basis = world.getBasis();
    // In Bullet a vector times a matrix applies the transpose, which for a rotation is its
    // inverse. Lengths do not change, so a t found in the shape's space also holds in the world.
    btVector3 lo = (from - world.getOrigin()) * basis;
    btVector3 ld = dir * basis;
    btVector3 ln;
    btScalar tt = 0;
    switch (d.kind) {
    case ShapeKind::Box: {
        btScalar h[3] = {std::max(d.halfExtents.x, kMinSize), std::max(d.halfExtents.y, kMinSize),
                         std::max(d.halfExtents.z, kMinSize)};
        // The ray is inside the box where it is between all three pairs of faces: after the last
        // entry and before the first exit. From (0,0,-5) along z with half extents of 1, the z
        // pair gives 4 and 6, so it hits at 4 with normal -z.
        btScalar tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
        int axis = 0;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to a pair of faces never crosses them: it misses when it starts
            // outside the pair, otherwise the pair sets no limit. This also avoids dividing by
            // zero.
            if (std::fabs(ld[i]) < 1e-12f) {
                if (lo[i] < -h[i] || lo[i] > h[i]) return false;
                continue;
            }
            btScalar inv = 1 / ld[i];
            btScalar t1 = (-h[i] - lo[i]) * inv, t2 = (h[i] - lo[i]) * inv;
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tNear) {
                tNear = t1;
                // The pair entered last owns the face that is hit, which later gives the normal.
                axis = i;
            }
            tFar = std::min(tFar, t2);
            if (tNear > tFar) return false;
        }
        if (tNear < 0 || tNear > maxDist) return false;  // starts inside, or behind
        tt = tNear;
        ln = btVector3(0, 0, 0);
        ln[axis] = ld[axis] > 0 ? -1 : 1;
        break;
    }
    case ShapeKind::Sphere: {
        if (!RaySphere(lo, ld, btVector3(0, 0, 0), std::max(d.radius, kMinSize), tt) || tt > maxDist) return false;
        ln = (lo + ld * tt).normalized();
        break;
    }
    case ShapeKind::Capsule: {
        btVector3 a = AxisVec(d.axis);
        btScalar r = std::max(d.radius, kMinSize), hh = d.halfHeight;
        btVector3 p0 = a * -hh, p1 = a * hh;
        // A start within the capsule has to be refused as a whole: from the middle of the shaft,
        // the ray would otherwise enter a cap's sphere from inside and report that as a hit.
        if ((lo - ClosestOnSegment(p0, p1, lo)).length2() <= r * r) return false;
        btScalar best = BT_LARGE_FLOAT;
        btVector3 bestN;
        // the side
        btVector3 o2 = lo - a * lo.dot(a), d2 = ld - a * ld.dot(a);
        // With the part along the axis removed, the side is a circle: At² + 2Bt + C = 0 gives the
        // crossings of an endless cylinder.
        btScalar A = d2.length2(), B = o2.dot(d2), C = o2.length2() - r * r;
        // A ray along the axis never crosses the side, so just the caps remain and the division by
        // A is avoided.
        if (A > 1e-12f) {
            btScalar disc = B * B - A * C;
            if (disc >= 0) {
                btScalar ts = (-B - std::sqrt(disc)) / A;
                btScalar along = (lo + ld * ts).dot(a);
                // Crossings beyond the segment's ends are on the endless cylinder but not on the
                // capsule; the caps decide there.
                if (ts >= 0 && along >= -hh && along <= hh) {
                    best = ts;
                    bestN = (o2 + d2 * ts) / r;
                }
            }
        }
        for (const btVector3& c : {p0, p1}) {
            btScalar ts;
            if (RaySphere(lo, ld, c, r, ts) && ts < best) {
                best = ts;
                bestN = (lo + ld * ts - c) / r;
            }
        }
        // A complete miss leaves best at BT_LARGE_FLOAT and is refused here too.
        if (best > maxDist) return false;
        tt = best;
        ln = bestN;
        break;
    }
    case ShapeKind::TriangleMesh: {
        auto* mesh = static_cast<btBvhTriangleMeshShape*>(s.shape.get());
        if (!mesh) return false;
        // Bullet casts along a segment and answers in fractions, so best is scaled back by maxDist
        // below.
        btVector3 lt = lo + ld * maxDist;
        ClosestTriangleRay cb(lo, lt);
        mesh->performRaycast(&cb, lo, lt);
        if (!cb.hit) return false;
        tt = cb.best * maxDist;
        ln = cb.normal.normalized();
        triangle = cb.triangle;
        break;
    }
    case ShapeKind::ConvexMesh: {
        if (!s.shape) return false;
        // Bullet's ray test wants a collision object; this one is reused per thread and gets the
        // current shape each time. The pose is passed separately.
        static thread_local btCollisionObject probe;
        probe.setCollisionShape(s.shape.get());
        btVector3 to = from + dir * maxDist;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        btTransform ft(btQuaternion::getIdentity(), from), tt2(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(ft, tt2, &probe, s.shape.get(), world, cb);
        if (!cb.hasHit()) return false;
        // Bullet worked in world space here, so this case returns directly; the shared ending
        // would rotate the normal a second time.
        t = float(cb.m_closestHitFraction * maxDist);
        normal = cb.m_hitNormalWorld.normalized();
        return true;
    }
    default: return false;
    }
    t = float(tt);
    normal = basis * ln;
    return true;
}

// A point inside a box, sphere, capsule or hull is returned as it is, so its distance is 0. A
// triangle mesh counts as a surface without an inside: there the nearest point on a triangle is
// returned.
bool ClosestOnShape(const ColliderState& s, const btTransform& world, const btVector3& p, btVector3& out) {
    const ShapeDesc& d = s.desc;
    btVector3 lp = world.invXform(p);
    btVector3 lq;
    switch (d.kind) {
    case ShapeKind::Box: {
        btVector3 h = ToBt(d.halfExtents);
        // Clamping each coordinate gives the nearest point: with half extents of 1, (3, 0.5, 0)
        // becomes (1, 0.5, 0).
        lq = btVector3(btClamped(lp.x(), -h.x(), h.x()), btClamped(lp.y(), -h.y(), h.y()), btClamped(lp.z(), -h.z(), h.z()));
        break;
    }
    case ShapeKind::Sphere: {
        btScalar len = lp.length();
        lq = len <= d.radius || len == 0 ? lp : lp * (d.radius / len);
        break;
    }
    case ShapeKind::Capsule: {
        btVector3 a = AxisVec(d.axis);
        // A capsule is its segment thickened by the radius: find the nearest point on the segment,
        // then go at most one radius from it towards p.
        btVector3 q = ClosestOnSegment(a * -d.halfHeight, a * d.halfHeight, lp);
        btVector3 off = lp - q;
        btScalar len = off.length();
        lq = len <= d.radius || len == 0 ? lp : q + off * (d.radius / len);
        break;
    }
    case ShapeKind::TriangleMesh: {
        auto* mesh = static_cast<btBvhTriangleMeshShape*>(s.shape.get());
        if (!mesh) return false;
        ClosestTriangle cb;
        cb.p = lp;
        btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        // The range covers everything, so each triangle is visited and the cost grows with the
        // mesh.
        mesh->processAllTriangles(&cb, -big, big);
        if (cb.bestD2 == BT_LARGE_FLOAT) return false;
        lq = cb.best;
        break;
    }
    case ShapeKind::ConvexMesh: {
        if (!s.shape) return false;
        // A sphere of radius 0 stands for the point, which lets Bullet's distance test between
        // convex shapes do the work.
        btSphereShape point(0);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector gjk(&point, static_cast<btConvexShape*>(s.shape.get()), &simplex, &epa);
        btDiscreteCollisionDetectorInterface::ClosestPointInput in;
        in.m_transformA = btTransform(btQuaternion::getIdentity(), p);
        in.m_transformB = world;
        btPointCollector pc;
        gjk.getClosestPoints(in, pc, nullptr);
        // No result or no positive distance is taken as p being inside the hull.
        out = !pc.m_hasResult || pc.m_distance <= 0 ? p : pc.m_pointInWorld;
        return true;
    }
    default: return false;
    }
    out = world(lq);
    return true;
}

// Touching counts as overlap, and a shape without a closest point overlaps nothing.
bool SphereOverlapsShape(const ColliderState& s, const btTransform& world, const btVector3& c, float r) {
    btVector3 q;
    if (!ClosestOnShape(s, world, c, q)) return false;
    return (q - c).length2() <= btScalar(r) * r;
}

namespace {
bool Simple(ShapeKind k) { return k == ShapeKind::Box || k == ShapeKind::Sphere || k == ShapeKind::Capsule; }

// Two boxes are apart exactly when some axis separates their projections. Candidates are the three
// face normals of each box and the nine cross products of their edges; everything is expressed in
// a's frame. Boxes that touch overlap.
bool BoxesOverlap(const ShapeDesc& a, const btTransform& wa, const ShapeDesc& b, const btTransform& wb) {
    const btMatrix3x3& A = wa.getBasis();
    const btMatrix3x3& B = wb.getBasis();
    btScalar ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    btScalar eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    btVector3 d = wb.getOrigin() - wa.getOrigin();
    btVector3 t(A.getColumn(0).dot(d), A.getColumn(1).dot(d), A.getColumn(2).dot(d));
    btScalar R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            // Nearly parallel edges have a cross product close to zero, on which rounding alone
            // could appear to separate the boxes; the small addition prevents that.
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    for (int i = 0; i < 3; ++i) {
        btScalar rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        // For aligned boxes with half extents of 0.5 and centres 1.2 apart along x, 1.2 > 0.5 +
        // 0.5, so they are separate.
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        btScalar ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The indices leave out the edge that is crossed, since an edge has no extent along
            // its own cross product.
            btScalar ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            btScalar rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    return true;
}

// Zero when p is inside a box, sphere or capsule. A shape without a closest point counts as very
// far away.
btScalar DistanceTo(const ColliderState& s, const btTransform& w, const btVector3& p) {
    btVector3 q;
    if (!ClosestOnShape(s, w, p, q)) return BT_LARGE_FLOAT;
    return (q - p).length();
}
}  // namespace

int ShapesOverlap(const ColliderState& a, const btTransform& wa, const ColliderState& b, const btTransform& wb) {
    const ShapeDesc& da = a.desc;
    const ShapeDesc& db = b.desc;
    if (!Simple(da.kind) || !Simple(db.kind)) return -1;
    if (da.kind == ShapeKind::Box && db.kind == ShapeKind::Box) return BoxesOverlap(da, wa, db, wb);
    // A sphere reduces to its centre and a radius. With boxes paired and spheres handled first, at
    // least one capsule is left for the search below.
    if (da.kind == ShapeKind::Sphere) return DistanceTo(b, wb, wa.getOrigin()) <= da.radius;
    if (db.kind == ShapeKind::Sphere) return DistanceTo(a, wa, wb.getOrigin()) <= db.radius;
    // a capsule against a box or capsule: the distance from the other shape to a point moving
    // along the segment is convex, so a ternary search finds its least value
    const ColliderState& cap = da.kind == ShapeKind::Capsule ? a : b;
    const ColliderState& other = &cap == &a ? b : a;
    const btTransform& wc = &cap == &a ? wa : wb;
    const btTransform& wo = &cap == &a ? wb : wa;
    btVector3 axis = wc.getBasis() * AxisVec(cap.desc.axis);
    btVector3 p0 = wc.getOrigin() - axis * cap.desc.halfHeight, p1 = wc.getOrigin() + axis * cap.desc.halfHeight;
    btScalar lo = 0, hi = 1;
    // Each round keeps two thirds of the interval, so 24 rounds narrow it to about 0.00006 of the
    // segment.
    for (int i = 0; i < 24; ++i) {
        btScalar m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (DistanceTo(other, wo, p0.lerp(p1, m1)) < DistanceTo(other, wo, p0.lerp(p1, m2))) hi = m2;
        else lo = m1;
    }
    // The small allowance covers what the search and rounding leave over, so that capsules which
    // just touch still count.
    return DistanceTo(other, wo, p0.lerp(p1, (lo + hi) * 0.5f)) <= cap.desc.radius + 1e-5f;
}

namespace {
// Closest points of the segments p1-q1 and p2-q2 as their parameters s and t.
void SegmentSegment(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2, btScalar& s,
                    btScalar& t) {
    const btScalar eps = 1e-12f;
    btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    // Segments of no length are points and are dealt with first, because the general case divides
    // by both squared lengths.
    if (a <= eps && e <= eps) {
        s = t = 0;
        return;
    }
    if (a <= eps) {
        s = 0;
        t = btClamped(f / e, btScalar(0), btScalar(1));
        return;
    }
    btScalar c = d1.dot(r);
    if (e <= eps) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
        return;
    }
    btScalar b = d1.dot(d2), denom = a * e - b * b;
    // denom is zero for parallel segments, where many pairs are equally near, so s = 0 serves. The
    // limit scales with a and e, which makes it a test of the angle and not of the lengths.
    s = denom > eps * a * e ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
    t = (b * s + f) / e;
    // Once t is clamped to an end, the earlier s no longer belongs to it and is found again for
    // that end. For (0,0,0)-(4,0,0) and (1,1,0)-(1,3,0), t comes out as -0.5, becomes 0, and s is
    // 4/16 = 0.25.
    if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
    }
}

// Closest point of the segment a + s e (s in [0, 1]) to the box [-h, h]: the squared distance is
// a convex piecewise quadratic in s whose pieces end where the segment crosses a face plane, so
// the least value of each piece is found in closed form.
btScalar SegmentBoxParam(const btVector3& a, const btVector3& e, const btVector3& h) {
    // Room for both ends of the segment and two face planes on each of three axes.
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(e[i]) < 1e-12f) continue;
        for (btScalar plane : {-h[i], h[i]}) {
            btScalar s = (plane - a[i]) / e[i];
            if (s > 0 && s < 1) cuts[n++] = s;
        }
    }
    cuts[n++] = 1;
    for (int i = 1; i < n; ++i)  // at most eight values: an insertion sort
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    auto sqDist = [&](btScalar s) {
        btScalar d2 = 0;
        for (int i = 0; i < 3; ++i) {
            btScalar x = a[i] + s * e[i];
            btScalar o = x < -h[i] ? x + h[i] : x > h[i] ? x - h[i] : btScalar(0);
            d2 += o * o;
        }
        return d2;
    };
    btScalar best = 0, bestD2 = sqDist(0);
    for (int k = 0; k + 1 < n; ++k) {
        btScalar s0 = cuts[k], s1 = cuts[k + 1];
        if (s1 - s0 <= 0) continue;
        // No face plane is crossed within a piece, so its midpoint shows which faces the entire
        // piece lies beyond.
        btScalar mid = (s0 + s1) * 0.5f, qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i) {
            btScalar x = a[i] + mid * e[i];
            if (x >= -h[i] && x <= h[i]) continue;
            btScalar bound = x < -h[i] ? -h[i] : h[i];
            qa += e[i] * e[i];
            qb += e[i] * (a[i] - bound);
        }
        // The slope of the squared distance is zero at -qb / qa. With half extents of 1, a =
        // (0,3,0) and e = (0,-1,0), qa = 1 and qb = -2 give 2, clamped to 1. If qa is 0 the
        // distance is constant over the piece and its start will do.
        btScalar s = qa > 0 ? btClamped(-qb / qa, s0, s1) : s0;
        btScalar d2 = sqDist(s);
        if (d2 < bestD2) {
            bestD2 = d2;
            best = s;
        }
        btScalar d2end = sqDist(s1);
        if (d2end < bestD2) {
            bestD2 = d2end;
            best = s1;
        }
    }
    return best;
}
}  // namespace

// The points and the distance are in world space. The distance runs to the core, so callers have
// to allow for coreRadius themselves; it is 0 when the segment meets the core.
bool SegmentToShape(const ColliderState& s, const btTransform& world, const btVector3& a, const btVector3& b,
                    btScalar& distance, btVector3& onSegment, btVector3& onShape, btScalar& coreRadius) {
    const ShapeDesc& d = s.desc;
    switch (d.kind) {
    case ShapeKind::Sphere: {
        btVector3 c = world.getOrigin();
        coreRadius = std::max(d.radius, kMinSize);
        onSegment = ClosestOnSegment(a, b, c);
        onShape = c;
        break;
    }
    case ShapeKind::Capsule: {
        btVector3 axis = world.getBasis() * AxisVec(d.axis);
        btVector3 q0 = world.getOrigin() - axis * d.halfHeight, q1 = world.getOrigin() + axis * d.halfHeight;
        coreRadius = std::max(d.radius, kMinSize);
        btScalar ps, pt;
        SegmentSegment(a, b, q0, q1, ps, pt);
        onSegment = a.lerp(b, ps);
        onShape = q0.lerp(q1, pt);
        break;
    }
    case ShapeKind::Box: {
        btVector3 h(std::max(d.halfExtents.x, kMinSize), std::max(d.halfExtents.y, kMinSize),
                    std::max(d.halfExtents.z, kMinSize));
        // The search runs in the box's space, where the box is aligned with the axes; a rigid pose
        // keeps the distances unchanged.
        btVector3 la = world.invXform(a), lb = world.invXform(b);
        btScalar ps = SegmentBoxParam(la, lb - la, h);
        btVector3 lp = la.lerp(lb, ps);
        btVector3 lq(btClamped(lp.x(), -h.x(), h.x()), btClamped(lp.y(), -h.y(), h.y()), btClamped(lp.z(), -h.z(), h.z()));
        coreRadius = 0;
        onSegment = world(lp);
        onShape = world(lq);
        break;
    }
    default: return false;
    }
    distance = (onSegment - onShape).length();
    return true;
}

SweepResult SweepCapsuleAgainst(const ColliderState& s, const btTransform& world, const btVector3& a,
                                const btVector3& b, btScalar r, const btVector3& delta, btScalar& fraction,
                                btVector3& normal, btVector3& point) {
    constexpr btScalar kClose = 1e-5f;
    btScalar dist, core;
    btVector3 onSeg, onShape;
    if (!SegmentToShape(s, world, a, b, dist, onSeg, onShape, core)) return SweepResult::Unknown;
    if (dist < 1e-6f) return SweepResult::Unknown;  // the core inside the shape: no normal to go by
    // Both shapes are cores with a radius around them, so they touch when the cores are this far
    // apart.
    btScalar reach = r + core;
    btScalar len = delta.length();
    if (len <= 0) return SweepResult::Miss;
    // the distance between two convex shapes, one moving along a line, is convex in time: Newton
    // steps from the start never pass the first contact, and a rising distance never falls again
    btScalar t = 0;
    for (int iter = 0; iter < 32; ++iter) {
        btVector3 n = (onSeg - onShape) / dist;
        // Change of the distance per unit of t, with t = 1 for the full delta; negative while the
        // capsule approaches.
        btScalar slope = n.dot(delta);
        if (dist - reach <= kClose) {
            if (slope > -1e-4f * len) return SweepResult::Miss;  // touching but leaving or gliding
            fraction = t;
            normal = n;
            point = onShape + n * core;
            return SweepResult::Hit;
        }
        if (slope >= 0) return SweepResult::Miss;
        // Goes to where the distance would reach contact if it kept falling at this rate: with
        // dist 3, reach 1 and slope -4, t advances by 2 / 4 = 0.5.
        btScalar next = t + (dist - reach) / -slope;
        // Steps never pass the contact, so one that ends beyond the move proves there is none
        // within it.
        if (next > 1) return SweepResult::Miss;
        t = next;
        btVector3 off = delta * t;
        if (!SegmentToShape(s, world, a + off, b + off, dist, onSeg, onShape, core)) return SweepResult::Unknown;
        if (dist < 1e-6f) return SweepResult::Unknown;
    }
    // After 32 rounds still short of the tolerance, the last t is reported as the hit. It lies at
    // or before the real contact, so the capsule stops early rather than late.
    btVector3 n = (onSeg - onShape) / dist;
    fraction = t;
    normal = n;
    point = onShape + n * core;
    return SweepResult::Hit;
}

}  // namespace engine::detail
