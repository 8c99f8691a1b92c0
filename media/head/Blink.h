#pragma once
// Closes a character's eyelids at random moments, and can close them for good. The lids
// object is shown while the eyes are closed.
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class Blink : public Behaviour {
public:
    Ref<Entity> eyeLids;

    void Start();
    // Bound by the scene data; the routines are started and stopped by these names.
    void BlinkEyes();
    void CloseEyes(bool dead);
    Routine animateBlink();
    Routine closeEyesDead();

    REFLECT(Blink) { c.FIELD(eyeLids).OP(BlinkEyes).OP(CloseEyes).OP(animateBlink).OP(closeEyesDead); }
};

}  // namespace park
