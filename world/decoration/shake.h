#pragma once
// `shake` starts the object-shake component of another object; ObjectShake is that component:
// it jitters its own object about where it stood, fading out, and puts it back.
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class ObjectShake : public Behaviour {
public:
    float duration = 0.5f;   // seconds of game time
    float magnitude = 0.1f;  // largest offset, in the parent's units, at the start
    float frequency = 25;    // new offsets per second

    // Starts over when already shaking, from the position it had before the first shake.
    void StartShaking();
    bool IsShaking() const { return shaking_; }
    void OnDisable();

    REFLECT(ObjectShake) { c.FIELD(duration).FIELD(magnitude).FIELD(frequency).OP(StartShaking); }

private:
    Routine Shake();
    bool shaking_ = false;
    Vector3 rest_;
};

class shake : public Behaviour {
public:
    Ref<Entity> Obj;  // carries the ObjectShake to start
    void Start();
    void shacker();
    REFLECT(shake) { c.FIELD(Obj).OP(shacker); }
};

}  // namespace park
