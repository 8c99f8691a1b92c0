#pragma once
// Timers that show or hide an object some seconds after their own object becomes active. They
// count only while their object is active, and once run out they act again every frame, so an
// object another behaviour flipped back meanwhile is put right again.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class HIDE_TIMER : public Behaviour {
public:
    Ref<Entity> objectToHide;
    float timeLeft = 5;
    float time = 0;  // kept for the scene data; the count is timeLeft
    void Update();
    REFLECT(HIDE_TIMER) { c.FIELD(objectToHide).FIELD(timeLeft).FIELD(time); }
};

class SHOW_TIMER : public Behaviour {
public:
    Ref<Entity> objectToShow;
    float timeLeft = 5;
    float time = 0;
    void Update();
    REFLECT(SHOW_TIMER) { c.FIELD(objectToShow).FIELD(timeLeft).FIELD(time); }
};

// Swaps two objects: hides one, then shows the other. With no delay it acts on its first frame.
class ACTION_LOOK_QUON : public Behaviour {
public:
    Ref<Entity> objectToShow;
    Ref<Entity> objectToHide;
    float timeLeft = 0;
    float time = 0;
    void Update();
    REFLECT(ACTION_LOOK_QUON) { c.FIELD(objectToShow).FIELD(objectToHide).FIELD(timeLeft).FIELD(time); }
};

}  // namespace park
