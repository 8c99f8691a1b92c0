#include "games/template/PlayerControllerMoney.h"

namespace park {

REGISTER(PlayerControllerMoney);

}  // namespace park
