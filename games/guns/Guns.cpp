/*
 * Fires physical bullets, removes spent props after a delay, runs a spinning turret and flips
 * scene objects on request. PlayerShooting gathers time in fixed steps and launches a copy of its
 * template when the trigger, the interval and the time scale allow it. The turret spins in Update,
 * while its flash is a routine that restarts itself; gunFiring and startGunFiring tie the two
 * together.
 */
#include "games/guns/Guns.h"

#include "engine/anim/AnimatedFields.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(PlayerShooting);
REGISTER(Bullet);
REGISTER(ExplosionController);
REGISTER(GatelingGun);
REGISTER(ColliderManager);
REGISTER(ColliderManagerSimple);

// A turret's clip switches its firing.
[[maybe_unused]] static const bool gunFiringAnimated = [] {
    AnimatedFields::Add<GatelingGun, &GatelingGun::gunFiring>("gunFiring");
    return true;
}();

void PlayerShooting::FixedUpdate() {
    // Time also gathers while shooting is barred, so the first shot after canShoot is set need not
    // wait a full interval.
    elapsed += Time::DeltaTime();
    if (!canShoot) return;
    bool pulled = Input::GetButton("Fire1") || (CB && CB->triggered);
    if (!pulled || elapsed < timeBetweenBullets || Time::TimeScale() == 0) return;
    Shoot();
}

void PlayerShooting::Shoot() {
    // A template without a body could only fall where it appears: no shot, and one line.
    if (!bullet->GetComponent<Rigidbody>()) {
        if (!toldNoBody)
            Log::Errorf("PlayerShooting on '{}': the bullet '{}' has no Rigidbody; nothing is fired",
                        entity().Path(), bullet->name);
        toldNoBody = true;
        return;
    }
    elapsed = 0;
    Transform& nozzle = *refNozzle;
    // The quarter turn affects only how the copy is oriented; its velocity follows the nozzle's
    // own forward axis.
    Quaternion turn = nozzle.Rotation() * Quaternion::Euler(0, 90, 0);
    Entity* copy = Instantiate(*bullet, nozzle.Position(), turn);
    if (!copy) return;
    copy->GetComponent<Rigidbody>()->SetVelocity(nozzle.Forward() * bulletSpeed);
}

void Bullet::OnCollisionEnter(Collision&) {
    // Later contacts are ignored, so the removal is scheduled once, counted from the first.
    if (hit) return;
    hit = true;
    Destroy(&entity(), 0.5f);
}

void ExplosionController::Start() { Destroy(&entity(), 1); }

// Covers a turret that is already firing when it wakes; otherwise the routine ends at its first
// line.
void GatelingGun::Awake() { StartRoutine(Flashing(), "Flashing"); }

void GatelingGun::Update() {
    if (!gunFiring) {
        // Set on idle frames and cleared when a flash chain starts, so each burst starts one chain
        // from here rather than one per frame.
        startGunFiring = true;
        return;
    }
    if (barrel) {
        barrel->transform().Rotate(Vector3(0, 0, spinSpeed * Time::DeltaTime()));
    } else if (!toldNoBarrel) {
        toldNoBarrel = true;
        Log::Errorf("GatelingGun on '{}': no barrel to spin", entity().Path());
    }
    if (startGunFiring) {
        StartRoutine(Flashing(), "Flashing");
        startGunFiring = false;
    }
}

// One flash per run, and gunFiring is checked only at the start, so a flash already lit still
// finishes after firing stops. With fireSpeed at 0.1, flashes begin about 0.15 seconds apart.
Routine GatelingGun::Flashing() {
    if (!gunFiring) co_return;
    if (flash) {
        flash->transform().Rotate(Vector3(0, 0, -200));
        flash->SetActive(true);
    } else if (!toldNoFlash) {
        toldNoFlash = true;
        Log::Errorf("GatelingGun on '{}': no flash to show", entity().Path());
    }
    co_await Wait(0.05f);
    // Tested again because the flash may have been destroyed during the wait.
    if (flash) flash->SetActive(false);
    co_await Wait(fireSpeed);
    StartRoutine(Flashing(), "Flashing");
}

namespace {
void Switch(const Ref<Collider>& collider, const Ref<Entity>& object, bool on) {
    collider->SetEnabled(on);
    object->SetActive(on);
}
}  // namespace

void ColliderManager::EnableCollider() {
    Switch(MyCollider, objectToHide, true);
    // The two figures are switched in opposite directions, so one replaces the other.
    PersoFixe->SetActive(true);
    PersoTalk->SetActive(false);
}

void ColliderManager::DisableCollider() {
    Switch(MyCollider, objectToHide, false);
    PersoFixe->SetActive(false);
    PersoTalk->SetActive(true);
}

void ColliderManagerSimple::EnableCollider() { Switch(MyCollider, objectToHide, true); }
void ColliderManagerSimple::DisableCollider() { Switch(MyCollider, objectToHide, false); }

}  // namespace park
