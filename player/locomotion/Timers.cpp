/*
 * Counts timeLeft down by the frame time and switches the target objects once it is below zero; it
 * keeps falling afterwards, so setting it above zero starts a new wait.
 */
#include "player/locomotion/Timers.h"

#include "engine/reflect/Register.h"

namespace park {

REGISTER(HIDE_TIMER);
REGISTER(SHOW_TIMER);
REGISTER(ACTION_LOOK_QUON);

void HIDE_TIMER::Update() {
    timeLeft -= Time::DeltaTime();
    if (timeLeft < 0) objectToHide->SetActive(false);
}

void SHOW_TIMER::Update() {
    timeLeft -= Time::DeltaTime();
    if (timeLeft < 0) objectToShow->SetActive(true);
}

void ACTION_LOOK_QUON::Update() {
    timeLeft -= Time::DeltaTime();
    if (timeLeft < 0) {
        objectToHide->SetActive(false);
        objectToShow->SetActive(true);
    }
}

}  // namespace park
