#pragma once
// Small behaviours that move a vehicle or an object from the head's pose or the keyboard, and a
// few scene-wide switches.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Shifts a vehicle sideways from its rail point while the head rolls inside one of two open
// bands of roll angles (degrees in [0, 360): a roll to the other side reads just below 360, so its
// sine, and the shift, change sign). Outside the bands the vehicle stays where it was put last.
// The head should ride inside the vehicle: its pose is taken relative to the vehicle.
class LeftRigthHeadMovement : public Behaviour {
public:
    Ref<Transform> head;
    Ref<Transform> vehicle;
    Ref<Transform> railReferencePos;
    bool rotateShip = false;
    List<float> leftAnglesHead;   // [low, high]
    List<float> rightAnglesHead;  // [low, high]
    float dispFactor = 0;         // metres per unit of sine
    Vector3 rotationAngles;
    Vector3 shipOffset;

    void Start();
    void LateUpdate();
    REFLECT(LeftRigthHeadMovement) {
        c.FIELD(head).FIELD(vehicle).FIELD(railReferencePos).FIELD(rotateShip).FIELD(leftAnglesHead)
            .FIELD(rightAnglesHead).FIELD(dispFactor).FIELD(rotationAngles).FIELD(shipOffset);
    }
};

// As LeftRigthHeadMovement, and when the roll is in no band, a nod inside a pitch band moves the
// vehicle forwards or back from its rail point.
class LeftRigthUpDownHeadMovement : public Behaviour {
public:
    Ref<Transform> head;
    Ref<Transform> vehicle;
    Ref<Transform> railReferencePos;
    bool rotateShip = false;
    List<float> leftAnglesHead;
    List<float> rightAnglesHead;
    List<float> backAnglesHead;
    List<float> forwardAnglesHead;
    float dispFactor = 0;
    Vector3 rotationAngles;
    Vector3 shipOffset;

    void Start();
    void LateUpdate();
    REFLECT(LeftRigthUpDownHeadMovement) {
        c.FIELD(head).FIELD(vehicle).FIELD(railReferencePos).FIELD(rotateShip).FIELD(leftAnglesHead)
            .FIELD(rightAnglesHead).FIELD(backAnglesHead).FIELD(forwardAnglesHead).FIELD(dispFactor)
            .FIELD(rotationAngles).FIELD(shipOffset);
    }
};

// Copies the camera's yaw and roll onto this object, keeping its own pitch.
class gvrHeadRotationX : public Behaviour {
public:
    Ref<Transform> camera;
    void Update();
    REFLECT(gvrHeadRotationX) { c.FIELD(camera); }
};

class LookAtGiven : public Behaviour {
public:
    Ref<Transform> lookObjective;
    void Update();
    REFLECT(LookAtGiven) { c.FIELD(lookObjective); }
};

// Switches between a spring and a winter set: releasing "e" shows winter, releasing "q" spring.
class Controller : public Behaviour {
public:
    Ref<Entity> spring;
    Ref<Entity> winter;
    bool seasonState = false;  // winter shown
    bool springState = false;
    bool winterState = false;
    void Start();
    void Update();
    REFLECT(Controller) {
        c.FIELD(spring).FIELD(winter).FIELD(seasonState).FIELD(springState).FIELD(winterState);
    }
};

// Sets the scene's physics gravity when its object is created.
class GravityChange : public Behaviour {
public:
    Vector3 gravity{0, -9.81f, 0};
    void Awake();
    REFLECT(GravityChange) { c.FIELD(gravity); }
};

// A model plane flown with the arrow keys, "a" and "d"; its control surfaces deflect while a key
// is held and come back to level when it is released. "s" switches the smoke.
class EdgePlaneControl : public Behaviour {
public:
    bool propRunning = true;
    bool smokeIsOn = false;
    Ref<Entity> propOff;
    Ref<Entity> propOn;
    Ref<Entity> smoke;
    Ref<Transform> WingFR;
    Ref<Transform> WingFL;
    Ref<Transform> WingBR;
    Ref<Transform> WingBL;
    Ref<Transform> tail;
    Ref<Transform> plane;

    void Update();
    REFLECT(EdgePlaneControl) {
        c.FIELD(propRunning).FIELD(smokeIsOn).FIELD(propOff).FIELD(propOn).FIELD(smoke).FIELD(WingFR)
            .FIELD(WingFL).FIELD(WingBR).FIELD(WingBL).FIELD(tail).FIELD(plane);
    }

private:
    void Surfaces(float dt);
};

// Kept so that scenes naming them load; they do nothing.
class EditorMouseLook : public Behaviour {
public:
    REFLECT(EditorMouseLook) {}
};
class AndroidBackButtonHandler : public Behaviour {
public:
    REFLECT(AndroidBackButtonHandler) {}
};

}  // namespace park
