#pragma once
// Scripts whose one operation a by-name message of the scene data calls (a gaze timer's
// function name, an animation event). The names are the scene data's, case included.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class ACTION_HIDE_QUON : public Behaviour {
public:
    List<Ref<Entity>> objectsToHide;
    List<Ref<Entity>> objectsToShow;
    void Active_action();
    REFLECT(ACTION_HIDE_QUON) { c.FIELD(objectsToHide).FIELD(objectsToShow).OP(Active_action); }
};

class ACTION_LOOK_DESTROY_QUON : public Behaviour {
public:
    Ref<Entity> objectToShow;
    Ref<Entity> objectToHide;
    float time = 0;  // kept for the scene data, not used
    void active_action();
    REFLECT(ACTION_LOOK_DESTROY_QUON) { c.FIELD(objectToShow).FIELD(objectToHide).FIELD(time).OP(active_action); }
};

// Acts once `timeLeft` has run out; the count goes down by one frame time per call, so a
// caller that calls every frame makes it act after `timeLeft` seconds, and on every call after.
class ACTIVE_ACTION_QUON : public Behaviour {
public:
    List<Ref<Entity>> objectToShow;
    List<Ref<Entity>> objectToHide;
    float timeLeft = 0;
    float time = 0;  // kept for the scene data, not used
    void active_action();
    REFLECT(ACTIVE_ACTION_QUON) {
        c.FIELD(objectToShow).FIELD(objectToHide).FIELD(timeLeft).FIELD(time).OP(active_action);
    }

protected:
    void CountDownAndAct();
};

// The same countdown under the character choice's operation name.
class ACTIVE_ACTION_MENU : public ACTIVE_ACTION_QUON {
public:
    void changePlayer();
    REFLECT(ACTIVE_ACTION_MENU) {
        // Not the base's registration: this class answers "changePlayer" only.
        using Objects = List<Ref<Entity>>;
        c.Field<Objects>("objectToShow", &Self::objectToShow).Field<Objects>("objectToHide", &Self::objectToHide);
        c.Field<float>("timeLeft", &Self::timeLeft).Field<float>("time", &Self::time).OP(changePlayer);
    }
};

}  // namespace park
