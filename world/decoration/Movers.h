#pragma once
// Decoration movers: each turns, moves or sways the object it sits on, and only that object.
// "Per second" amounts scale by the frame time; "per frame" ones do not.
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class Rotate : public Behaviour {
public:
    Vector3 eulerAngles;  // degrees per second
    Space relativeTo = Space::World;
    void Update();
    REFLECT(Rotate) { c.FIELD(eulerAngles).FIELD(relativeTo); }
};

class Translate : public Behaviour {
public:
    Vector3 translation;  // units per second
    Space relativeTo = Space::World;
    void Update();
    REFLECT(Translate) { c.FIELD(translation).FIELD(relativeTo); }
};

class fanRotate : public Behaviour {
public:
    Vector3 rotationSpeed;  // degrees per second, own axes
    void Update();
    REFLECT(fanRotate) { c.FIELD(rotationSpeed); }
};

class StonePortal_AxisRotateByTime : public Behaviour {
public:
    Vector3 RotateAxis{1, 5, 10};  // degrees per second, own axes
    void Update();
    REFLECT(StonePortal_AxisRotateByTime) { c.FIELD(RotateAxis); }
};

// Turns a fixed amount every frame, from a routine started at start.
class InfiniteLoopRotation : public Behaviour {
public:
    float rotationDelta = 3;                // degrees per frame
    Vector3 rotationAxis = Vector3::Forward();  // own axes
    void Start();
    Routine Spin();
    REFLECT(InfiniteLoopRotation) { c.FIELD(rotationDelta).FIELD(rotationAxis); }
};

enum class RotationAxis { xAxis, yAxis, zAxis };
const std::vector<std::pair<std::string, RotationAxis>>& EnumNames(RotationAxis);

// Adds to one of the object's world Euler angles every frame.
class PassiveRotation : public Behaviour {
public:
    RotationAxis axis = RotationAxis::xAxis;
    float rotationSpeed = 0;  // degrees per frame
    void Update();
    REFLECT(PassiveRotation) { c.FIELD(axis).FIELD(rotationSpeed); }
};

// Sways about the world z axis, a sine of the time since the app started.
class WaveMotion : public Behaviour {
public:
    float speed = 1;
    float multiplier = 1;  // degrees
    float offset = 0;      // radians
    Quaternion startingRotation;
    float waveAngle = 0;
    void Start();
    void Update();
    REFLECT(WaveMotion) { c.FIELD(speed).FIELD(multiplier).FIELD(offset).FIELD(startingRotation).FIELD(waveAngle); }
};

// Leans into its sideways (world x) motion, easing back when it stops.
class SpeedTilt : public Behaviour {
public:
    float multiplier = 1;
    float tiltDamp = 0.1f;  // seconds
    Quaternion startingRotation;
    float currentTilt = 0, targetTilt = 0, velocityTilt = 0, currentXspeed = 0, previousXPosition = 0;
    void Start();
    void Update();
    REFLECT(SpeedTilt) {
        c.FIELD(multiplier).FIELD(tiltDamp).FIELD(startingRotation).FIELD(currentTilt).FIELD(targetTilt)
            .FIELD(velocityTilt).FIELD(currentXspeed).FIELD(previousXPosition);
    }
};

// A title whose letters (the object and its active descendants) ride a wave.
class TittleAnimation : public Behaviour {
public:
    float waveLength = 1, waveSpeed = 1, waveAmplitude = 1;
    List<Ref<Transform>> letters;
    List<Vector3> letterStartPosition;
    void Start();
    void Update();
    REFLECT(TittleAnimation) {
        c.FIELD(waveLength).FIELD(waveSpeed).FIELD(waveAmplitude).FIELD(letters).FIELD(letterStartPosition);
    }
};

// Floats organically about where it started.
class StonePortal_RandomMoves : public Behaviour {
public:
    float TimeMultipler = 0.2f;
    float RangeMultipler = 0.2f;
    Ref<Transform> t;
    Vector3 StartPosition;
    Vector3 RndArg1, RndArg2, RndArg3;
    void Start();
    void Update();
    REFLECT(StonePortal_RandomMoves) {
        c.FIELD(TimeMultipler).FIELD(RangeMultipler).FIELD(t).FIELD(StartPosition).FIELD(RndArg1).FIELD(RndArg2)
            .FIELD(RndArg3);
    }
};

// A showcase camera that orbits its target while a mouse button drags.
class StonePortal_MouseOrbit : public Behaviour {
public:
    Ref<Transform> target;
    float distance = 10;
    float xSpeed = 250, ySpeed = 120;
    int yMinLimit = -20, yMaxLimit = 80;
    float x = 0, y = 0;  // yaw and pitch
    void Start();
    void LateUpdate();
    static float ClampAngle(float angle, float min, float max);
    REFLECT(StonePortal_MouseOrbit) {
        c.FIELD(target).FIELD(distance).FIELD(xSpeed).FIELD(ySpeed).FIELD(yMinLimit).FIELD(yMaxLimit).FIELD(x).FIELD(y);
    }
};

// Moves (and turns) the object by a random amount once, then removes itself.
class RandomizeStartPosition : public Behaviour {
public:
    Vector3 Radius{1, 1, 1};
    bool IsPlanar = false;
    bool RandomizeRotation = true;
    void Start();
    REFLECT(RandomizeStartPosition) { c.FIELD(Radius).FIELD(IsPlanar).FIELD(RandomizeRotation); }
};

}  // namespace park
