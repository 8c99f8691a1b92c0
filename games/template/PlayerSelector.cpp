/*
 * Stores the chosen character name on every call, and switches two object lists once the dwell
 * time is used up.
 */
#include "games/template/PlayerSelector.h"

#include "engine/reflect/Register.h"
#include "engine/settings/Settings.h"

namespace park {

REGISTER(PlayerSelector);
REGISTER(PlayerSelectorManager);

namespace {
constexpr const char* kPlayerNameKey = "PlayerName";
}

void PlayerSelector::changePlayer() {
    Settings::SetString(kPlayerNameKey, playerName);
    timeLeft -= Time::DeltaTime();
    // timeLeft is not refilled here, so later calls keep applying the same switch.
    if (timeLeft < 0) {
        for (auto& o : objectToShow) o->SetActive(true);
        for (auto& o : objectToHide) o->SetActive(false);
    }
}

void PlayerSelectorManager::Start() {
    if (Settings::GetString(kPlayerNameKey).empty()) Settings::SetString(kPlayerNameKey, defautPlayer);
}

}  // namespace park
