#pragma once
// A keyboard-and-mouse fly-through camera for looking round a scene on a desktop. Every motion
// coasts and dies away by a damping factor per frame; speeds are per frame, not per second.
//
// The namespace below holds a `Camera` and an `Assets`: in a file that includes this header,
// name the engine's as engine::Camera and engine::Assets inside namespace park.
#include <functional>

#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace park::Assets::Ombrevik::Camera::Utilities {
using namespace engine;

// What the camera reads from the devices, once per frame. Both operations are virtual: a scene
// may put a subclass (other keys, a scripted tour) in the camera's GetInputs.
class GenericMoveCameraInputs : public Behaviour {
public:
    bool isSlowModifier = false;
    bool isFastModifier = false;
    bool isRotateAction = false;
    bool isLockForwardMovement = false;
    bool ResetMovement = false;
    bool isPanLeft = false;
    bool isPanRight = false;
    bool isPanUp = false;
    bool isPanDown = false;
    bool isMoveForward = false;
    bool isMoveBackward = false;
    bool isMoveForwardAlt = false;
    bool isMoveBackwardAlt = false;
    Vector2 RotateActionStart;  // the pointer where a turning drag began

    virtual ~GenericMoveCameraInputs() = default;
    virtual void Initialize();
    virtual void QueryInputSystem();

    REFLECT(GenericMoveCameraInputs) {
        c.FIELD(isSlowModifier).FIELD(isFastModifier).FIELD(isRotateAction).FIELD(isLockForwardMovement)
            .FIELD(ResetMovement).FIELD(isPanLeft).FIELD(isPanRight).FIELD(isPanUp).FIELD(isPanDown)
            .FIELD(isMoveForward).FIELD(isMoveBackward).FIELD(isMoveForwardAlt).FIELD(isMoveBackwardAlt)
            .FIELD(RotateActionStart);
    }
};

class GenericMoveCamera : public Behaviour {
public:
    // One motion channel: a velocity per frame that an action applies and damping shrinks.
    struct Movement {
        std::function<void(float)> _Action;
        std::function<float()> _DampenRate;
        float _Velocity = 0;
        float _Dampen = 0;  // the factor in force; 0 while at rest

        void Change(float amount);
        void Set(float amount);
        // Below 0.001 either way the channel comes to rest without moving.
        void Step(bool dampen);
        bool AtRest() const { return _Dampen <= 0; }
    };

    bool Operational = true;
    Ref<GenericMoveCameraInputs> GetInputs;
    bool LevelCamera = true;
    bool ForwardMovementLockEnabled = true;
    float MovementSpeedMagnification = 1;
    float WheelMouseMagnification = 5;
    float ShiftKeyMagnification = 2;
    float ControlKeyMagnification = 0.25f;
    float RotationMagnification = 1;
    float PanLeftRightSensitivity = 1;
    float PanUpDownSensitivity = 1;
    float MouseRotationSensitivity = 0.5f;
    float ForwardDampenRate = 0.99f;
    float PanningDampenRate = 0.95f;
    float RotateDampenRate = 0.99f;
    Ref<Entity> LookAtTarget;
    float MinimumZoom = 20;
    float MaximumZoom = 80;
    bool LockX = false, LockY = false, LockZ = false;
    bool UseXRange = false, UseYRange = false, UseZRange = false;
    float XRangeMin = 0, XRangeMax = 0;
    float YRangeMin = 0, YRangeMax = 0;
    float ZRangeMin = 0, ZRangeMax = 0;

    float _Resolution = 1;
    Vector3 _DefaultRotation;
    Movement _Forward, _PanX, _PanY, _RotateX, _RotateY;

    void Awake();
    void Start();
    void Update();
    void OnCollisionEnter(Collision&) { ResetMovement(); }

    void SetResolution(float aResolution) { _Resolution = aResolution; }
    void PanX(float aMagnitude);         // positive pans right
    void PanY(float aMagnitude);         // positive pans up
    void ForwardBack(float aMagnitude);  // positive moves back
    void ResetMovement();
    // Keeps pitch and yaw and takes the roll out.
    void LevelTheCamera();

    REFLECT(GenericMoveCamera) {
        c.FIELD(Operational).FIELD(GetInputs).FIELD(LevelCamera).FIELD(ForwardMovementLockEnabled)
            .FIELD(MovementSpeedMagnification).FIELD(WheelMouseMagnification).FIELD(ShiftKeyMagnification)
            .FIELD(ControlKeyMagnification).FIELD(RotationMagnification).FIELD(PanLeftRightSensitivity)
            .FIELD(PanUpDownSensitivity).FIELD(MouseRotationSensitivity).FIELD(ForwardDampenRate)
            .FIELD(PanningDampenRate).FIELD(RotateDampenRate).FIELD(LookAtTarget).FIELD(MinimumZoom)
            .FIELD(MaximumZoom).FIELD(LockX).FIELD(LockY).FIELD(LockZ).FIELD(UseXRange).FIELD(UseYRange)
            .FIELD(UseZRange).FIELD(XRangeMin).FIELD(XRangeMax).FIELD(YRangeMin).FIELD(YRangeMax)
            .FIELD(ZRangeMin).FIELD(ZRangeMax)
            .OP(SetResolution).OP(PanX).OP(PanY).OP(ForwardBack).OP(ResetMovement).OP(LevelTheCamera);
    }

private:
    engine::Camera& OwnCamera() const;
    float Fence(float current, float start, bool lock, bool useRange, float min, float max) const;
};

}  // namespace park::Assets::Ombrevik::Camera::Utilities
