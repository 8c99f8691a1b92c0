#pragma once
// The on-rails shooter's controller: the aiming cross, the ride from waypoint to waypoint, the
// score, pause and the end screens, the weapons and the head-up display; with the waypoint, the
// weapon record, the player and the camera kick it drives.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class Animation;
class AnimationClip;
class AudioClip;
class AudioSource;
class Canvas;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace park::Halvorine {
using namespace engine;

class VNTEnemy;
class VNTPickup;
class VNTWaypointArrow;
class VNTGameController;

struct EnemySpawn {
    Ref<VNTEnemy> enemy;
    float spawnDelay = 0;
    RECORD(EnemySpawn) { c.FIELD(enemy).FIELD(spawnDelay); }
};

class VNTWaypoint : public Behaviour {
public:
    List<Ref<VNTWaypoint>> nextWaypoint{Ref<VNTWaypoint>()};  // empty: the last waypoint
    bool reachedWaypoint = false;
    List<EnemySpawn> enemies;
    bool waitForEnemies = true;
    float removeEnemiesDelay = 3;  // 0 keeps the enemies left behind
    List<Ref<VNTPickup>> pickups;
    float moveDelay = 0;
    float moveSpeed = 10;
    float moveAcceleration = 0;  // added to moveSpeed at every travel step, for good
    float turnSpeed = 100;
    std::shared_ptr<AnimationClip> startAnimation;
    std::shared_ptr<AnimationClip> endAnimation;
    Ref<Entity> messageScreen;
    int index = 0;
    float gizmoTime = 0;

    void Start();
    // The ways on that are set: unset slots of the list never count as a way.
    List<VNTWaypoint*> SetNextWaypoints() const;
    int SetEnemyCount() const;

    REFLECT(VNTWaypoint);
};

class VNTWeapon : public Behaviour {
public:
    std::string weaponName = "Blaster";
    float hitRange = 20;
    float damage = 1;
    Vector2 recoil{1, 3};
    int ammo = 10;
    int ammoCount = 0;
    bool autoFire = false;
    float fireRate = 0;
    float fireRateCount = 0;
    int pelletsPerShot = 1;
    float shotSpread = 0;
    std::shared_ptr<Sprite> ammoIcon;
    float ammoIconWidth = 0;
    std::shared_ptr<AnimationClip> ammoShootAnimation;
    std::shared_ptr<AnimationClip> ammoReloadAnimation;
    std::shared_ptr<AudioClip> soundShoot;
    std::shared_ptr<AudioClip> soundEmpty;
    std::shared_ptr<AudioClip> soundReload;
    std::shared_ptr<Sprite> crosshair;

    REFLECT(VNTWeapon);
};

class VNTPlayer : public Behaviour {
public:
    Ref<VNTGameController> gameController;
    int health = 10;
    int healthMax = 0;
    bool isDead = false;
    float hurtTime = 1;
    float hurtTimeCount = 0;
    std::shared_ptr<AudioClip> soundHurt;
    std::shared_ptr<AudioClip> soundHit;
    Ref<VNTWeapon> currentWeapon;
    Ref<VNTWeapon> defaultWeapon;

    void Awake();
    void Start();
    void Update();
    void ChangeHealth(int changeValue);
    void Die();

    REFLECT(VNTPlayer);
};

class VNTCameraShake : public Behaviour {
public:
    Vector3 cameraTurn;
    float turnSpeed = 10;

    void Update();

    REFLECT(VNTCameraShake);
};

class VNTGameController : public Behaviour {
public:
    bool playerMoving = false;
    Ref<VNTPlayer> playerObject;
    Ref<Animation> playerAnimation;
    Ref<VNTWaypoint> currentWaypoint;
    Ref<VNTWaypointArrow> waypointArrow;
    int enemiesLeft = 0;
    float startDelay = 1;
    float crosshairSpeed = 1000;
    Ref<RectTransform> crosshair;
    std::string shootButton = "Fire1";
    std::string reloadButton = "Fire2";
    bool usingMouse = false;
    Vector3 aimPosition;
    Vector3 currentRecoil;
    int score = 0;
    Ref<Text> scoreText;
    int highScore = 0;
    int scoreMultiplier = 1;
    bool isMobile = false;
    Ref<Canvas> gameCanvas;
    Ref<Canvas> pauseCanvas;
    Ref<Canvas> gameOverCanvas;
    Ref<Canvas> victoryCanvas;
    bool isGameOver = false;
    std::string mainMenuLevelName = "StartMenu";
    std::string pauseButton = "Cancel";
    bool isPaused = false;
    std::string soundSourceTag = "Sound";
    Ref<AudioSource> soundSource;
    std::string confirmButton = "Submit";
    int index = 0;
    int ammoIndex = 0;

    void Awake();
    void Start();
    void Update();

    void ChangeScore(int changeValue);
    void WaypointReached();
    void Pause(bool showMenu);
    void Unpause();
    void SetWeapon(VNTWeapon* weapon);
    void Reload(VNTWeapon* weapon);
    void Shoot(Vector3 hitPosition);
    void PickUpItem(Vector3 hitPosition);
    void SetHealth();
    void HurtEffect(std::shared_ptr<Sprite> hurtEffect);
    void HitPlayer();
    // The routines, public so that messages and tests can start them.
    Routine MoveToWaypoint(Ref<VNTWaypoint> targetWaypoint);
    Routine GameOver(float delay);
    Routine Victory(float delay);

    // Plays a one-shot sound on the sound source at the current time scale's pitch.
    void PlaySound(const std::shared_ptr<AudioClip>& clip);
    Transform* HudChild(std::string_view path) const;
    VNTWeapon* CurrentWeapon() const;

    REFLECT(VNTGameController);

private:
    // Draws a hit's random screen offset and turns the main camera's shake by it, `scale` on x and y.
    Vector2 ShakeCamera(float scale);
    Routine ActivateObject(Ref<Entity> object, float activateDelay);
    Routine DeactivateObject(Ref<Entity> object, float deactivateDelay);
    void Restart();
    void MainMenu();
    void Aim();
    void StartTravel(VNTWaypoint* target);
    void EndScreen(Canvas* screen);

    bool reportedNoWeapon_ = false;
};

}  // namespace park::Halvorine
