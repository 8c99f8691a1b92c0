/*
 * Small single-step actions for objects, animation, sound, web pages, scenes and quitting. Most do
 * their work in Execute, using targets and values set in their fields. The sound instructions
 * depend on Start having found the audio source first, and LoadLevelInstruction runs from Update
 * on a countdown instead.
 */
#include "player/sensors/Instructions.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"
#include "player/sensors/SensorSupport.h"

namespace park {

REGISTER(ShowObjectInstruction);
REGISTER(HideObjectInstruction);
REGISTER(DestroyObjectInstruction);
REGISTER(DestroyObjectInstructionQuon);
REGISTER(LegacyPlayAnimationInstruction);
REGISTER(LegacyStopAnimInstruction);
REGISTER(SetBoolMecanimInstruction);
REGISTER(SetFloatMecanimInstruction);
REGISTER(SetTriggerMecanimInstruction);
REGISTER(PlaySoundInstruction);
REGISTER(PlayAudioInstruction);
REGISTER(OpenWebsiteInstruction);
REGISTER(ExitInstruction);
REGISTER(PopupBrivelUIInstruction);
REGISTER(LoadLevelInstruction);

namespace {
// Looks the component up anew at each call, so nothing is cached. The object must be set and carry
// a C, as the result is dereferenced without a check.
template <class C>
C& ComponentOn(const Ref<Entity>& object) {
    Ref<C> c = object->GetComponent<C>();
    return *c;
}

void DestroyOrReport(const Component& self, const Ref<Entity>& target) {
    // A destroyed object reads as empty, as an unset one does.
    if (Entity* e = target.Get()) {
        Destroy(e);
        return;
    }
    Log::Error("Error found at: " + RootName(self) + " -> " + self.entity().name +
               " | There is no game object specified. Specify a game object to destroy");
}
}  // namespace

void ShowObjectInstruction::Execute() {
    // Every entry has to be set; empty ones are not tested for here, as they are in
    // HideObjectInstruction.
    for (size_t i = 0; i < gameObjectToShow.size(); ++i) gameObjectToShow[i]->SetActive(true);
}

void HideObjectInstruction::Execute() {
    for (size_t i = 0; i < gameObjectToHide.size(); ++i) {
        // An empty entry is logged and the loop goes on: with the second of three unset, the first
        // and third are still hidden.
        if (Entity* e = gameObjectToHide[i].Get()) {
            e->SetActive(false);
        } else {
            Log::Error("Error found at: " + RootName(*this) + " -> " + entity().name +
                       " | There is no game object specified. Specify a game object to hide");
        }
    }
}

void DestroyObjectInstruction::Execute() { DestroyOrReport(*this, objectToDestroy); }
void DestroyObjectInstructionQuon::active_action() { DestroyOrReport(*this, objectToDestroy); }

void LegacyPlayAnimationInstruction::Execute() { ComponentOn<Animation>(AnimatedObject).Play(animationName); }
void LegacyStopAnimInstruction::Execute() { ComponentOn<Animation>(AnimatedObject).Stop(); }

void SetBoolMecanimInstruction::Execute() { ComponentOn<Animator>(AnimatedObject).SetBool(parameterName, value); }
void SetFloatMecanimInstruction::Execute() { ComponentOn<Animator>(AnimatedObject).SetFloat(parameterName, value); }
void SetTriggerMecanimInstruction::Execute() { ComponentOn<Animator>(AnimatedObject).SetTrigger(triggerName); }

void PlaySoundInstruction::Start() { audioSource = GetComponent<AudioSource>(); }
void PlaySoundInstruction::Execute() {
    // Set at each run, so the source plays this instruction's clip even if something else changed
    // it since.
    audioSource->clip = audioToPlay;
    audioSource->Play();  // from the beginning, even while it still plays
}

void PlayAudioInstruction::Start() { audioSource = GetComponent<AudioSource>(); }
// Plays whatever clip the source holds at that moment.
void PlayAudioInstruction::Execute() { audioSource->Play(); }

void OpenWebsiteInstruction::Execute() { Application::OpenURL(urlToOpen); }

void ExitInstruction::Execute() { Application::Quit(); }

void LoadLevelInstruction::Update() {
    timeLeft -= Time::DeltaTime();
    // Strictly below zero: from 1.0 with frames of 0.25 s, the fourth frame reaches 0 and the
    // fifth loads the scene.
    if (timeLeft < 0) World::Current().Scenes().LoadScene(LevelName);
}

}  // namespace park
