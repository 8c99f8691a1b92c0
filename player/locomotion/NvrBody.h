#pragma once
// The user's body: turns to follow the head once the head has turned far enough, drives the
// turn and walk animations, and carries the camera rig to the eye point after every update.
#include <array>
#include <cstdint>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

enum class HeadTrackingMode : int32_t { None = 0, Position2D = 1, Position3D = 2 };
const std::array<std::pair<const char*, HeadTrackingMode>, 3>& EnumNames(HeadTrackingMode);

class NvrBody : public Behaviour {
public:
    HeadTrackingMode headTrackingMode = HeadTrackingMode::None;
    Ref<Transform> vrCameraRootTransform;  // the rig that carries the headset camera
    float cameraOffsetXZ = 0.18f;
    float cameraOffsetY = 0.18f;
    float cameraHeightOffset = 2;
    float bodyTurnAngleIdle = 75;
    float bodyTurnAngleMoving = 10;
    bool rotateWhenLookingDown = true;
    bool rotateWhenMoving = true;
    bool turnAnimWhenMoving = false;
    bool showEditorControls = true;
    float walkAnimationSpeed = 1;
    bool smoothCameraMovement = false;
    float cameraSmooth = 2;

    void Start();
    void Update();
    void LateUpdate();

    // Read-only views of the working state, for the rig's tools and tests.
    bool BodyIsTurning() const { return bodyIsTurning; }
    bool UsingAnim() const { return usingAnim; }
    bool UsingCC() const { return usingCC; }
    bool UsingRB() const { return usingRB; }
    float Magnitude() const { return myMagnitude; }
    Vector3 NewCamPos() const { return newCamPos; }

    REFLECT(NvrBody) {
        c.FIELD(headTrackingMode)
            .FIELD(vrCameraRootTransform)
            .FIELD(cameraOffsetXZ)
            .FIELD(cameraOffsetY)
            .FIELD(cameraHeightOffset)
            .FIELD(bodyTurnAngleIdle)
            .FIELD(bodyTurnAngleMoving)
            .FIELD(rotateWhenLookingDown)
            .FIELD(rotateWhenMoving)
            .FIELD(turnAnimWhenMoving)
            .FIELD(showEditorControls)
            .FIELD(walkAnimationSpeed)
            .FIELD(smoothCameraMovement)
            .FIELD(cameraSmooth);
    }

private:
    void ClearTurnFlags();

    Vector3 newCamPos;
    Ref<Animator> myAnim;
    Ref<CharacterController> myCC;
    Ref<Rigidbody> myRigidbody;
    Ref<Transform> vrCamera;
    Vector3 vrRot, myRot;
    float x = 0, y = 0, z = 0;
    Vector3 cameraUp, cameraFw;
    // Kept across frames: a turn under way goes on towards its last target on frames where
    // turning is switched off, instead of towards world yaw 0.
    Quaternion turnTarget = Quaternion::Identity();
    bool cameraUpsidedown = false;
    bool bodyIsTurning = false;
    bool shouldBodyTurn = false;
    bool shouldTurnAnimate = false;
    bool usingRB = false;
    bool usingCC = false;
    bool usingAnim = false;
    float myMagnitude = 0;
};

}  // namespace park
