#pragma once
#include <optional>

#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"

namespace engine {

namespace detail {
struct BodyState;
}

// Moves its object (and the colliders on it and its children) by the simulation. A kinematic
// body is moved by its transform or MovePosition/MoveRotation and pushes dynamic ones.
// Fields may be changed at any time; the next fixed step applies them.
class Rigidbody : public Behaviour {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7;
    bool detectCollisions = true;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    bool freezeRotation() const { return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation; }
    void SetFreezeRotation(bool on);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Pushes away from position, falling off linearly to nothing at radius (radius 0: no fall-off).
    // upwardsModifier lowers the apparent centre of the explosion to lift the body.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    // Reaches the pose at the next fixed step; a kinematic body gets the matching velocity
    // (and pushes what is in the way), a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    // Places the body (and its object) at once, with no velocity from the move.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 worldCenterOfMass() const;
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable();
    void OnDisable();
    ~Rigidbody() override;

    REFLECT(Rigidbody) {
        c.FIELD(mass)
            .FIELD(drag)
            .FIELD(angularDrag)
            .FIELD(useGravity)
            .FIELD(isKinematic)
            .FIELD(constraints)
            .FIELD(maxAngularVelocity)
            .FIELD(detectCollisions)
            .FIELD(collisionDetectionMode)
            .FIELD(interpolation)
            .Property("freezeRotation", &Rigidbody::freezeRotation, &Rigidbody::SetFreezeRotation)
            .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
            .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
    }

    detail::BodyState* PhysicsState() const { return phys_; }

private:
    friend class PhysicsWorld;
    detail::BodyState* phys_ = nullptr;
    // Kept while there is no simulated body (disabled, or not yet enabled).
    Vector3 velocity_;
    Vector3 angularVelocity_;
    bool sleeping_ = false;
};

}  // namespace engine
