/*
 * Registers PlayerControllerMoney with the engine's reflection, under its own name.
 */
#include "games/template/PlayerControllerMoney.h"

#include "engine/reflect/Register.h"

namespace park {

REGISTER(PlayerControllerMoney);

}  // namespace park
