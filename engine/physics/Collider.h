#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Entity.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace detail {
struct ShapeDesc;
struct ColliderState;
}  // namespace detail
class PhysicsWorld;

// A shape in the physics world. Without a rigid body (on itself or a parent) it is static;
// with one it moves as part of that body. A trigger reports overlaps and pushes nothing.
// A collider takes part while it is enabled and its object active.
class Collider : public Behaviour {
public:
    bool isTrigger = false;

    // World-space box around the shape (the object's position when the shape is empty).
    Bounds WorldBounds() const;
    Bounds bounds() const { return WorldBounds(); }
    // The point of the shape nearest to p (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const;
    Vector3 ClosestPointOnBounds(const Vector3& p) const { return WorldBounds().ClosestPoint(p); }
    // The rigid body this collider moves with, or null when it is static.
    Rigidbody* AttachedRigidbody() const;
    Rigidbody* attachedRigidbody() const { return AttachedRigidbody(); }
    // This collider alone, ignoring layers and triggers.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable();
    void OnDisable();
    ~Collider() override;

    REFLECT(Collider) { c.FIELD(isTrigger); }

    // The shape as it would be built now, from the fields and the transform.
    virtual void Describe(detail::ShapeDesc& out) const = 0;
    // A digest of the fields the shape is built from: the step re-reads a collider whose digest
    // or transform changed, and no other.
    virtual uint64_t FieldStamp() const;
    detail::ColliderState* PhysicsState() const { return phys_; }
    // Physics steps run since the collider joined the world (0 until the first, and while it is
    // out of it): a contact in its first step found it where it appeared, not where it moved.
    int64_t StepsInWorld() const;

protected:
    friend class PhysicsWorld;
    detail::ColliderState* phys_ = nullptr;
};

class BoxCollider : public Collider {
public:
    uint64_t FieldStamp() const override;
    Vector3 center;
    Vector3 size{1, 1, 1};
    void Describe(detail::ShapeDesc& out) const override;
    REFLECT(BoxCollider) { c.Base<Collider>().FIELD(center).FIELD(size); }
};

class SphereCollider : public Collider {
public:
    uint64_t FieldStamp() const override;
    Vector3 center;
    float radius = 0.5f;
    void Describe(detail::ShapeDesc& out) const override;
    REFLECT(SphereCollider) { c.Base<Collider>().FIELD(center).FIELD(radius); }
};

// Upright along `direction` (0 = X, 1 = Y, 2 = Z); height includes the two caps.
class CapsuleCollider : public Collider {
public:
    uint64_t FieldStamp() const override;
    Vector3 center;
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    void Describe(detail::ShapeDesc& out) const override;
    REFLECT(CapsuleCollider) { c.Base<Collider>().FIELD(center).FIELD(radius).FIELD(height).FIELD(direction); }
};

// Triangles of a mesh, or their convex hull. A non-convex mesh cannot move as part of a
// dynamic body; it is used as its hull there, with a log line.
class MeshCollider : public Collider {
public:
    uint64_t FieldStamp() const override;
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;
    // Swaps the mesh now (changes to the field or the mesh are also picked up each step).
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    void Describe(detail::ShapeDesc& out) const override;
    void Awake();
    REFLECT(MeshCollider) { c.Base<Collider>().FIELD(sharedMesh).FIELD(convex); }
};

}  // namespace engine
