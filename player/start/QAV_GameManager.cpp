/*
 * Start seeds the stored amount only when its key is absent; Update rereads the settings, so later
 * changes to it show.
 */
#include "player/start/QAV_GameManager.h"

#include "engine/reflect/Register.h"
#include "engine/settings/Settings.h"

namespace park {

REGISTER(QAV_GameManager);

void QAV_GameManager::Start() {
    if (!Settings::HasKey(MoneyName)) Settings::SetInt(MoneyName, StartMoney);
}

void QAV_GameManager::Update() { MoneyCounter->text = std::to_string(Settings::GetInt(MoneyName)); }

}  // namespace park
