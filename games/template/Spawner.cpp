/*
 * Fills the space ahead of the player while a game runs and colours the scene. Each turn of the
 * spawning routine draws a position and then places one power-up, one coin or one obstacle, or
 * nothing near the checkpoint. Pickups are copied and destroyed after a fixed time, while
 * obstacles circulate: Reuse takes one from the queue and starts its timer, and the timer's
 * Collect puts it back. Leaving the Prepare state places the checkpoint and picks a theme colour,
 * which the tints and the sky fade then share. Spawning needs a GameManager with its player
 * controller, and a checkpoint.
 */
#include "games/template/Spawner.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "games/template/PlayerController.h"

namespace park {

REGISTER(Spawner);
REGISTER(RecyclableObject);

namespace {
// Where the obstacles made ahead of play wait, out of sight.
constexpr Vector3 kParked{10000, 10000, 10000};
constexpr float kPickupLifetime = 10;
constexpr float kSkyDarkening = 0.8f;
constexpr float kSkyStep = 0.025f;

// Objects without a renderer or a material are passed over silently.
void Tint(Entity& e, const Color& theme, const Color& sky) {
    Renderer* r = e.GetComponentInChildren<Renderer>(true);
    if (!r || !r->SharedMaterial()) return;
    // The shared material: every object made from the same template changes with it.
    r->SharedMaterial()->SetColor(Spawner::kThemeColorProperty, theme);
    r->SharedMaterial()->SetColor(Spawner::kSkyColorProperty, sky);
}
}  // namespace

void Spawner::Reflect(ClassBuilder<Spawner>& c) {
    c.FIELD(checkPoint)
        .FIELD(powerUp)
        .FIELD(coin)
        .FIELD(preInstantiate)
        .FIELD(obstaclePrefabs)
        .FIELD(themeColor)
        .FIELD(spawnPos)
        .FIELD(obstacleIndex)
        .FIELD(interval)
        .FIELD(distance)
        .FIELD(radius)
        .FIELD(color)
        .FIELD(skyColor)
        .OP(Spawn)
        .OP(TrySpawnPowerUp)
        .OP(TrySpawnCoin)
        .OP(CreateNew)
        .OP(Reuse)
        .OP(Collect)
        .OP(ChangeThemeColor)
        .OP(ChangeCheckpointColor)
        .OP(ChangeSkyColor);
}

void Spawner::Awake() {
    // Here the newest spawner wins, unlike the casual services, where the first one stays. An old
    // spawner on this same entity is spared, since destroying that entity would take the new one
    // with it.
    if (Spawner* old = Instance.Get(); old && old != this && &old->entity() != &entity())
        DestroyImmediate(&old->entity());
    Instance = this;
    obstaclePool.clear();
    for (int i = 0; i < preInstantiate; ++i) {
        // CreateNew reads its position from spawnPos, so it is set before the call. Reuse moves
        // the obstacle into play later.
        spawnPos = kParked;
        CreateNew();
    }
}

void Spawner::OnEnable() { GameManager::GameStateChanged.Add(this, &Spawner::OnGameStateChanged); }
void Spawner::OnDisable() { GameManager::GameStateChanged.Remove(this, &Spawner::OnGameStateChanged); }

void Spawner::OnDestroy() {
    if (Instance == this) Instance.Reset();
}

void Spawner::OnGameStateChanged(GameState now, GameState before) {
    // Ends the previous spawning run, so two never overlap, and also a sky fade still under way.
    // It has to come before the new routines start.
    StopAllRoutines();
    // Spawning goes on through both game-over states; each change begins it anew with the full
    // spawnDelay.
    if (now == GameState::Playing || now == GameState::PreGameOver || now == GameState::GameOver)
        StartRoutine(SpawningRun(), "SpawningRun");
    if (now != GameState::Prepare && before == GameState::Prepare) {
        GameManager& gm = *GameManager::Instance;
        checkPoint->transform().SetPosition({0, 0, gm.distanceBetweenCheckpoint});
        // The theme comes first because the checkpoint's tint reads the colour picked here.
        ChangeThemeColor();
        ChangeCheckpointColor();
    }
}

Routine Spawner::SpawningRun() {
    co_await Wait{GameManager::Instance->spawnDelay};
    for (;;) {
        Spawn();
        // Fetched again after every wait instead of being held across it, so changed intervals
        // take effect on the next turn.
        GameManager& gm = *GameManager::Instance;
        interval = Random::Range(gm.spawnMinInterval, gm.spawnMaxInterval);
        co_await Wait{interval};
    }
}

void Spawner::Spawn() {
    GameManager& gm = *GameManager::Instance;
    distance = Random::Range(gm.spawnMinDistance, gm.spawnMaxDistance);
    radius = gm.playerMovementRadius;
    // x and y are drawn separately, so positions fill a square of side 2 * radius, not a circle.
    float x = Random::Range(-radius, radius);
    float y = Random::Range(-radius, radius);
    spawnPos = {x, y, gm.playerController->transform().Position().z + distance};
    // A turn too close to the checkpoint is given up, not redrawn. With the checkpoint at z 100
    // and a safe area of 10, a spot at (0, 0, 95) is 5 away and skipped, while (0, 0, 80) is 20
    // away and used.
    if (Vector3::Distance(spawnPos, checkPoint->transform().Position()) < gm.checkpointSafeArea) return;
    // The order sets the odds: a coin is tried only if no power-up came. For even draws with
    // frequencies 0.1 and 0.2, coins get 0.9 * 0.2 = 0.18 of the turns and obstacles 0.72.
    if (TrySpawnPowerUp() || TrySpawnCoin()) return;
    Reuse();
}

// An empty template returns false, so the turn passes to the next kind. Once the draw succeeds the
// turn counts as used, even if no copy could be made.
bool Spawner::TrySpawn(const Ref<Entity>& what, float frequency) {
    if (!what) return false;
    if (!(Random::Value() < frequency)) return false;
    Entity* copy = Instantiate(*what, spawnPos, Quaternion::Identity());
    if (copy) Destroy(copy, kPickupLifetime);
    return true;
}

bool Spawner::TrySpawnPowerUp() { return TrySpawn(powerUp, GameManager::Instance->powerUpFrequency); }
bool Spawner::TrySpawnCoin() { return TrySpawn(coin, GameManager::Instance->coinFrequency); }

void Spawner::CreateNew() {
    if (obstaclePrefabs.empty()) {
        if (!toldNoObstacles_)
            Log::Warningf("Spawner on '{}' has no obstacle templates: no obstacle is made", entity().Path());
        toldNoObstacles_ = true;
        return;
    }
    // Used directly as an index, so this relies on Range leaving out its upper bound.
    obstacleIndex = Random::Range(0, obstaclePrefabs.Count());
    Entity* copy = Instantiate(*obstaclePrefabs[size_t(obstacleIndex)], spawnPos, Quaternion::Identity());
    RecyclableObject* recyclable = copy ? copy->GetComponent<RecyclableObject>() : nullptr;
    if (!recyclable) {
        Log::Errorf("Spawner on '{}': obstacle template {} has no RecyclableObject on its root", entity().Path(),
                    obstacleIndex);
        // Without the component on its root the copy could never enter the queue, so it is removed
        // at once.
        if (copy) Destroy(copy);
        return;
    }
    obstaclePool.push_back(recyclable);
}

RecyclableObject* Spawner::TakeLive() {
    while (!obstaclePool.empty()) {
        Ref<RecyclableObject> front = obstaclePool.front();
        // Taken out before it is checked: dead entries are gone for good, and a live one stays out
        // of the queue until it is collected.
        obstaclePool.pop_front();
        // A smashed obstacle leaves the recycling for good.
        if (RecyclableObject* r = front.Get(); r && !r->IsDestroying() && !r->entity().IsDestroying()) return r;
    }
    return nullptr;
}

void Spawner::Reuse() {
    RecyclableObject* obstacle = TakeLive();
    if (!obstacle) {
        // An empty queue grows by one. The second TakeLive picks up the obstacle just queued and
        // gives null if creation failed.
        CreateNew();
        obstacle = TakeLive();
    }
    if (!obstacle) return;
    obstacle->transform().SetPosition(spawnPos);
    ChangeObstacleColor(obstacle);
    obstacle->TriggerAutoCollect();
}

// Only queues the obstacle, which stays where it stands until Reuse moves it. The collect delay
// must therefore outlast the player's way past it.
void Spawner::Collect(RecyclableObject* toCollect) {
    if (toCollect) obstaclePool.push_back(toCollect);
}

void Spawner::ChangeThemeColor() {
    if (themeColor.empty()) {
        if (!toldNoColours_) Log::Warningf("Spawner on '{}' has no theme colours: nothing is tinted", entity().Path());
        toldNoColours_ = true;
        return;
    }
    color = themeColor[size_t(Random::Range(0, themeColor.Count()))];
    ChangeSkyColor();
}

void Spawner::ChangeSkyColor() { StartRoutine(SkyColorRoutine(), "ChangeSkyColor"); }

void Spawner::ChangeCheckpointColor() {
    if (themeColor.empty()) return;
    Tint(*checkPoint, color, skyColor);
}

void Spawner::ChangeObstacleColor(RecyclableObject* obstacle) {
    if (themeColor.empty() || !obstacle) return;
    Tint(obstacle->entity(), color, skyColor);
}

Routine Spawner::SkyColorRoutine() {
    // Keeps a fifth of the theme colour: a channel of 0.5 becomes 0.1.
    skyColor = Color::Lerp(color, Color::Black(), kSkyDarkening);
    Ref<Camera> main = Camera::Main();
    std::vector<Ref<Camera>> cameras;
    if (main)
        for (Camera* c : main->GetComponentsInChildren<Camera>(true)) cameras.push_back(c);
    // Each frame closes 2.5 percent of the remaining gap, so the fade slows towards its end: from
    // 1 to 0.2 a channel goes 0.98, 0.9605 and so on. The references are tested every frame
    // because a camera can disappear between two steps.
    while (main) {
        if (Color::Approximately(main->backgroundColor, skyColor)) co_return;
        // Every camera takes the same step from the main camera's colour.
        Color next = Color::Lerp(main->backgroundColor, skyColor, kSkyStep);
        for (Ref<Camera>& c : cameras)
            if (c) c->backgroundColor = next;
        co_await NextFrame{};
    }
}

// --- recycling ------------------------------------------------------------------------------

void RecyclableObject::Reflect(ClassBuilder<RecyclableObject>& c) {
    c.FIELD(autoCollectMinDelay).FIELD(autoCollectMaxDelay).OP(TriggerAutoCollect).OP(Collect);
}

void RecyclableObject::TriggerAutoCollect() {
    // Keeps one pending return per object; a leftover timer would queue the obstacle twice.
    CancelInvoke();
    // The string must match the method registered in Reflect.
    Invoke("Collect", Random::Range(autoCollectMinDelay, autoCollectMaxDelay));
}

void RecyclableObject::Collect() {
    if (Spawner* spawner = Spawner::Instance.Get()) spawner->Collect(this);
}

bool GetActive(const Entity* obj) { return obj && obj->ActiveInHierarchy(); }

}  // namespace park
