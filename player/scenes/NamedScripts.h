#pragma once
// A button that sends "Execute" with a name to its own object, and the scripts that answer it
// only when the name is that of the object they sit on.
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class Button2016 : public Behaviour {
public:
    List<Ref<Behaviour>> scriptToRun;
    void OnClick();
    // One "Execute" per entry, named after the object the entry sits on.
    void NonChronology();
    REFLECT(Button2016) { c.FIELD(scriptToRun).OP(OnClick).OP(NonChronology); }
};

// The filter every named script applies: the actor must bear this object's name, exactly.
bool IsActor(const Component& script, const std::string& actorName);

class HideObject : public Behaviour {
public:
    List<Ref<Entity>> objectToHide;
    void Execute(std::string actorName);
    REFLECT(HideObject) { c.FIELD(objectToHide).OP(Execute); }
};

class ShowObjects : public Behaviour {
public:
    List<Ref<Entity>> objectToShow;
    void Execute(std::string actorName);
    REFLECT(ShowObjects) { c.FIELD(objectToShow).OP(Execute); }
};

class ShowHideObject : public Behaviour {
public:
    bool hidden = false;
    List<Ref<Entity>> objectToShowHide;
    void Execute(std::string actorName);
    REFLECT(ShowHideObject) { c.FIELD(hidden).FIELD(objectToShowHide).OP(Execute); }
};

class OpenWebsite : public Behaviour {
public:
    std::string websiteURL;
    void Execute(std::string actorName);
    REFLECT(OpenWebsite) { c.FIELD(websiteURL).OP(Execute); }
};

class Quit : public Behaviour {
public:
    void Execute(std::string actorName);
    REFLECT(Quit) { c.OP(Execute); }
};

class DestroyMe : public Behaviour {
public:
    float DestroyDelay = 0;
    std::string levelName;  // kept for the scene data, not used
    void Execute(std::string actorName);
    REFLECT(DestroyMe) { c.FIELD(DestroyDelay).FIELD(levelName).OP(Execute); }

private:
    Routine DestroyLater();
};

class LoadLevel : public Behaviour {
public:
    std::string levelName;
    void Execute(std::string actorName);
    REFLECT(LoadLevel) { c.FIELD(levelName).OP(Execute); }
};

}  // namespace park
