/*
 * Marks its object to outlive scene loads, then listens for the scene manager's activation event
 * and destroys the object when a single load brings in a scene whose name is not in the list.
 */
#include "engine/scene/KeepAcrossScenes.h"

#include <algorithm>

#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"

namespace engine {

REGISTER(KeepAcrossScenes);

void KeepAcrossScenes::Awake() {
    DontDestroyOnLoad(&entity());
    world_ = &World::Current();
    listener_ = world_->Scenes().sceneActivating.Add(
        [this](Scene& scene, LoadMode mode) { OnSceneActivating(scene, mode); }, this);
}

void KeepAcrossScenes::OnDestroy() {
    if (world_ && listener_) world_->Scenes().sceneActivating.Remove(listener_);
    listener_ = 0;
}

void KeepAcrossScenes::OnSceneActivating(Scene& scene, LoadMode mode) {
    // Additive loads leave the object alone, whatever the scene's name.
    if (mode != LoadMode::Single || IsDestroying() || entity().IsDestroying()) return;
    if (std::find(scenes.begin(), scenes.end(), scene.Name()) != scenes.end()) return;
    // At once: the managers' slots are empty before the next scene's objects wake.
    DestroyImmediate(&entity());
}

}  // namespace engine
