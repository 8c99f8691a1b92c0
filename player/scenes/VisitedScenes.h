#pragma once
// Marks of visited scenes in the stored settings, and the menu entries that read them.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class DisplayLevel : public Behaviour {
public:
    std::string LevelName;  // the key this scene sets to 1
    void Start();
    REFLECT(DisplayLevel) { c.FIELD(LevelName); }
};

class DisplayLevelMenu : public Behaviour {
public:
    std::string Level;
    Ref<Entity> LevelObject;  // shown once the scene was visited
    Ref<Entity> HideObject;   // shown until then
    void Start();
    REFLECT(DisplayLevelMenu) { c.FIELD(Level).FIELD(LevelObject).FIELD(HideObject); }
};

// Prepares the dialogue runtime for the dialogue screens of the scene.
class LoadSceneDialog : public Behaviour {
public:
    void Start();
    REFLECT(LoadSceneDialog) {}
};

}  // namespace park
