#pragma once
// The casual game's periodic reward and its panel, the store's list of coin packs, and the
// chosen character whose material the player takes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "games/template/CasualServices.h"

namespace engine {
class Text;
}

namespace park {
using namespace engine;

// The local date and time packed into one signed 64-bit integer: the date clock's ticks in the
// low 62 bits and the kind "local" (2) in the top two, so the stored value is negative.
namespace PackedTime {
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 31 December 9999, 23:59:59.9999999
int64_t Pack(int64_t localTicks);
// The ticks of a stored text, or nothing when it is no integer or no packed local date.
std::optional<int64_t> Unpack(std::string_view text);
}  // namespace PackedTime

class DailyRewardController : public Behaviour {
public:
    static inline Ref<DailyRewardController> Instance;
    static constexpr const char* kNextTimeKey = "TESSARO_NEXT_DAILY_REWARD_TIME";

    bool disable = false;  // no daily reward: the screens never show its button
    int rewardIntervalHours = 6;
    int rewardIntervalMinutes = 0;
    int rewardIntervalSeconds = 0;
    int minRewardValue = 20;
    int maxRewardValue = 50;

    // Date-clock ticks; now when nothing usable is stored.
    int64_t GetNextRewardTime() const;
    int64_t NextRewardTime() const { return GetNextRewardTime(); }
    // In ticks; zero or less when the reward is due.
    int64_t TimeUntilReward() const;
    bool CanRewardNow() const;
    int GetRandomReward() const;
    void ResetNextRewardTime();
    // Stores and flushes the store, with every other change waiting in it.
    void StoreNextRewardTime(int64_t ticks);

    void Awake();
    void OnDestroy();

    REFLECT(DailyRewardController);
};

// "REWARD IN hh:mm:ss" from the hours, minutes and seconds parts of a wait (whole days not shown).
std::string RewardCountdownLabel(int64_t ticks);

class RewardUIController : public Behaviour {
public:
    Ref<Transform> animatedGiftBox;
    Ref<Entity> congratsText;
    Ref<Entity> sunburst;
    Ref<Entity> reward;  // carries the animator of the trigger "Reward"
    Ref<Text> rewardText;
    bool isRewarding = false;

    // Shows the count of a reward whose coins were already credited.
    void Reward(int rewardValue);
    void Close();
    void OnDisable();

    REFLECT(RewardUIController);

private:
    Routine RewardRoutine(int value);
};

class StoreUIController : public Behaviour {
public:
    struct CoinPack {
        std::string productName;  // not shown
        std::string priceString;
        int coinValue = 0;
        RECORD(CoinPack) { c.FIELD(productName).FIELD(priceString).FIELD(coinValue); }
    };

    Ref<Entity> coinPackPrefab;  // children "CoinValue" (Text) and "Button" (Button) > "PriceString" (Text)
    Ref<Transform> productList;
    List<CoinPack> coinPacks;

    void Start();
    REFLECT(StoreUIController);
};

class CharacterManager : public Behaviour, public CasualCharacters {
public:
    static inline Ref<CharacterManager> Instance;
    static constexpr const char* kCharacterKey = "TESSARO_CURRENT_CHARACTER";

    List<Ref<Entity>> characters;

    // The stored index; one outside the list reads as 0.
    int CurrentCharacterIndex() const;
    // Stores and flushes; an index outside the list is refused.
    void SetCurrentCharacterIndex(int index);
    Entity* CurrentCharacter() override;

    void Awake();
    void OnDestroy();

    REFLECT(CharacterManager);

private:
    mutable bool toldBadIndex_ = false;
};

}  // namespace park
