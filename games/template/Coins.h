#pragma once
// The casual game's coin balance, kept in the stored settings across starts, the lane's coin
// that adds one, and a decorative coin that bobs, spins and on request flies away.
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class Collider;
}

namespace park {
using namespace engine;

class CoinManager : public Behaviour {
public:
    static inline Ref<CoinManager> Instance;
    // The new balance, on every change.
    static inline Event<int> CoinsUpdated;
    static constexpr const char* kCoinsKey = "TESSARO_COINS";

    int initialCoins = 0;  // the balance of a first start

    int Coins() const { return _coins; }
    // Sets the balance without storing or announcing it.
    void SetCoins(int coins) { _coins = coins; }
    void Reset();
    void AddCoins(int amount);
    // No lower bound.
    void RemoveCoins(int amount);

    void Awake();
    void Start();
    void OnDestroy();

    REFLECT(CoinManager);

private:
    void Changed();
    int _coins = 0;
};

class Coin : public Behaviour {
public:
    void OnTriggerEnter(Collider& other);
    REFLECT(Coin) {}
};

class CoinController : public Behaviour {
public:
    bool stop = false;  // ends the bobbing

    // Flies up and parks the coin, hidden, under the coin manager.
    void GoUp();
    void Start();

    REFLECT(CoinController) { c.FIELD(stop).OP(GoUp); }

private:
    Routine Spin();
    Routine Bob();
    Routine FlyUp();
};

}  // namespace park
