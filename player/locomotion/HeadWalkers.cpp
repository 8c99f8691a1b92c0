/*
 * Moves a body's character controller in the main camera's frame. The walkers built on
 * HeadWalkerBase fetch the controller and the camera's transform once in Start, and Update uses
 * both, so Start has to run first. Update then turns a button, the stick or the head's pitch into
 * a move. HeroWalk stands apart: it turns buttons into animator flags and leaves the position
 * alone.
 */
#include "player/locomotion/HeadWalkers.h"

#include "engine/input/Input.h"
#include "engine/net/Network.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"

namespace park {

REGISTER(HeadWalkerBase);
REGISTER(VRAutowalk);
REGISTER(VRAutowalk2);
REGISTER(VRAutowalkController);
REGISTER(VRAutofly);
REGISTER(VRAdvancedWalk);
REGISTER(VRLookWalk2);
REGISTER(VRBluetoothController);
REGISTER(DemoAutowalk);
REGISTER(HeroWalk);
REGISTER(VRMouseLook);

namespace {
// The main camera's transform, or an empty reference that fails on first use.
Ref<Transform> MainCameraTransform() {
    Camera* cam = Camera::Main();
    return cam ? Ref<Transform>(&cam->transform()) : Ref<Transform>();
}
}  // namespace

void HeadWalkerBase::FindParts() {
    myCC = GetComponent<CharacterController>();
    vrCamera = MainCameraTransform();
}

Vector3 HeadWalkerBase::HeadDirection() const { return vrCamera->TransformDirection(Vector3::Forward()); }

void VRAutowalk::Update() {
    if (Input::GetButtonDown("Fire1")) moveForward = !moveForward;
    if (moveForward) myCC->SimpleMove(HeadDirection() * speed);
}

void VRAutowalk2::Update() {
    moveForward = Input::GetButton("Fire1");
    if (moveForward) myCC->SimpleMove(HeadDirection() * speed);
}

void VRAutowalkController::Start() {
    FindParts();
    // Its own object's animator, or the body model's below it.
    animator = GetComponentInChildren<Animator>(true);
}

void VRAutowalkController::Update() {
    moveForward = Input::GetButton("Fire1");
    if (moveForward) myCC->SimpleMove(HeadDirection() * speed);
    animator->SetBool("IsWalking", moveForward);
}

void VRAutofly::Update() {
    if (Input::GetButtonDown("Fire1")) moveForward = !moveForward;
    if (moveForward) myCC->Move(HeadDirection() * speed * Time::DeltaTime());
}

void VRAdvancedWalk::Update() {
    // The permission is tested only on the press; a walk already under way is ended by
    // AllowedToMove(false), which clears moveForward.
    if (Input::GetButtonDown("Fire1") && allowedToMove) moveForward = !moveForward;
    Vector3 m = moveForward ? HeadDirection() * speed : Vector3::Zero();
    // The fall speed starts over on every landing, jumping or not: gravity is added below
    // every frame and would otherwise pile up while the body stands on the ground.
    if (myCC->isGrounded()) {
        vSpeed = 0;
        if (jumpEnabled) {
            // Euler pitch grows downward from 0, so a raised head reads just below 360: the
            // default band of 300 to 330 means 30 to 60 degrees above level.
            float pitch = vrCamera->EulerAngles().x;
            if (pitch >= jumpMinToggleAngle && pitch <= jumpMaxToggleAngle) vSpeed = jumpSpeed;
        }
    }
    float dt = Time::DeltaTime();
    // With gravity at -10 and a frame of 0.02 s, a jump at 10 becomes 9.8 here and lifts the body
    // 0.196 units this frame.
    vSpeed += Physics::Gravity().y * dt;
    // The head's own y is dropped so that height belongs to vSpeed alone; looking 60 degrees up or
    // down therefore halves the ground speed, from 3 to 1.5.
    myCC->Move(Vector3(m.x, vSpeed, m.z) * dt);
}

void VRAdvancedWalk::AllowedToMove(bool status) {
    allowedToMove = status;
    if (!status) moveForward = false;
}

void VRLookWalk2::Update() {
    float pitch = vrCamera->EulerAngles().x;
    // A raised head reads near 360 and fails the upper bound; with toggleAngle at 25 or more no
    // pitch passes.
    moveForward = pitch >= toggleAngle && pitch < 25;
    if (moveForward) myCC->SimpleMove(HeadDirection() * speed);
}

void VRBluetoothController::Update() {
    Vector3 stick(Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical"));
    myCC->SimpleMove(vrCamera->TransformDirection(stick) * speed);
}

void DemoAutowalk::Start() { myCC = GetComponent<CharacterController>(); }

void DemoAutowalk::Update() {
    moveForward = Input::GetButton("Fire1");
    if (moveForward) {
        // Looked up on each walking frame, so a change of main camera takes effect at once.
        Ref<Camera> cam = Camera::Main();
        myCC->SimpleMove(cam->transform().Forward() * moveSpeed);
    } else {
        myCC->SimpleMove(Vector3::Zero());
    }
}

void HeroWalk::Start() {
    myCC = GetComponent<CharacterController>();
    animator = GetComponent<Animator>();
}

void HeroWalk::Update() {
    if (!animator) return;
    // Another user's copy follows its owner's animation; offline every copy is ours.
    if (auto* view = GetComponentInParent<NetworkView>(true); view && !view->IsMine() && Net::IsConnected()) return;
    animator->SetBool("IsWalking", Input::GetButton("Fire1"));
    animator->SetBool("IsHappy", Input::GetButton("Fire2"));
}

}  // namespace park
