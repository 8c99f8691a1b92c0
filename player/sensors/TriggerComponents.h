/*
 * Declares behaviours that answer a collider's entry by hiding or showing an entity, changing
 * scene, opening a web address, or playing an animation or sound. Setup belongs to Start, or to
 * Awake in ProximityPlayAnimationCS, and the reaction to OnTriggerEnter, with targets and options
 * held in public reflected fields. Seven jobs exist in both sets under parallel names, with
 * differences such as the way a scene is loaded and the hideBeforeShow default; the last four
 * Proximity classes have no counterpart. The exit and load classes also report departures to a
 * private EntryGate, so they depend on exits as well as entries.
 */
#pragma once
// Ready-made trigger components: each makes the box collider of its own object a trigger and does
// its one job whenever any collider enters. Two sets: "EasyOnTrigger..." and "Proximity...".
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"
#include "player/sensors/SensorSupport.h"

namespace park {
using namespace engine;

// --- "EasyOnTrigger" set ------------------------------------------------------------------------

class EasyOnTriggerExit : public Behaviour {
public:
    // Each class below repeats this switch, and it is off by default in all of them.
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    // Hands each departing collider to the gate unfiltered; without this handler the gate would
    // not learn that anything had left.
    void OnTriggerExit(Collider& other) { gate.Leave(other); }
    REFLECT(EasyOnTriggerExit) { c.FIELD(destroyMeAfterwards); }

private:
    // Each component has its own gate, and REFLECT does not list it: it is working state, not a
    // setting.
    EntryGate gate;
};

// Has no gate and no exit handler, so each enter call stands on its own and leaving the box does
// nothing here.
class EasyOnTriggerHideObject : public Behaviour {
public:
    Ref<Entity> objectToHide;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(EasyOnTriggerHideObject) { c.FIELD(objectToHide).FIELD(destroyMeAfterwards); }
};

// Switches scene at the end of the frame of the enter.
class EasyOnTriggerLoadLevel : public Behaviour {
public:
    // Only a default: the field is reflected, so each placed component can name its own scene.
    std::string sceneFileName = "Level2";
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    void OnTriggerExit(Collider& other) { gate.Leave(other); }
    REFLECT(EasyOnTriggerLoadLevel) { c.FIELD(sceneFileName).FIELD(destroyMeAfterwards); }

private:
    // Fed by OnTriggerExit above, as in EasyOnTriggerExit; keep the two together when changing
    // either.
    EntryGate gate;
};

class EasyOnTriggerOpenWebsite : public Behaviour {
public:
    // Shares its default constant with ProximityOpenWebsiteCS, so changing the constant changes
    // both classes.
    std::string websiteURL = kDefaultWebsiteURL;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(EasyOnTriggerOpenWebsite) { c.FIELD(websiteURL).FIELD(destroyMeAfterwards); }
};

class EasyOnTriggerPlayAnimation : public Behaviour {
public:
    Ref<Animation> animationToPlay;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(EasyOnTriggerPlayAnimation) { c.FIELD(animationToPlay).FIELD(destroyMeAfterwards); }

private:
    // A Routine can wait between steps, which OnTriggerEnter as a plain void call does not, so a
    // destroy can come after the playing instead of within the enter call.
    Routine PlayThenMaybeDestroy();
};

class EasyOnTriggerPlaySound : public Behaviour {
public:
    // Held by shared_ptr, so the clip stays alive at least as long as this component refers to it.
    std::shared_ptr<AudioClip> soundToPlay;
    Ref<AudioSource> theAudio;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(EasyOnTriggerPlaySound) { c.FIELD(soundToPlay).FIELD(theAudio).FIELD(destroyMeAfterwards); }

private:
    Routine PlayThenMaybeDestroy();
};

// Hides its target at start unless told otherwise.
class EasyOnTriggerShowObject : public Behaviour {
public:
    Ref<Entity> objectToShow;
    // True here but false in the Proximity classes that have the same field, so replacing this
    // class with ProximityShowObjectCS also changes the default for the target's visibility at
    // start.
    bool hideBeforeShow = true;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(EasyOnTriggerShowObject) { c.FIELD(objectToShow).FIELD(hideBeforeShow).FIELD(destroyMeAfterwards); }
};

// --- "Proximity" set ----------------------------------------------------------------------------

class ProximityExitCS : public Behaviour {
public:
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    void OnTriggerExit(Collider& other) { gate.Leave(other); }
    REFLECT(ProximityExitCS) { c.FIELD(destroyMeAfterwards); }

private:
    EntryGate gate;
};

class ProximityHideObjectCS : public Behaviour {
public:
    Ref<Entity> objectToHide;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(ProximityHideObjectCS) { c.FIELD(objectToHide).FIELD(destroyMeAfterwards); }
};

// Loads in the background: the current scene runs on until the new one is ready.
class ProximityLoadLevelCS : public Behaviour {
public:
    std::string sceneFileName = "Level2";
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    // The old scene stays live during the background load, so exits can still arrive here after
    // loading has begun and still reach the gate.
    void OnTriggerExit(Collider& other) { gate.Leave(other); }
    REFLECT(ProximityLoadLevelCS) { c.FIELD(sceneFileName).FIELD(destroyMeAfterwards); }

private:
    EntryGate gate;
};

class ProximityOpenWebsiteCS : public Behaviour {
public:
    std::string websiteURL = kDefaultWebsiteURL;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(ProximityOpenWebsiteCS) { c.FIELD(websiteURL).FIELD(destroyMeAfterwards); }
};

// Set up when created: trigger, automatic play off and the animation stopped.
class ProximityPlayAnimationCS : public Behaviour {
public:
    Ref<Animation> animationToPlay;
    bool destroyMeAfterwards = false;
    // The one class here set up in Awake instead of Start: creation comes before the start, so
    // automatic play is already off when the start phase runs.
    void Awake();
    void OnTriggerEnter(Collider& other);
    REFLECT(ProximityPlayAnimationCS) { c.FIELD(animationToPlay).FIELD(destroyMeAfterwards); }

private:
    Routine PlayThenMaybeDestroy();
};

class ProximityPlaySoundCS : public Behaviour {
public:
    std::shared_ptr<AudioClip> soundToPlay;
    Ref<AudioSource> theAudio;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(ProximityPlaySoundCS) { c.FIELD(soundToPlay).FIELD(theAudio).FIELD(destroyMeAfterwards); }

private:
    Routine PlayThenMaybeDestroy();
};

class ProximityShowObjectCS : public Behaviour {
public:
    Ref<Entity> objectToShow;
    bool hideBeforeShow = false;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(ProximityShowObjectCS) { c.FIELD(objectToShow).FIELD(hideBeforeShow).FIELD(destroyMeAfterwards); }
};

// Puts the character controller on `objectToShow` back into its initial state (0).
class ProximityPlayAnimator : public Behaviour {
public:
    Ref<Entity> objectToShow;
    int estado = 0;  // kept for the scene data
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(ProximityPlayAnimator) { c.FIELD(objectToShow).FIELD(estado).FIELD(destroyMeAfterwards); }
};

// Takes objectToAnim and hideBeforeShow where ProximityPlayAnimator takes objectToShow and estado,
// so settings for one do not fit the other by name.
class ProximityShowAnimatoR : public Behaviour {
public:
    Ref<Entity> objectToAnim;
    bool hideBeforeShow = false;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(ProximityShowAnimatoR) { c.FIELD(objectToAnim).FIELD(hideBeforeShow).FIELD(destroyMeAfterwards); }
};

// Names its target objectToBlood, as ProximityShowQuakeCS does, but that class enables a shaking
// behaviour, so the shared field name does not make the two interchangeable.
class ProximityShowColliderCS : public Behaviour {
public:
    Ref<Entity> objectToBlood;
    bool hideBeforeShow = false;
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(ProximityShowColliderCS) { c.FIELD(objectToBlood).FIELD(hideBeforeShow).FIELD(destroyMeAfterwards); }
};

// Enables the `shake` behaviour on `objectToBlood`, whose start sets its target shaking.
class ProximityShowQuakeCS : public Behaviour {
public:
    Ref<Entity> objectToBlood;
    bool hideBeforeShow = false;  // kept for the scene data
    bool destroyMeAfterwards = false;
    void Start();
    void OnTriggerEnter(Collider& other);
    REFLECT(ProximityShowQuakeCS) { c.FIELD(objectToBlood).FIELD(hideBeforeShow).FIELD(destroyMeAfterwards); }
};

}  // namespace park
