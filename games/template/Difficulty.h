#pragma once
// What the casual game's player meets on the way: the level table, the checkpoint that raises
// the level, the two parts of an obstacle, the power-up and the destruction mode's time bar.
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/ClassBuilder.h"
#include "games/template/GameManager.h"

namespace engine {
class Slider;
}

namespace park {
using namespace engine;

// The tuning of one level, copied into the game manager when the level changes.
struct DifficultyInfo {
    float coinFrequency = 0;
    float powerUpFrequency = 0;
    float maxFallingSpeed = 0;
    float checkpointDistance = 0;
    float spawnMinInterval = 0;
    float spawnMaxInterval = 0;
    RECORD(DifficultyInfo) {
        c.FIELD(coinFrequency)
            .FIELD(powerUpFrequency)
            .FIELD(maxFallingSpeed)
            .FIELD(checkpointDistance)
            .FIELD(spawnMinInterval)
            .FIELD(spawnMaxInterval);
    }
};

class Difficulty : public Behaviour {
public:
    static inline Ref<Difficulty> instance;
    // The new level, on every change (also when it stayed at a bound).
    static inline Event<int> onChanged;

    int initLevel = 0;
    int minLevel = 0;
    int maxLevel = 0;
    List<DifficultyInfo> levelInfo;

    int currentLevel() const { return currentLevel_; }
    void SetCurrentLevel(int level) { currentLevel_ = level; }
    void Up();
    void Down();
    // The record of the current level, or null with a line when the table has none.
    const DifficultyInfo* GetDifficultyInfo() const;

    void Awake();
    void OnDestroy();

    REFLECT(Difficulty);

private:
    int currentLevel_ = 0;
};

class Checkpoint : public Behaviour {
public:
    // Moves the checkpoint ahead by the current checkpoint distance after `delay` seconds.
    void Move(float delay);

    void OnEnable();
    void OnDisable();
    void OnTriggerEnter(Collider& other);

    REFLECT(Checkpoint);

private:
    void OnGameStateChanged(GameState now, GameState before);
    Routine MoveLater(float delay);
};

// The trigger part of an obstacle: kills, or in destruction mode is smashed with its obstacle
// (a head tagged "Checkpoint" kills even then).
class ObstacleHead : public Behaviour {
public:
    void OnTriggerEnter(Collider& other);
    REFLECT(ObstacleHead);
};

// The solid part of an obstacle: the player slides along it.
class ObstacleBody : public Behaviour {
public:
    void OnCollisionStay(Collision& collision);
    REFLECT(ObstacleBody);
};

class PowerUp : public Behaviour {
public:
    Ref<Entity> particle;  // template of the pick-up effect, may be empty
    void OnTriggerEnter(Collider& other);
    REFLECT(PowerUp);
};

// The bar of the destruction mode's time left, shown only while the mode lasts.
class DestructionModeTimeSlider : public Behaviour {
public:
    Ref<Slider> slider;
    Ref<Entity> background;
    Ref<Entity> fill;

    void OnEnable();
    void OnDisable();

    REFLECT(DestructionModeTimeSlider);

private:
    void OnActivated();
    void OnDeactivated();
    Routine Countdown();
};

// A camera-shake preset; kept for scene data, nothing runs it.
struct Preset {
    bool vibrateOnAwake = true;
    Vector3 startingShakeDistance;
    Quaternion startingRotationAmount;
    float shakeSpeed = 60;
    float decreaseMultiplier = 0.5f;
    int numberOfShakes = 8;
    bool shakeContinuous = false;
    RECORD(Preset) {
        c.FIELD(vibrateOnAwake)
            .FIELD(startingShakeDistance)
            .FIELD(startingRotationAmount)
            .FIELD(shakeSpeed)
            .FIELD(decreaseMultiplier)
            .FIELD(numberOfShakes)
            .FIELD(shakeContinuous);
    }
};

}  // namespace park
