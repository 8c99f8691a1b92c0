/*
 * Lets a holder pull, take, drop and throw bodies it aims at. Key presses in the holder's Update
 * go through Aim, which filters the target, and then to the Holdable, which changes its own body
 * and parent. A pull is a single launch: the holder takes the object once it comes within reach,
 * while the Holdable cancels the pull on a collision, on passing behind the holder or on stopping.
 * lastPulled and lastHoldable carry the target from one frame to the next.
 */
#include "games/guns/ThrowObjects.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Register.h"

namespace park::ThrowObjects {

REGISTER(Holder);
REGISTER(Holdable);

namespace {
// Below this speed a pulled body has stopped: drag, or something that told it nothing.
constexpr float kRestSpeed = 0.05f;

// Falls back to the body the collider is attached to, which may sit on another entity.
Rigidbody* BodyOf(Entity& e) {
    if (Rigidbody* rb = e.GetComponent<Rigidbody>()) return rb;
    if (Collider* c = e.GetComponent<Collider>()) return c->AttachedRigidbody();
    return nullptr;
}

// Take, Drop and Push are also reachable by name from scene data, on objects without a body.
Rigidbody* NeedBody(Entity& e) {
    Rigidbody* rb = BodyOf(e);
    if (!rb) Log::Error("Rigidbody not found!");
    return rb;
}
}  // namespace

void Holder::Start() {
    isHolding = false;
    // Squared once so that Update can compare squared distances. Aim uses maxHoldDist itself, so a
    // value changed after Start reaches the ray but not this copy.
    sqrMaxHoldDist = maxHoldDist * maxHoldDist;
    lastPulled = nullptr;
    lastHoldable = nullptr;
    lastParentOfHoldable = nullptr;
}

void Holder::Update() {
    if (canPull && lastPulled) {
        Holdable* pulled = lastPulled->GetComponent<Holdable>();
        Collider* shape = lastPulled->GetComponent<Collider>();
        if (pulled && pulled->isPulling && shape) {
            Vector3 nearest = shape->ClosestPointOnBounds(transform().Position());
            // Reach is measured to the nearest point of the bounds, not to the centre. The take
            // still needs a ray that hits this very object, so it is tried again each frame until
            // the holder faces it.
            if ((nearest - transform().Position()).SqrMagnitude() < sqrMaxHoldDist) tryTakeThing(lastPulled.Get());
        }
    }
    if (!canPull && !canHold) return;
    // Runs before isHolding is read, so a holder whose object has vanished can pull or take
    // another in the same frame.
    FreeIfHeldIsGone();
    if (!isHolding) {
        if (canPull && Input::GetKeyDown(KeyCode(pullButton))) {
            tryPullThing();
            // Ends the frame's input, so if pull and take share a key, only the pull acts.
            return;
        }
        if (canHold && Input::GetKeyDown(KeyCode(takeButton))) tryTakeThing(nullptr);
        return;
    }
    if (canPull && Input::GetKeyDown(KeyCode(pushButton))) ThrowThing();
    else if (Input::GetKeyDown(KeyCode(dropButton))) DropThing();
}

// A held object destroyed under the holder would keep it holding for good.
bool Holder::FreeIfHeldIsGone() {
    if (!isHolding || lastHoldable) return false;
    isHolding = false;
    lastHoldable = nullptr;
    lastParentOfHoldable = nullptr;
    return true;
}

// Returns the Holdable the ray hits first, or null if it is out of reach, not the wanted object,
// without a body or heavier than maxMass; a mass equal to maxMass passes. A null other accepts any
// object.
Holdable* Holder::Aim(float reach, Entity* other, RaycastHit& hit) {
    if (!Physics::Raycast(transform().Position(), transform().Forward(), hit, reach)) return nullptr;
    Entity* e = hit.entity();
    if (other && e != other) return nullptr;
    Holdable* thing = e ? e->GetComponent<Holdable>() : nullptr;
    if (!thing) return nullptr;
    Rigidbody* rb = hit.collider->AttachedRigidbody();
    if (!rb) {
        Log::Error("Rigidbody not found!");
        return nullptr;
    }
    if (rb->mass > maxMass) return nullptr;
    return thing;
}

void Holder::tryTakeThing(Entity* other) {
    RaycastHit hit;
    Holdable* thing = Aim(maxHoldDist, other, hit);
    if (!thing) return;
    if (lastPulled) {
        // The pull switched gravity off, so it is given back here, even when the object now taken
        // is a different one.
        if (Rigidbody* rb = BodyOf(*lastPulled)) rb->useGravity = true;
        lastPulled = nullptr;
    }
    takeByRaycastHit(hit, *thing);
}

void Holder::takeByRaycastHit(const RaycastHit& hit, Holdable& thing) {
    lastHoldable = hit.entity();
    isHolding = true;
    // Read before Take, which moves the object under the player; afterwards the original parent
    // could no longer be found.
    lastParentOfHoldable = thing.transform().Parent();
    thing.Take(hit.distance);
}

void Holder::tryPullThing() {
    RaycastHit hit;
    Holdable* thing = Aim(maxPullDist, nullptr, hit);
    if (!thing) return;
    // With maxHoldDist 2 and maxPullDist 10, an object hit at 1.5 is taken directly and one at 5
    // is pulled.
    if (hit.distance < maxHoldDist) takeByRaycastHit(hit, *thing);
    else pullByRaycastHit(hit, *thing);
}

void Holder::pullByRaycastHit(const RaycastHit& hit, Holdable& thing) {
    // A new pull ends the one before, or that body would hang in the air for good.
    if (lastPulled && lastPulled.Get() != &thing.entity())
        if (Holdable* before = lastPulled->GetComponent<Holdable>(); before && before->isPulling) before->CancelPull();
    lastPulled = hit.entity();
    thing.isPulling = true;
    thing.BeginPull();
    Rigidbody& rb = *hit.collider->AttachedRigidbody();
    rb.useGravity = false;
    // Old motion is cleared so that the launch alone sets the speed. VelocityChange ignores mass,
    // so pullingForce is the speed gained, whatever the body weighs. The direction is fixed here
    // and does not follow a holder who moves.
    rb.SetVelocity(Vector3::Zero());
    Vector3 toHolder = (transform().Position() - rb.position()).Normalized();
    rb.AddForce(toHolder * pullingForce, ForceMode::VelocityChange);
}

void Holder::ThrowThing() {
    if (FreeIfHeldIsGone() || !lastHoldable) return;
    if (Holdable* thing = lastHoldable->GetComponent<Holdable>()) thing->Push(pushingForce);
    // Comes after Push, which goes through Drop and leaves the object without a parent; the
    // reverse order would lose the restored one. DropThing keeps the same order.
    lastHoldable->transform().SetParent(lastParentOfHoldable.Get(), true);
    isHolding = false;
}

void Holder::DropThing() {
    if (FreeIfHeldIsGone() || !lastHoldable) return;
    if (Holdable* thing = lastHoldable->GetComponent<Holdable>()) thing->Drop();
    lastHoldable->transform().SetParent(lastParentOfHoldable.Get(), true);
    isHolding = false;
    lastHoldable = nullptr;
}

void Holdable::Start() {
    player = FindWithTag("holder");
    if (!player) Log::Error("Not found holder!");
}

void Holdable::BeginPull() { pullStep = World::Current().time.fixedStepCount; }

void Holdable::Update() {
    if (!isPulling) return;
    Transform& holder = player->transform();
    // A negative dot product means the object is behind the holder, for example -1 when it is one
    // unit behind a unit forward axis.
    if (Vector3::Dot(transform().Position() - holder.Position(), holder.Forward()) < 0) {
        CancelPull();
        return;
    }
    // Stopped short without a contact it was told of (drag, or the user's own capsule).
    Rigidbody* rb = BodyOf(entity());
    // The launch shows in the velocity only after a physics step, so a fresh pull would look
    // stopped. A pull begun at step 100 is checked from step 102 on.
    if (rb && World::Current().time.fixedStepCount > pullStep + 1 &&
        rb->velocity().SqrMagnitude() < kRestSpeed * kRestSpeed)
        CancelPull();
}

void Holdable::OnCollisionEnter(Collision&) {
    if (isPulling) CancelPull();
}

void Holdable::CancelPull() {
    isPulling = false;
    if (Rigidbody* rb = BodyOf(entity())) rb->useGravity = true;
}

void Holdable::Take(float distance) {
    Rigidbody* rb = NeedBody(entity());
    if (!rb) return;
    transform().SetParent(&player->transform(), true);
    Vector3 local = transform().LocalPosition();
    // Draws the object in by the ray's length, so its near side ends up about at the holder. With
    // no scaling, a centre 3 units ahead whose surface was hit at 2.5 moves to 0.5. At a zero
    // offset there is no direction to move along.
    if (local != Vector3::Zero()) transform().SetLocalPosition(local - local.Normalized() * distance);
    rb->SetVelocity(Vector3::Zero());
    rb->SetAngularVelocity(Vector3::Zero());
    // Kinematic while held, so gravity and contacts don't move it away from its parent.
    rb->isKinematic = true;
}

void Holdable::Drop() {
    Rigidbody* rb = NeedBody(entity());
    if (!rb) return;
    rb->isKinematic = false;
    transform().SetParent(nullptr, true);
    rb->useGravity = true;
}

void Holdable::Push(float force) {
    Rigidbody* rb = NeedBody(entity());
    if (!rb) return;
    // Drop has to come first, because a kinematic body does not respond to forces.
    Drop();
    rb->AddForce(player->transform().Forward() * force, ForceMode::VelocityChange);
}

}  // namespace park::ThrowObjects
