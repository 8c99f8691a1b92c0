/*
 * Targets take damage through ChangeHealth, which leads to Die at zero health, and an enemy's
 * death lowers the controller's count of enemies left. Enemies turn to the player and time their
 * attacks in Update, which only plays the animation; the shot itself is created by the separate
 * ExecuteAttack. Projectiles then find the player by distance, not by collision. Fliers move on
 * their own, alternating between a travel routine and a rest counted down in Update.
 */
#include "games/shooter/VNTTargets.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "games/shooter/VNTGameController.h"
#include "games/shooter/VNTPickups.h"

namespace park::Halvorine {

REGISTER(VNTHittable);
REGISTER(VNTDestroyable);
REGISTER(VNTEnemy);
REGISTER(VNTProjectile);
REGISTER(VNTFlier);

namespace {
constexpr const char* kEmission = "_EmissionColor";

void FindShared(Ref<VNTGameController>& controller, Ref<VNTPlayer>& player) {
    if (!controller) controller = FindObjectOfType<VNTGameController>();
    if (!player) player = FindObjectOfType<VNTPlayer>();
}
}  // namespace

void VNTHittable::Reflect(ClassBuilder<VNTHittable>& c) {
    c.FIELD(hitEffect).FIELD(attachHitEffect).FIELD(hitFlashColor).FIELD(defaultColor).FIELD(flashObject);
}

// Spawns the hit effect facing out along the surface normal, then flashes the emission colour for
// about one frame. Without a flashObject or material, only the effect appears.
Routine VNTHittable::HitObject(RaycastHit hit) {
    if (hitEffect) {
        if (Entity* fx = Instantiate(*hitEffect, hit.point, Quaternion::LookRotation(hit.normal)))
            if (attachHitEffect) fx->transform().SetParent(&transform(), true);
    }
    if (!flashObject) co_return;
    // The renderer's own material: a shared one would flash every object that uses it.
    std::shared_ptr<Material> mat = flashObject->GetMaterial();
    if (!mat) co_return;
    // Only the first of overlapping flashes saves the colour. With two hits the counter goes 0, 1,
    // 2; the first to finish brings it to 1 and leaves the flash on, the second brings it to 0 and
    // restores. Saving on each hit would store the flash colour as the default.
    if (flashing_++ == 0) defaultColor = mat->GetColor(kEmission);
    mat->SetColor(kEmission, hitFlashColor);
    co_await Wait(Time::DeltaTime());
    // The renderer is tested again because it may have been destroyed during the wait.
    if (--flashing_ == 0 && flashObject) flashObject->GetMaterial()->SetColor(kEmission, defaultColor);
}

void VNTDestroyable::Reflect(ClassBuilder<VNTDestroyable>& c) {
    c.Base<VNTHittable>()
        .FIELD(health)
        .FIELD(healthMax)
        .FIELD(healthBar)
        .FIELD(deathEffect)
        .FIELD(isDead)
        .OP(ChangeHealth)
        .OP(Die);
}

void VNTDestroyable::ChangeHealth(int changeValue) {
    // The maximum must be taken before the change is applied: with health 10 and a change of -3,
    // healthMax becomes 10, health 7 and the bar fill 0.7.
    if (healthMax == -1) healthMax = health;
    health += float(changeValue);
    if (healthBar) {
        if (Transform* full = healthBar->transform().Find("Empty/Full"))
            if (Image* img = full->entity().GetComponent<Image>()) img->SetFillAmount(healthMax != 0 ? health / healthMax : 0);
        // The bar is turned to the camera only when health changes, not every frame.
        if (Camera* cam = Camera::Main()) healthBar->transform().LookAt(cam->transform().Position());
    }
    if (health <= 0) Die();
}

void VNTDestroyable::Die() {
    // Further hits on a target already at or below zero health call Die again; this keeps the
    // effect and the enemy count from running twice.
    if (isDead) return;
    isDead = true;
    if (deathEffect)
        if (Entity* fx = Instantiate(*deathEffect, transform().Position(), transform().Rotation()))
            if (Animator* anim = fx->GetComponent<Animator>()) anim->Play("Dead");
    // A plain destroyable has no VNTEnemy on its entity and so leaves the count alone.
    if (VNTEnemy* enemy = GetComponent<VNTEnemy>()) enemy->EnemyDead();
    Destroy(&entity());
}

void VNTEnemy::Reflect(ClassBuilder<VNTEnemy>& c) {
    c.Base<VNTDestroyable>()
        .FIELD(thisTransform)
        .FIELD(enemyBody)
        .FIELD(enemyHead)
        .FIELD(muzzles)
        .FIELD(muzzleIndex)
        .FIELD(isSpawned)
        .FIELD(spawnEffect)
        .FIELD(attackDelayRange)
        .FIELD(attackDelayCount)
        .FIELD(projectile)
        .FIELD(index)
        .OP(EnemyDead)
        .OP(ExecuteAttack);
}

void VNTEnemy::Awake() {
    if (!isSpawned) entity().SetActive(false);
}

void VNTEnemy::Start() {
    FindShared(gameController, playerObject);
    thisTransform = &transform();
    if (playerObject && !playerTransform) playerTransform = &playerObject->transform();
    if (spawnEffect) Instantiate(*spawnEffect, transform().Position(), transform().Rotation());
    // The first delay is drawn here too; starting from 0 would make the enemy attack in its first
    // update.
    attackDelayCount = Random::Range(attackDelayRange.x, attackDelayRange.y);
}

void VNTEnemy::Update() {
    if (!playerTransform && playerObject) playerTransform = &playerObject->transform();
    if (!playerTransform) return;
    Vector3 target = playerTransform->Position();
    if (enemyBody) {
        Vector3 d = target - enemyBody->Position();
        // Dropping the height keeps the body upright while the head below aims at the player's
        // full position. A zero vector gives no direction, so the body then keeps its rotation.
        d.y = 0;
        if (d.SqrMagnitude() > 0) enemyBody->SetRotation(Quaternion::LookRotation(d));
    }
    if (enemyHead) enemyHead->LookAt(target);
    attackDelayCount -= Time::DeltaTime();
    // While the player is dead the count stays at or below zero and no new delay is drawn.
    if (attackDelayCount <= 0 && playerObject && !playerObject->isDead) {
        if (projectile) {
            Animator* anim = GetComponent<Animator>();
            if (!anim) anim = GetComponentInChildren<Animator>();
            if (anim) anim->Play("Attack");
        }
        attackDelayCount = Random::Range(attackDelayRange.x, attackDelayRange.y);
    }
}

void VNTEnemy::EnemyDead() {
    if (gameController) gameController->enemiesLeft -= 1;
}

// Fires one projectile from a randomly chosen muzzle, with that muzzle's position and rotation. An
// unset slot in the list means no shot for this call.
void VNTEnemy::ExecuteAttack() {
    if (!projectile) return;
    if (muzzles.empty()) {
        // Logged once per enemy, since attacks repeat and would flood the log.
        if (!reportedNoMuzzle_) Log::Error("VNTEnemy '" + entity().name + "' has no muzzles; it cannot shoot");
        reportedNoMuzzle_ = true;
        return;
    }
    Ref<Transform> muzzle = muzzles[size_t(Random::Range(0, muzzles.Count()))];
    if (!muzzle) return;
    Instantiate(*projectile, muzzle->Position(), muzzle->Rotation());
}

void VNTProjectile::Reflect(ClassBuilder<VNTProjectile>& c) {
    c.FIELD(thisTransform).FIELD(speed).FIELD(hitArea).FIELD(damage).FIELD(hurtEffect);
}

void VNTProjectile::Start() {
    thisTransform = &transform();
    FindShared(gamecontroller, playerObject);
}

void VNTProjectile::Update() {
    // Scaling by frame time makes speed units per second: at speed 10 and a 0.02 s frame the step
    // is 0.2.
    transform().SetPosition(transform().Position() + transform().Forward() * (speed * Time::DeltaTime()));
    if (!playerObject) return;
    if (Vector3::Distance(transform().Position(), playerObject->transform().Position()) >= hitArea) return;
    // While the player's hurt time is still running, the projectile does no damage but still shows
    // its hurt effect and is used up.
    if (playerObject->hurtTimeCount <= 0) playerObject->ChangeHealth(-damage);
    if (gamecontroller) gamecontroller->HurtEffect(hurtEffect);
    Destroy(&entity());
}

void VNTFlier::Reflect(ClassBuilder<VNTFlier>& c) {
    c.FIELD(thisTransform)
        .FIELD(initialPosition)
        .FIELD(flyingAreaCenter)
        .FIELD(flyingAreaSize)
        .FIELD(moveTarget)
        .FIELD(isMoving)
        .FIELD(moveDelayRange)
        .FIELD(moveDelayCount)
        .FIELD(moveSpeed);
}

void VNTFlier::Start() {
    thisTransform = &transform();
    initialPosition = transform().Position();
    // Turns the offset into a world position, so it must happen once and before the first travel
    // uses it.
    flyingAreaCenter += transform().Position();
    StartRoutine(MoveToTarget(flyingAreaCenter), "MoveToTarget");
}

void VNTFlier::Update() {
    // The delay counts down only at rest, so it measures the pause between arriving and leaving,
    // not the time between departures.
    if (isMoving) return;
    moveDelayCount -= Time::DeltaTime();
    if (moveDelayCount > 0) return;
    // Half the size to either side of the centre: a size of 2 gives offsets from -1 to 1.
    float x = Random::Range(-flyingAreaSize.x * 0.5f, flyingAreaSize.x * 0.5f);
    float y = Random::Range(-flyingAreaSize.y * 0.5f, flyingAreaSize.y * 0.5f);
    float z = Random::Range(-flyingAreaSize.z * 0.5f, flyingAreaSize.z * 0.5f);
    StartRoutine(MoveToTarget(flyingAreaCenter + Vector3(x, y, z)), "MoveToTarget");
    moveDelayCount = Random::Range(moveDelayRange.x, moveDelayRange.y);
}

Routine VNTFlier::MoveToTarget(Vector3 target) {
    isMoving = true;
    // Each step covers a share of the remaining way, so the flier slows as it nears the target;
    // stopping within 0.5 ends the approach. At moveSpeed 10 a 0.02 s frame covers 0.2 of the way,
    // and the cap at 1 keeps a long frame from overshooting.
    while (Vector3::Distance(transform().Position(), target) > 0.5f) {
        co_await Wait(Time::DeltaTime());
        transform().SetPosition(
            Vector3::Slerp(transform().Position(), target, std::min(1.0f, Time::DeltaTime() * moveSpeed)));
    }
    isMoving = false;
}

}  // namespace park::Halvorine
