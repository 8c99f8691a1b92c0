#pragma once
// Companions of the demo scenes' player rigs: the toggle that finds the active rig once and
// freezes or frees it, the spin after leaving the turret, and the teleport to a marked place.
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/Reflect.h"
#include "games/demos/Zapper.h"

namespace park {
using namespace engine;

// The demo scenes' player rigs by name: the non-VR rig first, then the VR ones.
inline constexpr const char* kPlayerRigs[] = {"NON VR PLAYER", "Player for VR", "VR Player for Durovis Dive",
                                              "VR Player for Google Cardboard"};
struct PlayerRig {
    Entity* player = nullptr;
    int index = -1;  // into kPlayerRigs
};
// The first rig of kPlayerRigs found in the scene; none when no player is active.
PlayerRig FindPlayerRig();
bool IsVRRig(const Entity& player);

class ZUB_ToggleCharacterController : public Behaviour {
public:
    float rayLengthWhenPlayerDisabled = 5;
    int doOnce = 0;  // completed set-ups of this instance
    bool isEnabled = true;
    // Shared by every instance and kept across scene loads; taken anew by each scene's set-up.
    static Ref<Entity> Player;
    static Ref<Entity> walkButton;
    static Ref<CharacterController> pcc;
    static Ref<ZUB_Zapper> chscript;
    static float ogRay;

    void setupCC();
    void disablePlayer();
    void enablePlayer();

    REFLECT(ZUB_ToggleCharacterController) {
        c.FIELD(rayLengthWhenPlayerDisabled)
            .FIELD(doOnce)
            .FIELD(isEnabled)
            .OP(setupCC)
            .OP(disablePlayer)
            .OP(enablePlayer);
    }

private:
    bool SetUp(const char* what);
};

class ZUB_charControllerDemo : public Behaviour {
public:
    Ref<Entity> VRPlayer;
    Ref<Entity> DiveVRPlayer;
    Ref<Entity> CardboardVRPlayer;
    Ref<Entity> nonVRPlayer;
    bool shouldRotate = false;
    Ref<Entity> Player;
    float totalRot = 0;

    void Start();
    void FixedUpdate();
    void jumpAndSpin();

    REFLECT(ZUB_charControllerDemo) {
        c.FIELD(VRPlayer)
            .FIELD(DiveVRPlayer)
            .FIELD(CardboardVRPlayer)
            .FIELD(nonVRPlayer)
            .FIELD(shouldRotate)
            .FIELD(Player)
            .FIELD(totalRot)
            .OP(jumpAndSpin);
    }
};

class demoTeleport : public Behaviour {
public:
    Ref<Transform> newPos;
    Ref<Entity> Player;
    Ref<Entity> ReferenceToToggleCharController;
    Ref<Entity> menuToClose;

    void teleport();

    REFLECT(demoTeleport) {
        c.FIELD(newPos).FIELD(Player).FIELD(ReferenceToToggleCharController).FIELD(menuToClose).OP(teleport);
    }
};

}  // namespace park
