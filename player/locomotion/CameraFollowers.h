#pragma once
// Cameras that follow or circle: a damped chase camera, an orbit around the world origin, and a
// tilt driven by the mouse.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Trails the target from behind and above; yaw and height catch up by their damping per second.
class Camera_smoothfollow : public Behaviour {
public:
    Ref<Transform> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;
    void LateUpdate();
    REFLECT(Camera_smoothfollow) {
        c.FIELD(target).FIELD(distance).FIELD(height).FIELD(heightDamping).FIELD(rotationDamping);
    }
};

// Circles the world origin about the world's up axis.
class CameraMovement : public Behaviour {
public:
    static constexpr float kDegreesPerSecond = 75;
    void Update();
    REFLECT(CameraMovement) {}
};

// Tilts about its own x axis with the vertical mouse axis, kept within [-30, 60] degrees.
class ControleOrbital : public Behaviour {
public:
    float velcoidadeDeGiro = 4;  // degrees per unit of mouse movement
    float vertical = 0;          // the tilt, degrees
    static constexpr float kMinTilt = -30;
    static constexpr float kMaxTilt = 60;
    void Start();
    void Update();
    REFLECT(ControleOrbital) { c.FIELD(velcoidadeDeGiro).FIELD(vertical); }
};

}  // namespace park
