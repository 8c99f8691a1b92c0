#pragma once
// Turns the body when the head has turned too far from its facing, and keeps the headset camera
// object at the head. Runs on the physics step.
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Starts the body's turn animations ("turnLeft", "turnRight") past the thresholds.
class RotatingPlayer : public Behaviour {
public:
    Ref<Animator> animPlayer;
    Ref<Transform> cardB;  // the headset camera object
    Ref<Transform> player;
    Ref<Transform> head;
    float angleTHmin = 0;  // degrees, left
    float angleTHmax = 0;  // degrees, right
    Ref<Transform> referenceFollower;
    float relYangle = 0;   // head yaw relative to the body, degrees in [0, 360)

    // The camera object sits this far along the way from the head to the follower point.
    static constexpr float kFollowerPull = 0.8f;

    void FixedUpdate();
    REFLECT(RotatingPlayer) {
        c.FIELD(animPlayer).FIELD(cardB).FIELD(player).FIELD(head).FIELD(angleTHmin).FIELD(angleTHmax)
            .FIELD(referenceFollower).FIELD(relYangle);
    }
};

// Turns its own object step by step (or by animation, with hasAnimWithMovement) and puts the
// camera object at the follower point.
class RotatingPlayer_V2 : public Behaviour {
public:
    Ref<Animator> animPlayer;
    Ref<Transform> cardB;
    Ref<Transform> player;
    Ref<Transform> head;
    float angleTHmin = 0;
    float angleTHmax = 0;
    Ref<Transform> referenceFollower;
    bool hasAnimWithMovement = false;
    float rotSpeed = 0.6f;              // degrees per physics step
    bool invertDirectionAxis = true;    // the head is read turned half round about its vertical
    float relYangle = 0;

    void FixedUpdate();
    REFLECT(RotatingPlayer_V2) {
        c.FIELD(animPlayer).FIELD(cardB).FIELD(player).FIELD(head).FIELD(angleTHmin).FIELD(angleTHmax)
            .FIELD(referenceFollower).FIELD(hasAnimWithMovement).FIELD(rotSpeed).FIELD(invertDirectionAxis)
            .FIELD(relYangle);
    }
};

}  // namespace park
