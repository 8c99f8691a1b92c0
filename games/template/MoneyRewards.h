#pragma once
// The park's money: stands that pay when walked into and then count down until they pay again,
// paid entries, a money label, and a scatter tool that fills a box with copies of templates.
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Light.h"

namespace park {
using namespace engine;

class MoneyReward : public Behaviour {
public:
    std::string ItemName = "MyItemName";  // stored key of the last-taken time
    int secondsToWait = 10;
    bool canGetReward = true;
    bool FirstTimeRewarded = false;  // ready at once when nothing is stored yet
    std::string MoneyName = "MyMoney";
    int MoneyPrice = 3;
    Ref<Entity> ActiveMoney;
    Ref<Entity> InactiveMoney;
    Ref<TextMesh> displayText;
    std::string Rewarded = "Pick Me";
    uint64_t lastRewarded = 0;  // local date ticks
    float secondsLeft = 0;      // negative when ready
    Ref<AudioSource> audioSource;

    void Start();
    void Update();
    void OnTriggerEnter(Collider& other);

    bool CanGetReward();
    void GetReward();

    REFLECT(MoneyReward) {
        c.FIELD(ItemName)
            .FIELD(secondsToWait)
            .FIELD(canGetReward)
            .FIELD(FirstTimeRewarded)
            .FIELD(MoneyName)
            .FIELD(MoneyPrice)
            .FIELD(ActiveMoney)
            .FIELD(InactiveMoney)
            .FIELD(displayText)
            .FIELD(Rewarded)
            .FIELD(lastRewarded)
            .FIELD(secondsLeft)
            .FIELD(audioSource)
            .OP(CanGetReward)
            .OP(GetReward);
    }

private:
    void SetCollider(bool on);
    void SetLook(bool ready);
    void SetLabel(const std::string& text);
    bool reported_ = false;  // a missing look or label is told once
};

// Charges the entry of a scene: the price goes when the balance covers it.
class Less_Pieces : public Behaviour {
public:
    std::string MoneyName = "MyMoney";
    int MoneyPrice = 3;
    void Start();
    REFLECT(Less_Pieces) { c.FIELD(MoneyName).FIELD(MoneyPrice); }
};

// A money label whose counter nothing sets, so it reads "0/5".
class MoneyPreCount : public Behaviour {
public:
    static float MyMoney;
    void Update();
    REFLECT(MoneyPreCount) {}
};

// Fills its own box (centre: its position, size: its world scale) with random copies of templates.
class ObjectSpawner : public Behaviour {
public:
    List<Ref<Entity>> objects;
    float density = 0.5f;
    Vector2 scaleRange{0.5f, 2};
    Vector3 rotationRange{5, 360, 5};
    Vector2 heightRange{0, 1};
    float scaleMulti = 1;
    float resolutionPerMeter = 2;
    bool spawnInRuntime = false;
    bool spawnOnStart = false;
    bool spawn = false;
    bool deleteChildren = false;

    // A grid finer than this many cells is refused, so a tiny step cannot hang the app.
    static constexpr int64_t kMaxCells = 1'000'000;

    void Start();
    void Update();
    void Spawn();
    void DeleteChildren();

    REFLECT(ObjectSpawner) {
        c.FIELD(objects)
            .FIELD(density)
            .FIELD(scaleRange)
            .FIELD(rotationRange)
            .FIELD(heightRange)
            .FIELD(scaleMulti)
            .FIELD(resolutionPerMeter)
            .FIELD(spawnInRuntime)
            .FIELD(spawnOnStart)
            .FIELD(spawn)
            .FIELD(deleteChildren)
            .OP(Spawn)
            .OP(DeleteChildren);
    }
};

}  // namespace park
