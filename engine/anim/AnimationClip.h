#pragma once
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/reflect/FieldKinds.h"
#include "engine/reflect/Value.h"
#include "engine/scene/Assets.h"

namespace engine {

class Entity;

// What a curve drives, parsed once when the curve is added.
enum class AnimProperty : uint8_t {
    Invalid,
    LocalPosition,      // "position.x", "localPosition.y"
    LocalEuler,         // "rotation.y", "localEulerAngles.z": local Euler degrees
    LocalScale,         // "scale.z", "localScale.x"
    MaterialFloat,      // "material._Glossiness"
    MaterialColor,      // "material._Color.r"
    MaterialVector,     // "material._Params.w"
    MaterialTextureST,  // "material._MainTex_ST.x" (x, y scale; z, w offset)
    ComponentField,     // "Light.intensity", "Light.color.g": a field registered in AnimatedFields
    Enabled,            // "Light.enabled": a behaviour's enabled flag (above 0.5 is on)
    EntityActive,       // "Entity.active"
};

struct AnimPropertyRef {
    AnimProperty kind = AnimProperty::Invalid;
    int channel = 0;        // x/y/z/w or r/g/b/a; 0 for single values
    std::string component;  // class name (ComponentField, Enabled)
    std::string name;       // material property, texture (for _ST) or field

    // Invalid, with the reason in `error`, for a property this engine cannot animate.
    static AnimPropertyRef Parse(std::string_view property, std::string& error);
};

struct ClipCurve {
    std::string path;      // relative object path, "" for the animated object itself
    std::string property;  // as written
    AnimPropertyRef target;
    AnimationCurve curve;
};

// An operation called by name on the animated object when the clip's time crosses `time`.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    Value parameter;  // none, string, int or float
};

// Keyframe curves over relative object paths and properties, plus events. From
// content/assets/**/*.anim.json or built in code.
class AnimationClip : public Asset {
public:
    float frameRate = 60;
    WrapMode wrapMode = WrapMode::Default;

    // The explicit length, or the time of the last key of any curve.
    float length() const;
    void SetLength(float seconds) { length_ = seconds; }
    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
    bool empty() const { return curves_.empty(); }

    const std::vector<ClipCurve>& Curves() const { return curves_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }
    // Adds or replaces the curve of (path, property); a curve without keys removes it. False,
    // with a log line, for a property that cannot be animated.
    bool SetCurve(std::string_view path, std::string_view property, AnimationCurve curve);
    void ClearCurves();
    // Kept in time order.
    void AddEvent(AnimationEvent e);
    void AddEvent(float time, std::string functionName, Value parameter = {}) {
        AddEvent(AnimationEvent{time, std::move(functionName), std::move(parameter)});
    }
    void ClearEvents();
    // Rises on every change of curves, so bindings know to refresh.
    uint32_t Version() const { return version_; }

    // Poses `root` (and the objects below it) at `time` now, outside any animation component.
    void SampleAnimation(Entity& root, float time) const;

    // {"length": 1, "wrapMode": "Loop", "frameRate": 60, "curves": [{"path": "", "property":
    //  "position.x", "keys": [[t, v, in, out], ...]}], "events": [{"time": 0.5, "function": "Op",
    //  "string"|"int"|"float": ...}]}. Bad curves and events are logged and left out.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string_view where);
    static std::shared_ptr<AnimationClip> LoadAsset(const std::string& path) {
        return Assets::Load<AnimationClip>(path);
    }

private:
    std::vector<ClipCurve> curves_;
    std::vector<AnimationEvent> events_;
    float length_ = -1;
    uint32_t version_ = 1;
};

// Time inside a clip of `length` for an unwrapped playing time (Once and ClampForever clamp).
float WrapClipTime(float time, float length, WrapMode mode);

// The events of `clip` crossed when the unwrapped playing time moves from `from` to `to`, in the
// order they are crossed: each once per crossing, every loop of a looping clip, both ways of a
// ping-pong. `includeFrom` also takes events exactly at `from` (the first step of a state).
void CollectEvents(const AnimationClip& clip, WrapMode mode, float from, float to, bool includeFrom,
                   std::vector<const AnimationEvent*>& out);

bool ParseWrapMode(std::string_view name, WrapMode& out);
const char* WrapModeName(WrapMode mode);

}  // namespace engine
