/*
 * Finds a behaviour on another object by class name for the toggles to switch, and runs a timed
 * effect that starts when one chosen collider's entity enters. In that effect OnTriggerEnter sets
 * collide and clears timer, and Update counts until it plays the reset clip and clears collide.
 */
#include "player/locomotion/Toggles.h"

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"

namespace park {

REGISTER(ToggleBase);
REGISTER(active_Animator);
REGISTER(stop_Animator);
REGISTER(active_Autowalk2);
REGISTER(stop_Autowalk2);
REGISTER(active_CharacControl);
REGISTER(stop_CharacControl);
REGISTER(active_leftright);
REGISTER(stop_leftright);
REGISTER(active_possave);
REGISTER(active_drunk);
REGISTER(stop_drunk);
REGISTER(active_coffre_display);
REGISTER(testobject);
REGISTER(ActivateTrigger);
REGISTER_AS(KeyboardSensor, "Keyboard Sensor");

Behaviour& ToggleBase::Target(std::string_view typeName) const {
    Entity& target = *otherObject;
    // Found by name: the walkers and the position saver live in other folders.
    auto* b = dynamic_cast<Behaviour*>(target.GetComponent(typeName));
    // A component that is absent and one that is not a Behaviour both end up null here.
    if (!b) throw MissingReferenceError("otherObject '" + target.Path() + "' has no " + std::string(typeName));
    return *b;
}

void active_coffre_display::OnEnable() {
    Entity* treasure = Find("treasure_random");
    if (!treasure) {
        Log::Errorf("active_coffre_display on '{}': no active object is named \"treasure_random\"", entity().Path());
        return;
    }
    treasure->SetActive(true);
}

void ActivateTrigger::PlayClip(const std::shared_ptr<AnimationClip>& clip) {
    if (!clip) throw MissingReferenceError("ActivateTrigger has no clip to play");
    AnimatorEffect->Play(clip->name);
}

void ActivateTrigger::OnTriggerEnter(Collider& other) {
    // Only the entity's first collider is compared, so CharCollider has to be that one; an entry
    // by another collider of the same entity counts too.
    Collider* first = other.entity().GetComponent<Collider>();
    if (!first || first != CharCollider.Get()) return;
    // Throws without a clip, before timer and collide are touched, so no run begins.
    PlayClip(AnimPlay);
    timer = 0;
    if (!collide) {
        collide = true;
        Log::Info("TrampActive");
    }
    if (ActivateObject && ObjectEffect) ObjectEffect->SetActive(true);
}

void ActivateTrigger::Update() {
    if (!collide) return;
    // Counts physics steps, not frames: one step's length per frame.
    timer += Time::FixedDeltaTime();
    if (timer > TimeToReset) {
        PlayClip(AnimReset);
        timer = 0;
        collide = false;
        if (ActivateObject && ObjectEffect) ObjectEffect->SetActive(false);
    }
}

}  // namespace park
