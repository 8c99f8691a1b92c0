#pragma once

#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct GradientColorKey {
    Color color;  // alpha ignored; alpha comes from the alpha keys
    float time = 0;

    constexpr GradientColorKey() = default;
    constexpr GradientColorKey(const Color& c, float t) : color(c), time(t) {}
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;

    constexpr GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float a, float t) : alpha(a), time(t) {}
};

// Blend interpolates linearly between neighbouring keys; Fixed holds each key's value from
// the previous key's time up to its own.
enum class GradientMode { Blend, Fixed };

// Colour and alpha over t in [0, 1], each from its own key list; the ends hold outside the keys.
class Gradient {
public:
    std::vector<GradientColorKey> colorKeys;  // kept sorted by time
    std::vector<GradientAlphaKey> alphaKeys;  // kept sorted by time
    GradientMode mode = GradientMode::Blend;

    // White, opaque, over the whole range.
    Gradient();

    // No colour keys reads as white, no alpha keys as opaque.
    Color Evaluate(float t) const;
    // Sorts the keys by time.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
};

}  // namespace engine
