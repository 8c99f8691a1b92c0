/*
 * These behaviours differ only in what sets off the load: their start, a countdown in Update, or a
 * call to active_action. Each passes a scene name to LoadSceneSingle.
 */
#include "player/scenes/Loaders.h"

#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"

namespace park {

REGISTER(LoadingScene);
REGISTER(LoadingSceneOcean);
REGISTER(LOADING_05_1_PRISON);
REGISTER(LoadingSceneTimer);
REGISTER(load_level_quon);
REGISTER(LoadLevelQuon);

void LoadSceneSingle(const std::string& name) { World::Current().Scenes().LoadScene(name, LoadMode::Single); }

void LoadingScene::Start() { LoadSceneSingle("New_TRY_Quon"); }

void LoadingSceneOcean::Start() { LoadSceneSingle("Ocean2"); }

void LOADING_05_1_PRISON::Update() {
    timeLeft -= Time::DeltaTime();
    // The count has to fall below 0; landing exactly on 0 waits one more frame.
    if (timeLeft < 0) LoadSceneSingle("Loading_05_1_Prison");
}

void LoadingSceneTimer::Update() {
    timeLeft -= Time::DeltaTime();
    if (timeLeft < 0) LoadSceneSingle("Loading_Scene_Retour");
}

void load_level_quon::active_action() {
    LoadSceneSingle(sceneFileName);
    // The load takes effect only after the current frame, so this object is still there to be
    // destroyed.
    if (destroyMeAfterwards) Destroy(&entity());
}

void LoadLevelQuon::active_action(std::string actorName) {
    if (actorName == entity().name) LoadSceneSingle(levelName);
}

}  // namespace park
