/*
 * Gives volumes a single action to perform when a collider enters them. Each component first makes
 * its own box a trigger, then its OnTriggerEnter does the job and, if destroyMeAfterwards is set,
 * removes the component's own object. Quitting and loading a scene first ask the gate whether the
 * entry is a real one. Animations and sounds run in a routine instead, so that the removal can
 * wait for the length of the clip. A missing target throws, which ends the handler before the
 * removal.
 */
#include "player/sensors/TriggerComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Register.h"
#include "engine/reflect/SetField.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"

namespace park {

REGISTER(EasyOnTriggerExit);
REGISTER(EasyOnTriggerHideObject);
REGISTER(EasyOnTriggerLoadLevel);
REGISTER(EasyOnTriggerOpenWebsite);
REGISTER(EasyOnTriggerPlayAnimation);
REGISTER(EasyOnTriggerPlaySound);
REGISTER(EasyOnTriggerShowObject);
REGISTER(ProximityExitCS);
REGISTER(ProximityHideObjectCS);
REGISTER(ProximityLoadLevelCS);
REGISTER(ProximityOpenWebsiteCS);
REGISTER(ProximityPlayAnimationCS);
REGISTER(ProximityPlaySoundCS);
REGISTER(ProximityShowObjectCS);
REGISTER(ProximityPlayAnimator);
REGISTER(ProximityShowAnimatoR);
REGISTER(ProximityShowColliderCS);
REGISTER(ProximityShowQuakeCS);

namespace {
// Destroys the object that carries the component, not the target it acted on. Handlers call it
// last, so an action that throws leaves the volume in place for another entry.
void DestroySelfIf(Behaviour& b, bool destroyMeAfterwards) {
    if (destroyMeAfterwards) Destroy(&b.entity());
}

// The character controller and the shake live with the world's behaviours; they are reached by
// their registered names so that the sensors stand on the engine alone.
Component& ComponentNamed(const Ref<Entity>& object, std::string_view type) {
    // An unset reference throws here, before the lookup; a set object without the component gets
    // the message below, which names the object's path and the type.
    Entity& e = *object;
    Component* c = e.GetComponent(type);
    if (!c) throw MissingReferenceError("'" + e.Path() + "' has no " + std::string(type));
    return *c;
}

void EnableBehaviour(Component& c) {
    // The lookup by name yields a plain Component, while the switch is reached through Behaviour.
    // A component of another kind is reported as a missing reference instead of being passed over.
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) throw MissingReferenceError(c.Type().name + " is not a behaviour");
    b->SetEnabled(true);
}
}  // namespace

// --- "EasyOnTrigger" set ------------------------------------------------------------------------

void EasyOnTriggerExit::Start() { MakeOwnBoxTrigger(*this); }
void EasyOnTriggerExit::OnTriggerEnter(Collider& other) {
    // A refused entry returns before both the quit and the removal, so the volume is still there
    // for the next entry.
    if (!gate.Admit(*this, other)) return;
    Application::Quit();
    DestroySelfIf(*this, destroyMeAfterwards);
}

void EasyOnTriggerHideObject::Start() { MakeOwnBoxTrigger(*this); }
void EasyOnTriggerHideObject::OnTriggerEnter(Collider&) {
    objectToHide->SetActive(false);
    DestroySelfIf(*this, destroyMeAfterwards);
}

void EasyOnTriggerLoadLevel::Start() { MakeOwnBoxTrigger(*this); }
void EasyOnTriggerLoadLevel::OnTriggerEnter(Collider& other) {
    // The gate stands before the load, so a body that appears inside the volume neither loads the
    // scene nor uses up a volume meant to act once.
    if (!gate.Admit(*this, other)) return;
    World::Current().Scenes().LoadScene(sceneFileName);
    DestroySelfIf(*this, destroyMeAfterwards);
}

void EasyOnTriggerOpenWebsite::Start() { MakeOwnBoxTrigger(*this); }
void EasyOnTriggerOpenWebsite::OnTriggerEnter(Collider&) {
    OpenWebAddress(websiteURL);
    DestroySelfIf(*this, destroyMeAfterwards);
}

void EasyOnTriggerPlayAnimation::Start() {
    MakeOwnBoxTrigger(*this);
    // Only clears the automatic start and does not stop an animation that is already running;
    // ProximityPlayAnimationCS does both.
    animationToPlay->playAutomatically = false;
}
// Each entry starts its own routine, and no flag holds back a second one while the first still
// waits.
void EasyOnTriggerPlayAnimation::OnTriggerEnter(Collider&) { StartRoutine(PlayThenMaybeDestroy()); }
Routine EasyOnTriggerPlayAnimation::PlayThenMaybeDestroy() {
    animationToPlay->Play();
    if (destroyMeAfterwards) {
        // The clip is needed only for the wait, so an unset one goes unnoticed unless
        // destroyMeAfterwards is set. In that case the throw comes after Play and the object is
        // not destroyed. With a 3 second clip the object goes 3 seconds after the entry.
        co_await Wait{Need(animationToPlay->clip).length()};
        Destroy(&entity());
    }
}

void EasyOnTriggerPlaySound::Start() {
    MakeOwnBoxTrigger(*this);
    TakeOwnAudio(*this, theAudio, soundToPlay, false);
}
void EasyOnTriggerPlaySound::OnTriggerEnter(Collider&) { StartRoutine(PlayThenMaybeDestroy()); }
Routine EasyOnTriggerPlaySound::PlayThenMaybeDestroy() {
    theAudio->Play();
    if (destroyMeAfterwards) {
        // The source sits on the object about to be destroyed, so removing it at once would take
        // the sound's source away; the wait lets the clip play out first.
        co_await Wait{Need(soundToPlay).length()};
        Destroy(&entity());
    }
}

void EasyOnTriggerShowObject::Start() {
    MakeOwnBoxTrigger(*this);
    // The target keeps its scene state until this Start runs. With hideBeforeShow off it is left
    // as it is, and an entry then changes something only if the target was inactive.
    if (hideBeforeShow) objectToShow->SetActive(false);
}
void EasyOnTriggerShowObject::OnTriggerEnter(Collider&) {
    objectToShow->SetActive(true);
    DestroySelfIf(*this, destroyMeAfterwards);
}

// --- "Proximity" set ----------------------------------------------------------------------------

void ProximityExitCS::Start() { MakeOwnBoxTrigger(*this); }
void ProximityExitCS::OnTriggerEnter(Collider& other) {
    if (!gate.Admit(*this, other)) return;
    Application::Quit();
    DestroySelfIf(*this, destroyMeAfterwards);
}

void ProximityHideObjectCS::Start() { MakeOwnBoxTrigger(*this); }
void ProximityHideObjectCS::OnTriggerEnter(Collider&) {
    objectToHide->SetActive(false);
    DestroySelfIf(*this, destroyMeAfterwards);
}

void ProximityLoadLevelCS::Start() { MakeOwnBoxTrigger(*this); }
void ProximityLoadLevelCS::OnTriggerEnter(Collider& other) {
    if (!gate.Admit(*this, other)) return;
    // Asks for the asynchronous load, where EasyOnTriggerLoadLevel uses the plain one; the removal
    // below follows the request without waiting for the scene.
    World::Current().Scenes().LoadSceneAsync(sceneFileName);
    DestroySelfIf(*this, destroyMeAfterwards);
}

void ProximityOpenWebsiteCS::Start() { MakeOwnBoxTrigger(*this); }
void ProximityOpenWebsiteCS::OnTriggerEnter(Collider&) {
    OpenWebAddress(websiteURL);
    DestroySelfIf(*this, destroyMeAfterwards);
}

// Prepares in Awake instead of Start and also stops the animation, so one that is already running
// does not go on until the first entry.
void ProximityPlayAnimationCS::Awake() {
    MakeOwnBoxTrigger(*this);
    animationToPlay->playAutomatically = false;
    animationToPlay->Stop();
}
void ProximityPlayAnimationCS::OnTriggerEnter(Collider&) { StartRoutine(PlayThenMaybeDestroy()); }
Routine ProximityPlayAnimationCS::PlayThenMaybeDestroy() {
    animationToPlay->Play();
    if (destroyMeAfterwards) {
        // Without destroyMeAfterwards the routine ends right after Play, and the volume can play
        // the animation again on the next entry.
        co_await Wait{Need(animationToPlay->clip).length()};
        Destroy(&entity());
    }
}

void ProximityPlaySoundCS::Start() {
    MakeOwnBoxTrigger(*this);
    // The clip is handed to the source once, here; changing soundToPlay later would alter the wait
    // in the routine but not the sound that is played.
    TakeOwnAudio(*this, theAudio, soundToPlay, false);
}
void ProximityPlaySoundCS::OnTriggerEnter(Collider&) { StartRoutine(PlayThenMaybeDestroy()); }
Routine ProximityPlaySoundCS::PlayThenMaybeDestroy() {
    theAudio->Play();
    if (destroyMeAfterwards) {
        co_await Wait{Need(soundToPlay).length()};
        Destroy(&entity());
    }
}

void ProximityShowObjectCS::Start() {
    MakeOwnBoxTrigger(*this);
    if (hideBeforeShow) objectToShow->SetActive(false);
}
void ProximityShowObjectCS::OnTriggerEnter(Collider&) {
    objectToShow->SetActive(true);
    DestroySelfIf(*this, destroyMeAfterwards);
}

void ProximityPlayAnimator::Start() { MakeOwnBoxTrigger(*this); }
void ProximityPlayAnimator::OnTriggerEnter(Collider&) {
    // Both the component and its field are found by text at run time, so renaming either one
    // compiles without complaint and shows only when a collider enters. The name must match the
    // registered type exactly.
    SetField(ComponentNamed(objectToShow, "ControladorDePersonagem"), "estado", 0);
    DestroySelfIf(*this, destroyMeAfterwards);
}

void ProximityShowAnimatoR::Start() {
    MakeOwnBoxTrigger(*this);
    if (hideBeforeShow) {
        Ref<Animator> animator = objectToAnim->GetComponent<Animator>();
        animator->SetEnabled(true);
    }
}
void ProximityShowAnimatoR::OnTriggerEnter(Collider&) {
    objectToAnim->SetActive(true);
    DestroySelfIf(*this, destroyMeAfterwards);
}

void ProximityShowColliderCS::Start() {
    MakeOwnBoxTrigger(*this);
    if (hideBeforeShow) {
        Ref<BoxCollider> box = objectToBlood->GetComponent<BoxCollider>();
        box->SetEnabled(true);
    }
}
void ProximityShowColliderCS::OnTriggerEnter(Collider&) {
    // Looked up on each entry and not kept from Start, so a box added to the object in the
    // meantime is found. Without one the next line throws and this volume is not destroyed.
    Ref<BoxCollider> box = objectToBlood->GetComponent<BoxCollider>();
    box->SetEnabled(true);
    DestroySelfIf(*this, destroyMeAfterwards);
}

void ProximityShowQuakeCS::Start() { MakeOwnBoxTrigger(*this); }
void ProximityShowQuakeCS::OnTriggerEnter(Collider&) {
    // Here too the type is a run-time name. The component has to be on objectToBlood itself and be
    // a behaviour; either failure throws before the removal.
    EnableBehaviour(ComponentNamed(objectToBlood, "shake"));
    DestroySelfIf(*this, destroyMeAfterwards);
}

}  // namespace park
