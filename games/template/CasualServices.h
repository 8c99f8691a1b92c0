#pragma once
// The casual game's sound, score and character managers live in files of their own; the game's
// core reaches them only through these slots, which each manager fills when it is created. An
// empty slot (no manager in the scene, or its object gone) means that step is skipped with one
// line and the rest of the game runs.
#include <string_view>

#include "engine/core/World.h"

namespace park {
using namespace engine;

// The sounds the core asks for, by the sound manager's field names.
enum class CasualSound { background, gameOver, obstacleHit, powerUp };

class CasualSounds {
public:
    virtual ~CasualSounds() = default;
    // Whether the manager has that sound configured.
    virtual bool HasSound(CasualSound sound) const = 0;
    virtual void PlayMusic(CasualSound sound, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void PlaySound(CasualSound sound, bool autoScaleVolume, float maxVolumeScale) = 0;
};

class CasualScore {
public:
    virtual ~CasualScore() = default;
    virtual void Reset() = 0;
};

class CasualCharacters {
public:
    virtual ~CasualCharacters() = default;
    // The object of the chosen character, or null.
    virtual Entity* CurrentCharacter() = 0;
};

namespace CasualServices {
// `owner` is the manager's behaviour: the slot reads empty once it is destroyed. A null owner
// clears the slot.
void SetSounds(Behaviour* owner, CasualSounds* sounds);
void SetScore(Behaviour* owner, CasualScore* score);
void SetCharacters(Behaviour* owner, CasualCharacters* characters);
CasualSounds* Sounds();
CasualScore* Score();
CasualCharacters* Characters();

// The manager, or null after one warning line per asking behaviour and kind of manager.
CasualSounds* NeedSounds(const Behaviour& who, std::string_view step);
CasualScore* NeedScore(const Behaviour& who, std::string_view step);
CasualCharacters* NeedCharacters(const Behaviour& who, std::string_view step);

// Plays one of the core's sounds with automatic volume scaling, as every contact does.
void PlayEffect(const Behaviour& who, CasualSound sound);
}  // namespace CasualServices

}  // namespace park
