#pragma once
// Toggles that switch one behaviour of another object on or off from the moment their own object
// is active: at their start, and the per-frame ones on every frame after, so that they hold the
// target in that state against anything else that flips it. Plus the small switches scenes use
// alongside them.
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ImageEffects.h"  // CameraAura, which the drunk toggles switch

namespace park {
using namespace engine;

// What every toggle shares: the object that carries its target.
class ToggleBase : public Behaviour {
public:
    Ref<Entity> otherObject;
    REFLECT(ToggleBase) { c.FIELD(otherObject); }

protected:
    // The target behaviour on otherObject by class name; throws a missing reference (one log line,
    // that call ends) when the object or the behaviour is not there.
    Behaviour& Target(std::string_view typeName) const;
    void Switch(std::string_view typeName, bool on) const { Target(typeName).SetEnabled(on); }
};

// The animator and the aura effect are switched at the toggle's start only; the rest are held
// every frame too.
class active_Animator : public ToggleBase {
public:
    void Start() { Switch("Animator", true); }
    REFLECT(active_Animator) { c.Base<ToggleBase>(); }
};

class stop_Animator : public ToggleBase {
public:
    void Start() { Switch("Animator", false); }
    REFLECT(stop_Animator) { c.Base<ToggleBase>(); }
};

class active_Autowalk2 : public ToggleBase {
public:
    void Start() { Switch("VRAutowalk2", true); }
    void Update() { Switch("VRAutowalk2", true); }
    REFLECT(active_Autowalk2) { c.Base<ToggleBase>(); }
};

// Holds the look-to-walk behaviour off; the walker of the same body is left alone.
class stop_Autowalk2 : public ToggleBase {
public:
    void Start() { Switch("VRLookWalk2", false); }
    void Update() { Switch("VRLookWalk2", false); }
    REFLECT(stop_Autowalk2) { c.Base<ToggleBase>(); }
};

class active_CharacControl : public ToggleBase {
public:
    void Start() { Switch("CharacterController", true); }
    void Update() { Switch("CharacterController", true); }
    REFLECT(active_CharacControl) { c.Base<ToggleBase>(); }
};

class stop_CharacControl : public ToggleBase {
public:
    void Start() { Switch("CharacterController", false); }
    void Update() { Switch("CharacterController", false); }
    REFLECT(stop_CharacControl) { c.Base<ToggleBase>(); }
};

class active_leftright : public ToggleBase {
public:
    void Start() { Switch("LeftRigthHeadMovement", true); }
    void Update() { Switch("LeftRigthHeadMovement", true); }
    REFLECT(active_leftright) { c.Base<ToggleBase>(); }
};

class stop_leftright : public ToggleBase {
public:
    void Start() { Switch("LeftRigthHeadMovement", false); }
    void Update() { Switch("LeftRigthHeadMovement", false); }
    REFLECT(stop_leftright) { c.Base<ToggleBase>(); }
};

class active_possave : public ToggleBase {
public:
    void Start() { Switch("PosSave", true); }
    void Update() { Switch("PosSave", true); }
    REFLECT(active_possave) { c.Base<ToggleBase>(); }
};

class active_drunk : public ToggleBase {
public:
    void Start() { Switch("CameraAura", true); }
    REFLECT(active_drunk) { c.Base<ToggleBase>(); }
};

class stop_drunk : public ToggleBase {
public:
    void Start() { Switch("CameraAura", false); }
    REFLECT(stop_drunk) { c.Base<ToggleBase>(); }
};

// Each time it is enabled, shows the treasure named "treasure_random".
class active_coffre_display : public Behaviour {
public:
    void OnEnable();
    REFLECT(active_coffre_display) {}
};

class testobject : public Behaviour {
public:
    Ref<Entity> PNJTest;
    void EnableMe() { PNJTest->SetActive(true); }
    void DisableMe() { PNJTest->SetActive(false); }
    REFLECT(testobject) { c.FIELD(PNJTest).OP(EnableMe).OP(DisableMe); }
};

// A trampoline-like effect: the character's collider entering plays AnimPlay (and shows
// ObjectEffect); TimeToReset seconds later AnimReset plays and the effect ends. A new entry while
// it runs starts the time over.
class ActivateTrigger : public Behaviour {
public:
    Ref<Collider> CharCollider;
    bool ActivateObject = false;
    Ref<Entity> ObjectEffect;
    Ref<Animation> AnimatorEffect;
    std::shared_ptr<AnimationClip> AnimPlay;
    std::shared_ptr<AnimationClip> AnimReset;
    float TimeToReset = 0;
    float timer = 0;
    bool collide = false;

    void OnTriggerEnter(Collider& other);
    void Update();
    REFLECT(ActivateTrigger) {
        c.FIELD(CharCollider).FIELD(ActivateObject).FIELD(ObjectEffect).FIELD(AnimatorEffect).FIELD(AnimPlay)
            .FIELD(AnimReset).FIELD(TimeToReset).FIELD(timer).FIELD(collide);
    }

private:
    void PlayClip(const std::shared_ptr<AnimationClip>& clip);
};

// Registered as "Keyboard Sensor": a placeholder that scenes carry; it does nothing.
class KeyboardSensor : public Behaviour {
public:
    REFLECT(KeyboardSensor) {}
};

}  // namespace park
