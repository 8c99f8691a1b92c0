#pragma once
// The park's character choice: it writes the stored "PlayerName" that the start reads.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class PlayerSelector : public Behaviour {
public:
    std::string playerName;  // the template name of this choice
    List<Ref<Entity>> objectToShow;
    List<Ref<Entity>> objectToHide;
    float timeLeft = 0;  // dwell time still needed

    // Called once per frame while the user holds the choice: the name is stored at once, the
    // displays switch when the dwell time has run out.
    void changePlayer();
    REFLECT(PlayerSelector) {
        c.FIELD(playerName).FIELD(objectToShow).FIELD(objectToHide).FIELD(timeLeft).OP(changePlayer);
    }
};

// Gives "PlayerName" its default when no character was ever chosen.
class PlayerSelectorManager : public Behaviour {
public:
    std::string defautPlayer;
    void Start();
    REFLECT(PlayerSelectorManager) { c.FIELD(defautPlayer); }
};

}  // namespace park
