/*
 * Finds the scene's player rig by name and switches its movement, walk button and zapper ray off
 * and on together. setupCC fills the static references that disablePlayer and enablePlayer work
 * on, so it has to succeed on an instance before either does more than set isEnabled. The demo
 * controller picks its rig separately, from its own fields, and turns it after jumpAndSpin.
 * demoTeleport moves its player and then frees it through the toggle.
 */
#include "games/demos/CharacterControllers.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(ZUB_ToggleCharacterController);
REGISTER(ZUB_charControllerDemo);
REGISTER(demoTeleport);

Ref<Entity> ZUB_ToggleCharacterController::Player;
Ref<Entity> ZUB_ToggleCharacterController::walkButton;
Ref<CharacterController> ZUB_ToggleCharacterController::pcc;
Ref<ZUB_Zapper> ZUB_ToggleCharacterController::chscript;
float ZUB_ToggleCharacterController::ogRay = 0;

PlayerRig FindPlayerRig() {
    // Table order is the priority when several rigs are found. The index goes back with the entity
    // because setupCC builds the walk button's path from the same name.
    for (int i = 0; i < int(std::size(kPlayerRigs)); ++i)
        if (Entity* found = Find(kPlayerRigs[i])) return {found, i};
    return {};
}

bool IsVRRig(const Entity& player) {
    // Starts at 1 to pass over the non-VR rig in entry 0, so that entry must stay first.
    for (int i = 1; i < int(std::size(kPlayerRigs)); ++i)
        if (player.name == kPlayerRigs[i]) return true;
    return false;
}

namespace {
bool Active(const Ref<Entity>& e) { return e && e->ActiveInHierarchy(); }
}  // namespace

// doOnce rises only on success, so a call that found no player can be repeated later.
void ZUB_ToggleCharacterController::setupCC() {
    if (doOnce > 0) return;
    Log::Info("Character Controller has been successfully setup. You are free to move about the demo.");
    PlayerRig rig = FindPlayerRig();
    if (!rig.player) {
        Log::Error("No Active Player Found on this Scene. Please activate one of the Players (NON VR PLAYER or Player for VR)");
        return;
    }
    Player = rig.player;
    walkButton = Find(std::string(kPlayerRigs[rig.index]) + "/UI ELEMENTS/walkBtn");
    pcc = rig.player->GetComponent<CharacterController>();
    chscript = FindObjectOfType<ZUB_Zapper>();
    // Must be read while the ray still has its normal length, as enablePlayer restores this value.
    ogRay = chscript ? chscript->rayLength : 0;
    doOnce += 1;
}

// Tests this instance's own doOnce; a set-up done by another instance doesn't count, although the
// references are shared.
bool ZUB_ToggleCharacterController::SetUp(const char* what) {
    if (doOnce > 0) return true;
    Log::Warningf("ZUB_ToggleCharacterController on '{}': {} before any player was set up; only isEnabled changed",
                  entity().Path(), what);
    return false;
}

void ZUB_ToggleCharacterController::disablePlayer() {
    Log::Info("DISABLING PLAYER CONTROLLER");
    // Set ahead of the guard, so that ZUB_HideShowWindow, which reads isEnabled, sees the change
    // even without a player.
    isEnabled = false;
    if (!SetUp("disablePlayer")) return;
    if (pcc) pcc->SetEnabled(false);
    if (walkButton) walkButton->SetActive(false);
    if (chscript) chscript->rayLength = rayLengthWhenPlayerDisabled;
}

void ZUB_ToggleCharacterController::enablePlayer() {
    Log::Info("ENABLING PLAYER CONTROLLER");
    isEnabled = true;
    if (!SetUp("enablePlayer")) return;
    if (pcc) pcc->SetEnabled(true);
    if (walkButton) walkButton->SetActive(true);
    if (chscript) chscript->rayLength = ogRay;
}

// The non-VR rig wins if active, then the VR, Dive and Cardboard rigs in that order.
void ZUB_charControllerDemo::Start() {
    if (Active(nonVRPlayer)) {
        Player = nonVRPlayer;
        return;
    }
    for (const Ref<Entity>* rig : {&VRPlayer, &DiveVRPlayer, &CardboardVRPlayer})
        if (Active(*rig)) {
            Player = *rig;
            return;
        }
    Player = nullptr;
    Log::Warning("NO ACTIVE PLAYER. Character Controller demo will not function.");
}

void ZUB_charControllerDemo::jumpAndSpin() {
    // Armed before the checks, so the spin runs even when no message is sent, as with only the
    // Dive rig active.
    shouldRotate = true;
    Entity* player = Player.Get();
    if (!player) return;
    bool vrOnly = Active(VRPlayer) && !Active(nonVRPlayer) && VRPlayer->name == player->name;
    bool nonVROnly = Active(nonVRPlayer) && !Active(VRPlayer) && player->name == nonVRPlayer->name;
    if (!vrOnly && !nonVROnly) return;
    // Sitting on the rig it re-sends to, the message would come back here without end.
    if (player == &entity()) {
        Log::Errorf("ZUB_charControllerDemo on '{}' sits on the rig it sends \"jumpAndSpin\" to; not re-sent",
                    entity().Path());
        return;
    }
    player->SendMessage("jumpAndSpin", Handle(), SendOptions::DontRequireReceiver);
    // Holds a VR rig for the length of the spin; FixedUpdate sends the matching "enableC" at its
    // end.
    if (vrOnly && Player) Player->SendMessage("disableC", {}, SendOptions::DontRequireReceiver);
}

void ZUB_charControllerDemo::FixedUpdate() {
    if (!shouldRotate) return;
    float step = Time::DeltaTime();
    // totalRot is the timer and not the angle turned: it gains 180 a second and so ends the spin
    // after about 1 s, while the rig turns at 200 degrees a second. At a step of 0.02 s that is
    // some 50 steps of 4 degrees.
    totalRot += step * 180;
    if (Entity* player = Player.Get()) {
        Vector3 e = player->transform().EulerAngles();
        player->transform().SetEulerAngles({e.x, e.y + step * 200, e.z});
    }
    if (totalRot < 180) return;
    shouldRotate = false;
    totalRot = 0;
    Entity* player = Player.Get();
    if (!player) return;
    if (IsVRRig(*player)) player->SendMessage("enableC", {}, SendOptions::DontRequireReceiver);
}

// newPos, Player and the toggle's reference must be set; menuToClose is optional. A missing toggle
// is logged, and the menu still closes.
void demoTeleport::teleport() {
    Player->transform().SetPosition(newPos->Position());
    auto* toggle = ReferenceToToggleCharController->GetComponentInChildren<ZUB_ToggleCharacterController>(true);
    if (!toggle) Log::Errorf("demoTeleport on '{}': no ZUB_ToggleCharacterController on its reference", entity().Path());
    else toggle->enablePlayer();
    if (menuToClose) menuToClose->SetActive(false);
}

}  // namespace park
