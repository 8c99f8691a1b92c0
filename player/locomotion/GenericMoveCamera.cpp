/*
 * Turns keys, mouse and wheel into pushes on five motion channels, each of which moves, turns or
 * zooms the camera by its own decaying speed. Awake makes sure there is an input source and Start
 * gives the channels their actions and damping rates; both must have run before Update. Each
 * Update reads the input, pushes and steps the channels, then aims at the target if there is one,
 * fences the position and takes out the roll. Calls from outside, such as PanX, only add speed,
 * which the next Update applies.
 */
#include "player/locomotion/GenericMoveCamera.h"

#include "engine/input/Input.h"
#include "engine/reflect/Register.h"

namespace park::Assets::Ombrevik::Camera::Utilities {

REGISTER(GenericMoveCameraInputs);
REGISTER(GenericMoveCamera);

namespace {
constexpr float kRestBelow = 0.001f;  // per-frame speed under which a channel stops
constexpr float kPanStep = 0.01f;
constexpr float kVerticalStep = 0.005f;
constexpr float kForwardStep = 0.005f;
}  // namespace

// --- inputs ----------------------------------------------------------------------------------

void GenericMoveCameraInputs::Initialize() { RotateActionStart = {0, 0}; }

void GenericMoveCameraInputs::QueryInputSystem() {
    isSlowModifier = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    isFastModifier = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    isRotateAction = Input::GetButton("Fire2");
    // Taken only in the frame of the press, so the start point stays fixed for the whole drag and
    // Update can measure the distance from it.
    if (Input::GetButtonDown("Fire2")) {
        Vector3 m = Input::MousePosition();
        RotateActionStart = {m.x, m.y};
    }
    isLockForwardMovement = Input::GetButton("Fire3");
    ResetMovement = Input::GetKey(KeyCode::Space);
    isPanLeft = Input::GetKey(KeyCode::A);
    isPanRight = Input::GetKey(KeyCode::D);
    isPanUp = Input::GetKey(KeyCode::Q);
    isPanDown = Input::GetKey(KeyCode::Z);
    isMoveForward = Input::GetKey(KeyCode::W);
    isMoveBackward = Input::GetKey(KeyCode::S);
    float wheel = Input::GetAxis("Mouse ScrollWheel");
    isMoveForwardAlt = wheel > 0;
    isMoveBackwardAlt = wheel < 0;
}

// --- channels --------------------------------------------------------------------------------

// Channels are built at the camera's start; a push before that is kept but does not coast.
void GenericMoveCamera::Movement::Change(float amount) {
    _Velocity += amount;
    // The rate is read anew at each push, so a changed rate field takes hold at the next push and
    // not while the channel coasts.
    _Dampen = _DampenRate ? _DampenRate() : 0;
}

void GenericMoveCamera::Movement::Set(float amount) {
    _Velocity = amount;
    _Dampen = _DampenRate ? _DampenRate() : 0;
}

// Damping comes before the action, so a first push of 0.01 at rate 0.95 moves 0.0095. A push
// repeated every frame levels off at push * rate / (1 - rate): 0.01 * 0.95 / 0.05 = 0.19 per
// frame. With dampen false there is no such limit, and repeated pushes keep adding up. The rest
// test comes first, so even an undamped channel stops once its speed is within 0.001 of zero.
void GenericMoveCamera::Movement::Step(bool dampen) {
    if (_Dampen <= 0) return;
    if (_Velocity >= -kRestBelow && _Velocity <= kRestBelow) {
        _Velocity = 0;
        _Dampen = 0;
        return;
    }
    if (dampen) _Velocity *= _Dampen;
    _Action(_Velocity);
}

// --- camera ----------------------------------------------------------------------------------

void GenericMoveCamera::Awake() {
    // An input component already set is kept, which is what lets a scene supply its own subclass.
    if (!GetInputs) GetInputs = entity().AddComponent<GenericMoveCameraInputs>();
    _DefaultRotation = transform().LocalEulerAngles();
    GetInputs->Initialize();
}

void GenericMoveCamera::Start() {
    Transform* t = &transform();
    // Whether the forward channel zooms or travels is settled once, here. Update tests
    // LookAtTarget again each frame, so a target set after Start is looked at while the forward
    // channel still travels.
    if (LookAtTarget) _Forward._Action = [this](float v) { OwnCamera().fieldOfView += v; };
    else _Forward._Action = [t](float v) { t->SetPosition(t->Position() + t->Forward() * v); };
    _Forward._DampenRate = [this] { return ForwardDampenRate; };
    // A positive speed on this channel moves left, hence the minus sign here and the negative step
    // in PanX().
    _PanX._Action = [t](float v) { t->SetPosition(t->Position() - t->Right() * v); };
    _PanX._DampenRate = [this] { return PanningDampenRate; };
    _PanY._Action = [t](float v) { t->SetPosition(t->Position() + t->Up() * v); };
    _PanY._DampenRate = [this] { return PanningDampenRate; };
    _RotateX._Action = [t](float v) { t->Rotate(Vector3::Up(), v, Space::Self); };
    _RotateX._DampenRate = [this] { return RotateDampenRate; };
    _RotateY._Action = [t](float v) { t->Rotate(Vector3::Left(), v, Space::Self); };
    _RotateY._DampenRate = [this] { return RotateDampenRate; };
}

engine::Camera& GenericMoveCamera::OwnCamera() const {
    auto* cam = GetComponent<engine::Camera>();
    if (!cam) throw MissingReferenceError("GenericMoveCamera on '" + entity().Path() + "' zooms, and has no Camera");
    return *cam;
}

// This and the next two pushes leave out the slow and fast modifiers, which Update applies only to
// the keys and the mouse.
void GenericMoveCamera::PanX(float aMagnitude) {
    _PanX.Change(PanLeftRightSensitivity * aMagnitude * -kPanStep * _Resolution);
}

void GenericMoveCamera::PanY(float aMagnitude) {
    _PanY.Change(PanUpDownSensitivity * aMagnitude * kVerticalStep * _Resolution);
}

void GenericMoveCamera::ForwardBack(float aMagnitude) {
    _Forward.Change(MovementSpeedMagnification * aMagnitude * -kForwardStep * _Resolution);
}

void GenericMoveCamera::ResetMovement() {
    for (Movement* m : {&_Forward, &_PanX, &_PanY, &_RotateX, &_RotateY}) {
        // A zero factor makes Step return at once, so the channel stays still until the next push
        // sets the factor again.
        m->_Velocity = 0;
        m->_Dampen = 0;
    }
}

void GenericMoveCamera::LevelTheCamera() {
    transform().SetRotation(Quaternion::LookRotation(transform().Forward().Normalized(), Vector3::Up()));
}

// With start 5, a lock and a range of 0 to 10, a move to 12 gives 10, not 5, while a move to 8
// gives 5. A range left at its default limits of 0 and 0 pins the axis to 0.
float GenericMoveCamera::Fence(float current, float start, bool lock, bool useRange, float min, float max) const {
    float v = lock ? start : current;
    // The fence looks at where the camera went, and wins over the lock.
    if (useRange) {
        if (current < min) v = min;
        else if (current > max) v = max;
    }
    return v;
}

void GenericMoveCamera::Update() {
    // While switched off, nothing is read or stepped; the channels keep their speeds and coast on
    // when it is switched on again.
    if (!Operational) return;
    GenericMoveCameraInputs& in = *GetInputs;
    in.QueryInputSystem();
    Transform& t = transform();
    const Vector3 p0 = t.Position();

    if (in.ResetMovement) {
        for (Movement* m : {&_Forward, &_PanX, &_PanY, &_RotateX, &_RotateY}) {
            m->Set(0);
            m->Step(true);
        }
    } else {
        const float m = (in.isSlowModifier ? ControlKeyMagnification : 1.0f) *
                        (in.isFastModifier ? ShiftKeyMagnification : 1.0f);
        const float pan = PanLeftRightSensitivity * m * kPanStep * _Resolution;
        if (in.isPanLeft) _PanX.Change(pan);
        else if (in.isPanRight) _PanX.Change(-pan);
        _PanX.Step(true);

        const float forward = MovementSpeedMagnification * m * kForwardStep * _Resolution;
        if (in.isMoveForward) _Forward.Change(forward);
        else if (in.isMoveBackward) _Forward.Change(-forward);
        // Only the wheel's direction counts, not how far it turned. Its push adds to that of the
        // key: W and the wheel together push 1 + 5 = 6 steps by default.
        if (in.isMoveForwardAlt) _Forward.Change(WheelMouseMagnification * forward);
        else if (in.isMoveBackwardAlt) _Forward.Change(-WheelMouseMagnification * forward);

        const float vertical = PanUpDownSensitivity * m * kVerticalStep * _Resolution;
        if (in.isPanUp) _PanY.Change(vertical);
        else if (in.isPanDown) _PanY.Change(-vertical);

        // Holding the lock keeps the present forward speed: cruise.
        _Forward.Step(!(in.isLockForwardMovement && ForwardMovementLockEnabled));
        _PanY.Step(true);

        if (in.isRotateAction) {
            // The farther the drag from where it began, the faster the turn.
            Vector3 pointer = Input::MousePosition();
            float turn = _Resolution * m * MouseRotationSensitivity;
            // Set replaces the speed, so a still pointer gives a steady turn instead of a growing
            // one. By default, half a screen width from the start gives 0.5 * 0.5 = 0.25 degrees
            // per frame before damping; after release the turn coasts down.
            _RotateX.Set(turn * (pointer.x - in.RotateActionStart.x) / float(Screen::Width()) * RotationMagnification);
            _RotateY.Set(turn * (pointer.y - in.RotateActionStart.y) / float(Screen::Height()) * RotationMagnification);
        }
        _RotateX.Step(true);
        _RotateY.Step(true);
    }

    if (LookAtTarget) {
        t.LookAt(LookAtTarget->transform());
        engine::Camera& cam = OwnCamera();
        // Only the field of view is limited. The forward channel keeps its speed at the limit and
        // has to decay or be pushed back before the zoom reverses.
        if (cam.fieldOfView < MinimumZoom) cam.fieldOfView = MinimumZoom;
        else if (cam.fieldOfView > MaximumZoom) cam.fieldOfView = MaximumZoom;
    }

    Vector3 now = t.Position();
    t.SetPosition({Fence(now.x, p0.x, LockX, UseXRange, XRangeMin, XRangeMax),
                   Fence(now.y, p0.y, LockY, UseYRange, YRangeMin, YRangeMax),
                   Fence(now.z, p0.z, LockZ, UseZRange, ZRangeMin, ZRangeMax)});

    if (LevelCamera) LevelTheCamera();
}

}  // namespace park::Assets::Ombrevik::Camera::Utilities
