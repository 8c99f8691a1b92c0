// Ray and overlap queries on our own trees with exact shape tests; sweeps on Bullet's.

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryTree.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace detail;

namespace {
// Answers ray, overlap and sweep questions about the colliders of a physics world. Rays and sphere
// overlaps first bring the world up to date, then walk a static and a moving tree, filtering by
// layer and trigger before the exact shape test. Shape casts go through Bullet's own sweep, whose
// results SweepCollector maps back to colliders. The capsule sweep and the push out of overlaps
// take candidates from Bullet's broadphase, try closed-form tests first and fall back to Bullet's
// contact code. The free functions at the end forward to the current world's PhysicsWorld.
constexpr float kFarthest = 1e7f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An explicit Collide wins; UseGlobal defers to the flag in Physics, read at each query. Any other
// value leaves triggers out.
bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// The layer is read from the entity at query time and picks one bit of the mask: layer 3 with mask
// 8 gives (8 >> 3) & 1 = 1 and passes, with mask 4 it gives 0. The owner must not be null.
bool Passes(const ColliderState& s, int mask, bool triggers) {
    if (s.trigger && !triggers) return false;
    return (mask >> s.owner->entity().Layer()) & 1;
}

// Expects dir to be of unit length, because t serves both as the distance and as the factor that
// gives the point. A collider that moves with no body yields a null rigidbody.
void Fill(RaycastHit& h, const ColliderState& s, const Vector3& origin, const Vector3& dir, float t, const btVector3& n,
          int tri) {
    h.distance = t;
    h.point = origin + dir * t;
    h.normal = FromBt(n);
    h.collider = s.owner;
    h.rigidbody = s.body ? s.body->owner : nullptr;
    h.transform = &s.owner->transform();
    h.triangleIndex = tri;
    h.textureCoord = Vector2();
}

// Visitor for QueryTree::Ray with two modes. By default it keeps the nearest hit in best and sets
// any; with all set it appends each hit to hits, which must then point to a vector.
struct RayCollector {
    Vector3 origin, dir;
    btVector3 from, btDir;
    int mask = 0;
    bool triggers = true;
    bool all = false;
    bool any = false;
    RaycastHit best;
    std::vector<RaycastHit>* hits = nullptr;

    void operator()(const QueryTree::Entry& e, float& maxT) {
        const ColliderState& s = *e.state;
        if (!Passes(s, mask, triggers)) return;
        // The entry's object may be a body that carries several shapes, so the shape's own pose
        // within it has to be applied on top.
        btTransform w = e.object->getWorldTransform() * s.local;
        float t;
        btVector3 n;
        int tri;
        // maxT is the distance to the best hit so far, so a farther shape fails here and whatever
        // passes may overwrite best without another comparison.
        if (!RayShape(s, w, from, btDir, maxT, t, n, tri)) return;
        // maxT stays as it is in this mode; shortening it would drop the colliders behind the
        // first one.
        if (all) {
            RaycastHit h;
            Fill(h, s, origin, dir, t, n, tri);
            hits->push_back(h);
        } else {
            Fill(best, s, origin, dir, t, n, tri);
            any = true;
            maxT = t;  // only nearer hits matter from now on
        }
    }
};

// Keeps the ray both in engine and in Bullet vectors, so that the visitor does not convert it for
// each entry. Mask, triggers and mode are left to the caller.
void PrepareRay(RayCollector& cb, const Vector3& origin, const Vector3& dir) {
    cb.origin = origin;
    cb.dir = dir;
    cb.from = ToBt(origin);
    cb.btDir = ToBt(dir);
}

// Normalises dir and caps maxDistance in place; callers must go on with the changed values. Only a
// ray that is not finite is logged: a zero direction or a negative or NaN distance quietly counts
// as a miss. A distance of 0 is accepted.
bool CheckRay(const Vector3& origin, Vector3& dir, float& maxDistance) {
    if (!Finite(origin) || !Finite(dir)) {
        Log::Error("Physics query: a ray that is not finite hits nothing");
        return false;
    }
    // NaN needs its own test, since NaN < 0 is false.
    if (std::isnan(maxDistance) || maxDistance < 0) return false;
    dir = dir.Normalized();
    if (dir == Vector3()) return false;
    // An infinite distance becomes 1e7, so that end points stay finite: a direction component of 0
    // times infinity would be NaN.
    maxDistance = std::min(maxDistance, kFarthest);
    return true;
}

// Keeps the nearest acceptable hit of a Bullet convex sweep and the collider it belongs to. A
// refused hit returns the unchanged closest fraction, so the sweep goes on as if it had not been
// reported. hitState stays null when nothing was accepted.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    int mask = -1;
    bool triggers = true;
    bool solidOnly = false;
    bool skipStartOverlap = true;
    const Collider* self = nullptr;
    btVector3 dir;
    bool requireOpposing = false;
    const ColliderState* hitState = nullptr;
    btVector3 normal, point;

    // Bullet's own group and mask filter is bypassed here; layers, triggers and self are judged in
    // addSingleResult instead.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btCollisionObject* o = r.m_hitCollisionObject;
        const ColliderState* s = nullptr;
        if (o->getUserIndex() == kColliderObject) {
            s = static_cast<const ColliderState*>(o->getUserPointer());
        } else if (o->getUserIndex() == kBodyObject) {
            auto* b = static_cast<const BodyState*>(o->getUserPointer());
            // Parts are in compound order, so the child number Bullet gives for a convex child
            // finds its collider. A body whose single shape is used as is may bring no number, or
            // a triangle number past the list, and falls through to its one part.
            if (index >= 0 && index < int(b->parts.size())) s = b->parts[size_t(index)];
            else if (b->parts.size() == 1) s = b->parts[0];
        }
        if (!s || s->owner == self) return m_closestHitFraction;
        if (solidOnly && s->trigger) return m_closestHitFraction;
        if (!Passes(*s, mask, triggers)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // A fraction of 0 means contact at the very start. ShapeCast ignores such colliders, while
        // SweepCapsule turns this off and relies on requireOpposing.
        if (skipStartOverlap && r.m_hitFraction <= 0) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Contacts that the motion leaves or slides along do not block it. With an upward normal,
        // moving along x gives a dot product of 0 and is refused; moving straight down gives -1
        // and counts.
        if (requireOpposing && n.dot(dir) > -1e-4f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hitState = s;
        normal = n.normalized();
        // For convex sweeps Bullet delivers this point in world space, whatever the field's name
        // says, so it is not transformed.
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

// Makes the swept shape from the two cap centres: a sphere when they coincide, which also avoids
// dividing by a zero length, otherwise a capsule. Bullet's capsule stands along y around its
// middle, so rot turns up onto the axis and the caller places it at the midpoint. For (0,0,0) and
// (2,0,0) the segment length is 2 and rot takes y to x.
std::unique_ptr<btConvexShape> CastShape(const Vector3& p0, const Vector3& p1, float radius, btQuaternion& rot) {
    Vector3 axis = p1 - p0;
    float len = axis.Magnitude();
    rot = btQuaternion::getIdentity();
    if (len < 1e-6f) return std::make_unique<btSphereShape>(radius);
    Quaternion q = Quaternion::FromToRotation(Vector3::Up(), axis / len);
    rot = ToBt(q);
    return std::make_unique<btCapsuleShape>(radius, len);
}
}  // namespace

// Nearest hit along the ray; hit is written only when the result is true. The sync and the tree
// preparation must come before either tree is read.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction q) {
    Vector3 dir = direction;
    if (!CheckRay(origin, dir, maxDistance)) return false;
    SyncIfStale();
    PrepareTrees();
    RayCollector cb;
    PrepareRay(cb, origin, dir);
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(q);
    float maxT = maxDistance;
    staticTree_->Ray(cb.from, cb.btDir, maxT, cb);
    // Goes on with the maxT that the static tree left: after a static hit at 4, moving colliders
    // beyond 4 are no longer of interest.
    movingTree_->Ray(cb.from, cb.btDir, maxT, cb);
    if (cb.any) hit = cb.best;
    return cb.any;
}

// Takes at most one hit from each tree entry, since RayShape reports just the first contact with a
// shape. The result is sorted by distance, but hits at equal distance come in no fixed order.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> hits;
    Vector3 dir = direction;
    if (!CheckRay(origin, dir, maxDistance)) return hits;
    SyncIfStale();
    PrepareTrees();
    RayCollector cb;
    PrepareRay(cb, origin, dir);
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(q);
    cb.all = true;
    cb.hits = &hits;
    float maxT = maxDistance;
    staticTree_->Ray(cb.from, cb.btDir, maxT, cb);
    // The moving tree gets the full distance again, whatever the first walk did to maxT.
    maxT = maxDistance;
    movingTree_->Ray(cb.from, cb.btDir, maxT, cb);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    // The negated comparison also refuses a NaN radius. A radius of 0 is allowed and asks which
    // colliders contain or touch the point.
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) {
        Log::Error("Physics.OverlapSphere: the centre and radius must be finite and the radius not negative");
        return out;
    }
    SyncIfStale();
    PrepareTrees();
    bool triggers = HitsTriggers(q);
    // The trees are searched with the box around the sphere, which reaches further than the sphere
    // itself: for radius 1 the point (0.9, 0.9, 0.9) is in the box but about 1.56 from the centre.
    // Hence the exact test in visit.
    btVector3 c = ToBt(center), e(radius, radius, radius);
    auto visit = [&](const QueryTree::Entry& en) {
        const ColliderState& s = *en.state;
        if (!Passes(s, layerMask, triggers)) return;
        if (SphereOverlapsShape(s, en.object->getWorldTransform() * s.local, c, radius)) out.push_back(s.owner);
    };
    staticTree_->Box(c - e, c + e, visit);
    movingTree_->Box(c - e, c + e, visit);
    return out;
}

// Sweeps a sphere or capsule without turning it. hit is untouched on a miss; on a hit its distance
// is how far the shape travelled, not how far the contact point lies from p0. Colliders touched at
// the very start are skipped through the collector's default.
bool PhysicsWorld::ShapeCast(const Vector3& p0, const Vector3& p1, float radius, const Vector3& direction,
                             RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Vector3 dir = direction;
    if (!Finite(p0) || !Finite(p1) || !(radius > 0) || !std::isfinite(radius)) {
        Log::Error("Physics cast: the shape must be finite with a positive radius");
        return false;
    }
    if (!CheckRay(p0, dir, maxDistance)) return false;
    SyncIfStale();
    btQuaternion rot;
    auto shape = CastShape(p0, p1, radius, rot);
    Vector3 mid = (p0 + p1) * 0.5f;
    // Both poses share one rotation, so Bullet sees a pure translation.
    btTransform from(rot, ToBt(mid)), to(rot, ToBt(mid + dir * maxDistance));
    SweepCollector cb;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(q);
    cb.dir = ToBt(dir);
    bullet_->world->convexSweepTest(shape.get(), from, to, cb, 0);
    if (!cb.hitState) return false;
    // The fraction is relative to the capped distance: 0.25 of 20 gives 5.
    float t = float(cb.m_closestHitFraction) * maxDistance;
    hit.distance = t;
    hit.point = FromBt(cb.point);
    hit.normal = FromBt(cb.normal);
    hit.collider = cb.hitState->owner;
    hit.rigidbody = cb.hitState->body ? cb.hitState->body->owner : nullptr;
    hit.transform = &cb.hitState->owner->transform();
    hit.triangleIndex = -1;
    return true;
}

namespace {
// The Bullet objects whose boxes overlap [lo, hi], from the broadphase that the simulation keeps.
struct Candidates : btBroadphaseAabbCallback {
    // Must be set before aabbTest runs; process appends to it without a check.
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* p) override {
        out->push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// Solid parts of a candidate object, each with its world pose; false when a part is a mesh.
template <class F>
bool ForSolidParts(const btCollisionObject* o, const Collider* self, F&& visit) {
    bool simple = true;
    auto one = [&](const ColliderState& s, const btTransform& w) {
        // Triggers, the asking collider and parts without a shape are no obstacles, so they leave
        // simple as it was.
        if (s.owner == self || s.trigger || !s.shape) return;
        ShapeKind k = s.desc.kind;
        // A mesh only clears the flag and the remaining parts are still visited. The caller may
        // thus already hold closed-form results for an object that it then hands to Bullet.
        if (k != ShapeKind::Box && k != ShapeKind::Sphere && k != ShapeKind::Capsule) simple = false;
        else visit(s, w);
    };
    if (o->getUserIndex() == kColliderObject) {
        one(*static_cast<const ColliderState*>(o->getUserPointer()), o->getWorldTransform());
    } else if (o->getUserIndex() == kBodyObject) {
        auto* b = static_cast<const BodyState*>(o->getUserPointer());
        for (const ColliderState* p : b->parts) one(*p, o->getWorldTransform() * p->local);
    }
    return simple;
}

// Box of an upright capsule whose halfHeight ends at the cap centres, so the vertical reach adds
// the radius: radius 0.5 and halfHeight 0.5 give 0.51 sideways and 1.01 up and down, padding
// included.
void CapsuleBox(const Vector3& center, float radius, float halfHeight, btVector3& lo, btVector3& hi) {
    // a little wider, so that shapes that only touch are among the candidates
    constexpr float kPad = 0.01f;
    btVector3 c = ToBt(center), e(radius + kPad, radius + halfHeight + kPad, radius + kPad);
    lo = c - e;
    hi = c + e;
}
}  // namespace

// Boxes, spheres and capsules are met in closed form; meshes (and a capsule that starts with its
// core inside a shape) go through Bullet's sweep of that one object.
PhysicsWorld::SweepHit PhysicsWorld::SweepCapsule(const Collider* self, float radius, float halfHeight,
                                                  const Vector3& center, const Vector3& delta) {
    SweepHit out;
    float len = delta.Magnitude();
    // Nothing blocks a move this short, and the division by len further down needs a length above
    // zero.
    if (len < 1e-7f) return out;
    btVector3 lo, hi, lo2, hi2;
    CapsuleBox(center, radius, halfHeight, lo, hi);
    CapsuleBox(center + delta, radius, halfHeight, lo2, hi2);
    // The move is a straight line, so the union of the start and end boxes encloses the whole
    // path.
    lo.setMin(lo2);
    hi.setMax(hi2);
    // Kept per thread so that its memory is reused from call to call; it must be cleared first, as
    // it still holds the pointers of the last call.
    static thread_local std::vector<const btCollisionObject*> found;
    found.clear();
    Candidates cands;
    cands.out = &found;
    bullet_->broadphase->aabbTest(lo, hi, cands);

    const btVector3 d = ToBt(delta), up(0, halfHeight, 0);
    const btVector3 a = ToBt(center) - up, b = ToBt(center) + up;
    // Fractions end at 1, so starting at 2 lets a contact at the very end of the move count.
    btScalar best = 2;
    const ColliderState* bestState = nullptr;
    btVector3 bestNormal, bestPoint;
    std::unique_ptr<btCapsuleShape> shape;
    btTransform from(btQuaternion::getIdentity(), ToBt(center)), to(btQuaternion::getIdentity(), ToBt(center + delta));
    for (const btCollisionObject* o : found) {
        bool bullet = false;
        bool simple = ForSolidParts(o, self, [&](const ColliderState& s, const btTransform& w) {
            btScalar f;
            btVector3 n, p;
            SweepResult r = SweepCapsuleAgainst(s, w, a, b, radius, d, f, n, p);
            // One undecided part sends the whole object to Bullet; hits already found on its other
            // parts stay in the running.
            if (r == SweepResult::Unknown) bullet = true;
            else if (r == SweepResult::Hit && f < best) {
                best = f;
                bestState = &s;
                bestNormal = n;
                bestPoint = p;
            }
        });
        if (simple && !bullet) continue;
        // Built once, when the first object needs it. Bullet wants the full distance between the
        // cap centres, hence twice halfHeight.
        if (!shape) shape = std::make_unique<btCapsuleShape>(radius, halfHeight * 2);
        SweepCollector cb;
        cb.solidOnly = true;
        // Contacts at the start are kept here, so a capsule resting against a surface cannot move
        // further into it; requireOpposing still lets it slide along or leave.
        cb.skipStartOverlap = false;
        cb.self = self;
        cb.dir = d / len;
        cb.requireOpposing = true;
        cb.m_closestHitFraction = btScalar(1);
        auto* obj = const_cast<btCollisionObject*>(o);
        btCollisionWorld::objectQuerySingle(shape.get(), from, to, obj, obj->getCollisionShape(),
                                            obj->getWorldTransform(), cb, 0);
        // Both methods measure in fractions of delta, so their results compare directly. On a tie
        // the earlier hit stays.
        if (cb.hitState && cb.m_closestHitFraction < best) {
            best = cb.m_closestHitFraction;
            bestState = cb.hitState;
            bestNormal = cb.normal;
            bestPoint = cb.point;
        }
    }
    if (!bestState) return out;
    out.hit = true;
    out.distance = float(best) * len;
    out.point = FromBt(bestPoint);
    out.normal = FromBt(bestNormal.normalized());
    out.collider = bestState->owner;
    return out;
}

// Returns the centre moved out of solid colliders, or unchanged when nothing overlaps. A
// closed-form check comes first; contact tests follow when it finds an overlap or a mesh is near.
// Those run for at most four rounds, so a remainder of overlap is possible in tight spots.
Vector3 PhysicsWorld::Depenetrate(const Collider* self, float radius, float halfHeight, Vector3 center) {
    // the usual case, clear of every box, sphere and capsule near it, needs no contact test
    {
        btVector3 lo, hi;
        CapsuleBox(center, radius + 1e-3f, halfHeight, lo, hi);
        static thread_local std::vector<const btCollisionObject*> found;
        found.clear();
        Candidates cands;
        cands.out = &found;
        bullet_->broadphase->aabbTest(lo, hi, cands);
        const btVector3 up(0, halfHeight, 0), c = ToBt(center);
        bool clear = true;
        for (const btCollisionObject* o : found) {
            bool simple = ForSolidParts(o, self, [&](const ColliderState& s, const btTransform& w) {
                btScalar dist, core;
                btVector3 p, q;
                // The gap between segment and core must cover both radii. The slack of 1e-4 keeps
                // mere touching from counting: with radius 0.5 against a sphere of radius 1, a
                // distance of 1.49995 is still clear.
                if (!SegmentToShape(s, w, c - up, c + up, dist, p, q, core) || dist < radius + core - 1e-4f) clear = false;
            });
            if (!simple || !clear) {
                clear = false;
                break;
            }
        }
        if (clear) return center;
    }
    btCapsuleShape shape(radius, halfHeight * 2);
    // A temporary object that is never added to the world. It holds a plain pointer to shape,
    // which therefore has to live as long as it does.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    struct Cb : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        const Collider* self = nullptr;
        btVector3 push{0, 0, 0};
        float deepest = 0;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet may report the pair either way round, so the other object, its child index
            // and the direction of the normal all depend on which side the probe is.
            bool probeIsA = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeIsA ? w1->getCollisionObject() : w0->getCollisionObject();
            int index = probeIsA ? index1 : index0;
            const ColliderState* s = nullptr;
            if (other->getUserIndex() == kColliderObject) s = static_cast<const ColliderState*>(other->getUserPointer());
            else if (other->getUserIndex() == kBodyObject) {
                auto* b = static_cast<const BodyState*>(other->getUserPointer());
                if (index >= 0 && index < int(b->parts.size())) s = b->parts[size_t(index)];
                else if (!b->parts.empty()) s = b->parts[0];
            }
            if (!s || s->owner == self || s->trigger) return 0;
            float d = cp.getDistance();
            // Negative distances are penetration depths; contacts that are merely close need no
            // push.
            if (d >= 0) return 0;
            // Bullet's normal points from B towards A, so it is flipped when the probe is B. n
            // then leads out of the obstacle towards the capsule.
            btVector3 n = probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            // strongest push per direction, so two contacts on one face do not double it
            btVector3 want = n * -d;
            for (int i = 0; i < 3; ++i) {
                // Two floor contacts 0.02 and 0.03 deep give an upward push of 0.03, not 0.05,
                // while a wall met at the same time adds its own push along another axis.
                if (want[i] > 0) push[i] = std::max(push[i], want[i]);
                else push[i] = std::min(push[i], want[i]);
            }
            deepest = std::max(deepest, -d);
            return 0;
        }
    };
    // A push out of one collider can lead into another, so the contacts are gathered afresh at the
    // new centre each round, until the deepest is below 1e-4.
    for (int iter = 0; iter < 4; ++iter) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        Cb cb;
        cb.probe = &probe;
        cb.self = self;
        bullet_->world->contactTest(&probe, cb);
        if (cb.deepest < 1e-4f) break;
        center += FromBt(cb.push);
    }
    return center;
}

// --- the namespace ---------------------------------------------------------------------------

namespace Physics {
namespace {
// Looked up on each call, so these functions follow whichever world is current.
PhysicsWorld& Sim() { return World::Current().Get<PhysicsWorld>(); }
}  // namespace

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Sim().Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}
bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    RaycastHit h;
    return Sim().Raycast(ray.origin, ray.direction, h, maxDistance, layerMask, q);
}
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    return Sim().Raycast(origin, direction, hit, maxDistance, layerMask, q);
}
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    RaycastHit h;
    return Sim().Raycast(origin, direction, h, maxDistance, layerMask, q);
}
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Sim().RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction q) {
    return Sim().RaycastAll(origin, direction, maxDistance, layerMask, q);
}
// The difference may be passed as it is, because Raycast normalises it and its length limits the
// ray: from (0,0,0) to (0,0,5) the limit is 5. With equal end points the direction is zero and
// nothing is hit.
bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask, QueryTriggerInteraction q) {
    Vector3 d = end - start;
    return Sim().Raycast(start, d, hit, d.Magnitude(), layerMask, q);
}
bool Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction q) {
    RaycastHit h;
    return Linecast(start, end, h, layerMask, q);
}
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    return Sim().OverlapSphere(center, radius, layerMask, q);
}
// Gathers the full list of overlaps just to see whether it is empty, so it costs as much as
// OverlapSphere.
bool CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    return !Sim().OverlapSphere(center, radius, layerMask, q).empty();
}
// Passing the origin as both cap centres makes CastShape choose a sphere.
bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Sim().ShapeCast(ray.origin, ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                int layerMask, QueryTriggerInteraction q) {
    return Sim().ShapeCast(origin, origin, radius, direction, hit, maxDistance, layerMask, q);
}
// The points are the centres of the caps, so the capsule extends past each of them by radius.
bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return Sim().ShapeCast(point1, point2, radius, direction, hit, maxDistance, layerMask, q);
}
Vector3 Gravity() { return Sim().Gravity(); }
void SetGravity(const Vector3& g) { Sim().SetGravity(g); }
void IgnoreLayerCollision(int a, int b, bool ignore) { Sim().IgnoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return Sim().GetIgnoreLayerCollision(a, b); }
void SyncTransforms() { Sim().SyncTransforms(); }
}  // namespace Physics

}  // namespace engine
