#pragma once
// Shooting props outside the on-rails shooter: the hand gun that fires physical bullets once a
// gun is picked up, bullets and explosions that remove themselves, a Gatling turret whose barrel
// spins and muzzle flashes while it fires, and two switches for a scene event.
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/input/HeadsetViewer.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class PlayerShooting : public Behaviour {
public:
    float timeBetweenBullets = 0.15f;
    Ref<Entity> bullet;       // template with a physics body
    Ref<Transform> refNozzle;  // its forward axis is the firing direction
    float bulletSpeed = 0;
    float elapsed = 0;
    Ref<HeadsetViewer> CB;     // unset: "Fire1" alone fires
    bool canShoot = false;

    void FixedUpdate();
    REFLECT(PlayerShooting) {
        c.FIELD(timeBetweenBullets)
            .FIELD(bullet)
            .FIELD(refNozzle)
            .FIELD(bulletSpeed)
            .FIELD(elapsed)
            .FIELD(CB)
            .FIELD(canShoot);
    }

private:
    void Shoot();
    bool toldNoBody = false;
};

// Gone half a second after its first collision; one that touches nothing stays.
class Bullet : public Behaviour {
public:
    void OnCollisionEnter(Collision& collision);
    REFLECT(Bullet) {}

private:
    bool hit = false;
};

class ExplosionController : public Behaviour {
public:
    void Start();
    REFLECT(ExplosionController) {}
};

// `gunFiring` is switched by the scene (a clip drives it as an animated field).
class GatelingGun : public Behaviour {
public:
    bool gunFiring = false;
    bool startGunFiring = false;
    Ref<Entity> barrel;
    Ref<Entity> flash;
    float spinSpeed = 0;  // degrees per second
    float fireSpeed = 0;  // seconds between flashes

    void Awake();
    void Update();
    REFLECT(GatelingGun) {
        c.FIELD(gunFiring).FIELD(startGunFiring).FIELD(barrel).FIELD(flash).FIELD(spinSpeed).FIELD(fireSpeed);
    }

private:
    Routine Flashing();
    bool toldNoBarrel = false;
    bool toldNoFlash = false;
};

// Switches a character between rest and talk, with its collider and one more object.
class ColliderManager : public Behaviour {
public:
    Ref<Collider> MyCollider;
    Ref<Entity> objectToHide;
    Ref<Entity> PersoFixe;
    Ref<Entity> PersoTalk;
    void EnableCollider();
    void DisableCollider();
    REFLECT(ColliderManager) {
        c.FIELD(MyCollider)
            .FIELD(objectToHide)
            .FIELD(PersoFixe)
            .FIELD(PersoTalk)
            .OP(EnableCollider)
            .OP(DisableCollider);
    }
};

class ColliderManagerSimple : public Behaviour {
public:
    Ref<Collider> MyCollider;
    Ref<Entity> objectToHide;
    void EnableCollider();
    void DisableCollider();
    REFLECT(ColliderManagerSimple) {
        c.FIELD(MyCollider).FIELD(objectToHide).OP(EnableCollider).OP(DisableCollider);
    }
};

}  // namespace park
