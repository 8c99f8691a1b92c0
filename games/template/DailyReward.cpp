/*
 * Covers the timed reward, its panel, the store list and the choice of character.
 * DailyRewardController keeps the next due time in Settings as packed local ticks and compares it
 * with DateClock; the panel only animates a value it is given and changes no balance.
 * StoreUIController builds its rows once, in Start, from a template entity. CharacterManager keeps
 * just an index in Settings and offers the matching entity to the game through CasualServices.
 * Stored values are checked when read, so unusable ones fall back to a default.
 */
#include "games/template/DailyReward.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/anim/Animator.h"
#include "engine/core/DateClock.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/reflect/Register.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "games/template/SoundManager.h"

namespace park {

REGISTER(DailyRewardController);
REGISTER(RewardUIController);
REGISTER(StoreUIController);
REGISTER(CharacterManager);

namespace PackedTime {
namespace {
constexpr uint64_t kLocalKind = 2;
// The low 62 bits. kMaxTicks is below 2 to the power of 62, so a valid date never reaches the kind
// bits.
constexpr uint64_t kTicksMask = (uint64_t(1) << 62) - 1;
}  // namespace

// Ticks of 5 become 2^63 + 5 unsigned, which reads as -9223372036854775803 once signed. The shifts
// are done unsigned to keep the top bit out of signed arithmetic.
int64_t Pack(int64_t localTicks) { return int64_t((kLocalKind << 62) | (uint64_t(localTicks) & kTicksMask)); }

std::optional<int64_t> Unpack(std::string_view text) {
    int64_t packed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), packed);
    // The whole text must be one integer that fits 64 bits: "12x" stops early and is refused, as
    // are an empty text and a number out of range.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    // Any non-negative number fails here because its top bit is clear, and -1 fails because both
    // top bits are set.
    if ((uint64_t(packed) >> 62) != kLocalKind) return std::nullopt;
    int64_t ticks = int64_t(uint64_t(packed) & kTicksMask);
    if (ticks > kMaxTicks) return std::nullopt;
    return ticks;
}
}  // namespace PackedTime

// --- daily reward ---------------------------------------------------------------------------

void DailyRewardController::Reflect(ClassBuilder<DailyRewardController>& c) {
    c.FIELD(disable)
        .FIELD(rewardIntervalHours)
        .FIELD(rewardIntervalMinutes)
        .FIELD(rewardIntervalSeconds)
        .FIELD(minRewardValue)
        .FIELD(maxRewardValue)
        .OP(CanRewardNow)
        .OP(ResetNextRewardTime);
}

// The first controller wins and survives scene loads. A later one destroys its whole entity and
// returns before touching Instance, so its OnDestroy does not clear the reference to the first.
void DailyRewardController::Awake() {
    if (DailyRewardController* old = Instance.Get(); old && old != this) {
        Destroy(&entity());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(&entity());
}

void DailyRewardController::OnDestroy() {
    if (Instance == this) Instance.Reset();
}

int64_t DailyRewardController::GetNextRewardTime() const {
    std::string stored = Settings::GetString(kNextTimeKey);
    if (std::optional<int64_t> t = PackedTime::Unpack(stored)) return *t;
    // Falling back to the present makes a reward due at once on a first start or after an
    // unreadable entry.
    return DateClock::Ticks();
}

int64_t DailyRewardController::TimeUntilReward() const { return GetNextRewardTime() - DateClock::Ticks(); }
bool DailyRewardController::CanRewardNow() const { return TimeUntilReward() <= 0; }

int DailyRewardController::GetRandomReward() const {
    // Reversed limits yield the minimum rather than a backwards range. The defaults call Range(20,
    // 51), one past the maximum.
    if (maxRewardValue < minRewardValue) return minRewardValue;
    return Random::Range(minRewardValue, maxRewardValue + 1);
}

// Counts from the present, not from the previous due time, so time spent away earns no extra
// rewards. The default interval is 6 * 3600 = 21600 seconds, and the casts to 64 bits come before
// the multiplications so that these cannot overflow an int.
void DailyRewardController::ResetNextRewardTime() {
    int64_t interval = (int64_t(rewardIntervalHours) * 3600 + int64_t(rewardIntervalMinutes) * 60 +
                        int64_t(rewardIntervalSeconds)) *
                       DateClock::kTicksPerSecond;
    StoreNextRewardTime(DateClock::Ticks() + interval);
}

void DailyRewardController::StoreNextRewardTime(int64_t ticks) {
    // Written as decimal text, the form that Unpack parses.
    Settings::SetString(kNextTimeKey, std::to_string(PackedTime::Pack(ticks)));
    Settings::Save();
}

// Fractions of a second are dropped first. A wait of 90061 seconds, which is one day, one hour,
// one minute and one second, reads 01:01:01.
std::string RewardCountdownLabel(int64_t ticks) {
    int64_t seconds = ticks / DateClock::kTicksPerSecond;
    return fmt::format("REWARD IN {:02}:{:02}:{:02}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

// --- reward panel ---------------------------------------------------------------------------

void RewardUIController::Reflect(ClassBuilder<RewardUIController>& c) {
    c.FIELD(animatedGiftBox)
        .FIELD(congratsText)
        .FIELD(sunburst)
        .FIELD(reward)
        .FIELD(rewardText)
        .FIELD(isRewarding)
        .OP(Reward)
        .OP(Close);
}

void RewardUIController::Reward(int rewardValue) {
    // The flag refuses a second reward during the animation, and Close refuses to hide the panel
    // until the routine has finished.
    if (isRewarding) return;
    StartRoutine(RewardRoutine(rewardValue), "Reward");
}

void RewardUIController::Close() {
    if (isRewarding) return;
    entity().SetActive(false);
}

// The routine stops with the panel: a panel shown again must not wait for it for ever.
void RewardUIController::OnDisable() { isRewarding = false; }

// Runs in a fixed order: the box shakes for about two seconds, swells and vanishes, the number
// counts up, then the congratulations show for three seconds. isRewarding is set first and cleared
// last, so the panel stays open for all of it.
Routine RewardUIController::RewardRoutine(int value) {
    isRewarding = true;
    congratsText->SetActive(false);
    reward->SetActive(false);
    sunburst->SetActive(false);
    Transform& box = *animatedGiftBox;
    box.entity().SetActive(true);
    float start = Time::SinceStart();
    while (Time::SinceStart() - start < 2) {
        box.SetLocalEulerAngles({0, 0, Random::Range(-10.0f, 10.0f)});
        box.SetLocalScale({Random::Range(0.9f, 1.3f), Random::Range(0.9f, 1.3f), Random::Range(0.9f, 1.3f)});
        co_await Wait{0.07f};
    }
    float grow = Time::SinceStart();
    // The shaking leaves a random scale, so the growth starts from whatever the box has now to
    // avoid a jump.
    Vector3 s0 = box.LocalScale();
    while (Time::SinceStart() - grow < 0.15f) {
        // The divisor is longer than the loop, so the box is hidden at roughly three quarters of
        // the growth: from scale 1 that is about 15, not 20.
        box.SetLocalScale(Vector3::Lerp(s0, {20, 20, 20}, Mathf::Clamp01((Time::SinceStart() - grow) / 0.2f)));
        co_await NextFrame{};
    }
    box.entity().SetActive(false);
    reward->SetActive(true);
    // The waits alone take 0.03 seconds per coin, or 1.5 seconds for 50. A value of zero or less
    // skips the count and leaves the old text.
    for (int i = 1; i <= value; ++i) {
        rewardText->text = std::to_string(i);
        Utilities::PlaySound(&SoundManager::tick);
        co_await Wait{0.03f};
    }
    // The coins were credited, with the next reward time, when the reward was taken.
    co_await Wait{0.2f};
    Utilities::PlaySound(&SoundManager::rewarded);
    congratsText->SetActive(true);
    sunburst->SetActive(true);
    if (Animator* a = reward->GetComponent<Animator>()) a->SetTrigger("Reward");
    co_await Wait{3};
    isRewarding = false;
}

// --- store ----------------------------------------------------------------------------------

void StoreUIController::Reflect(ClassBuilder<StoreUIController>& c) {
    c.FIELD(coinPackPrefab).FIELD(productList).FIELD(coinPacks);
}

void StoreUIController::Start() {
    if (!coinPackPrefab) {
        Log::Warningf("StoreUIController on '{}' has no coin pack template: the store stays empty", entity().Path());
        return;
    }
    // The template's two texts are looked up before anything is copied, because the loop below
    // dereferences the same children in each copy without testing them.
    Transform& prefab = coinPackPrefab->transform();
    auto* valueText = prefab.Find("CoinValue") ? prefab.Find("CoinValue")->GetComponent<Text>() : nullptr;
    auto* priceText =
        prefab.Find("Button/PriceString") ? prefab.Find("Button/PriceString")->GetComponent<Text>() : nullptr;
    if (!valueText || !priceText) {
        Log::Warningf("StoreUIController on '{}': the coin pack template has no \"{}\" text, so no pack is listed",
                      entity().Path(), valueText ? "Button/PriceString" : "CoinValue");
        return;
    }
    for (const CoinPack& pack : coinPacks) {
        Entity* copy = Instantiate(*coinPackPrefab, Vector3::Zero(), Quaternion::Identity());
        if (!copy) continue;
        Transform& t = copy->transform();
        t.Find("CoinValue")->GetComponent<Text>()->text = std::to_string(pack.coinValue);
        t.Find("Button/PriceString")->GetComponent<Text>()->text = pack.priceString;
        t.SetParent(productList.Get(), true);
        // Scale and depth are relative to the parent, so they are set after the row has joined the
        // list.
        t.SetLocalScale({1, 1, 1});
        Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, p.y, 0});
        // Unlike the texts, the button component is optional: a row without it is still listed,
        // just without a click sound.
        if (Transform* b = t.Find("Button"))
            if (Button* button = b->GetComponent<Button>())
                button->onClick.AddListener([] { Utilities::ButtonClickSound(); }, this);
    }
}

// --- characters -----------------------------------------------------------------------------

void CharacterManager::Reflect(ClassBuilder<CharacterManager>& c) {
    c.FIELD(characters)
        .Property("CurrentCharacterIndex", &CharacterManager::CurrentCharacterIndex,
                  &CharacterManager::SetCurrentCharacterIndex)
        .OP(SetCurrentCharacterIndex);
}

void CharacterManager::Awake() {
    // Only the manager that claims the instance fills the slot. OnDestroy need not empty it, since
    // the slot checks its owner's handle.
    if (ClaimInstance(Instance, this)) CasualServices::SetCharacters(this, this);
}

void CharacterManager::OnDestroy() {
    if (Instance == this) Instance.Reset();
}

// With three characters a stored 3 reads as 0 while the setting itself stays unchanged. The
// mutable flag keeps this const getter from repeating the warning on every call.
int CharacterManager::CurrentCharacterIndex() const {
    int index = Settings::GetInt(kCharacterKey, 0);
    if (index >= 0 && index < characters.Count()) return index;
    if (!toldBadIndex_) {
        toldBadIndex_ = true;
        Log::Warningf("CharacterManager on '{}': the stored character {} is not one of the {} characters, the first "
                      "is used",
                      entity().Path(), index, characters.Count());
    }
    return 0;
}

void CharacterManager::SetCurrentCharacterIndex(int index) {
    if (index < 0 || index >= characters.Count()) {
        Log::Warningf("CharacterManager on '{}': there is no character {} of {}, the choice stays", entity().Path(),
                      index, characters.Count());
        return;
    }
    Settings::SetInt(kCharacterKey, index);
    Settings::Save();
}

Entity* CharacterManager::CurrentCharacter() {
    // Must come first: for an empty list the index getter still returns 0, which would be out of
    // range.
    if (characters.empty()) return nullptr;
    return characters[size_t(CurrentCharacterIndex())].Get();
}

}  // namespace park
