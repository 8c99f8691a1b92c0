#pragma once
// A weapon that floats and spins in place until the player walks into it; it then sits at the
// player's hand, under the head, and the player's gun can fire.
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "games/guns/Guns.h"

namespace park {
using namespace engine;

class PickObject : public Behaviour {
public:
    Ref<Transform> refPosition;  // where the weapon goes when taken
    Ref<Transform> head;         // its new parent
    float rotatingSpeed = 0.5f;
    float ampli = 0.1f;
    Ref<PlayerShooting> shoot;
    Vector3 zeropos;

    void Start();
    void FixedUpdate();
    void OnTriggerEnter(Collider& other);
    REFLECT(PickObject) {
        c.FIELD(refPosition).FIELD(head).FIELD(rotatingSpeed).FIELD(ampli).FIELD(shoot).FIELD(zeropos);
    }

private:
    // This behaviour goes at the end of the frame; a later step of the same frame must not
    // float the taken weapon back to its rest place.
    bool taken = false;
};

}  // namespace park
