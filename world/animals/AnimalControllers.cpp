/*
 * Turns button presses, clip-end calls and the aiming state into animator flags and camera zoom.
 * In the buttons' character, control_script raises a flag and anims_controls lowers it when the
 * clip ends; both must reach the same animator for that to work. The crocodile adds its zoom after
 * the base controller's frame.
 */
#include "world/animals/AnimalControllers.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(control_script);
REGISTER(anims_controls);
REGISTER(OwlController);
REGISTER(CrocoAnimController);
REGISTER(Crocodile_Controller);

namespace {
// The toggled ones and the one-shots the toggles switch off; "isDamage" is left alone.
constexpr const char* kToggled[] = {"isWalk", "isRun", "isAnother", "Attack", "LowKick", "isDeath",
                                    "isDeath2", "HitStrike"};
}  // namespace

void control_script::Awake() { anim = entity().GetComponentInChildren<Animator>(); }

void control_script::ToggleAlone(const char* name) {
    Animator& a = *anim;
    // The wanted state is read before the loop, since the loop clears `name` too. If isWalk is on,
    // `on` is false and everything ends off; if it is off, it alone ends on.
    bool on = !a.GetBool(name);
    for (const char* other : kToggled) a.SetBool(other, false);
    a.SetBool(name, on);
}

void control_script::Walk() { ToggleAlone("isWalk"); }
void control_script::Run() { ToggleAlone("isRun"); }
void control_script::OtherIdle() { ToggleAlone("isAnother"); }
// One-shots leave the other flags as they are, so a walk in progress stays set.
void control_script::Attack() { anim->SetBool("Attack", true); }
void control_script::LowKick() { anim->SetBool("LowKick", true); }
void control_script::Death() { anim->SetBool("isDeath", true); }
void control_script::Death2() { anim->SetBool("isDeath2", true); }
void control_script::Strike() { anim->SetBool("HitStrike", true); }
void control_script::Damage() { anim->SetBool("isDamage", true); }

void anims_controls::Awake() { anim = GetComponent<Animator>(); }
void anims_controls::Att() { anim->SetBool("Attack", false); }
void anims_controls::KickOver() { anim->SetBool("LowKick", false); }
void anims_controls::DeathOver() { anim->SetBool("isDeath", false); }
void anims_controls::DeathOver2() { anim->SetBool("isDeath2", false); }
void anims_controls::HitOver() { anim->SetBool("HitStrike", false); }
void anims_controls::DamageOver() { anim->SetBool("isDamage", false); }

// The animator is looked up on each call, so no Awake is needed.
void OwlController::Fly() { Ref<Animator>(GetComponent<Animator>())->SetBool("isFly", true); }
void OwlController::Landing() { Ref<Animator>(GetComponent<Animator>())->SetBool("isFly", false); }

void Crocodile_Controller::Update() {
    // This Update takes the place of the base one, so the base must be called or the character's
    // controls would stop.
    ControladorDePersonagem::Update();
    FocoCamera();
}

void Crocodile_Controller::FocoCamera() {
    engine::Camera& cam = *camera;
    // Scaled by frame time: a 0.02 second frame gives 1.3 degrees.
    float step = 65 * Time::DeltaTime();
    if (mirando) {
        // The limit is tested before the step, so the last step may end slightly past it: 37.5
        // goes to 36.2 and then holds.
        if (cam.fieldOfView > 37) cam.fieldOfView -= step;
    } else if (cam.fieldOfView < 60) {
        cam.fieldOfView += step;
    }
}

}  // namespace park
