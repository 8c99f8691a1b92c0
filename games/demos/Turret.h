#pragma once
// The gaze demo's shooting gallery: boarding the turret seats the player, locks walking and
// lengthens the gaze ray; each firing of a target's gaze button is a hit worth 50 points, and a
// target out of hit points lets the ray through and goes 2 seconds later.
#include <memory>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Renderer.h"
#include "games/demos/Zapper.h"

namespace park {
using namespace engine;

class ZUB_TurretAction : public Behaviour {
public:
    Ref<Entity> gunLeft;
    Ref<Entity> gunRight;
    Ref<Entity> walkButtonVR;
    Ref<Entity> walkButtonCardboardVR;
    Ref<Entity> walkButtonDiveVR;
    Ref<Entity> walkButtonNonVR;
    Ref<Entity> Player;
    Ref<Entity> walkButton;
    Ref<Entity> CamGroup;
    Ref<CharacterController> pcc;
    Ref<ZUB_Zapper> chscript;
    bool inTurret = false;
    Vector3 turretOriginalPosition;
    Quaternion turretOriginalRotation = Quaternion::Identity();
    Quaternion camOriginalRotation = Quaternion::Identity();
    Ref<Entity> playerRespawnPoint;
    Ref<Entity> camPosMarker;  // the seat
    float ogRay = 0;
    Ref<Entity> objectBeingHit;
    Ref<Entity> quitBtn;
    int score = 0;

    void Start();
    void SetupTurret();
    void ExitTurret();
    void hittingTarget(Entity* hitObject);
    void setupPlayerAndCam();

    REFLECT(ZUB_TurretAction) {
        c.FIELD(gunLeft)
            .FIELD(gunRight)
            .FIELD(walkButtonVR)
            .FIELD(walkButtonCardboardVR)
            .FIELD(walkButtonDiveVR)
            .FIELD(walkButtonNonVR)
            .FIELD(Player)
            .FIELD(walkButton)
            .FIELD(CamGroup)
            .FIELD(inTurret)
            .FIELD(turretOriginalPosition)
            .FIELD(turretOriginalRotation)
            .FIELD(camOriginalRotation)
            .FIELD(playerRespawnPoint)
            .FIELD(camPosMarker)
            .FIELD(ogRay)
            .FIELD(objectBeingHit)
            .FIELD(quitBtn)
            .FIELD(score)
            .OP(SetupTurret)
            .OP(ExitTurret);
    }

private:
    bool HasRig(const char* what) const;
    void Emit(const Ref<Entity>& gun);
    // Puts the turret under `parent` at the pose it had at start.
    void Reseat(Transform* parent);
};

class ZUB_TargetAction : public Behaviour {
public:
    int hp = 1;
    Ref<Entity> TurretObject;
    std::shared_ptr<Sprite> killSprite;
    Ref<ZUB_TurretAction> taScript;
    Ref<SpriteRenderer> sr;

    void Start();
    void Update();
    void doHit();
    void doKill();
    void doWait() {}

    REFLECT(ZUB_TargetAction) { c.FIELD(hp).FIELD(TurretObject).FIELD(killSprite).OP(doHit).OP(doWait); }
};

}  // namespace park
