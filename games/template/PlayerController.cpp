/*
 * Steers a falling body by the tilt of the device and announces death and destruction mode through
 * static events. Entering Playing turns gravity on at once and steering on two seconds later. From
 * then on each physics step takes the tilt from ReferenceCoordinate, turns it into a target inside
 * the lane's circle and sets the sideways velocity towards it. Radius, sensitivity and speed
 * limits come from the GameManager instance, without which the step does nothing. Calibrate turns
 * the reference frame to the current pose, so it must run before the tilt means anything.
 */
#include "games/template/PlayerController.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "games/template/CasualServices.h"

namespace park {

REGISTER(PlayerController);
REGISTER(ReferenceCoordinate);

void PlayerController::Reflect(ClassBuilder<PlayerController>& c) {
    c.FIELD(isDie)
        .FIELD(torqueStrength)
        .FIELD(dieEffect)
        .FIELD(inDestructionMode)
        .FIELD(destructionModeDuration)
        .FIELD(destructionModeEffect)
        .FIELD(rgbd)
        .FIELD(movementTarget)
        .FIELD(velocityZ)
        .FIELD(enableControl)
        .OP(Calibrate)
        .OP(RestoreVelocityZ)
        .OP(Die)
        .OP(EnableDestructionMode)
        .OP(DisableDestructionMode)
        .OP(DisableMeshRenderer);
}

// The state handler and RestoreVelocityZ use this reference directly, so the player's entity must
// carry a Rigidbody.
void PlayerController::Awake() { rgbd = GetComponent<Rigidbody>(); }

void PlayerController::OnEnable() { GameManager::GameStateChanged.Add(this, &PlayerController::OnGameStateChanged); }
void PlayerController::OnDisable() {
    GameManager::GameStateChanged.Remove(this, &PlayerController::OnGameStateChanged);
}

// Takes over only the chosen character's material, on the first renderer found; the player's own
// shape stays.
void PlayerController::Start() {
    CasualCharacters* characters = CasualServices::NeedCharacters(*this, "the character's material");
    if (!characters) return;
    Entity* character = characters->CurrentCharacter();
    Renderer* from = character ? character->GetComponent<Renderer>() : nullptr;
    // A character without a renderer leaves the player as it is.
    if (!from || !from->SharedMaterial()) return;
    if (Renderer* own = GetComponentInChildren<Renderer>()) own->SetSharedMaterial(from->SharedMaterial());
}

void PlayerController::OnGameStateChanged(GameState now, GameState) {
    if (now != GameState::Playing) return;
    rgbd->useGravity = true;
    StartRoutine(EnableControlLater(), "EnableControlLater");
}

Routine PlayerController::EnableControlLater() {
    co_await Wait{2};
    // Calibrated just before steering begins, so the pose held at that moment counts as level and
    // the player does not lurch sideways.
    Calibrate();
    enableControl = true;
}

void PlayerController::Update() {
    GameManager* gm = GameManager::Instance.Get();
    // A press during play makes the current pose the new level one.
    if (gm && gm->gameState() == GameState::Playing && Input::GetMouseButtonDown(0)) Calibrate();
}

void PlayerController::FixedUpdate() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || !rgbd) return;
    Rigidbody& body = *rgbd;
    // Only steering waits for control; the speed limit further down also holds before that and in
    // other states.
    if (gm->gameState() == GameState::Playing && enableControl) {
        const float R = gm->playerMovementRadius, S = gm->controlSensitive, V = gm->playerMovementSpeed;
        Vector3 p = body.position();
        Vector3 r;
        if (ReferenceCoordinate* frame = ReferenceCoordinate::Instance.Get()) {
            r = frame->RelativeAccel();
        } else if (!toldNoFrame_) {
            toldNoFrame_ = true;
            Log::Warningf("PlayerController on '{}': there is no reference frame, the tilt reads zero", entity().Path());
        }
        // With R and S both 3, a tilt of 0.2 asks for an x of 1.8. The body's own z is used, so
        // the target lies in the plane the body is passing through.
        Vector3 target(r.x * R * S, r.y * R * S, p.z);
        if (Vector3::Distance(target, {0, 0, p.z}) > R) {
            // z is removed before normalizing; otherwise the distance fallen would swamp the
            // sideways direction. With a radius of 3, a target of (1.8, 2.7) is about 3.24 from
            // the centre and is pulled back to about (1.66, 2.50).
            Vector3 n = Vector3::ProjectOnPlane(target, Vector3::Forward()).Normalized();
            target = {n.x * R, n.y * R, p.z};
        }
        movementTarget = target;
        // The speed is proportional to the distance left, so the body slows as it nears the
        // target: 1 unit away with V at 5 gives 5 units per second. The forward speed is passed
        // through unchanged.
        Vector3 v = (target - p) * V;
        body.SetVelocity({v.x, v.y, body.velocity().z});
        body.AddTorque(movementTarget * torqueStrength);
    }
    // Read again after steering, so that applying the limit does not put the old sideways speed
    // back.
    Vector3 vel = body.velocity();
    if (vel.z > gm->playerMaxFallingSpeed) body.SetVelocity({vel.x, vel.y, gm->playerMaxFallingSpeed});
    // Recorded after the limit, so an overshoot above it is not remembered. The value never falls,
    // even when a collision slows the body.
    velocityZ = Mathf::Max(velocityZ, body.velocity().z);
}

void PlayerController::Calibrate() {
    if (ReferenceCoordinate* frame = ReferenceCoordinate::Instance.Get()) {
        frame->TransformByAccelerometer();
        return;
    }
    // Shares its flag with FixedUpdate, so a player without a frame is reported once in all.
    if (toldNoFrame_) return;
    toldNoFrame_ = true;
    Log::Warningf("PlayerController on '{}': there is no reference frame, the tilt reads zero", entity().Path());
}

void PlayerController::RestoreVelocityZ() { rgbd->SetVelocity({0, 0, velocityZ}); }

void PlayerController::Die() {
    // The game is over before anything else happens.
    PlayerDied.Raise();
    isDie = true;
    if (dieEffect) {
        Entity* effect = Instantiate(*dieEffect, transform().Position(), Quaternion::Identity());
        // The effect becomes a child of the player, so the player's entity has to stay active.
        // That is why only the collider and the mesh are switched off below.
        if (effect) effect->transform().SetParent(&transform(), true);
    }
    if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
    DisableMeshRenderer();
}

void PlayerController::EnableDestructionMode() {
    // Set before the event, so listeners already find the mode on.
    inDestructionMode = true;
    if (destructionModeEffect) destructionModeEffect->SetActive(true);
    DestructionModeActivated.Raise();
    // Each activation ends on its own schedule: overlapping ones end with the first.
    Invoke("DisableDestructionMode", destructionModeDuration);
}

// May run when the mode is already off, so listeners have to accept a repeated event. With a
// duration of 5 and activations at 0 and 3 seconds, it runs at 5 and again at 8.
void PlayerController::DisableDestructionMode() {
    inDestructionMode = false;
    if (destructionModeEffect) destructionModeEffect->SetActive(false);
    DestructionModeDeactivated.Raise();
}

void PlayerController::DisableMeshRenderer() {
    if (MeshRenderer* r = GetComponentInChildren<MeshRenderer>()) r->SetEnabled(false);
}

// --- reference frame ------------------------------------------------------------------------

void ReferenceCoordinate::Reflect(ClassBuilder<ReferenceCoordinate>& c) {
    c.FIELD(epsilon)
        .FIELD(relativeAccelObject)
        .Property("Right", &ReferenceCoordinate::Right, &ReferenceCoordinate::SetRight)
        .Property("Up", &ReferenceCoordinate::Up, &ReferenceCoordinate::SetUp)
        .Property("Forward", &ReferenceCoordinate::Forward, &ReferenceCoordinate::SetForward)
        .Property("Position", &ReferenceCoordinate::Position, &ReferenceCoordinate::SetPosition)
        .OP(TransformByAccelerometer);
}

Vector3 ReferenceCoordinate::Right() const { return transform().Right(); }
void ReferenceCoordinate::SetRight(Vector3 v) { transform().SetRight(v); }
Vector3 ReferenceCoordinate::Up() const { return transform().Up(); }
void ReferenceCoordinate::SetUp(Vector3 v) { transform().SetUp(v); }
Vector3 ReferenceCoordinate::Forward() const { return transform().Forward(); }
void ReferenceCoordinate::SetForward(Vector3 v) { transform().SetForward(v); }
Vector3 ReferenceCoordinate::Position() const { return transform().Position(); }
void ReferenceCoordinate::SetPosition(Vector3 v) { transform().SetPosition(v); }

// The child's world position is set to the raw acceleration and its local position read back,
// which converts the reading into this frame. The frame's own position and scale enter the result
// too, so it belongs at the origin with unit scale.
Vector3 ReferenceCoordinate::RelativeAccel() {
    Transform* child = relativeAccelObject.Get();
    if (!child) return {};
    Vector3 a = Input::Acceleration();
    // With an epsilon of 0.05, a change of 0.02 leaves the child where it was, which keeps sensor
    // noise out of the steering.
    if (Vector3::Distance(child->Position(), a) > epsilon) child->SetPosition(a);
    return child->LocalPosition();
}

void ReferenceCoordinate::TransformByAccelerometer() {
    Vector3 a = Input::Acceleration();
    // No measured gravity gives no direction to calibrate to.
    if (a.SqrMagnitude() < 1e-12f) return;
    // In the calibrated pose, gravity then lies along the frame's negative z, so x and y read
    // zero. A reading of (0, -0.6, -0.8) makes forward (0, 0.6, 0.8), and the same reading comes
    // back as (0, 0, -1).
    SetForward(-a);
}

void ReferenceCoordinate::Awake() {
    // The newest frame replaces an older one, unless both share an entity, whose destruction would
    // remove this one as well.
    if (ReferenceCoordinate* old = Instance.Get(); old && old != this && &old->entity() != &entity())
        DestroyImmediate(&old->entity());
    Instance = this;
    // Any reference from the scene data is dropped; only a direct child with the exact name
    // counts, and the first match is taken.
    relativeAccelObject = nullptr;
    for (Transform* child : transform().Children())
        if (child->entity().name == kChildName) {
            relativeAccelObject = child;
            break;
        }
    if (!relativeAccelObject)
        Log::Warningf("ReferenceCoordinate on '{}' has no child \"{}\": the tilt reads zero", entity().Path(),
                      kChildName);
}

void ReferenceCoordinate::OnDestroy() {
    // Clears the reference only while it still points here, so a replaced frame leaves its
    // successor in place.
    if (Instance == this) Instance.Reset();
}

}  // namespace park
