#pragma once
// One-job instruction behaviours. A sensor runs an instruction object by sending it "Execute";
// every instruction behaviour on that object does its job at once.
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

class ShowObjectInstruction : public Behaviour {
public:
    List<Ref<Entity>> gameObjectToShow;
    // An unset slot ends the instruction there (a missing reference).
    void Execute();
    REFLECT(ShowObjectInstruction) { c.FIELD(gameObjectToShow).OP(Execute); }
};

class HideObjectInstruction : public Behaviour {
public:
    List<Ref<Entity>> gameObjectToHide;
    // An unset slot is logged and skipped.
    void Execute();
    REFLECT(HideObjectInstruction) { c.FIELD(gameObjectToHide).OP(Execute); }
};

class DestroyObjectInstruction : public Behaviour {
public:
    Ref<Entity> objectToDestroy;
    void Execute();
    REFLECT(DestroyObjectInstruction) { c.FIELD(objectToDestroy).OP(Execute); }
};

// Reached only by a by-name message of the scene data ("active_action"), never by "Execute".
class DestroyObjectInstructionQuon : public Behaviour {
public:
    Ref<Entity> objectToDestroy;
    REFLECT(DestroyObjectInstructionQuon) { c.FIELD(objectToDestroy).OP(active_action); }

private:
    void active_action();
};

class LegacyPlayAnimationInstruction : public Behaviour {
public:
    Ref<Entity> AnimatedObject;
    std::string animationName;
    void Execute();
    REFLECT(LegacyPlayAnimationInstruction) { c.FIELD(AnimatedObject).FIELD(animationName).OP(Execute); }
};

// Stops every clip; the name is kept for the scene data only.
class LegacyStopAnimInstruction : public Behaviour {
public:
    Ref<Entity> AnimatedObject;
    std::string animationName;
    void Execute();
    REFLECT(LegacyStopAnimInstruction) { c.FIELD(AnimatedObject).FIELD(animationName).OP(Execute); }
};

class SetBoolMecanimInstruction : public Behaviour {
public:
    Ref<Entity> AnimatedObject;
    std::string parameterName;
    bool value = false;
    void Execute();
    REFLECT(SetBoolMecanimInstruction) { c.FIELD(AnimatedObject).FIELD(parameterName).FIELD(value).OP(Execute); }
};

class SetFloatMecanimInstruction : public Behaviour {
public:
    Ref<Entity> AnimatedObject;
    std::string parameterName;
    float value = 0;
    void Execute();
    REFLECT(SetFloatMecanimInstruction) { c.FIELD(AnimatedObject).FIELD(parameterName).FIELD(value).OP(Execute); }
};

class SetTriggerMecanimInstruction : public Behaviour {
public:
    Ref<Entity> AnimatedObject;
    std::string triggerName;
    void Execute();
    REFLECT(SetTriggerMecanimInstruction) { c.FIELD(AnimatedObject).FIELD(triggerName).OP(Execute); }
};

// Gives the source of its own object `audioToPlay` and plays it from the beginning.
class PlaySoundInstruction : public Behaviour {
public:
    std::shared_ptr<AudioClip> audioToPlay;
    Ref<AudioSource> audioSource;  // replaced at start by the source of its own object
    void Start();
    void Execute();
    REFLECT(PlaySoundInstruction) { c.FIELD(audioToPlay).FIELD(audioSource).OP(Execute); }
};

// Plays the source of its own object with the clip it already holds.
class PlayAudioInstruction : public Behaviour {
public:
    std::shared_ptr<AudioClip> audioToPlay;  // not consulted
    Ref<AudioSource> audioSource;
    void Start();
    void Execute();
    REFLECT(PlayAudioInstruction) { c.FIELD(audioToPlay).FIELD(audioSource).OP(Execute); }
};

// Opens the address as written: only the click and trigger components complete addresses.
class OpenWebsiteInstruction : public Behaviour {
public:
    std::string urlToOpen;
    void Execute();
    REFLECT(OpenWebsiteInstruction) { c.FIELD(urlToOpen).OP(Execute); }
};

class ExitInstruction : public Behaviour {
public:
    void Execute();
    REFLECT(ExitInstruction) { c.OP(Execute); }
};

// Marks an object as the popup step of a list; it does nothing itself.
class PopupBrivelUIInstruction : public Behaviour {
public:
    REFLECT(PopupBrivelUIInstruction) {}
};

// Counts down while its object is active, then loads `LevelName`; a sensor starts it by showing it.
class LoadLevelInstruction : public Behaviour {
public:
    std::string LevelName;
    float timeLeft = 1;
    void Update();
    REFLECT(LoadLevelInstruction) { c.FIELD(LevelName).FIELD(timeLeft); }
};

}  // namespace park
