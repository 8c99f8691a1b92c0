/*
 * Finds the Animator once at start, then copies the held state of "Fire1" into "IsWalking" every
 * frame.
 */
#include "player/start/HeroWalkSave.h"

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(HeroWalkSave);

void HeroWalkSave::Start() { animator = GetComponent<Animator>(); }

void HeroWalkSave::Update() { animator->SetBool("IsWalking", Input::GetButton("Fire1")); }

}  // namespace park
