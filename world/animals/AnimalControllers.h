#pragma once
// The animator drivers of the characters and animals: the buttons' character (`control_script`
// with `anims_controls` on its one-shot clips' end events), the owl, and the crocodile's two
// third-person controllers built on ControladorDePersonagem.
#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "world/animals/ControladorDePersonagem.h"

namespace park {
using namespace engine;

// Bound to buttons: switches looping animations on and off, or starts one-shot ones.
class control_script : public Behaviour {
public:
    Ref<Animator> anim;  // the first animator on the object or below

    void Awake();
    void Walk();
    void Run();
    void OtherIdle();
    void Attack();
    void LowKick();
    void Death();
    void Death2();
    void Strike();
    void Damage();

    REFLECT(control_script) {
        c.FIELD(anim);
        c.OP(Walk).OP(Run).OP(OtherIdle).OP(Attack).OP(LowKick).OP(Death).OP(Death2).OP(Strike).OP(Damage);
    }

private:
    // Flips `name` and switches every other looping and one-shot animation off.
    void ToggleAlone(const char* name);
};

// Called by the events at the end of the one-shot clips: switches them off again.
class anims_controls : public Behaviour {
public:
    Ref<Animator> anim;  // the animator of the object itself

    void Awake();
    void Att();
    void KickOver();
    void DeathOver();
    void DeathOver2();
    void HitOver();
    void DamageOver();

    REFLECT(anims_controls) {
        c.FIELD(anim);
        c.OP(Att).OP(KickOver).OP(DeathOver).OP(DeathOver2).OP(HitOver).OP(DamageOver);
    }
};

// Starts and ends the owl's flight through its animator's "isFly".
class OwlController : public Behaviour {
public:
    void Fly();
    void Landing();
    REFLECT(OwlController) { c.OP(Fly).OP(Landing); }
};

// The crocodile of the showcase: the character's controls on another body.
class CrocoAnimController : public ControladorDePersonagem {
public:
    REFLECT(CrocoAnimController) { c.Base<ControladorDePersonagem>(); }
};

// The crocodile that also zooms its camera in while aiming and out again after.
class Crocodile_Controller : public ControladorDePersonagem {
public:
    Ref<engine::Camera> camera;

    void Update();
    // 65 degrees a second towards 37 while aiming, towards 60 otherwise.
    void FocoCamera();

    REFLECT(Crocodile_Controller) { c.Base<ControladorDePersonagem>().FIELD(camera).OP(FocoCamera); }
};

}  // namespace park
