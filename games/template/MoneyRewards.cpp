/*
 * Pays money at timed stands, takes entry prices and scatters copies of templates in a box. A
 * stand keeps its last-taken time in Settings, where the balance also lives, so its countdown goes
 * on between runs. Update works out each frame whether the stand is ready and sets its collider,
 * look and label to match; walking into it then leads to GetReward, which pays and restarts the
 * wait. Less_Pieces draws on a balance stored in the same way. ObjectSpawner stands apart from the
 * money and works on its own children.
 */
#include "games/template/MoneyRewards.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "engine/core/DateClock.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/settings/Settings.h"
#include "games/template/PlayerControllerMoney.h"

namespace park {

REGISTER(MoneyReward);
REGISTER(Less_Pieces);
REGISTER(MoneyPreCount);
REGISTER(ObjectSpawner);

float MoneyPreCount::MyMoney = 0;

namespace {
uint64_t Now() { return uint64_t(DateClock::Ticks()); }
}  // namespace

void MoneyReward::Start() {
    audioSource = GetComponent<AudioSource>();
    std::optional<uint64_t> stored;
    if (Settings::HasKey(ItemName)) stored = DateClock::ParseDecimal(Settings::GetString(ItemName));
    // With nothing stored, the wait begins now and is saved at once, so leaving and coming back
    // does not restart it.
    if (!stored && !FirstTimeRewarded) {
        lastRewarded = Now();
        Settings::SetString(ItemName, DateClock::ToDecimal(lastRewarded));
    } else if (!stored) {
        // Zero makes the time since the last reward as long as the clock's whole count, which
        // makes the stand ready. Nothing is saved until the reward is taken.
        lastRewarded = 0;
        FirstTimeRewarded = false;
    } else {
        lastRewarded = *stored;
        FirstTimeRewarded = false;
    }
    canGetReward = CanGetReward();
}

// Also refreshes secondsLeft, which Update shows. With a wait of 10 and 40,000,000 ticks gone,
// 4000 ms have passed and 6 seconds are left. At exactly 10 seconds the result is 0 and still not
// ready; one millisecond later it is -0.001 and ready.
bool MoneyReward::CanGetReward() {
    // Unsigned on purpose: a clock set back before the stored time makes the reward ready.
    uint64_t difference = Now() - lastRewarded;
    // A tick is 100 nanoseconds, so 10000 make a millisecond. The division also brings a wrapped
    // difference down to about 1.8e15, which fits the signed arithmetic below.
    uint64_t milliseconds = difference / 10000;
    // In 64 bits: a wait of more than about 24 days overflows 32.
    secondsLeft = float(int64_t(secondsToWait) * 1000 - int64_t(milliseconds)) / 1000.0f;
    return secondsLeft < 0;
}

void MoneyReward::GetReward() {
    // Relies on the flag from Start or the latest Update. It is cleared below together with the
    // collider, so a second contact before the next Update pays nothing.
    if (!canGetReward) return;
    lastRewarded = Now();
    Settings::SetString(ItemName, DateClock::ToDecimal(lastRewarded));
    canGetReward = false;
    // Left set, this would make Update declare the stand ready again on the next frame.
    FirstTimeRewarded = false;
    SetCollider(false);
    if (audioSource) audioSource->Play();
    Settings::SetInt(MoneyName, Settings::GetInt(MoneyName, 0) + MoneyPrice);
}

void MoneyReward::Update() {
    if (FirstTimeRewarded || CanGetReward()) {
        canGetReward = true;
        SetLabel(Rewarded);
        SetCollider(true);
        SetLook(true);
        return;
    }
    canGetReward = false;
    SetLook(false);
    SetCollider(false);
    float left = secondsLeft;
    // Splits the rest step by step: 3725.4 seconds give 1 hour, then 125.4 give 2 minutes, and the
    // remaining 5.4 round to 5, shown as "01h 02m 05s".
    int hours = int(left) / 3600;
    left -= float(hours * 3600);
    int minutes = int(left) / 60;
    int seconds = int(std::lround(std::fmod(left, 60.0f)));
    SetLabel(fmt::format("{:02}h {:02}m {:02}s", hours, minutes, seconds));
}

void MoneyReward::OnTriggerEnter(Collider& other) {
    auto* body = other.entity().GetComponent<PlayerControllerMoney>();
    // The collider that touches the stand may sit on a child of the player's entity, so the
    // parents are searched too.
    if (!body) body = other.entity().GetComponentInParent<PlayerControllerMoney>();
    if (body && body->isControllable) GetReward();
}

void MoneyReward::SetCollider(bool on) {
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(on);
}

void MoneyReward::SetLook(bool ready) {
    if (!ActiveMoney || !InactiveMoney) {
        if (!reported_) Log::Errorf("MoneyReward on '{}': ActiveMoney or InactiveMoney is not set", entity().Path());
        reported_ = true;
    }
    // Each object is switched on its own, so one missing reference does not stop the other from
    // following the state.
    if (ActiveMoney) ActiveMoney->SetActive(ready);
    if (InactiveMoney) InactiveMoney->SetActive(!ready);
}

void MoneyReward::SetLabel(const std::string& text) {
    if (displayText) {
        displayText->text = text;
        return;
    }
    // The flag is shared with SetLook, so a stand that lacks both reports just the one met first.
    if (!reported_) Log::Errorf("MoneyReward on '{}': displayText is not set", entity().Path());
    reported_ = true;
}

// Runs once per start and never drives the balance below zero: with a price of 3, a balance of 5
// becomes 2, while 2 stays 2.
void Less_Pieces::Start() {
    if (!Settings::HasKey(MoneyName)) return;
    int money = Settings::GetInt(MoneyName, 0);
    if (money >= MoneyPrice) Settings::SetInt(MoneyName, money - MoneyPrice);
}

// Needs a TextMesh on the same entity.
void MoneyPreCount::Update() {
    if (MyMoney != 0) return;
    GetComponent<TextMesh>()->text = "0/5";
}

void ObjectSpawner::Start() {
    if (spawnInRuntime && spawnOnStart) Spawn();
}

// The two flags act as push buttons, cleared before the work so that one press gives one run. With
// both set in a frame, the active copies just placed are deleted again.
void ObjectSpawner::Update() {
    if (spawn) {
        spawn = false;
        Spawn();
    }
    if (deleteChildren) {
        deleteChildren = false;
        DeleteChildren();
    }
}

void ObjectSpawner::Spawn() {
    const Vector3 centre = transform().Position();
    const Vector3 size = transform().LossyScale();
    // The box is laid along the world axes; the spawner's rotation plays no part.
    const Vector3 min = centre - size * 0.5f, max = centre + size * 0.5f;
    const int n = objects.Count();
    int count = 0;

    // The grid is walked with float steps as the scatter always was; a step that cannot end
    // the walk, or a grid too fine to fill, places nothing.
    const float step = resolutionPerMeter;
    // A step can vanish in float rounding: near 100,000,000 neighbouring floats are 8 apart, so
    // adding 2 changes nothing and the loop would never end. Both ends are tested because the
    // spacing grows with the distance from zero.
    auto advances = [&](float from, float to) {
        return step > 0 && std::isfinite(step) && from + step > from && to - step < to;
    };
    // A side of 10 with a step of 2 gives 5 cells, so such a cube has 125. A side without length
    // gives 0.
    auto cells = [&](float lo, float hi) { return hi > lo ? int64_t(std::ceil((hi - lo) / step)) : 0; };
    bool usable = advances(min.x, max.x) && advances(min.y, max.y) && advances(min.z, max.z);
    int64_t total = usable ? cells(min.x, max.x) * cells(min.y, max.y) * cells(min.z, max.z) : 0;
    if (!usable || total > kMaxCells) {
        Log::Errorf("ObjectSpawner on '{}': a resolutionPerMeter of {} {}; nothing is placed", entity().Path(), step,
                    usable ? fmt::format("makes {} cells, more than {}", total, kMaxCells)
                           : std::string("cannot step through the box"));
        Log::Info("Spawned 0");
        return;
    }
    if (n == 0) Log::Errorf("ObjectSpawner on '{}': the objects list is empty; nothing is placed", entity().Path());

    const float B = resolutionPerMeter / 2;
    for (float z = min.z; z < max.z; z += resolutionPerMeter) {
        for (float x = min.x; x < max.x; x += resolutionPerMeter) {
            for (float y = min.y; y < max.y; y += resolutionPerMeter) {
                int i = n > 0 ? Random::Range(0, n) : 0;
                float v = Random::Value();
                if (!(v < density) || n == 0) continue;
                // Moves the point up to half a step either way, so a step of 2 shifts it by at
                // most 1. Points pushed out of the box are dropped below, which thins the edges.
                float jx = Random::Range(-B, B);
                float jy = Random::Range(-B, B);
                float h = Random::Range(heightRange.x, heightRange.y);
                float jz = Random::Range(-B, B);
                Vector3 p{x + jx, (y + jy) * h, z + jz};
                if (p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y || p.z < min.z || p.z > max.z) continue;
                // Lifted after the box test: in a box from 0 to 10, an accepted height of 4 ends
                // at 9.
                p.y += size.y * 0.5f;
                float rx = Random::Range(0.0f, rotationRange.x);
                float ry = Random::Range(0.0f, rotationRange.y);
                float rz = Random::Range(0.0f, rotationRange.z);
                Entity* original = objects[size_t(i)].Get();
                if (!original) continue;  // an empty slot places nothing and is not counted
                Entity* copy = Instantiate(*original, p, Quaternion::Euler(rx, ry, rz));
                if (!copy) continue;
                float s = Random::Range(scaleRange.x, scaleRange.y);
                // Scaled before it gets its parent, whose own scale is the size of the box; the
                // copy keeps its world size when attached.
                copy->transform().SetLocalScale(Vector3::One() * (s * scaleMulti));
                copy->transform().SetParent(&transform(), true);
                ++count;
            }
        }
    }
    Log::Info(fmt::format("Spawned {}", count));
}

// Removes any active object below the spawner, not just spawned copies. Inactive ones stay, but
// are searched for active objects beneath them.
void ObjectSpawner::DeleteChildren() {
    std::vector<Entity*> doomed;
    std::vector<Transform*> stack{&transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (Transform* child : t->Children()) {
            // An active object goes with everything under it.
            if (child->entity().ActiveSelf()) doomed.push_back(&child->entity());
            else stack.push_back(child);
        }
    }
    // Destroyed only after the walk, so the child lists do not change while they are read. No
    // entry lies beneath another, because the walk does not descend into active objects.
    for (Entity* e : doomed) DestroyImmediate(e);
}

}  // namespace park
