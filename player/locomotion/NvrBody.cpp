/*
 * Turns a body towards the headset camera and places the camera rig relative to that body. Start
 * picks what the speed is read from and whether the animator can be used; Update compares head and
 * body yaw, eases the body round and feeds the animator; LateUpdate then derives the rig's
 * position from the body's. Update reads the camera found in Start, so a main camera has to exist
 * by then. A turn spans many frames, carried by bodyIsTurning and turnTarget.
 */
#include "player/locomotion/NvrBody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"

namespace park {

REGISTER(NvrBody);

const std::array<std::pair<const char*, HeadTrackingMode>, 3>& EnumNames(HeadTrackingMode) {
    static const std::array<std::pair<const char*, HeadTrackingMode>, 3> names{{
        {"None", HeadTrackingMode::None},
        {"Position2D", HeadTrackingMode::Position2D},
        {"Position3D", HeadTrackingMode::Position3D},
    }};
    return names;
}

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr const char* kBaseLayer = "VRBodyBaseLayer";
}  // namespace

void NvrBody::Start() {
    if (!vrCameraRootTransform)
        Log::Error("<color=#00ffffff><size=16><b>Please assign a Gameobject to field: 'VR Main Object' on the VRBody "
                   "script.</b></size></color>");
    if (Camera* cam = Camera::Main()) vrCamera = &cam->transform();
    else Log::Error("<color=#00ffffff><size=16><b>Make sure there is a Main Camera with Tag: 'MainCamera'.</b></size></color>");

    // The model with its animator may be the body itself or a child of it.
    myAnim = GetComponentInChildren<Animator>(true);
    if (!myAnim) {
        Log::Warning("Did not find an Animator on " + entity().name + ". Cannot animate walking/running.");
        usingAnim = false;
    } else {
        usingAnim = true;
        if (myAnim->GetLayerName(0) != kBaseLayer) {
            Log::Warning("<color=#00ffffff><size=16><b>Animator's controller is not 'VRBodyAnimController'.</b></size> "
                         "Assign the controller located at /VRBody/Animation/Controllers/ to the Animator.</color>");
            usingAnim = false;
        }
    }

    // A CharacterController wins over a Rigidbody. With neither, the speed stays 0 and the idle
    // turn angle applies throughout.
    if ((myCC = GetComponent<CharacterController>())) {
        usingCC = true;
        usingRB = false;
    } else if ((myRigidbody = GetComponent<Rigidbody>())) {
        usingRB = true;
        usingCC = false;
    } else {
        Log::Warning("Did not find a CharacterController or Rigidbody on " + entity().name +
                     ". Cannot animate walking/running.");
        usingCC = usingRB = false;
    }
}

void NvrBody::ClearTurnFlags() {
    if (myAnim->GetBool("bTurnLeft")) myAnim->SetBool("bTurnLeft", false);
    if (myAnim->GetBool("bTurnRight")) myAnim->SetBool("bTurnRight", false);
}

void NvrBody::Update() {
    Transform& head = *vrCamera;
    cameraUp = head.Up();
    cameraFw = head.Forward();
    vrRot = head.EulerAngles();
    myRot = transform().EulerAngles();
    float threshold = bodyTurnAngleIdle;
    shouldBodyTurn = true;
    shouldTurnAnimate = true;

    // Up at or below level means the head is past vertical; the forward test, under 30 degrees
    // above the horizon, keeps out a head tipped just past straight up.
    if (cameraUp.y <= 0 && cameraFw.y < 0.5f) {
        cameraUpsidedown = true;
        shouldBodyTurn = rotateWhenLookingDown;
    } else {
        cameraUpsidedown = false;
    }

    if (usingCC) myMagnitude = myCC->velocity().Magnitude();
    else if (usingRB) myMagnitude = myRigidbody->velocity().Magnitude();
    else myMagnitude = 0;
    if (myMagnitude > 0.1f) {
        threshold = bodyTurnAngleMoving;
        if (!rotateWhenMoving) shouldBodyTurn = false;
        if (!turnAnimWhenMoving) shouldTurnAnimate = false;
    }
    if (!usingAnim) shouldTurnAnimate = false;

    // Past straight down the Euler yaw flips: a head over a body at yaw 0 reads 180, and taking
    // 180 off gives 0 again, so tipping forward alone starts no turn.
    const float headYaw = cameraUpsidedown ? vrRot.y - 180 : vrRot.y;
    // Wrapped to within 180 degrees: head 350 and body 10 give 20, a left turn with the moving
    // angle of 10 but none with the idle 75.
    const float delta = Mathf::DeltaAngle(headYaw, myRot.y);  // > 0: the head is left of the body
    const Quaternion towardsHead = Quaternion::Euler(myRot.x, headYaw, myRot.z);
    if (shouldBodyTurn) {
        if (delta > threshold) {
            if (shouldTurnAnimate && !myAnim->GetBool("bTurnLeft")) myAnim->SetBool("bTurnLeft", true);
            turnTarget = towardsHead;
            bodyIsTurning = true;
        } else if (delta < -threshold) {
            if (shouldTurnAnimate && !myAnim->GetBool("bTurnRight")) myAnim->SetBool("bTurnRight", true);
            turnTarget = towardsHead;
            bodyIsTurning = true;
        } else if (bodyIsTurning) {
            // Inside the threshold a turn already begun keeps following the head, so it does not
            // stop at the angle that started it.
            turnTarget = towardsHead;
        }
    }

    if (bodyIsTurning) {
        // Eases in faster as body and head come together; ends within 9 degrees.
        float closeness = (180 - std::fabs(delta)) / 180;
        // At 90 degrees apart closeness is 0.5 and the body covers 5 percent of the rest this
        // frame; at 18 degrees it is 0.9 and 9 percent.
        transform().SetRotation(Quaternion::Lerp(transform().Rotation(), turnTarget, Mathf::Clamp01(0.1f * closeness)));
        if (closeness > 0.95f) bodyIsTurning = false;
    } else {
        if (!usingAnim) return;
        ClearTurnFlags();
    }
    if (usingAnim) myAnim->SetFloat("Speed", walkAnimationSpeed * myMagnitude);
}

void NvrBody::LateUpdate() {
    bool lookingDown = false;
    switch (headTrackingMode) {
        case HeadTrackingMode::None:
            x = 0;
            y = cameraHeightOffset;
            z = 0;
            break;
        case HeadTrackingMode::Position2D:
        case HeadTrackingMode::Position3D: {
            Transform& head = *vrCamera;
            cameraUp = head.Up();
            cameraFw = head.Forward();
            lookingDown = cameraUp.y < 0.1f && cameraFw.y < 0.5f;
            Vector3 headEuler = head.EulerAngles();
            // Near straight down the head's yaw is about to flip, so the body's yaw places the eye
            // point instead.
            float yaw = (lookingDown ? transform().EulerAngles().y : headEuler.y) * kDegToRad;
            x = cameraOffsetXZ * std::sin(yaw);
            z = cameraOffsetXZ * std::cos(yaw);
            if (headTrackingMode == HeadTrackingMode::Position2D) {
                y = cameraHeightOffset;
            } else {
                // With the defaults, 30 degrees down gives 2 - 0.09 = 1.91. Both formulas meet at
                // straight down, 1.82; tipped 30 degrees further, pitch reads 60 again and y falls
                // to about 1.80.
                float pitch = std::sin(headEuler.x * kDegToRad);
                // Past vertical the eye point keeps sinking instead of coming back up.
                y = lookingDown ? cameraHeightOffset - 2 * cameraOffsetY + cameraOffsetY * pitch
                                : cameraHeightOffset - cameraOffsetY * pitch;
            }
            break;
        }
        default:
            return;
    }
    newCamPos = transform().Position() + Vector3(x, y, z);
    Transform& rig = *vrCameraRootTransform;
    if (!smoothCameraMovement) {
        rig.SetPosition(newCamPos);
        return;
    }
    Vector3 from = rig.Position();
    // The distance itself sets the Lerp share: 0.1 units off with cameraSmooth 2 moves a fifth of
    // the way, and from 0.5 units on the rig arrives in one frame, unless looking down halves the
    // share.
    float step = Vector3::Distance(from, newCamPos) * cameraSmooth;
    if (lookingDown) step *= 0.5f;
    rig.SetPosition(Vector3::Lerp(from, newCamPos, Mathf::Clamp01(step)));
}

}  // namespace park
