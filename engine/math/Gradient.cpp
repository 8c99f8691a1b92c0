/*
 * Evaluates a colour ramp by sampling two independent key lists, one for colour and one for alpha,
 * and joining the results. SetKeys puts both lists in time order, which the binary search in
 * Sample relies on; code that edits the public lists directly must keep that order itself.
 */
#include "engine/math/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Value of a sorted key list at t: blended between neighbours, or (fixed) the first key at or after t.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get) {
    if (keys.size() == 1 || !(t > keys.front().time)) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    // The early returns leave t strictly between the first and last key times, so next is neither
    // begin() nor end() and next - 1 exists.
    auto next = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float v) { return k.time < v; });
    if (mode == GradientMode::Fixed || next->time == t) return get(*next);
    auto prev = next - 1;
    float span = next->time - prev->time;
    float f = span > 0.0f ? (t - prev->time) / span : 1.0f;
    Value a = get(*prev), b = get(*next);
    return a + (b - a) * f;
}

}  // namespace

Gradient::Gradient()
    : colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Color Gradient::Evaluate(float t) const {
    if (std::isnan(t)) t = 0.0f;
    Color c = Color::White();
    if (!colorKeys.empty()) c = Sample<GradientColorKey, Color>(colorKeys, t, mode, [](const GradientColorKey& k) { return k.color; });
    c.a = alphaKeys.empty() ? 1.0f : Sample<GradientAlphaKey, float>(alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
    // Stable, so keys with equal times keep the caller's order: two at 0.5 make a hard step,
    // blending up to the first and onwards from the second.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

}  // namespace engine
