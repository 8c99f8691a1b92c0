#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Plays the player model's walk while the main button is held.
class HeroWalkSave : public Behaviour {
public:
    Ref<Animator> animator;  // found on its own object at start
    void Start();
    void Update();
    REFLECT(HeroWalkSave) { c.FIELD(animator); }
};

}  // namespace park
