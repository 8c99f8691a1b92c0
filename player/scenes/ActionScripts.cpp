/*
 * Each operation switches scene objects on and off; one also destroys the object it hides, and two
 * share a countdown that moves only when called.
 */
#include "player/scenes/ActionScripts.h"

#include "engine/reflect/Register.h"

namespace park {

REGISTER(ACTION_HIDE_QUON);
REGISTER(ACTION_LOOK_DESTROY_QUON);
REGISTER(ACTIVE_ACTION_QUON);
REGISTER(ACTIVE_ACTION_MENU);

void ACTION_HIDE_QUON::Active_action() {
    for (auto& o : objectsToHide) o->SetActive(false);
    // Showing comes second, so an object in both lists ends up shown.
    for (auto& o : objectsToShow) o->SetActive(true);
}

void ACTION_LOOK_DESTROY_QUON::active_action() {
    objectToShow->SetActive(true);
    objectToHide->SetActive(false);
    Destroy(objectToHide.Get());
}

void ACTIVE_ACTION_QUON::active_action() { CountDownAndAct(); }

void ACTIVE_ACTION_QUON::CountDownAndAct() {
    timeLeft -= Time::DeltaTime();
    // With timeLeft at its default 0, the first call that sees a positive frame time already acts.
    if (timeLeft >= 0) return;
    for (auto& o : objectToShow) o->SetActive(true);
    // Here hiding comes second, so an object in both lists ends up hidden.
    for (auto& o : objectToHide) o->SetActive(false);
}

void ACTIVE_ACTION_MENU::changePlayer() { CountDownAndAct(); }

}  // namespace park
