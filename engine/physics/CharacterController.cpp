/*
 * Moves an upright capsule by sweeping it through the physics world instead of simulating it.
 * SimpleMove turns a speed and its own fall speed into a displacement for Move, which goes up,
 * sideways and down, then writes the transform. Each completed Move stores the flags, velocity and
 * grounded state that the next one reads, so a step up depends on having stood on something
 * before. Collision hooks run last, when that state is final.
 */
#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(CharacterController);

namespace {
// Bounds the work in corners, where each slide may run into the next wall.
constexpr int kSlideIterations = 5;
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The object's rotation is ignored and scale signs are dropped. With radius 0.5 and height 2 at
// scale 1, halfHeight is 1 - 0.5 = 0.5; at an x scale of 2 the radius becomes 1 and halfHeight 0,
// a sphere.
void CharacterController::Describe(detail::ShapeDesc& d) const {
    Vector3 s = transform().LossyScale();
    s = Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
    d.kind = detail::ShapeKind::Capsule;
    d.axis = 1;
    d.upright = true;
    d.radius = std::fabs(radius) * std::max(s.x, s.z);
    d.halfHeight = std::max(0.0f, std::fabs(height) * s.y * 0.5f - d.radius);
    d.position = transform().Position() + Vector3::Scale(center, s);
    d.rotation = Quaternion::Identity();
}

Vector3 CharacterController::velocity() const {
    // After a move in frame 10 this holds in frames 10 and 11 and is zero in 12. movedFrame_
    // starts at -2, so frame 0 reads zero before any move.
    return entity().world().time.frameCount - movedFrame_ <= 1 ? velocity_ : Vector3();
}

// Covers the fields Describe reads. The slope, step and skin settings are left out because Move
// reads them afresh on each call.
uint64_t CharacterController::FieldStamp() const {
    // isTrigger takes no part: a controller is never a trigger
    uint64_t h = 1469598103934665603ull;
    auto add = [&](const void* v, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(v)[i]) * 1099511628211ull;
    };
    add(&radius, sizeof radius);
    add(&height, sizeof height);
    add(&center, sizeof center);
    return h;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    if (!IsActiveAndEnabled() || !phys_) {
        Log::Warning("CharacterController.SimpleMove called on inactive controller");
        return false;
    }
    float dt = entity().world().time.deltaTime;
    // Even on the ground one frame of gravity is added back, which presses the capsule down so
    // that Move finds the floor again. With gravity -10 and dt 0.02 the fall speed is -0.2 and the
    // drop 0.004.
    if (grounded_) fallSpeed_ = 0;
    fallSpeed_ += entity().world().Get<PhysicsWorld>().Gravity().y * dt;
    Move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    return grounded_;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!IsActiveAndEnabled() || !phys_) {
        Log::Warning("CharacterController.Move called on inactive controller");
        return CollisionFlags::None;
    }
    // A NaN or infinity would otherwise spread into the transform; the state of the last move is
    // kept.
    if (!Finite(motion)) {
        Log::Errorf("CharacterController on '{}': a move that is not finite is ignored", entity().Path());
        return CollisionFlags::None;
    }
    PhysicsWorld& pw = entity().world().Get<PhysicsWorld>();
    pw.SyncCollider(*this);
    detail::ShapeDesc d;
    Describe(d);
    const float r = std::max(d.radius, 1e-3f), hh = d.halfHeight;
    const float skin = std::max(skinWidth, 1e-4f);
    const Vector3 start = d.position;
    const Vector3 up = Vector3::Up();
    // A surface is walkable when its normal's y reaches this cosine: about 0.707 for 45 degrees.
    const float cosLimit = std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);

    struct Touch {
        Collider* collider;
        Vector3 point, normal;
    };
    std::vector<Touch> touches;
    CollisionFlags flags = CollisionFlags::None;

    auto classify = [&](const Vector3& center, const Vector3& point) {
        // Sides reaches a tenth of the radius into each cap: with r and hh both 0.5, a contact
        // counts as Below under -0.55 and Above over 0.55.
        float y = point.y - center.y;
        if (y < -hh - r * 0.1f) return CollisionFlags::Below;
        if (y > hh + r * 0.1f) return CollisionFlags::Above;
        return CollisionFlags::Sides;
    };
    // One straight move of the capsule grown by the skin: it stops skin away from what it meets
    // in every direction, and at rest it touches nothing but that outer skin.
    auto step = [&](Vector3& pos, const Vector3& delta, PhysicsWorld::SweepHit& hit) {
        float len = delta.Magnitude();
        if (len < 1e-6f) return 0.0f;
        Vector3 dir = delta / len;
        hit = pw.SweepCapsule(this, r + skin, hh, pos, delta);
        if (!hit.hit) {
            pos += delta;
            return len;
        }
        // The distance is clamped so that a hit never moves the capsule backwards or past the
        // requested length.
        float moved = std::max(0.0f, std::min(len, hit.distance));
        pos += dir * moved;
        touches.push_back({hit.collider, hit.point, hit.normal});
        return moved;
    };
    // Slides along what it meets, several times; walkable ground is climbed, steep faces act as walls.
    auto slide = [&](Vector3& pos, Vector3 remaining, CollisionFlags& f, bool& groundedHit) {
        for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > 1e-12f; ++i) {
            PhysicsWorld::SweepHit hit;
            float len = remaining.Magnitude();
            float moved = step(pos, remaining, hit);
            if (!hit.hit) break;
            CollisionFlags where = classify(pos, hit.point);
            f |= where;
            if (where == CollisionFlags::Below && hit.normal.y >= cosLimit) groundedHit = true;
            // The part not yet travelled: stopped after 0.4 of 1.0, 0.6 is left to redirect.
            Vector3 left = remaining * ((len - moved) / len);
            Vector3 n = hit.normal;
            if (n.y >= cosLimit && where == CollisionFlags::Below) {
                // Removing the part along the normal turns the motion uphill: (1, 0, 0) against
                // the normal (-0.6, 0.8, 0) becomes (0.64, 0.48, 0).
                left = left - n * Vector3::Dot(left, n);
            } else {
                // A steep face acts through the horizontal part of its normal, so sliding along it
                // gains no height.
                Vector3 wall(n.x, 0, n.z);
                // A nearly vertical normal, as of a flat ceiling, has no usable wall direction to
                // normalize; just the motion into the surface is removed.
                if (wall.SqrMagnitude() < 1e-8f) {
                    if (Vector3::Dot(left, n) < 0) left = left - n * Vector3::Dot(left, n);
                } else {
                    wall = wall.Normalized();
                    left = left - wall * Vector3::Dot(left, wall);
                    if (left.y > 0 && n.y < cosLimit) left.y = 0;  // no climbing steep faces
                }
            }
            remaining = left;
        }
    };

    Vector3 horizontal(motion.x, 0, motion.z);
    float vertical = motion.y;
    bool moveSideways = horizontal.SqrMagnitude() > 1e-12f;

    auto attempt = [&](float stepUp, Vector3& pos, CollisionFlags& f, bool& groundedHit, Vector3& groundNormal) {
        // Each attempt begins again from start, so a retry carries nothing over from the first
        // position.
        pos = pw.Depenetrate(this, r, hh, start);
        PhysicsWorld::SweepHit hit;
        float upWanted = stepUp + std::max(vertical, 0.0f);
        float upDone = 0;
        if (upWanted > 0) {
            upDone = step(pos, up * upWanted, hit);
            // A ceiling that cuts short just the extra step height is not reported. With a step of
            // 0.3 and a rise of 0.1, stopping at 0.35 sets no flag, stopping at 0.05 does.
            if (hit.hit && vertical > 0 && upDone < std::max(vertical, 0.0f) + 1e-5f) f |= CollisionFlags::Above;
        }
        if (moveSideways) slide(pos, horizontal, f, groundedHit);
        // Takes back the step height actually gained, not the requested rise: 0.4 up for a step of
        // 0.3 and a rise of 0.1 comes down 0.3.
        float down = std::min(stepUp, upDone) + std::max(-vertical, 0.0f);
        if (down > 0) {
            Vector3 before = pos;
            step(pos, -up * down, hit);
            if (hit.hit) {
                CollisionFlags where = classify(pos, hit.point);
                // Whatever stops a downward sweep from the side, such as a ledge met high on the
                // cap, still counts as support.
                f |= where == CollisionFlags::Sides ? CollisionFlags::Below : where;
                groundNormal = hit.normal;
                if (hit.normal.y >= cosLimit) groundedHit = true;
            }
            (void)before;
        }
    };

    Vector3 end;
    bool groundedHit = false;
    Vector3 groundNormal = up;
    size_t touchMark = touches.size();
    // No step is tried in the air or without sideways motion.
    float stepUp = moveSideways && grounded_ ? std::max(0.0f, stepOffset) : 0.0f;
    attempt(stepUp, end, flags, groundedHit, groundNormal);
    // a step that lands on something too steep, or higher than the step allows, is not taken
    bool rejected = stepUp > 0 && ((Any(flags & CollisionFlags::Below) && groundNormal.y < cosLimit) ||
                                   end.y - start.y > stepUp + std::max(vertical, 0.0f) + 1e-4f);
    if (rejected) {
        // Drops what the rejected path met, so the hooks and flags describe the path taken.
        touches.resize(touchMark);
        flags = CollisionFlags::None;
        groundedHit = false;
        attempt(0, end, flags, groundedHit, groundNormal);
    }

    Vector3 delta = end - start;
    // A tiny move is skipped unless something was touched, and then reads as zero velocity too.
    if (delta.SqrMagnitude() >= minMoveDistance * minMoveDistance || Any(flags)) {
        // The change is added, since start and end are capsule centres, offset from the object by
        // center.
        transform().SetPosition(transform().Position() + delta);
    } else {
        delta = Vector3();
    }
    pw.SyncCollider(*this);
    float dt = entity().world().time.deltaTime;
    velocity_ = dt > 0 ? delta / dt : Vector3();
    movedFrame_ = entity().world().time.frameCount;
    grounded_ = Any(flags & CollisionFlags::Below);
    flags_ = flags;

    // each collider once per move, in the order met
    ControllerColliderHit info;
    info.controller = this;
    info.moveDirection = motion.Normalized();
    info.moveLength = motion.Magnitude();
    std::vector<Collider*> told;
    // A hook may destroy this controller, so the handle is tested before entity() is used again.
    // The returned flags are a local for the same reason.
    ObjectHandle self = Handle();
    for (const Touch& t : touches) {
        if (std::find(told.begin(), told.end(), t.collider) != told.end()) continue;
        told.push_back(t.collider);
        if (!self.Get()) break;
        info.collider = t.collider;
        info.rigidbody = t.collider->AttachedRigidbody();
        info.point = t.point;
        info.normal = t.normal;
        entity().DispatchHook(Hook::OnControllerColliderHit, &info, true);
    }
    return flags;
}

}  // namespace engine
