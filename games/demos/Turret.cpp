/*
 * Boards and leaves a turret by rearranging whichever player rig is active, and scores hits on
 * targets. Start finds the rig and records the original poses and ray length; SetupTurret
 * overwrites these, and ExitTurret puts them back, so Start must have run first. Missing optional
 * parts are skipped, but without a player neither boarding nor leaving does anything. A target
 * takes its own hits, passes each one to the turret it refers to, and removes itself when its hp
 * reaches 0.
 */
#include "games/demos/Turret.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Content.h"
#include "games/demos/CharacterControllers.h"

namespace park {

REGISTER(ZUB_TurretAction);
REGISTER(ZUB_TargetAction);

namespace {
// What the turret moves for each of kPlayerRigs, in its order.
struct RigParts {
    const char* camGroup;
    const char* seat;
    const char* respawn;
    // A pointer to member, so the shared table can name a field that is then read from the
    // particular turret being set up.
    Ref<Entity> ZUB_TurretAction::*walkButton;
};
// Indexed by the position FindPlayerRig returns. The assertion below compares lengths only, so a
// reordering of kPlayerRigs must be repeated here by hand.
const RigParts kRigParts[] = {
    {"CAM SYSTEM", "camtransformforturret_nonVR", "nonVRPlayerRespawnPoint", &ZUB_TurretAction::walkButtonNonVR},
    {"Dive_Camera", "camtransformforturret_VR", "VRPlayerRespawnPoint", &ZUB_TurretAction::walkButtonVR},
    {"Dive_Camera", "camtransformforturret_VR", "VRPlayerRespawnPoint", &ZUB_TurretAction::walkButtonDiveVR},
    {"Head", "camtransformforturret_VR", "VRPlayerRespawnPoint", &ZUB_TurretAction::walkButtonCardboardVR},
};
static_assert(std::size(kRigParts) == std::size(kPlayerRigs));
constexpr float kSeatedRay = 100;
constexpr int kPointsPerHit = 50;

Transform* ParentOf(Entity* e) { return e ? e->transform().Parent() : nullptr; }
}  // namespace

void ZUB_TurretAction::setupPlayerAndCam() {
    PlayerRig found = FindPlayerRig();
    if (!found.player) {
        Log::Error("No Activate Player Found on this Scene. Please activate one of the Players (NON VR PLAYER or one of the VR Players");
        // Player stays unset on this path, which is what HasRig later tests.
        return;
    }
    const RigParts* rig = &kRigParts[found.index];
    Player = found.player;
    CamGroup = Find(rig->camGroup);
    // Taken before any boarding turns the group, so that ExitTurret can restore it.
    if (CamGroup) camOriginalRotation = CamGroup->transform().Rotation();
    pcc = found.player->GetComponent<CharacterController>();
    camPosMarker = Find(rig->seat);
    walkButton = this->*(rig->walkButton);
    playerRespawnPoint = Find(rig->respawn);
}

void ZUB_TurretAction::Start() {
    setupPlayerAndCam();
    inTurret = false;
    turretOriginalPosition = transform().Position();
    turretOriginalRotation = transform().Rotation();
    Entity* crosshair = Find("Crosshair");
    chscript = crosshair ? crosshair->GetComponent<ZUB_Zapper>() : nullptr;
    if (!chscript) {
        Log::Error("It seems like you are trying to use this script but do not have the ZUB_Zapper script attached to your 'Crosshair' game object.");
        // Leaves chscript and quitBtn unset; boarding and leaving test both before use.
        return;
    }
    // Found while still active and kept by reference, so SetupTurret can show it again without
    // another lookup.
    quitBtn = Find("Quit Turret");
    if (quitBtn) quitBtn->SetActive(false);
    ogRay = chscript->rayLength;
    for (Ref<Entity>* gun : {&gunLeft, &gunRight})
        if (auto* ps = *gun ? (*gun)->GetComponentInChildren<ParticleSystem>(true) : nullptr) ps->Stop();
    score = 0;
}

bool ZUB_TurretAction::HasRig(const char* what) const {
    if (Player) return true;
    Log::Warningf("ZUB_TurretAction on '{}': {} without a player rig; nothing moves", entity().Path(), what);
    return false;
}

void ZUB_TurretAction::Reseat(Transform* parent) {
    // Parent first, pose second: the saved pose is in world space, and setting it last makes it
    // hold under any parent.
    transform().SetParent(parent, true);
    transform().SetPosition(turretOriginalPosition);
    transform().SetRotation(turretOriginalRotation);
}

void ZUB_TurretAction::SetupTurret() {
    if (!HasRig("boarding")) return;
    // Without a seat the player would be locked where it stands.
    if (!camPosMarker) {
        Log::Warningf("ZUB_TurretAction on '{}': no seat marker for '{}'; not boarded", entity().Path(), Player->name);
        return;
    }
    inTurret = true;
    if (quitBtn) quitBtn->SetActive(true);
    // Off before the player is moved to the seat; ExitTurret turns it on again only after the move
    // back, so neither jump happens with the controller enabled.
    if (pcc) pcc->SetEnabled(false);
    if (walkButton) walkButton->SetActive(false);
    Player->transform().SetPosition(camPosMarker->transform().Position());
    if (CamGroup) CamGroup->transform().SetRotation(camPosMarker->transform().Rotation());
    // The turret keeps its place and from now on moves with the player's camera rig.
    auto* camera = Player->GetComponentInChildren<Camera>();
    // The turret becomes a sibling of the camera, not its child, so turning the camera alone does
    // not turn it. With no camera it becomes a sibling of the player.
    Reseat(camera ? ParentOf(&camera->entity()) : ParentOf(Player.Get()));
    if (chscript) chscript->rayLength = kSeatedRay;
}

void ZUB_TurretAction::ExitTurret() {
    if (!HasRig("leaving")) return;
    inTurret = false;
    if (quitBtn) quitBtn->SetActive(false);
    if (playerRespawnPoint) Player->transform().SetPosition(playerRespawnPoint->transform().Position());
    else Log::Warningf("ZUB_TurretAction on '{}': no respawn point for '{}'; left where it is", entity().Path(), Player->name);
    if (CamGroup) CamGroup->transform().SetRotation(camOriginalRotation);
    if (IsVRRig(*Player)) Player->SendMessage("jumpAndSpin", {}, SendOptions::RequireReceiver);
    if (pcc) pcc->SetEnabled(true);
    if (walkButton) walkButton->SetActive(true);
    // Beside the player again instead of inside its rig, so walking away does not drag the turret
    // along.
    Reseat(ParentOf(Player.Get()));
    if (chscript) chscript->rayLength = ogRay;
}

void ZUB_TurretAction::Emit(const Ref<Entity>& gun) {
    if (auto* ps = gun ? gun->GetComponentInChildren<ParticleSystem>(true) : nullptr) ps->Emit(1);
}

void ZUB_TurretAction::hittingTarget(Entity* hitObject) {
    objectBeingHit = hitObject;
    Emit(gunLeft);
    Emit(gunRight);
    // Counted per hit, not per kill: a target starting with hp 3 yields 150 by the time it goes.
    score += kPointsPerHit;
    Log::Info(fmt::format("Score: {}", score));
}

void ZUB_TargetAction::Start() {
    taScript = TurretObject ? TurretObject->GetComponent<ZUB_TurretAction>() : nullptr;
    if (!taScript)
        Log::Warningf("ZUB_TargetAction on '{}': no ZUB_TurretAction on its TurretObject; hits count down hp and score nothing",
                      entity().Path());
    sr = GetComponent<SpriteRenderer>();
}

void ZUB_TargetAction::doHit() {
    hp -= 1;
    if (ZUB_TurretAction* turret = taScript.Get()) turret->hittingTarget(&entity());
    // Tests for exactly 0, so a further hit that takes hp to -1 does not schedule a second
    // removal.
    if (hp == 0) doKill();
}

void ZUB_TargetAction::doKill() {
    // Also makes a direct call to doKill show the kill sprite, since Update goes by hp alone.
    hp = 0;
    // The zapper's ray passes through it for its last two seconds.
    int layer = Content::NameToLayer("Ignore Raycast");
    // A negative result means the name is not a known layer; the fixed index 2 is used instead.
    entity().SetLayer(layer >= 0 ? layer : 2);
    Destroy(&entity(), 2);
}

void ZUB_TargetAction::Update() {
    if (hp == 0 && sr) sr->sprite = killSprite;
}

}  // namespace park
