#pragma once
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Assets.h"

namespace engine {

// The hash names are compared by (Animator::StringToHash): 32-bit FNV-1a of the text.
int AnimatorHash(std::string_view name);

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0;
};

struct AnimatorStateTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.75f;  // normalised time of the source state
    float duration = 0.25f;  // of the cross-fade: normalised to the source state, or seconds
    bool hasFixedDuration = false;
    float offset = 0;  // normalised start time in the destination
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::string tag;
    int nameHash = 0, fullPathHash = 0, tagHash = 0;
    std::string motionPath;
    std::shared_ptr<AnimationClip> motion;  // null: an empty state one second long
    float speed = 1;
    int speedParameter = -1;  // a float parameter multiplying the speed
    int timeParameter = -1;   // a float parameter that is the normalised time (motion time)
    float cycleOffset = 0;
    std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;  // checked before the state's own
};

// A state machine asset: parameters and layers of states, loaded from
// content/assets/**/*.controller.json. Shared by every Animator that names it.
class RuntimeAnimatorController : public Asset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    int FindParameter(int nameHash) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, int nameHash) const;  // by name or "Layer.Name" hash
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

    // {"parameters": [{"name": "Speed", "type": "Float", "default": 0}, ...],
    //  "layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Idle",
    //    "states": [{"name": "Idle", "clip": "anim/idle.anim.json", "speed": 1, "speedParameter": "P",
    //                "motionTime": "P", "tag": "t", "transitions": [{"to": "Run", "conditions":
    //                [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}], "hasExitTime": false,
    //                "exitTime": 0.75, "duration": 0.25, "fixedDuration": false, "offset": 0}]}],
    //    "anyState": [{"to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]}]}]}
    // Unknown clips, states and parameters are logged and left out; the rest works.
    static std::shared_ptr<RuntimeAnimatorController> FromJson(const nlohmann::json& j, std::string_view where);
    static std::shared_ptr<RuntimeAnimatorController> LoadAsset(const std::string& path) {
        return Assets::Load<RuntimeAnimatorController>(path);
    }
};

}  // namespace engine
