#pragma once
// Small loaders: loading scenes that load their target at once, timers that load the next
// scene after a while, and loads called by name from the scene data.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Single-scene load by name; it takes effect after the current frame.
void LoadSceneSingle(const std::string& name);

class LoadingScene : public Behaviour {
public:
    void Start();
    REFLECT(LoadingScene) {}
};

class LoadingSceneOcean : public Behaviour {
public:
    void Start();
    REFLECT(LoadingSceneOcean) {}
};

// Counts while its object is active, from the first frame.
class LOADING_05_1_PRISON : public Behaviour {
public:
    float timeLeft = 1;
    void Update();
    REFLECT(LOADING_05_1_PRISON) { c.FIELD(timeLeft); }
};

class LoadingSceneTimer : public Behaviour {
public:
    float timeLeft = 240;
    void Update();
    REFLECT(LoadingSceneTimer) { c.FIELD(timeLeft); }
};

class load_level_quon : public Behaviour {
public:
    std::string sceneFileName = "04_course_poursuite";
    bool destroyMeAfterwards = false;
    void active_action();
    REFLECT(load_level_quon) { c.FIELD(sceneFileName).FIELD(destroyMeAfterwards).OP(active_action); }
};

// Loads only when the caller names this object.
class LoadLevelQuon : public Behaviour {
public:
    std::string levelName;
    void active_action(std::string actorName);
    REFLECT(LoadLevelQuon) { c.FIELD(levelName).OP(active_action); }
};

}  // namespace park
