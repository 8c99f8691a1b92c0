#pragma once
// The on-rails shooter's small behaviours: slow motion, shrinking bullet holes, facing the
// camera, removal after a time, user-interface animation in real time, the music and sound
// switches, music that survives scene loads, one-shot sounds and the menu buttons.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class Animation;
class AnimationClip;
class AudioClip;
class AudioSource;
class Scene;
class Selectable;
enum class LoadMode;
}  // namespace engine

namespace park::Halvorine {
using namespace engine;

class VNTSlowMotion : public Behaviour {
public:
    float targetSpeed = 0.5f;
    float targetSpeedChange = 10;  // 0 or less: the scale is set at once
    float endTime = 2;             // real seconds held at targetSpeed
    std::shared_ptr<AudioClip> startSound;
    std::shared_ptr<AudioClip> endSound;
    bool playOnEnabled = true;

    void OnEnable();
    void OnDisable();

    REFLECT(VNTSlowMotion);

private:
    Routine SlowMotion();
};

class VNTBulletHole : public Behaviour {
public:
    Ref<Transform> thisTransform;
    Vector2 rotationRange{0, 360};
    Vector2 scaleRange{0.9f, 1.1f};
    float scaleOutDelay = 8;
    float scaleOutSpeed = 5;

    void Start();
    Routine ScaleOut();

    REFLECT(VNTBulletHole);
};

class VNTLookAt : public Behaviour {
public:
    static inline Ref<Transform> targetCamera;  // one for every instance

    void Start();
    void Update();

    REFLECT(VNTLookAt) {}
};

class VNTRemoveAfterTime : public Behaviour {
public:
    float removeAfterTime = 0.1f;

    void Start();

    REFLECT(VNTRemoveAfterTime) { c.FIELD(removeAfterTime); }
};

class VNTAnimateUI : public Behaviour {
public:
    float currentTime = 0;
    float previousTime = 0;
    float deltaTime = 0;
    std::shared_ptr<AnimationClip> introAnimation;
    Ref<Animation> animationObject;
    float animationTime = 0;
    bool isAnimating = false;
    bool playOnEnabled = true;

    void Awake();
    void OnEnable();
    void Update();
    void PlayAnimation();

    REFLECT(VNTAnimateUI);
};

class VNTAudioControl : public Behaviour {
public:
    // Class-wide, so every button and scene agrees after the first use.
    static inline float currentSoundVolume = 1;
    static inline float currentMusicVolume = 1;

    void Awake();
    void ToggleMusic();
    void ToggleSound();

    REFLECT(VNTAudioControl);

private:
    AudioSource* Music();
    // Flips `volume` between 1 and 0, labels the button "<word>:ON/OFF" and stores the setting.
    void Flip(float& volume, const char* key, const char* word);
    bool reportedNoMusic_ = false;
};

class VNTGlobalMusic : public Behaviour {
public:
    std::string musicTag = "Music";
    float instanceTime = 0;

    // The music kept across loads, if one is.
    static VNTGlobalMusic* Survivor() { return survivor_.Get(); }

    void Awake();
    void Start();

    REFLECT(VNTGlobalMusic);

private:
    void OnSceneActivating(Scene& scene, LoadMode mode);
    static inline Ref<VNTGlobalMusic> survivor_;
    uint64_t listener_ = 0;
};

class VNTPlaySound : public Behaviour {
public:
    std::shared_ptr<AudioClip> sound;
    std::string soundSourceTag = "Sound";
    bool playOnStart = true;
    Vector2 pitchRange{0.9f, 1.1f};

    void Start();
    void PlaySound(std::shared_ptr<AudioClip> clip);

    REFLECT(VNTPlaySound);
};

class VNTLoadLevel : public Behaviour {
public:
    float loadDelay = 1;
    std::string urlName;
    std::string levelName;
    Ref<Entity> transition;
    std::shared_ptr<AudioClip> soundLoad;
    std::string soundSourceTag = "Sound";
    Ref<Entity> soundSource;

    void Start();
    void LoadURL();
    void LoadLevel();
    void RestartLevel();
    void Quit();
    void ExecuteLoadURL();
    void ExecuteLoadLevel();
    void ExecuteRestartLevel();

    REFLECT(VNTLoadLevel);

private:
    void Begin(const char* then);
};

// Adds its points to the scene's score when it appears: the scenes put it on the effects that
// a kill leaves, since nothing else in the package raises the score.
class VNTScorePoints : public Behaviour {
public:
    int points = 100;

    void Start();

    REFLECT(VNTScorePoints) { c.FIELD(points); }
};

class VNTSelectButton : public Behaviour {
public:
    Ref<Selectable> selectedButton;

    void OnEnable();

    REFLECT(VNTSelectButton);
};

}  // namespace park::Halvorine
