/*
 * Keeps the coin balance and moves the coins themselves. A Coin touched by the player adds one
 * through the CoinManager instance; each such change is written to Settings and then raised as
 * CoinsUpdated. CoinController is independent of the balance: it runs Spin and Bob side by side
 * until GoUp sets the stop flag, which ends Bob and leaves the height to FlyUp.
 */
#include "games/template/Coins.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Register.h"
#include "engine/settings/Settings.h"
#include "games/template/SoundManager.h"

namespace park {

REGISTER(CoinManager);
REGISTER(Coin);
REGISTER(CoinController);

void CoinManager::Reflect(ClassBuilder<CoinManager>& c) {
    c.FIELD(initialCoins)
        .Property("Coins", &CoinManager::Coins, &CoinManager::SetCoins)
        .OP(Reset)
        .OP(AddCoins)
        .OP(RemoveCoins);
}

void CoinManager::Awake() { ClaimInstance(Instance, this); }
void CoinManager::Start() { Reset(); }

void CoinManager::OnDestroy() {
    // A manager that is not the registered one leaves the reference alone when it goes.
    if (Instance == this) Instance.Reset();
}

// Reads the stored balance back, so initialCoins counts only while the key is absent. It raises no
// event.
void CoinManager::Reset() { _coins = Settings::GetInt(kCoinsKey, initialCoins); }

void CoinManager::AddCoins(int amount) {
    _coins += amount;
    Changed();
}

void CoinManager::RemoveCoins(int amount) {
    _coins -= amount;
    Changed();
}

// The value is stored before the event, so a listener that reads the setting finds the new
// balance.
void CoinManager::Changed() {
    Settings::SetInt(kCoinsKey, _coins);
    CoinsUpdated.Raise(_coins);
}

void Coin::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (CoinManager* coins = CoinManager::Instance.Get()) coins->AddCoins(1);
    else Log::Warningf("Coin on '{}': there is no coin manager, the coin counts for nothing", entity().Path());
    Utilities::PlaySound(&SoundManager::coin);
    Destroy(&entity());
}

void CoinController::Start() {
    StartRoutine(Spin(), "Spin");
    StartRoutine(Bob(), "Bob");
}

// Turns by a fixed amount per frame, whatever the frame time, and does not look at stop, so the
// coin keeps spinning while it flies up.
Routine CoinController::Spin() {
    for (;;) {
        transform().Rotate(Vector3::Up() * 2);
        co_await NextFrame{};
    }
}

Routine CoinController::Bob() {
    constexpr float kHalf = 0.5f;
    for (;;) {
        float y0 = transform().Position().y, top = y0 + 0.5f;
        // The first pass rises and the second falls, each for half a second. From y 1 the top is
        // 1.5, and a quarter of a second into the rise y is 1.25.
        for (float from : {y0, top}) {
            float to = from == y0 ? top : y0;
            for (float t = 0; t < kHalf; t += Time::DeltaTime()) {
                // Checked before each write of the position, so that Bob does not pull the coin
                // back once FlyUp is moving it.
                if (stop) co_return;
                Vector3 p = transform().Position();
                transform().SetPosition({p.x, Mathf::Lerp(from, to, t / kHalf), p.z});
                co_await NextFrame{};
            }
        }
        if (stop) co_return;
    }
}

void CoinController::GoUp() {
    stop = true;
    StartRoutine(FlyUp(), "FlyUp");
}

Routine CoinController::FlyUp() {
    constexpr float kDuration = 0.5f;
    float y0 = transform().Position().y, top = y0 + 10;
    for (float t = 0; t < kDuration; t += Time::DeltaTime()) {
        Vector3 p = transform().Position();
        transform().SetPosition({p.x, Mathf::Lerp(y0, top, t / kDuration), p.z});
        co_await NextFrame{};
    }
    if (MeshCollider* mesh = GetComponent<MeshCollider>()) mesh->SetEnabled(true);
    transform().SetPosition(Vector3::Zero());
    if (CoinManager* coins = CoinManager::Instance.Get()) transform().SetParent(&coins->transform(), true);
    // Last: deactivating ends this routine.
    entity().SetActive(false);
}

}  // namespace park
