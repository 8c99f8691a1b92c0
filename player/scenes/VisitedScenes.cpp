/*
 * Stores a visited mark when a scene starts, switches menu objects by it, and prepares dialogue.
 */
#include "player/scenes/VisitedScenes.h"

#include "engine/reflect/Register.h"
#include "engine/services/Dialogue.h"
#include "engine/settings/Settings.h"

namespace park {

REGISTER(DisplayLevel);
REGISTER(DisplayLevelMenu);
REGISTER(LoadSceneDialog);

void DisplayLevel::Start() {
    Settings::SetInt(LevelName, 1);
    Settings::Save();
}

void DisplayLevelMenu::Start() {
    // Level must equal the LevelName key; any stored value but 1 counts as unvisited.
    bool visited = Settings::GetInt(Level) == 1;
    LevelObject->SetActive(visited);
    HideObject->SetActive(!visited);
}

void LoadSceneDialog::Start() {
    entity().AddComponent<DialogueRuntime>();
    Dialogue::LoadAll();
}

}  // namespace park
