#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationClip.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Animation;

// One clip of an Animation component, with its own time, speed and weight.
class AnimationState {
public:
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0;  // seconds, unwrapped
    float speed = 1;
    float weight = 0;
    bool enabled = false;  // playing
    WrapMode wrapMode = WrapMode::Default;  // Default: the clip's, and Once when the clip has none
    int layer = 0;  // higher layers take their weight first

    float length() const { return clip ? clip->length() : 0.0f; }
    float normalizedTime() const {
        float l = length();
        return l > 0 ? time / l : 0.0f;
    }
    void SetNormalizedTime(float t) { time = t * length(); }

private:
    friend class Animation;
    WrapMode Wrap() const;
    float fadeTarget_ = 0;
    float fadeSpeed_ = 0;  // weight per second; 0 when not fading
    bool stopWhenFaded_ = false;
    bool fresh_ = true;
    float lastTime_ = 0;  // the time after the last step, to tell a time set from outside
    AnimationBindings::BoundClip bound_;
};

enum class PlayMode { StopSameLayer = 0, StopAll = 4 };

// Plays keyframe clips by name on its object, with cross-fades and weighted blends.
class Animation : public Behaviour {
public:
    std::shared_ptr<AnimationClip> clip;  // the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playAutomatically = true;  // the default clip starts with the object
    WrapMode wrapMode = WrapMode::Default;  // given to states made from now on

    // The default clip; false when there is none.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    // Stops the others of its layer (or all); a state already playing is not rewound.
    // False, with a log line, for an unknown name.
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // Stops and rewinds.
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // Fades `name` in and the others of its layer out over fadeLength seconds.
    void CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Fades only `name` towards targetWeight.
    void Blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    void Rewind();
    void Rewind(std::string_view name);
    // Applies the playing states at their current times now.
    void Sample();

    // The state of that name, or null (callers log).
    AnimationState* operator[](std::string_view name);
    const std::vector<AnimationState*>& States() const { return order_; }
    int GetClipCount() const { return int(order_.size()); }
    // Adds a state for `c` under newName (the clip's name when empty); an existing name is replaced.
    void AddClip(std::shared_ptr<AnimationClip> c, std::string newName = {});
    void RemoveClip(std::string_view name);
    std::shared_ptr<AnimationClip> GetClip(std::string_view name);

    // Advances by `deltaTime` now (the animation phase calls it each frame with the frame's time).
    void Step(float deltaTime);

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();

    REFLECT(Animation) {
        c.FIELD(clip).FIELD(clips).FIELD(playAutomatically).FIELD(wrapMode);
        c.Op("Play", &Animation::OpPlay).Op("CrossFade", &Animation::OpCrossFade).Op("Stop", &Animation::OpStop);
    }

private:
    friend class AnimationSystem;
    void OpPlay(std::string name) { name.empty() ? (void)Play() : (void)Play(name); }
    void OpCrossFade(std::string name) { CrossFade(name); }
    void OpStop() { Stop(); }
    void EnsureStates();
    AnimationState* Find(std::string_view name) const;
    AnimationState* Need(std::string_view name, const char* caller);
    void StopState(AnimationState& s);
    void Apply();

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<AnimationState*> order_;
    AnimationBindings bindings_;
    bool built_ = false;
    std::vector<float> acc_, wsum_, layerAcc_, layerW_, remaining_;
    std::vector<uint8_t> touched_;
    std::vector<PendingAnimationEvent> events_;
    std::vector<AnimationState*> ending_;
    std::vector<int> layerOrder_;
    std::vector<const AnimationEvent*> scratch_;
    int systemIndex_ = -1;
};

}  // namespace engine
