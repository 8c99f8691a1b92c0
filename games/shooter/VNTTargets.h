#pragma once
// What the user shoots at in the on-rails shooter, and the shots that come back: hittables that
// flash, destroyables with health, enemies that turn to the player and attack, their
// projectiles, and fliers that wander inside a box.
#include <memory>

#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class Renderer;
class RectTransform;
class Sprite;
}  // namespace engine

namespace park::Halvorine {
using namespace engine;

class VNTGameController;
class VNTPlayer;
class VNTProjectile;

class VNTHittable : public Behaviour {
public:
    Ref<Entity> hitEffect;
    bool attachHitEffect = true;
    Color hitFlashColor{0.5f, 0.5f, 0.5f, 0.5f};
    Color defaultColor;  // the emission colour from before the first of overlapping flashes
    Ref<Renderer> flashObject;

    // Started for every hit; overlapping flashes all restore the colour from before the first.
    Routine HitObject(RaycastHit hit);

    REFLECT(VNTHittable);

private:
    int flashing_ = 0;
};

class VNTDestroyable : public VNTHittable {
public:
    float health = 10;
    float healthMax = -1;  // -1: taken from health at the first change
    Ref<RectTransform> healthBar;
    Ref<Entity> deathEffect;
    bool isDead = false;

    void ChangeHealth(int changeValue);
    void Die();

    REFLECT(VNTDestroyable);
};

class VNTEnemy : public VNTDestroyable {
public:
    // Shared by every enemy; a destroyed one reads empty and is looked up again.
    static inline Ref<VNTGameController> gameController;
    static inline Ref<VNTPlayer> playerObject;
    static inline Ref<Transform> playerTransform;

    Ref<Transform> thisTransform;
    Ref<Transform> enemyBody;
    Ref<Transform> enemyHead;
    List<Ref<Transform>> muzzles;
    int muzzleIndex = 0;
    bool isSpawned = false;
    Ref<Entity> spawnEffect;
    Vector2 attackDelayRange{2, 4};
    float attackDelayCount = 0;
    Ref<VNTProjectile> projectile;
    int index = 0;

    void Awake();
    void Start();
    void Update();
    void EnemyDead();
    void ExecuteAttack();

    REFLECT(VNTEnemy);

private:
    bool reportedNoMuzzle_ = false;
};

class VNTProjectile : public Behaviour {
public:
    static inline Ref<VNTPlayer> playerObject;
    static inline Ref<VNTGameController> gamecontroller;
    Ref<Transform> thisTransform;
    float speed = 10;
    float hitArea = 0.5f;
    int damage = 1;
    std::shared_ptr<Sprite> hurtEffect;

    void Start();
    void Update();

    REFLECT(VNTProjectile);
};

class VNTFlier : public Behaviour {
public:
    Ref<Transform> thisTransform;
    Vector3 initialPosition;
    Vector3 flyingAreaCenter;  // relative to the start position, absolute from start on
    Vector3 flyingAreaSize{2, 2, 2};
    Vector3 moveTarget;
    bool isMoving = false;
    Vector2 moveDelayRange{2, 4};
    float moveDelayCount = 0;
    float moveSpeed = 10;

    void Start();
    void Update();
    Routine MoveToTarget(Vector3 target);

    REFLECT(VNTFlier);
};

}  // namespace park::Halvorine
