#pragma once
// Places power-ups, coins and recycled obstacles a random distance ahead of the player, and
// owns the run's colour theme: the tint of obstacles and checkpoint and the fading sky.
#include <deque>

#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/ClassBuilder.h"
#include "games/template/GameManager.h"

namespace engine {
class Camera;
}

namespace park {
using namespace engine;

class RecyclableObject;

class Spawner : public Behaviour {
public:
    static inline Ref<Spawner> Instance;
    static constexpr const char* kThemeColorProperty = "_Color";
    static constexpr const char* kSkyColorProperty = "_FogColor";

    Ref<Entity> checkPoint;
    Ref<Entity> powerUp;  // template, may be empty
    Ref<Entity> coin;     // template, may be empty
    int preInstantiate = 0;
    List<Ref<Entity>> obstaclePrefabs;
    List<Color> themeColor;
    // Obstacles ready to be handed out, oldest first. Weak: a smashed one reads empty and is
    // passed over.
    std::deque<Ref<RecyclableObject>> obstaclePool;
    Vector3 spawnPos;
    int obstacleIndex = 0;
    float interval = 0;
    float distance = 0;
    float radius = 0;
    Color color;
    Color skyColor;

    void Spawn();
    bool TrySpawnPowerUp();
    bool TrySpawnCoin();
    void CreateNew();
    void Reuse();
    void Collect(RecyclableObject* toCollect);
    void ChangeThemeColor();
    void ChangeCheckpointColor();
    void ChangeObstacleColor(RecyclableObject* obstacle);
    void ChangeSkyColor();

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    REFLECT(Spawner);

private:
    void OnGameStateChanged(GameState now, GameState before);
    Routine SpawningRun();
    Routine SkyColorRoutine();
    bool TrySpawn(const Ref<Entity>& what, float frequency);
    // The next live obstacle of the queue, or null when none waits.
    RecyclableObject* TakeLive();

    bool toldNoObstacles_ = false;
    bool toldNoColours_ = false;
};

class RecyclableObject : public Behaviour {
public:
    float autoCollectMinDelay = 0;
    float autoCollectMaxDelay = 0;

    // Cancels this object's pending calls, then schedules its return to the queue.
    void TriggerAutoCollect();
    void Collect();

    REFLECT(RecyclableObject);
};

// Whether the object is active with all its parents.
bool GetActive(const Entity* obj);

}  // namespace park
