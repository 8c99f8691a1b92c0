/*
 * Blinks by showing the lids object for 0.1 seconds after a random wait of 1 to 4 seconds, in a
 * routine that ends by starting itself again.
 */
#include "media/head/Blink.h"

#include "engine/math/Random.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(Blink);

void Blink::Start() { StartRoutine("animateBlink"); }

Routine Blink::animateBlink() {
    co_await Wait{Random::Range(1.0f, 4.0f)};
    eyeLids->SetActive(true);
    co_await Wait{0.1f};
    eyeLids->SetActive(false);
    co_await Wait{0.1f};
    StartRoutine("animateBlink");
}

Routine Blink::closeEyesDead() {
    co_await Wait{2};
    eyeLids->SetActive(true);
}

// A loop already running goes on beside the new one.
void Blink::BlinkEyes() {
    eyeLids->SetActive(false);
    StartRoutine("animateBlink");
}

void Blink::CloseEyes(bool dead) {
    if (dead) {
        // Stopped at once, though the lids close 2 seconds later; a loop left running would open
        // them again.
        StopRoutine("animateBlink");
        StartRoutine("closeEyesDead");
        return;
    }
    eyeLids->SetActive(true);
    StopRoutine("animateBlink");
}

}  // namespace park
