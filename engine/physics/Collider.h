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
    // Shape fields are set through setters, so that the physics step hears of the change
    // instead of reading every collider's fields each step.
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool on) { SetNoted(*this, isTrigger_, on); }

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

    REFLECT(Collider) { c.Property("isTrigger", &Self::IsTrigger, &Self::SetTrigger); }

    // The shape as it would be built now, from the fields and the transform.
    virtual void Describe(detail::ShapeDesc& out) const = 0;
    // A digest of the fields the shape is built from: the step re-reads a collider whose digest
    // or transform changed, and no other.
    virtual uint64_t FieldStamp() const;
    // Kinds whose shape also hangs on plain fields or data of their own (a mesh, a
    // controller's size) have their digest read each step.
    virtual bool ReadsPlainFields() const { return false; }
    detail::ColliderState* PhysicsState() const { return phys_; }
    // Physics steps run since the collider joined the world (0 until the first, and while it is
    // out of it): a contact in its first step found it where it appeared, not where it moved.
    int64_t StepsInWorld() const;

protected:
    friend class PhysicsWorld;
    detail::ColliderState* phys_ = nullptr;
    bool isTrigger_ = false;
};

class BoxCollider : public Collider {
public:
    uint64_t FieldStamp() const override;
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 v) { SetNoted(*this, center_, v); }
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 v) { SetNoted(*this, size_, v); }
    void Describe(detail::ShapeDesc& out) const override;
    REFLECT(BoxCollider) {
        c.Base<Collider>().Property("center", &Self::Center, &Self::SetCenter).Property("size", &Self::Size, &Self::SetSize);
    }

private:
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    uint64_t FieldStamp() const override;
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 v) { SetNoted(*this, center_, v); }
    float Radius() const { return radius_; }
    void SetRadius(float r) { SetNoted(*this, radius_, r); }
    void Describe(detail::ShapeDesc& out) const override;
    REFLECT(SphereCollider) {
        c.Base<Collider>().Property("center", &Self::Center, &Self::SetCenter).Property("radius", &Self::Radius, &Self::SetRadius);
    }

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

// Upright along `direction` (0 = X, 1 = Y, 2 = Z); height includes the two caps.
class CapsuleCollider : public Collider {
public:
    uint64_t FieldStamp() const override;
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 v) { SetNoted(*this, center_, v); }
    float Radius() const { return radius_; }
    void SetRadius(float r) { SetNoted(*this, radius_, r); }
    float Height() const { return height_; }
    void SetHeight(float h) { SetNoted(*this, height_, h); }
    int Direction() const { return direction_; }
    void SetDirection(int d) { SetNoted(*this, direction_, d); }
    void Describe(detail::ShapeDesc& out) const override;
    REFLECT(CapsuleCollider) {
        c.Base<Collider>()
            .Property("center", &Self::Center, &Self::SetCenter)
            .Property("radius", &Self::Radius, &Self::SetRadius)
            .Property("height", &Self::Height, &Self::SetHeight)
            .Property("direction", &Self::Direction, &Self::SetDirection);
    }

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// Triangles of a mesh, or their convex hull. A non-convex mesh cannot move as part of a
// dynamic body; it is used as its hull there, with a log line.
class MeshCollider : public Collider {
public:
    uint64_t FieldStamp() const override;
    bool ReadsPlainFields() const override { return true; }
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;
    // Swaps the mesh now (changes to the field or the mesh are also picked up each step).
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    void Describe(detail::ShapeDesc& out) const override;
    void Awake();
    REFLECT(MeshCollider) { c.Base<Collider>().FIELD(sharedMesh).FIELD(convex); }
};

}  // namespace engine
