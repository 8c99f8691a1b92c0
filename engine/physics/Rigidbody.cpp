/*
 * The component's side of a rigid body. While phys_ is set, velocity and pose are read from the
 * Bullet body; without it they come from the component's own fields or its transform. Changes go
 * through PhysicsWorld where there is one, and forces have no fallback: they are handed straight
 * to it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Register.h"

namespace engine {

REGISTER(Rigidbody);

using detail::FromBt;
using detail::ToBt;

namespace {
// May return null, so callers test the result before using it.
PhysicsWorld* Sim(const Rigidbody& rb) { return rb.entity().world().Find<PhysicsWorld>(); }
}  // namespace

Rigidbody::~Rigidbody() {
    if (phys_ && phys_->world) phys_->world->ForgetBody(*this);
}

void Rigidbody::OnEnable() { entity().world().Get<PhysicsWorld>().AddBody(*this); }
void Rigidbody::OnDisable() {
    if (auto* pw = Sim(*this)) pw->RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const { return phys_ ? FromBt(phys_->body->getLinearVelocity()) : velocity_; }
Vector3 Rigidbody::angularVelocity() const {
    return phys_ ? FromBt(phys_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (auto* pw = Sim(*this); pw && phys_) pw->SetBodyVelocity(*this, &v, nullptr);
    else if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) velocity_ = v;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (auto* pw = Sim(*this); pw && phys_) pw->SetBodyVelocity(*this, nullptr, &w);
    else if (std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z)) angularVelocity_ = w;
}

void Rigidbody::SetFreezeRotation(bool on) {
    if (on) constraints |= RigidbodyConstraints::FreezeRotation;
    else constraints &= ~RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    entity().world().Get<PhysicsWorld>().ApplyForce(*this, force, mode, nullptr);
}
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform().TransformDirection(force), mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    entity().world().Get<PhysicsWorld>().ApplyForce(*this, force, mode, &position);
}
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    entity().world().Get<PhysicsWorld>().ApplyTorque(*this, torque, mode);
}
void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

// The modifier lowers only the point the push comes from, while the falloff uses the real
// position. With force 100, radius 10, modifier 4 and a body 3 units away along x, the scale is
// 0.7 and the direction (0.6, 0.8, 0), giving (42, 56, 0).
void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vector3 center = worldCenterOfMass();
    Vector3 origin = position - Vector3(0, upwardsModifier, 0);
    Vector3 d = center - origin;
    float dist = Vector3::Distance(center, position);
    // A radius of zero or less means no cutoff and no falloff.
    if (radius > 0 && dist > radius) return;
    float scale = radius > 0 ? 1.0f - dist / radius : 1.0f;
    // A centre lying on the origin gives no direction to normalize, so the push goes straight up.
    Vector3 dir = d.SqrMagnitude() > 1e-12f ? d.Normalized() : Vector3::Up();
    AddForce(dir * (force * scale), mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))) {
        Log::Errorf("Rigidbody on '{}': MovePosition to a position that is not finite is ignored", entity().Path());
        return;
    }
    // Only records the target, so a later call replaces one not yet used; without a body the
    // transform moves at once.
    if (phys_) phys_->movePos = position;
    else transform().SetPosition(position);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (phys_) phys_->moveRot = rotation.Normalized();
    else transform().SetRotation(rotation);
}

Vector3 Rigidbody::position() const {
    // Read from the body, so a transform changed since the last sync does not show here yet.
    return phys_ ? FromBt(phys_->body->getWorldTransform().getOrigin()) : transform().Position();
}
Quaternion Rigidbody::rotation() const {
    return phys_ ? FromBt(phys_->body->getWorldTransform().getRotation()) : transform().Rotation();
}
void Rigidbody::SetPosition(const Vector3& p) {
    // Tests for a world rather than phys_, so Teleport is also called for a component that has no
    // body state.
    if (auto* pw = Sim(*this)) pw->Teleport(*this, &p, nullptr);
    else transform().SetPosition(p);
}
void Rigidbody::SetRotation(const Quaternion& q) {
    Quaternion n = q.Normalized();
    if (auto* pw = Sim(*this)) pw->Teleport(*this, nullptr, &n);
    else transform().SetRotation(n);
}

// The centre of mass is taken to be the body's origin; explosions and point velocities rely on
// this.
Vector3 Rigidbody::worldCenterOfMass() const { return position(); }

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Linear velocity plus spin cross offset: at rest with spin (0, 2, 0), a point at offset (3,
    // 0, 0) moves at (0, 0, -6).
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::Sleep() {
    if (auto* pw = Sim(*this)) pw->SetSleeping(*this, true);
    else sleeping_ = true;
}
void Rigidbody::WakeUp() {
    if (auto* pw = Sim(*this)) pw->SetSleeping(*this, false);
    else sleeping_ = false;
}
bool Rigidbody::IsSleeping() const {
    if (!phys_) return sleeping_;
    // A kinematic body never counts as sleeping, and one that Bullet merely marks as wanting to
    // deactivate is still awake.
    return !phys_->kinematic && phys_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
