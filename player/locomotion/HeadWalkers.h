#pragma once
// The head-driven walkers: small behaviours beside the body's character controller that move
// it where the head looks. They differ in what starts and stops the walk and in how they move.
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Shared by the members that walk along the main camera taken at start.
class HeadWalkerBase : public Behaviour {
public:
    REFLECT(HeadWalkerBase) {}

protected:
    void FindParts();             // the controller beside it and the main camera
    Vector3 HeadDirection() const;  // the camera's forward axis in world space, pitch included
    Ref<CharacterController> myCC;
    Ref<Transform> vrCamera;
};

// A press of "Fire1" starts the walk, the next one stops it.
class VRAutowalk : public HeadWalkerBase {
public:
    float speed = 3;
    bool moveForward = false;
    void Start() { FindParts(); }
    void Update();
    REFLECT(VRAutowalk) { c.Base<HeadWalkerBase>().FIELD(speed).FIELD(moveForward); }
};

// Walks while "Fire1" is held.
class VRAutowalk2 : public HeadWalkerBase {
public:
    float speed = 3;
    bool moveForward = false;
    void Start() { FindParts(); }
    void Update();
    REFLECT(VRAutowalk2) { c.Base<HeadWalkerBase>().FIELD(speed).FIELD(moveForward); }
};

// As VRAutowalk2, and tells the animator beside it whether it walks.
class VRAutowalkController : public HeadWalkerBase {
public:
    float speed = 3;
    bool moveForward = false;
    Ref<Animator> animator;
    void Start();
    void Update();
    REFLECT(VRAutowalkController) { c.Base<HeadWalkerBase>().FIELD(speed).FIELD(moveForward); }
};

// Toggled by "Fire1"; flies along the head's direction, up and down included, without gravity.
class VRAutofly : public HeadWalkerBase {
public:
    float speed = 10;
    bool moveForward = false;
    void Start() { FindParts(); }
    void Update();
    REFLECT(VRAutofly) { c.Base<HeadWalkerBase>().FIELD(speed).FIELD(moveForward); }
};

// Toggled by "Fire1", with its own gravity and a jump while the head is lifted into a band.
class VRAdvancedWalk : public HeadWalkerBase {
public:
    float speed = 3;
    bool allowedToMove = true;
    bool jumpEnabled = true;
    float jumpSpeed = 10;
    float jumpMinToggleAngle = 300;
    float jumpMaxToggleAngle = 330;
    float vSpeed = 0;
    bool moveForward = false;
    void Start() { FindParts(); }
    void Update();
    // False also stops a walk under way; true does not restart it.
    void AllowedToMove(bool status);
    REFLECT(VRAdvancedWalk) {
        c.Base<HeadWalkerBase>()
            .FIELD(speed)
            .FIELD(allowedToMove)
            .FIELD(jumpEnabled)
            .FIELD(jumpSpeed)
            .FIELD(jumpMinToggleAngle)
            .FIELD(jumpMaxToggleAngle)
            .FIELD(vSpeed)
            .FIELD(moveForward)
            .OP(AllowedToMove);
    }
};

// Walks while the head is tipped down into [toggleAngle, 25) degrees.
class VRLookWalk2 : public HeadWalkerBase {
public:
    float toggleAngle = 10;
    float speed = 3;
    bool moveForward = false;
    void Start() { FindParts(); }
    void Update();
    REFLECT(VRLookWalk2) { c.Base<HeadWalkerBase>().FIELD(toggleAngle).FIELD(speed).FIELD(moveForward); }
};

// A game controller's sticks, in the camera's frame.
class VRBluetoothController : public HeadWalkerBase {
public:
    float speed = 3;
    void Start() { FindParts(); }
    void Update();
    REFLECT(VRBluetoothController) { c.Base<HeadWalkerBase>().FIELD(speed); }
};

// Walks while "Fire1" is held along the main camera of the moment; stands under gravity otherwise.
class DemoAutowalk : public Behaviour {
public:
    float moveSpeed = 3;
    bool moveForward = false;
    void Start();
    void Update();
    REFLECT(DemoAutowalk) { c.FIELD(moveSpeed).FIELD(moveForward); }

private:
    Ref<CharacterController> myCC;
};

// Moves nothing: drives the walking and happy animations of this user's copy of the player.
class HeroWalk : public Behaviour {
public:
    Ref<Animator> animator;
    void Start();
    void Update();
    REFLECT(HeroWalk) {}

private:
    Ref<CharacterController> myCC;
};

// Kept for scenes that still carry it; the headset turns the camera.
class VRMouseLook : public Behaviour {
public:
    void Awake() {}
    REFLECT(VRMouseLook) {}
};

}  // namespace park
