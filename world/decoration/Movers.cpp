/*
 * Moves the transform that each behaviour sits on, in one of two ways. Some add a step to the
 * current pose every frame, so their motion builds up and combines with other movers. Others
 * record a start pose in Start and rebuild from it in Update, so errors do not pile up, but they
 * overwrite a position or rotation set elsewhere. The orbit camera rebuilds its pose from stored
 * yaw and pitch, and only during a drag.
 */
#include "world/decoration/Movers.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(Rotate);
REGISTER(Translate);
REGISTER(fanRotate);
REGISTER(StonePortal_AxisRotateByTime);
REGISTER(InfiniteLoopRotation);
REGISTER(PassiveRotation);
REGISTER(WaveMotion);
REGISTER(SpeedTilt);
REGISTER(TittleAnimation);
REGISTER(StonePortal_RandomMoves);
REGISTER(StonePortal_MouseOrbit);
REGISTER(RandomizeStartPosition);

const std::vector<std::pair<std::string, RotationAxis>>& EnumNames(RotationAxis) {
    static const std::vector<std::pair<std::string, RotationAxis>> n = {
        {"xAxis", RotationAxis::xAxis}, {"yAxis", RotationAxis::yAxis}, {"zAxis", RotationAxis::zAxis}};
    return n;
}

void Rotate::Update() { transform().Rotate(eulerAngles * Time::DeltaTime(), relativeTo); }

void Translate::Update() { transform().Translate(translation * Time::DeltaTime(), relativeTo); }

void fanRotate::Update() { transform().Rotate(rotationSpeed * Time::DeltaTime(), Space::Self); }

void StonePortal_AxisRotateByTime::Update() { transform().Rotate(RotateAxis * Time::DeltaTime(), Space::Self); }

void InfiniteLoopRotation::Start() { StartRoutine(Spin(), "Spin"); }

Routine InfiniteLoopRotation::Spin() {
    for (;;) {
        // A zero axis has no direction to turn about.
        if (rotationAxis.SqrMagnitude() > 0) transform().Rotate(rotationAxis, rotationDelta, Space::Self);
        // The loop has no end, so this wait is what hands control back to the frame.
        co_await NextFrame{};
    }
}

void PassiveRotation::Update() {
    Vector3 e = transform().EulerAngles();
    switch (axis) {
        case RotationAxis::xAxis: e.x += rotationSpeed; break;
        case RotationAxis::yAxis: e.y += rotationSpeed; break;
        case RotationAxis::zAxis: e.z += rotationSpeed; break;
    }
    transform().SetEulerAngles(e);
}

void WaveMotion::Start() { startingRotation = transform().Rotation(); }

void WaveMotion::Update() {
    // With speed 1, offset 0 and multiplier 10 the angle is 0 at time 0 and peaks at 10 degrees
    // after about 1.57 seconds.
    waveAngle = std::sin(Time::SinceStart() * speed + offset) * multiplier;
    // The angle is the whole tilt, not a step, so the start rotation is restored first; otherwise
    // the tilts of successive frames would add up.
    transform().SetRotation(startingRotation);
    transform().RotateAround(transform().Position(), Vector3::Forward(), waveAngle);
}

// The first frame's speed is measured from where the body starts, not from x 0: a body standing
// away from the origin would otherwise lurch sideways on its first frame.
void SpeedTilt::Start() {
    startingRotation = transform().Rotation();
    previousXPosition = transform().Position().x;
}

void SpeedTilt::Update() {
    const float xNow = transform().Position().x;
    currentXspeed = xNow - previousXPosition;
    // The input is the distance moved this frame: 0.05 units with a multiplier of 100 asks for 5
    // degrees, and 1 unit asks for 100 but is held at 90.
    targetTilt = Mathf::Clamp(currentXspeed * multiplier, -90.0f, 90.0f);
    // velocityTilt carries the smoothing speed from one frame to the next, so nothing else should
    // write to it.
    currentTilt = Mathf::SmoothDamp(currentTilt, targetTilt, velocityTilt, tiltDamp, Time::DeltaTime());
    previousXPosition = xNow;
    transform().SetRotation(startingRotation);
    transform().RotateAround(transform().Position(), Vector3::Forward(), currentTilt);
}

void TittleAnimation::Start() {
    // Both lists are cleared and filled together, because Update pairs a letter with its start
    // position by index.
    letters.clear();
    letterStartPosition.clear();
    auto walk = [&](auto& self, Transform& t) -> void {
        // An inactive object ends the walk here, so its whole subtree is left out.
        if (!t.entity().ActiveInHierarchy()) return;
        // Parents are stored before their children. Update sets world positions in that order, so
        // a child is placed after its parent's move has carried it along.
        letters.push_back(&t);
        letterStartPosition.push_back(t.Position());
        for (Transform* child : t.Children()) self(self, *child);
    };
    walk(walk, transform());
}

void TittleAnimation::Update() {
    // waveLength is a divisor below, so it is kept above zero.
    waveLength = std::max(waveLength, 0.01f);
    const float time = Time::SinceStart();
    for (int i = 0; i < letters.Count(); ++i) {
        Transform& letter = *letters[i];
        // The world x position shifts the phase: with waveLength 1, letters about 6.28 units apart
        // rise and fall together.
        const float wave = std::sin(time * waveSpeed + letter.Position().x / waveLength) * waveAmplitude;
        letter.SetPosition(letterStartPosition[i] + Vector3::Up() * wave);
    }
}

void StonePortal_RandomMoves::Start() {
    t = &transform();
    StartPosition = transform().Position();
    RndArg1 = Random::InsideUnitSphere() * 2;
    RndArg2 = Random::InsideUnitSphere() * 2;
    RndArg3 = Random::InsideUnitSphere() * 2;
}

void StonePortal_RandomMoves::Update() {
    const float T = Time::SinceStart() * TimeMultipler;
    // A sine plus a cosine stays within -2 to 2, so with RangeMultipler at 0.2 the object strays
    // at most 0.4 units from its start on each axis.
    auto offset = [T](const Vector3& R) { return std::sin(std::sin(T * R.x) + T * R.y) + std::cos(T + std::cos(T) * R.z); };
    t->SetPosition(StartPosition + Vector3(offset(RndArg1), offset(RndArg2), offset(RndArg3)) * RangeMultipler);
}

void StonePortal_MouseOrbit::Start() {
    const Vector3 angles = transform().EulerAngles();
    // Yaw is the turn about the y axis and pitch the turn about the x axis, hence the crossed
    // names.
    x = angles.y;
    y = angles.x;
    if (auto* body = GetComponent<Rigidbody>()) body->SetFreezeRotation(true);
}

void StonePortal_MouseOrbit::LateUpdate() {
    // With no button held the pose is left alone, so the camera does not follow a moving target
    // until the next drag.
    if (!target || !(Input::GetMouseButton(0) || Input::GetMouseButton(1))) {
        CursorState::SetVisible(true);
        return;
    }
    // Drags over the on-screen panel at the top left do not orbit.
    const Vector3 mouse = Input::MousePosition();
    // Mouse y is subtracted from the screen height to measure from the top: on a screen 1080 high,
    // a mouse at x 100, y 900 is 180 from the top and is ignored.
    if (mouse.x < 250 && float(Screen::Height()) - mouse.y < 250) return;
    CursorState::SetVisible(false);
    x += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
    y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    y = ClampAngle(y, float(yMinLimit), float(yMaxLimit));
    const Quaternion rotation = Quaternion::Euler(y, x, 0);
    transform().SetRotation(rotation);
    // The rotated offset places the camera `distance` behind the target along the new view
    // direction, so the target stays centred.
    transform().SetPosition(rotation * Vector3(0, 0, -distance) + target->Position());
}

float StonePortal_MouseOrbit::ClampAngle(float angle, float min, float max) {
    // At most one full turn is taken off or added before clamping: 370 becomes 10.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return Mathf::Clamp(angle, min, max);
}

void RandomizeStartPosition::Start() {
    // Scaling each axis by Radius turns the unit sphere into an ellipsoid with those half-widths.
    Vector3 offset = Vector3::Scale(Random::InsideUnitSphere(), Radius);
    if (IsPlanar) offset.y = 0;
    transform().SetPosition(transform().Position() + offset);
    if (RandomizeRotation) {
        const Vector3 r = Random::InsideUnitSphere();
        // This replaces the rotation instead of adding to it; a planar object keeps only the turn
        // about y and so stands upright.
        transform().SetRotation(Quaternion::Euler(IsPlanar ? 0 : r.x * 360, r.y * 360, IsPlanar ? 0 : r.z * 360));
    }
    Destroy(this);
}

}  // namespace park
