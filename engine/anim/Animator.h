#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimatorController.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflect.h"

namespace engine {

struct AnimatorStateInfo {
    int nameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    std::string_view name;  // valid while the animator keeps its controller
    // Whole loops count in the integer part, for looping and non-looping states alike.
    float normalizedTime = 0;
    float length = 0;  // the clip's seconds (1 for a state without a clip)
    float speed = 0;
    float speedMultiplier = 1;
    bool loop = false;

    // True for "State" or "Layer.State".
    bool IsName(std::string_view n) const;
    bool IsTag(std::string_view t) const;
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0;  // 0..1 through the cross-fade
    float duration = 0;        // seconds
};

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };
const std::vector<std::pair<std::string, AnimatorUpdateMode>>& EnumNames(AnimatorUpdateMode);

// Runs a RuntimeAnimatorController on its object: parameters, a current (and, during a
// cross-fade, a next) state per layer, and the clips' curves sampled, blended and applied
// after update (the animation phase). Events of the playing clips call operations on the object.
class Animator : public Behaviour {
public:
    std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;
    float speed = 1;
    // Kept for the scene data: clips here do not drive the root's motion.
    bool applyRootMotion = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // When false, disabling resets states and parameters (they start over on enable).
    bool keepAnimatorStateOnDisable = false;

    static int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // Parameters by name or hash. An unknown name or a wrong type warns once per name.
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name);
    bool GetBool(int id);
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name);
    int GetInteger(int id);
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    // Moves towards `value` with a critically damped spring over `dampTime`.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name);
    float GetFloat(int id);
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    bool IsParameterControlledByCurve(std::string_view) const { return false; }
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return int(parameters().size()); }

    // Jumps to a state (layer -1: the first layer that has it). Without a time, a state that
    // already plays carries on; an unknown state logs "State could not be found" and does nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    void PlayInFixedTime(std::string_view stateName, int layer = -1, float fixedTime = Mathf::NegativeInfinity);
    // Cross-fades from the current state; the duration is a fraction of the current state's length.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = Mathf::NegativeInfinity);
    void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    // Empty (nameHash 0) when the layer is not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer);
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer);
    bool IsInTransition(int layer);
    bool HasState(int layer, int stateNameHash);

    int layerCount();
    std::string GetLayerName(int layer);
    int GetLayerIndex(std::string_view name);
    // The base layer always counts fully, whatever its weight reads.
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);

    // Starts over from the controller's defaults, rebinding the animated properties.
    void Rebind();
    // Advances by `deltaTime` now (the animation phase calls it each frame with the frame's time).
    void Update(float deltaTime);
    NOT_A_HOOK(Update);
    bool isInitialized() const { return bound_ != nullptr; }

    void OnEnable();
    void OnDisable();

    REFLECT(Animator) {
        c.FIELD(runtimeAnimatorController).FIELD(speed).FIELD(applyRootMotion).FIELD(updateMode)
            .FIELD(keepAnimatorStateOnDisable);
        c.Op("SetTrigger", &Animator::OpSetTrigger).Op("ResetTrigger", &Animator::OpResetTrigger)
            .Op("Play", &Animator::OpPlay).OP(Rebind);
    }

private:
    friend class AnimationSystem;
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // of SetFloat with damping
    };
    struct StateRun {
        int state = -1;
        float time = 0;  // seconds of clip time, unwrapped
        float prevTime = 0;
        bool fresh = true;  // events exactly at its start time still fire
    };
    struct LayerRun {
        StateRun current, next;
        bool transitioning = false;
        float elapsed = 0, duration = 0;
        float weight = 1;
    };

    void OpSetTrigger(std::string name) { SetTrigger(name); }
    void OpResetTrigger(std::string name) { ResetTrigger(name); }
    void OpPlay(std::string name) { Play(name); }

    bool EnsureBound();
    ParamValue* Param(int hash, AnimatorControllerParameterType type, std::string_view name);
    void Warn(std::string_view name, const std::string& text);
    const AnimatorState& State(int layer, int state) const;
    float StateLength(int layer, int state) const;
    float StateSpeed(int layer, int state) const;
    WrapMode StateWrap(int layer, int state) const;
    bool Conditions(const AnimatorStateTransition& t) const;
    bool ExitTimeReached(int layer, const AnimatorStateTransition& t, bool includeStart) const;
    void StartTransition(int layer, const AnimatorStateTransition& t);
    void StartCrossFade(int layer, int state, float seconds, float offsetSeconds);
    bool ResolveState(int hash, std::string_view name, int& layer, int& state, const char* caller);
    AnimatorStateInfo Info(int layer, const StateRun& run) const;
    void Advance(int layer, StateRun& run, float dt);
    void Sample();
    void Tick(float dt);

    // Everything below is built from the controller when bound.
    std::shared_ptr<RuntimeAnimatorController> bound_;
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
    std::vector<std::vector<AnimationBindings::BoundClip>> clips_;  // per layer, per state
    AnimationBindings bindings_;
    std::vector<float> final_, acc_, wsum_;
    std::vector<uint8_t> all_;
    std::vector<PendingAnimationEvent> events_;
    std::vector<const AnimationEvent*> scratch_;
    std::set<std::string, std::less<>> warned_;
    bool resetOnEnable_ = false;
    int systemIndex_ = -1;
};

}  // namespace engine
