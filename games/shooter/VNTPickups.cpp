/*
 * Pickups and way arrows share one life cycle: they turn to the camera while lookAtCamera is set,
 * and when collected they send what they carry by message name, spawn their effect and destroy
 * their entity. Both classes use the controller and camera references kept as statics in
 * VNTPickup, which whichever Start runs first fills in.
 */
#include "games/shooter/VNTPickups.h"

#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "games/shooter/VNTGameController.h"
#include "games/shooter/VNTTargets.h"

namespace park::Halvorine {

REGISTER(VNTPickup);
REGISTER(VNTWaypointArrow);

namespace {
// Searches only for references that read empty, so the scene lookup is not repeated by later
// objects while the found ones live.
void FindShared() {
    if (!VNTPickup::cameraObject)
        if (Camera* cam = Camera::Main()) VNTPickup::cameraObject = &cam->transform();
    if (!VNTPickup::gameController) VNTPickup::gameController = FindObjectOfType<VNTGameController>();
}

void FaceCamera(Transform& t, bool on) {
    if (on && VNTPickup::cameraObject) t.LookAt(*VNTPickup::cameraObject);
}

void Effect(const Ref<Entity>& effect, const Transform& at) {
    if (effect) Instantiate(*effect, at.Position(), at.Rotation());
}
}  // namespace

void VNTPickup::Reflect(ClassBuilder<VNTPickup>& c) {
    c.FIELD(thisTransform)
        .FIELD(weaponPickup)
        .FIELD(healthPickup)
        .FIELD(isSpawned)
        .FIELD(isPickedup)
        .FIELD(pickupEffect)
        .FIELD(lookAtCamera)
        .OP(Pickup);
}

void VNTPickup::Awake() {
    if (!isSpawned) entity().SetActive(false);
}

void VNTPickup::Start() {
    thisTransform = &transform();
    FindShared();
}

void VNTPickup::Update() { FaceCamera(transform(), lookAtCamera); }

void VNTPickup::Pickup() {
    // The flag lets a repeated call do nothing, so weapon, health and effect are given out once.
    if (isPickedup) return;
    isPickedup = true;
    if (gameController) {
        Entity& controller = gameController->entity();
        if (weaponPickup) {
            // SetWeapon goes before Reload, so the weapon is already in place when its ammunition
            // is filled.
            controller.SendMessageUpwards("SetWeapon", weaponPickup->Handle(), SendOptions::DontRequireReceiver);
            controller.SendMessageUpwards("Reload", weaponPickup->Handle(), SendOptions::DontRequireReceiver);
        }
        // Only 0 means no health change; a negative value is sent on too. The controller is tested
        // again because the messages above run other code.
        if (healthPickup != 0 && gameController && gameController->playerObject)
            gameController->playerObject->entity().SendMessageUpwards("ChangeHealth", healthPickup,
                                                                      SendOptions::DontRequireReceiver);
    }
    Effect(pickupEffect, transform());
    Destroy(&entity());
}

void VNTWaypointArrow::Reflect(ClassBuilder<VNTWaypointArrow>& c) {
    c.FIELD(thisTransform)
        .FIELD(targetWaypoint)
        .FIELD(isPickedup)
        .FIELD(pickupEffect)
        .FIELD(lookAtCamera)
        .OP(Pickup);
}

void VNTWaypointArrow::Start() {
    thisTransform = &transform();
    FindShared();
}

void VNTWaypointArrow::Update() { FaceCamera(transform(), lookAtCamera); }

void VNTWaypointArrow::Pickup() {
    if (isPickedup) return;
    isPickedup = true;
    // The message starts the travel by routine name, with this arrow's waypoint as the target.
    if (VNTPickup::gameController)
        VNTPickup::gameController->entity().SendMessage("MoveToWaypoint", targetWaypoint.Handle(),
                                                        SendOptions::DontRequireReceiver);
    Effect(pickupEffect, transform());
    Destroy(&entity());
}

}  // namespace park::Halvorine
