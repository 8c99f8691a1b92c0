#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatedFields.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Entity;
class Transform;

// An event crossed during a step, called once the step's pose is applied.
struct PendingAnimationEvent {
    const AnimationEvent* event;
    std::shared_ptr<AnimationClip> clip;  // keeps the event alive while it is called
};
// Calls each event's operation on the owner's object; one error line for an event no
// behaviour receives. Stops when the owner goes. Leaves `events` empty.
void DispatchAnimationEvents(Component& owner, std::vector<PendingAnimationEvent>& events);

// The properties an animation component drives on its object and the objects below it,
// resolved once per curve: every animated value is a channel (a target's x/y/z/w), and each
// frame the sampled values are written to the targets directly.
class AnimationBindings {
public:
    struct BoundCurve {
        const AnimationCurve* curve;
        int channel;
    };
    struct BoundClip {
        std::shared_ptr<AnimationClip> keep;
        const AnimationClip* clip = nullptr;
        uint32_t version = 0;
        std::vector<BoundCurve> curves;
    };

    // Forgets every target; bindings then resolve below `root`.
    void Reset(Entity* root);
    Entity* Root() const;

    void Bind(BoundClip& bound, const std::shared_ptr<AnimationClip>& clip);
    void Bind(BoundClip& bound, const AnimationClip& clip);
    // Re-resolves a clip whose curves changed since it was bound.
    void Refresh(BoundClip& bound) {
        if (bound.clip && bound.version != bound.clip->Version()) Bind(bound, *bound.clip);
    }

    int ChannelCount() const { return int(targets_.size()) * 4; }
    const float* Defaults() const { return defaults_.data(); }
    // Adds weight * value of every curve at `clipTime` into acc, and weight into wsum.
    static void Accumulate(const BoundClip& bound, float clipTime, float weight, float* acc, float* wsum) {
        for (const BoundCurve& c : bound.curves) {
            acc[c.channel] += weight * c.curve->Evaluate(clipTime);
            wsum[c.channel] += weight;
        }
    }
    // Writes the channels marked in `touched` to their targets; the other channels keep their value.
    void Apply(const float* values, const uint8_t* touched);

private:
    struct Target {
        AnimProperty kind = AnimProperty::Invalid;
        ObjectHandle object;      // transform, renderer, component or entity
        const void* identity = nullptr;
        std::string name;         // material property, texture or field
        const AnimatedFields::Accessor* field = nullptr;
        uint8_t mask = 0;         // channels some curve drives
    };
    int ChannelFor(const ClipCurve& curve, std::string_view clipName);
    void ReadCurrent(const Target& t, float* out) const;

    ObjectHandle root_;
    std::vector<Target> targets_;
    std::vector<float> defaults_;  // 4 per target: the values found when first bound
    std::set<std::string> warned_;
};

}  // namespace engine
