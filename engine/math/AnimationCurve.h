#pragma once

#include <utility>
#include <vector>

namespace engine {

// Tangents are slopes (value per unit of time). An infinite tangent on either side of a
// segment holds the left key's value until the right key (a step).
struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

// What a curve does before its first key and after its last: Loop and PingPong repeat the
// keyed span, the others hold the end value.
enum class WrapMode { Once, Loop, PingPong, Default, ClampForever };

// Cubic Hermite curve through keys sorted by time.
class AnimationCurve {
public:
    std::vector<Keyframe> keys;  // kept sorted by time; call SortKeys() after filling it directly
    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { SortKeys(); }

    // 0 for an empty curve, the value of a lone key everywhere. O(log n).
    float Evaluate(float t) const;

    // Inserts in time order and returns the index, or -1 (and adds nothing) when a key
    // already sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key index and re-sorts; returns its new index, -1 for a bad index or when
    // another key already sits at the new time (the curve is then unchanged).
    int MoveKey(int index, const Keyframe& key);
    // A bad index is ignored.
    void RemoveKey(int index);
    int Length() const { return static_cast<int>(keys.size()); }
    void SortKeys();

    // Sets key index's in and out tangents from its neighbours; weight 0 is the slope
    // through the neighbours, 1 flattens it.
    void SmoothTangents(int index, float weight);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: eases out of the first key and into the second.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    float Wrap(float t) const;
};

}  // namespace engine
