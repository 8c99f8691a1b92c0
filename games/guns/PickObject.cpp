/*
 * Moves the weapon around its starting point in fixed steps until a collider tagged Player enters
 * the trigger, then places it, enables the gun and ends this behaviour.
 */
#include "games/guns/PickObject.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(PickObject);

void PickObject::Start() { zeropos = transform().Position(); }

void PickObject::FixedUpdate() {
    if (taken) return;
    float t = Time::FixedTime();
    transform().SetRotation(Quaternion::Euler(0, t * rotatingSpeed, 0));
    // The offset is worked out from the rest position and total time, so errors don't build up.
    // With the default speed 0.5 and ampli 0.1, at 10 seconds the yaw is 5 degrees and the height
    // 0.1 * sin(1), about 0.084.
    transform().SetPosition(zeropos + Vector3(0, ampli * std::sin(t * rotatingSpeed / 5), 0));
}

void PickObject::OnTriggerEnter(Collider& other) {
    if (taken || !other.CompareTag("Player")) return;
    taken = true;
    // Taken with whatever the scene gave; what is missing is said once.
    std::string missing;
    auto note = [&missing](const char* what) { missing += missing.empty() ? what : std::string(", ") + what; };
    if (refPosition) transform().SetPositionAndRotation(refPosition->Position(), refPosition->Rotation());
    else note("refPosition");
    if (shoot) shoot->canShoot = true;
    else note("shoot");
    // Parented after being placed, keeping its world pose, so it stays at refPosition and then
    // follows the head.
    if (head) transform().SetParent(head.Get(), true);
    else note("head");
    if (!missing.empty())
        Log::Errorf("PickObject on '{}': taken without {}", entity().Path(), missing);
    // Removes only this behaviour; the weapon itself stays in the scene.
    Destroy(this);
}

}  // namespace park
