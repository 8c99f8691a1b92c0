#pragma once
// Keeps its object across the loads of a group of scenes (one game's scenes) and removes it when
// a single load leaves the group, so that nothing of a game (its music, its managers) plays on
// in the scenes after it.
#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Scene;
enum class LoadMode;

class KeepAcrossScenes : public Behaviour {
public:
    List<std::string> scenes;  // the group, by scene name

    void Awake();
    void OnDestroy();

    REFLECT(KeepAcrossScenes) { c.FIELD(scenes); }

private:
    void OnSceneActivating(Scene& scene, LoadMode mode);
    uint64_t listener_ = 0;
    World* world_ = nullptr;
};

}  // namespace engine
