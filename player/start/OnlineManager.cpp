/*
 * Records the online choice as 1 or 0 in the settings and loads the same scene either way.
 */
#include "player/start/OnlineManager.h"

#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "player/start/StartKeys.h"

namespace park {

REGISTER(OnlineManager);

void OnlineManager::Awake() { Settings::SetInt(kOnlineModeKey, 0); }

void OnlineManager::OnlineMode() {
    // Stored before the load, because OnlineModeCheck reads it in its Awake.
    Settings::SetInt(kOnlineModeKey, 1);
    World::Current().Scenes().LoadScene("ParcPrincipal");
}

void OnlineManager::OfflineMode() {
    Settings::SetInt(kOnlineModeKey, 0);
    World::Current().Scenes().LoadScene("ParcPrincipal");
}

}  // namespace park
