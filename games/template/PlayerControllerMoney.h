#pragma once
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Tells the money pickups whether the park player's body is this user's own. The online start
// clears it on the copies of other users.
class PlayerControllerMoney : public Behaviour {
public:
    bool isControllable = true;
    REFLECT(PlayerControllerMoney) { c.FIELD(isControllable); }
};

}  // namespace park
