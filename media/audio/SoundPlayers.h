#pragma once
// Background music that plays random clips of a list for as long as its scene lives, and the
// named script that plays one clip.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"

namespace park {
using namespace engine;

class MusicPlayer : public Behaviour {
public:
    List<std::shared_ptr<AudioClip>> clips;
    Ref<AudioSource> audioSource;  // of this object

    void Start();
    // A silent source gets the next clip.
    void Update();
    // Any clip of the list, the same one possibly twice in a row.
    std::shared_ptr<AudioClip> GetRandomClip();

    REFLECT(MusicPlayer) { c.FIELD(clips).FIELD(audioSource); }
};

// The same, on the first sound source of the loaded scenes.
class Random_Anim_Test : public Behaviour {
public:
    List<std::shared_ptr<AudioClip>> clips;
    Ref<AudioSource> audioSource;

    void Start();
    void Update();
    std::shared_ptr<AudioClip> GetRandomClip();

    REFLECT(Random_Anim_Test) { c.FIELD(clips).FIELD(audioSource); }
};

class PlayAudio : public Behaviour {
public:
    std::shared_ptr<AudioClip> audioToPlay;
    Ref<AudioSource> audioSource;

    void Start();
    // Plays only when the actor bears this object's name.
    void Execute(std::string actorName);

    REFLECT(PlayAudio) { c.FIELD(audioToPlay).FIELD(audioSource).OP(Execute); }
};

}  // namespace park
