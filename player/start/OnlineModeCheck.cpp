/*
 * Starts the park by the stored mode: any value but 0 activates PhotonController, and 0 creates
 * the local player from the template named in the settings. ReadStoredPosition also serves the
 * networked spawn, so both modes resume from the same saved place.
 */
#include "player/start/OnlineModeCheck.h"

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/scene/Templates.h"
#include "engine/settings/Settings.h"
#include "player/start/PlayerControllerPhoton.h"
#include "player/start/StartKeys.h"

namespace park {

REGISTER(OnlineModeCheck);

bool ReadStoredPosition(float& x, float& y, float& z) {
    // All three keys must exist; otherwise the caller's x, y and z stay unchanged.
    if (!Settings::HasKey(kPosXKey) || !Settings::HasKey(kPosYKey) || !Settings::HasKey(kPosZKey)) return false;
    x = Settings::GetFloat(kPosXKey);
    y = Settings::GetFloat(kPosYKey);
    z = Settings::GetFloat(kPosZKey);
    return true;
}

void OnlineModeCheck::Awake() {
    if (Settings::GetInt(kOnlineModeKey) != 0) {
        if (!PhotonController) {
            Log::Errorf("OnlineModeCheck on '{}': PhotonController is not set, the room can't be joined",
                        entity().Path());
            return;
        }
        PhotonController->SetActive(true);
        return;
    }
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    bool stored = ReadStoredPosition(x, y, z);
    // Only a position is stored, so a resumed player keeps the identity rotation.
    if (stored) position = {x, y, z};
    std::string name = Settings::GetString(kPlayerNameKey);
    if (name.empty()) {
        Log::Errorf("OnlineModeCheck on '{}': the stored PlayerName is empty, no player is created", entity().Path());
        return;
    }
    Entity* tpl = Templates::Find(name);  // logs when the name names nothing
    if (!tpl) return;
    // SpawnOffline is used only without a stored position, and supplies the rotation too.
    if (!stored) {
        position = SpawnOffline->Position();
        rotation = SpawnOffline->Rotation();
    }
    Entity* player = Instantiate(*tpl, position, rotation);
    currentPlayer = player;
    // Marked right after creation, so that the player's Start finds it controllable.
    MarkControllable(player, "OnlineModeCheck");
}

}  // namespace park
