/*
 * Describes each collider kind as a world-space shape from its fields and transform, and answers
 * bounds, nearest-point and ray queries on that one shape. Enabling and disabling add it to and
 * remove it from the physics world, whose record is phys_; the queries also work without that
 * record. Describe gives the current shape, while FieldStamp condenses the fields into a number
 * that shows when they changed. The point and ray queries reuse the built shape if it still
 * matches and otherwise work from a temporary state.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Register.h"
#include "engine/render/Renderer.h"

namespace engine {

REGISTER(Collider);
REGISTER(BoxCollider);
REGISTER(SphereCollider);
REGISTER(CapsuleCollider);
REGISTER(MeshCollider);

using detail::ShapeDesc;
using detail::ShapeKind;

namespace {
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// A mix of the fields' 32-bit words: independent multiplies, cheap enough to run over every
// collider each step.
struct Digest {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    uint64_t k = 0xD6E8FEB86659FD93ull;
    void Word(uint32_t w) {
        // k starts odd and grows by an even number, so it stays odd and a change to a single word
        // always changes the sum. The +1 lets a zero word count, and the changing k makes a
        // value's position matter.
        h += (uint64_t(w) + 1) * k;
        k += 0x9E3779B97F4A7C16ull;
    }
    Digest& operator()(float v) {
        uint32_t w;
        // The raw bits are taken, so 0.0 and -0.0 give different digests; at worst an unchanged
        // shape is read again.
        std::memcpy(&w, &v, sizeof w);
        Word(w);
        return *this;
    }
    Digest& operator()(const Vector3& v) { return (*this)(v.x)(v.y)(v.z); }
    Digest& operator()(bool v) {
        Word(v ? 1u : 0u);
        return *this;
    }
    Digest& operator()(int v) {
        Word(uint32_t(v));
        return *this;
    }
    Digest& operator()(uint64_t v) {
        Word(uint32_t(v));
        Word(uint32_t(v >> 32));
        return *this;
    }
};

// Returns an axis-aligned box. Where no case sets an extent, it has zero size at the shape's
// position.
Bounds BoundsOf(const ShapeDesc& d) {
    Vector3 ext;
    Vector3 c = d.position;
    switch (d.kind) {
    case ShapeKind::Box: {
        // The box's extent on a world axis sums the shares of its three turned axes: a half size
        // of 1 turned 45 degrees about Y reaches 0.707 + 0.707 = 1.414 in x and z, and still 1 in
        // y.
        Vector3 ax[3] = {d.rotation * Vector3::Right(), d.rotation * Vector3::Up(), d.rotation * Vector3::Forward()};
        for (int r = 0; r < 3; ++r)
            ext[r] = std::fabs(ax[0][r]) * d.halfExtents.x + std::fabs(ax[1][r]) * d.halfExtents.y +
                     std::fabs(ax[2][r]) * d.halfExtents.z;
        break;
    }
    case ShapeKind::Sphere: ext = Vector3(d.radius, d.radius, d.radius); break;
    case ShapeKind::Capsule: {
        Vector3 a = d.axis == 0 ? Vector3::Right() : d.axis == 2 ? Vector3::Forward() : Vector3::Up();
        // The core segment is turned and the radius then added on each axis: upright with
        // halfHeight 0.5 and radius 0.5 gives extents (0.5, 1, 0.5).
        Vector3 seg = Abs(d.rotation * a) * d.halfHeight;
        ext = seg + Vector3(d.radius, d.radius, d.radius);
        break;
    }
    case ShapeKind::TriangleMesh:
    case ShapeKind::ConvexMesh: {
        if (!d.mesh || d.mesh->vertexCount() == 0) break;
        // Transforms the eight corners of the mesh's local box rather than its vertices, which is
        // cheap but can give a looser box once rotated.
        Matrix4x4 m = Matrix4x4::TRS(d.position, d.rotation, d.meshScale);
        Bounds lb = d.mesh->bounds;
        Bounds out;
        bool first = true;
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the side per axis: 5 is binary 101, so max x, min y, max z.
            Vector3 corner(i & 1 ? lb.Max().x : lb.Min().x, i & 2 ? lb.Max().y : lb.Min().y, i & 4 ? lb.Max().z : lb.Min().z);
            Vector3 w = m.MultiplyPoint3x4(corner);
            // The first corner seeds the box; growing a default one would take in a point that is
            // not part of the mesh.
            if (first) out = Bounds(w, Vector3());
            else out.Encapsulate(w);
            first = false;
        }
        return out;
    }
    default: break;
    }
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}
}  // namespace

Collider::~Collider() {
    // Normally gone already: disable runs before destruction.
    if (phys_ && phys_->world) phys_->world->ForgetCollider(*this);
}

void Collider::OnEnable() { entity().world().Get<PhysicsWorld>().AddCollider(*this); }
void Collider::OnDisable() {
    // Find may give null, and then there is nothing to leave.
    if (auto* pw = entity().world().Find<PhysicsWorld>()) pw->RemoveCollider(*this);
}

// Built from the present transform, so it can be ahead of what the last physics step saw.
Bounds Collider::WorldBounds() const {
    ShapeDesc d;
    Describe(d);
    if (d.kind == ShapeKind::None) return Bounds(transform().Position(), Vector3());
    return BoundsOf(d);
}

Vector3 Collider::ClosestPoint(const Vector3& p) const {
    ShapeDesc d;
    Describe(d);
    detail::ColliderState tmp;
    tmp.owner = const_cast<Collider*>(this);
    tmp.desc = d;
    // The built shape is reused only while it matches the present description; a scale or size
    // changed since then falls back to tmp.
    const detail::ColliderState* s = phys_ && phys_->shape && phys_->desc.SameShape(d) ? phys_ : &tmp;
    if (s == &tmp) {
        // Mesh kinds need a built shape to be searched; the others are passed on with their
        // description alone.
        if (d.kind == ShapeKind::ConvexMesh || d.kind == ShapeKind::TriangleMesh) tmp.shape = detail::BuildShape(tmp, d, nullptr);
        else tmp.shape = nullptr;
    }
    btTransform world(detail::ToBt(d.rotation), detail::ToBt(d.position));
    btVector3 out;
    // With no nearest point to give, the object's position stands in.
    if (!detail::ClosestOnShape(*s, world, detail::ToBt(p), out)) return transform().Position();
    return detail::FromBt(out);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // While in the world the record decides, and a null body there means static. Otherwise the
    // parents are walked from this object upwards, and the nearest enabled body wins.
    if (phys_) return phys_->body ? phys_->body->owner : nullptr;
    for (Transform* t = &transform(); t; t = t->Parent())
        if (auto* rb = t->entity().GetComponent<Rigidbody>(); rb && rb->Enabled()) return rb;
    return nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    ShapeDesc d;
    Describe(d);
    // A zero direction has no line to follow, and an empty shape nothing to hit.
    if (d.kind == ShapeKind::None || ray.direction == Vector3()) return false;
    detail::ColliderState tmp;
    tmp.owner = const_cast<Collider*>(this);
    tmp.desc = d;
    const detail::ColliderState* s = &tmp;
    if (phys_ && phys_->shape && phys_->desc.SameShape(d)) s = phys_;
    else if (d.kind == ShapeKind::ConvexMesh || d.kind == ShapeKind::TriangleMesh) tmp.shape = detail::BuildShape(tmp, d, nullptr);
    btTransform world(detail::ToBt(d.rotation), detail::ToBt(d.position));
    float t = 0;
    btVector3 n;
    int tri = -1;
    // An infinite range is replaced by a large finite one, to keep infinity out of the ray
    // arithmetic.
    float maxD = std::isfinite(maxDistance) ? maxDistance : 1e7f;
    if (!detail::RayShape(*s, world, detail::ToBt(ray.origin), detail::ToBt(ray.direction), maxD, t, n, tri)) return false;
    // hit is written from here on, so a miss leaves the caller's value as it was.
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = detail::FromBt(n);
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = AttachedRigidbody();
    hit.transform = &transform();
    hit.triangleIndex = tri;
    return true;
}

// --- shapes ----------------------------------------------------------------------------------

uint64_t Collider::FieldStamp() const { return Digest()(isTrigger_).h; }
// Scale and position are not part of these digests, so a change of transform has to be noticed
// separately.
uint64_t BoxCollider::FieldStamp() const { return Digest()(isTrigger_)(center_)(size_).h; }
uint64_t SphereCollider::FieldStamp() const { return Digest()(isTrigger_)(center_)(radius_).h; }
uint64_t CapsuleCollider::FieldStamp() const { return Digest()(isTrigger_)(center_)(radius_)(height_)(direction_).h; }
uint64_t MeshCollider::FieldStamp() const {
    const Mesh* m = sharedMesh.get();
    // The address catches a swapped mesh, the version one edited in place; no mesh counts as zero
    // for both.
    return Digest()(isTrigger_)(convex)(uint64_t(reinterpret_cast<uintptr_t>(m)))(m ? m->Version() : uint64_t(0)).h;
}

void BoxCollider::Describe(ShapeDesc& d) const {
    d.kind = ShapeKind::Box;
    d.position = transform().TransformPoint(center_);
    d.rotation = transform().Rotation();
    // Size (2, 1, 1) at scale (1, -3, 1) gives half extents (1, 1.5, 0.5); a mirrored scale never
    // makes one negative.
    d.halfExtents = Abs(Vector3::Scale(size_, transform().LossyScale())) * 0.5f;
}

void SphereCollider::Describe(ShapeDesc& d) const {
    d.kind = ShapeKind::Sphere;
    d.position = transform().TransformPoint(center_);
    d.rotation = transform().Rotation();
    // Under uneven scale it stays a sphere and takes the largest axis: radius 0.5 at scale (1, 3,
    // 2) becomes 1.5.
    d.radius = std::fabs(radius_) * MaxOf(Abs(transform().LossyScale()));
}

void CapsuleCollider::Describe(ShapeDesc& d) const {
    d.kind = ShapeKind::Capsule;
    d.position = transform().TransformPoint(center_);
    d.rotation = transform().Rotation();
    // A direction outside 0 to 2 falls back to Y, which also keeps the index into s valid.
    d.axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    Vector3 s = Abs(transform().LossyScale());
    float across = d.axis == 0 ? std::max(s.y, s.z) : d.axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    d.radius = std::fabs(radius_) * across;
    // The caps are taken off the scaled height: height 2 and radius 0.5 at scale (1, 2, 1) give 2
    // - 0.5 = 1.5. A capsule shorter than its caps becomes a sphere.
    d.halfHeight = std::max(0.0f, std::fabs(height_) * s[d.axis] * 0.5f - d.radius);
}

void MeshCollider::Describe(ShapeDesc& d) const {
    d.kind = convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
    d.position = transform().Position();
    d.rotation = transform().Rotation();
    d.mesh = sharedMesh;
    // The version goes along with the mesh, so a description taken before an edit can be told from
    // a later one.
    d.meshVersion = sharedMesh ? sharedMesh->Version() : 0;
    d.meshScale = Abs(transform().LossyScale());
}

void MeshCollider::Awake() {
    // A mesh that was assigned is kept; the object's MeshFilter just fills an empty field.
    if (!sharedMesh)
        if (auto* f = entity().GetComponent<MeshFilter>()) sharedMesh = f->mesh;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh = std::move(mesh);
    // Outside the world setting the field is enough, since Describe reads it when a shape is next
    // needed.
    if (phys_)
        if (auto* pw = entity().world().Find<PhysicsWorld>()) pw->RebuildCollider(*this);
}

}  // namespace engine

namespace engine {
int64_t Collider::StepsInWorld() const {
    if (!phys_ || !phys_->world) return 0;
    // Having joined at step 100, a collider reports 3 at step 103.
    return phys_->world->StepCount() - phys_->joinedStep;
}
}  // namespace engine
