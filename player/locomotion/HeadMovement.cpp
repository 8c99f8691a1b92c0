/*
 * Moves a vehicle from the head's pose, lets objects follow a transform, switches seasons and
 * gravity, and flies a model plane from the keyboard. The head-steering classes take the head's
 * angles relative to the vehicle, shift it from its rail point if an angle lies in a band, and
 * then set its tilt. The plane's Update handles propeller and forward travel, then Surfaces turns
 * the plane and its control surfaces, and last the smoke key is read. Surface positions are not
 * stored anywhere but in the transforms, whose local angles are read back to decide each turn.
 */
#include "player/locomotion/HeadMovement.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Format.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(LeftRigthHeadMovement);
REGISTER(LeftRigthUpDownHeadMovement);
REGISTER(gvrHeadRotationX);
REGISTER(LookAtGiven);
REGISTER(Controller);
REGISTER(GravityChange);
REGISTER(EdgePlaneControl);
REGISTER(EditorMouseLook);
REGISTER(AndroidBackButtonHandler);

namespace {

// Open band: an angle exactly on a limit is outside. A band of fewer than two entries throws.
bool InBand(const List<float>& band, float angle) { return band[0] < angle && angle < band[1]; }

// The head's pose relative to the vehicle, Euler degrees in [0, 360).
Vector3 HeadAngles(const Transform& vehicle, const Transform& head) {
    // The inverse has to stand on the left: this gives the head's turn in the vehicle's own axes,
    // so turning both together changes nothing.
    return (Quaternion::Inverse(vehicle.Rotation()) * head.Rotation()).EulerAngles();
}

// Always measured from the rail point, so shifts never add up.
void ShiftFromRail(Transform& vehicle, const Transform& rail, const Vector3& axis, float angle, float factor) {
    // With factor 2, an angle of 30 moves the vehicle 1 unit against the axis, and 330, whose sine
    // is -0.5, moves it 1 unit along it.
    vehicle.SetPosition(rail.Position() - axis * (std::sin(angle * Mathf::Deg2Rad) * factor));
}

// The whole local rotation is overwritten on each call, also when rotateShip is off, so no other
// turn given to the vehicle lasts.
void TiltVehicle(Transform& vehicle, bool rotateShip, float roll) {
    vehicle.SetLocalRotation(rotateShip ? Quaternion::Euler(0, 0, roll) : Quaternion::Identity());
}

}  // namespace

// --- head steering ---------------------------------------------------------------------------

void LeftRigthHeadMovement::Start() { shipOffset = vehicle->LocalPosition(); }

void LeftRigthHeadMovement::LateUpdate() {
    rotationAngles = HeadAngles(*vehicle, *head);
    float roll = rotationAngles.z;
    if (InBand(leftAnglesHead, roll) || InBand(rightAnglesHead, roll))
        ShiftFromRail(*vehicle, *railReferencePos, railReferencePos->Right(), roll, dispFactor);
    TiltVehicle(*vehicle, rotateShip, roll);
}

void LeftRigthUpDownHeadMovement::Start() { shipOffset = vehicle->LocalPosition(); }

// Roll goes before pitch, and the two shifts never combine: each starts from the rail point, so
// when a nod takes over, the sideways shift is dropped. The pitch bands are read only when the
// roll is in neither of its own, but all four lists need two entries by then.
void LeftRigthUpDownHeadMovement::LateUpdate() {
    rotationAngles = HeadAngles(*vehicle, *head);
    float roll = rotationAngles.z;
    float pitch = rotationAngles.x;
    if (InBand(leftAnglesHead, roll) || InBand(rightAnglesHead, roll))
        ShiftFromRail(*vehicle, *railReferencePos, railReferencePos->Right(), roll, dispFactor);
    else if (InBand(backAnglesHead, pitch) || InBand(forwardAnglesHead, pitch))
        ShiftFromRail(*vehicle, *railReferencePos, railReferencePos->Forward(), pitch, dispFactor);
    TiltVehicle(*vehicle, rotateShip, roll);
}

// --- followers -------------------------------------------------------------------------------

void gvrHeadRotationX::Update() {
    Vector3 own = transform().EulerAngles();
    Vector3 cam = camera->EulerAngles();
    transform().SetEulerAngles({own.x, cam.y, cam.z});
}

void LookAtGiven::Update() {
    if (lookObjective) transform().LookAt(*lookObjective);
}

// --- switches --------------------------------------------------------------------------------

void Controller::Start() { seasonState = false; }

// If both keys are released in the same frame, the second test undoes the first and spring is
// shown. Both sets are switched every frame, so a change made to them elsewhere does not last.
void Controller::Update() {
    if (Input::GetKeyUp("e") && !seasonState) seasonState = true;
    if (Input::GetKeyUp("q") && seasonState) seasonState = false;
    spring->SetActive(!seasonState);
    winter->SetActive(seasonState);
}

// Read once: changing the field later does not alter the gravity in force.
void GravityChange::Awake() {
    Physics::SetGravity(gravity);
    Log::Infof("Gravity is now {}", gravity);
}

// --- model plane -----------------------------------------------------------------------------

namespace {

constexpr float kPropSpin = 5000;    // degrees per second
constexpr float kPlaneSpeed = 40;    // units per second
constexpr float kPlaneTurn = 200;    // degrees per second
constexpr float kSurfaceRate = 100;  // degrees per second

float LocalX(const Transform& t) { return t.LocalEulerAngles().x; }
float LocalY(const Transform& t) { return t.LocalEulerAngles().y; }
void TurnX(Transform& t, float deg) { t.Rotate(Vector3::Right(), deg, Space::Self); }
void TurnY(Transform& t, float deg) { t.Rotate(Vector3::Up(), deg, Space::Self); }

// The windows keep a surface within about 35 degrees of level either way; the two release rules
// of a pair together settle it within a degree of level.
bool Below40OrFrom325(float a) { return a <= 40 || a >= 325; }
// The gap between 325 and 322 lets a surface overshoot its limit and still be caught by the
// release rule. It covers a turn of 3 degrees, which is a frame of 0.03 s at 100 degrees per
// second. Angles between 40 and 322 match none of the four rules, so surfaces must start near
// level.
bool From322OrBelow35(float a) { return a >= 322 || a <= 35; }
bool From322OrBelow1(float a) { return a >= 322 || a <= 1; }
bool Below40OrFrom359(float a) { return a <= 40 || a >= 359; }

}  // namespace

void EdgePlaneControl::Update() {
    float dt = Time::DeltaTime();
    if (propRunning) {
        propOff->SetActive(false);
        propOn->SetActive(true);
        propOn->transform().Rotate(Vector3::Up(), kPropSpin * dt, Space::Self);
        plane->Translate(Vector3::Forward() * (kPlaneSpeed * dt), Space::Self);
    } else {
        propOff->SetActive(true);
        propOn->SetActive(false);
    }
    // Runs with the propeller stopped too, so the plane still turns then but does not travel.
    Surfaces(dt);
    if (Input::GetKeyDown("s")) {
        smokeIsOn = !smokeIsOn;
        // Set only on a press, so until the first one the smoke object keeps the state the scene
        // gave it.
        smoke->SetActive(smokeIsOn);
    }
}

void EdgePlaneControl::Surfaces(float dt) {
    const float turn = kPlaneTurn * dt;
    const float rate = kSurfaceRate * dt;
    Transform& p = *plane;
    // The left elevator's own angle is never tested, so the two must start alike to stay alike.
    auto TurnElevators = [this](float deg) {
        TurnX(*WingBR, deg);
        TurnX(*WingBL, deg);
    };

    // elevators, both following the right one's angle
    if (Input::GetKey("up")) {
        TurnX(p, turn);
        // If down is not held, its release rule below turns the same way in this frame while the
        // angle is at most 40 or at least 359. An elevator still deflected by down therefore
        // swings back at twice the rate.
        if (Below40OrFrom325(LocalX(*WingBR))) TurnElevators(-rate);
    } else if (From322OrBelow1(LocalX(*WingBR))) {
        // Angles wrap at 360, so "near level" is both ends of the range. At 60 frames per second a
        // step is 1.67 degrees: a level elevator goes from 0 to 1.67 here, and the release rule
        // for down brings it back to 0.
        TurnElevators(rate);
    }
    if (Input::GetKey("down")) {
        TurnX(p, -turn);
        if (From322OrBelow35(LocalX(*WingBR))) TurnElevators(rate);
    } else if (Below40OrFrom359(LocalX(*WingBR))) {
        TurnElevators(-rate);
    }

    // ailerons, opposite ways
    if (Input::GetKey("left")) {
        p.Rotate(Vector3::Forward(), turn, Space::Self);
        if (Below40OrFrom325(LocalX(*WingFR))) TurnX(*WingFR, -rate);
        if (From322OrBelow35(LocalX(*WingFL))) TurnX(*WingFL, rate);
    } else {
        if (Below40OrFrom359(LocalX(*WingFL))) TurnX(*WingFL, -rate);
        if (From322OrBelow1(LocalX(*WingFR))) TurnX(*WingFR, rate);
    }
    if (Input::GetKey("right")) {
        // With left and right both held, this cancels the turn made above, and level ailerons are
        // turned out and back within the frame.
        p.Rotate(Vector3::Forward(), -turn, Space::Self);
        if (Below40OrFrom325(LocalX(*WingFL))) TurnX(*WingFL, -rate);
        if (From322OrBelow35(LocalX(*WingFR))) TurnX(*WingFR, rate);
    } else {
        if (Below40OrFrom359(LocalX(*WingFR))) TurnX(*WingFR, -rate);
        if (From322OrBelow1(LocalX(*WingFL))) TurnX(*WingFL, rate);
    }

    // rudder
    if (Input::GetKey("a")) {
        TurnY(p, -turn);
        // The rudder turns against the plane's yaw, and its rules pair up as for the elevators,
        // with the release of one key balancing that of the other at level.
        if (From322OrBelow35(LocalY(*tail))) TurnY(*tail, rate);
    } else if (Below40OrFrom359(LocalY(*tail))) {
        TurnY(*tail, -rate);
    }
    if (Input::GetKey("d")) {
        TurnY(p, turn);
        if (Below40OrFrom325(LocalY(*tail))) TurnY(*tail, -rate);
    } else if (From322OrBelow1(LocalY(*tail))) {
        TurnY(*tail, rate);
    }
}

}  // namespace park
