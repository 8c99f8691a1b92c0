#pragma once
// Taking, carrying, dropping, throwing and pulling physical objects. The holder sits on the
// object tagged "holder" (a hand or the camera), whose position and forward axis aim.
#include <cstdint>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"

namespace park::ThrowObjects {
using namespace engine;

class Holdable;

class Holder : public Behaviour {
public:
    float maxMass = 80;
    bool canPull = false;  // pulling from afar and throwing
    bool canHold = true;   // taking from near
    float maxPullDist = 100;
    float maxHoldDist = 1.98f;  // reach of the take ray, and where a pulled body is taken
    float pullingForce = 20;    // velocity toward the holder
    float pushingForce = 20;    // velocity along the forward axis when thrown
    int takeButton = 324;       // right mouse button
    int dropButton = 101;       // E
    int pullButton = 324;
    int pushButton = 323;       // left mouse button
    bool isHolding = false;
    Ref<Entity> lastPulled;
    Ref<Entity> lastHoldable;  // held, or last thrown
    float sqrMaxHoldDist = 0;
    Ref<Transform> lastParentOfHoldable;

    void Start();
    void Update();
    void DropThing();

    REFLECT(Holder) {
        c.FIELD(maxMass)
            .FIELD(canPull)
            .FIELD(canHold)
            .FIELD(maxPullDist)
            .FIELD(maxHoldDist)
            .FIELD(pullingForce)
            .FIELD(pushingForce)
            .FIELD(takeButton)
            .FIELD(dropButton)
            .FIELD(pullButton)
            .FIELD(pushButton)
            .FIELD(isHolding)
            .FIELD(lastPulled)
            .FIELD(lastHoldable)
            .FIELD(sqrMaxHoldDist)
            .FIELD(lastParentOfHoldable)
            .OP(DropThing);
    }

private:
    void tryTakeThing(Entity* other);
    void ThrowThing();
    void tryPullThing();
    void takeByRaycastHit(const RaycastHit& hit, Holdable& thing);
    void pullByRaycastHit(const RaycastHit& hit, Holdable& thing);
    // What a ray from the holder hits that may be taken or pulled (`other` only, when given): a
    // holdable with a body no heavier than maxMass; null otherwise.
    Holdable* Aim(float reach, Entity* other, RaycastHit& hit);
    bool FreeIfHeldIsGone();
};

class Holdable : public Behaviour {
public:
    bool isPulling = false;
    Ref<Entity> player;  // the holder, by its tag

    void Start();
    void Update();
    void OnCollisionEnter(Collision& collision);
    void CancelPull();
    void Take(float distance);
    void Drop();
    void Push(float force);
    // Marks the start of a pull: a body found at rest after a step since then has stopped short.
    void BeginPull();

    REFLECT(Holdable) {
        c.FIELD(isPulling).FIELD(player).OP(CancelPull).OP(Take).OP(Drop).OP(Push);
    }

private:
    int64_t pullStep = 0;
};

}  // namespace park::ThrowObjects
