/*
 * Evaluates and edits a curve of keys held in time order. Evaluate first lets Wrap bring the time
 * into the keyed span, then finds the segment by binary search and blends its two keys. The
 * searches in Evaluate and AddKey both depend on the order of keys, so code that writes times
 * directly has to call SortKeys before using them.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

// Needs at least one key, which Evaluate checks first. A time inside the span, both ends included,
// gets ClampForever and comes back unchanged, so a looping curve still gives its last key's value
// exactly at t1. With Loop on keys from 2 to 6, t = 9 is 7 past the start, wraps to 3 and gives 5.
float AnimationCurve::Wrap(float t) const {
    float t0 = keys.front().time, t1 = keys.back().time;
    float length = t1 - t0;
    WrapMode mode = t < t0 ? preWrapMode : (t > t1 ? postWrapMode : WrapMode::ClampForever);
    if (length > 0.0f) {
        if (mode == WrapMode::Loop) return t0 + Mathf::Repeat(t - t0, length);
        if (mode == WrapMode::PingPong) return t0 + Mathf::PingPong(t - t0, length);
    }
    return Mathf::Clamp(t, t0, t1);
}

float AnimationCurve::Evaluate(float t) const {
    size_t n = keys.size();
    if (n == 0) return 0.0f;
    if (n == 1 || std::isnan(t)) return keys.front().value;
    t = Wrap(t);

    // Segment whose left key is the last one at or before t.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    size_t i = it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
    // At the last key's time the search returns end(), so i would be n - 1 with no right key; step
    // back one segment. n is at least 2 here, so n - 2 cannot wrap around.
    if (i > n - 2) i = n - 2;
    const Keyframe& k0 = keys[i];
    const Keyframe& k1 = keys[i + 1];

    float dt = k1.time - k0.time;
    // In a sorted curve this happens only when the last two keys share a time; it avoids dividing
    // by zero.
    if (!(dt > 0.0f)) return k1.value;
    // An infinite tangent would turn the sum below into infinity or NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return t < k1.time ? k0.value : k1.value;

    // s runs from 0 to 1 across the segment, so the per-time tangents are scaled by dt below.
    // EaseInOut(0, 0, 2, 10) at t = 0.5 has s = 0.25 and h01 = 0.15625, giving 1.5625.
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key, ByTime);
    if (it != keys.end() && it->time == key.time) return -1;
    it = keys.insert(it, key);
    return static_cast<int>(it - keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    // Checked before the erase, so a refused move leaves the curve as it was.
    for (int i = 0; i < Length(); ++i)
        if (i != index && keys[i].time == key.time) return -1;
    keys.erase(keys.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    keys.erase(keys.begin() + index);
}

void AnimationCurve::SortKeys() { std::stable_sort(keys.begin(), keys.end(), ByTime); }

void AnimationCurve::SmoothTangents(int index, float weight) {
    int n = Length();
    if (index < 0 || index >= n || n < 2) return;
    // An end key stands in for its missing neighbour, which gives a one-sided slope.
    const Keyframe& prev = keys[index > 0 ? index - 1 : index];
    const Keyframe& next = keys[index < n - 1 ? index + 1 : index];
    float dt = next.time - prev.time;
    float slope = dt > 0.0f ? (next.value - prev.value) / dt : 0.0f;
    float tangent = slope * (1.0f - Mathf::Clamp01(weight));
    keys[index].inTangent = tangent;
    keys[index].outTangent = tangent;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    float dt = timeEnd - timeStart;
    float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
    AnimationCurve c;
    c.AddKey(Keyframe(timeStart, valueStart, 0.0f, slope));
    c.AddKey(Keyframe(timeEnd, valueEnd, slope, 0.0f));
    return c;
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    AnimationCurve c;
    c.AddKey(Keyframe(timeStart, valueStart, 0.0f, 0.0f));
    c.AddKey(Keyframe(timeEnd, valueEnd, 0.0f, 0.0f));
    return c;
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    AnimationCurve c;
    c.AddKey(Keyframe(timeStart, value, 0.0f, 0.0f));
    c.AddKey(Keyframe(timeEnd, value, 0.0f, 0.0f));
    return c;
}

}  // namespace engine
