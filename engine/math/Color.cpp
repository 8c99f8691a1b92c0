/*
 * Converts colours between RGB, HSV, linear and gamma forms, and blends and prints them. RGBToHSV
 * and HSVToRGB share one layout, in which hue 0 to 1 covers six sectors starting at red. Color32
 * blending works in float and returns to bytes only at the end.
 */
#include "engine/math/Color.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>

namespace engine {

float Color::operator[](int i) const {
    switch (i) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
    }
    throw std::out_of_range("Color index " + std::to_string(i) + " out of range");
}
float& Color::operator[](int i) {
    switch (i) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
    }
    throw std::out_of_range("Color index " + std::to_string(i) + " out of range");
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float max = Mathf::Max(c.r, Mathf::Max(c.g, c.b));
    float min = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue, and the divisions by delta below need it above zero.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue;
    if (max == c.r)
        hue = (c.g - c.b) / delta;
    else if (max == c.g)
        hue = (c.b - c.r) / delta + 2.0f;
    else
        hue = (c.r - c.g) / delta + 4.0f;
    hue /= 6.0f;
    // Red as the largest channel with more blue than green gives a negative hue: (1, 0, 0.5) gives
    // -0.5 / 6, which wraps to about 0.917. Adding 1 to a tiny negative can round to exactly 1,
    // which the next line folds back to 0.
    if (hue < 0.0f) hue += 1.0f;
    h = hue >= 1.0f ? 0.0f : hue;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    h = Mathf::Repeat(h, 1.0f);
    s = Mathf::Clamp01(s);
    if (!hdr) v = Mathf::Clamp01(v);
    float h6 = h * 6.0f;
    // The sector picks which channels hold v, the low value p and the sliding value q or t. Hue
    // 0.5 with s = v = 1 gives sector 3 and f = 0, so p = 0, q = 1 and the result is cyan.
    int sector = static_cast<int>(std::floor(h6));
    float f = h6 - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector % 6) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

Color Color::Linear() const {
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::Gamma() const {
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

std::string Color::ToString() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
    return buf;
}
std::ostream& operator<<(std::ostream& os, const Color& c) { return os << c.ToString(); }

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) {
    auto ch = [t](uint8_t p, uint8_t q) {
        // t may lie outside 0 to 1: 100 to 200 at t = 2 gives 300. Clamping comes before the cast
        // because converting an out-of-range float to uint8_t is undefined.
        float v = p + (static_cast<float>(q) - p) * t;
        return static_cast<uint8_t>(Mathf::Clamp(Mathf::Round(v), 0.0f, 255.0f));
    };
    return {ch(x.r, y.r), ch(x.g, y.g), ch(x.b, y.b), ch(x.a, y.a)};
}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

std::string Color32::ToString() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "RGBA(%u, %u, %u, %u)", unsigned(r), unsigned(g), unsigned(b), unsigned(a));
    return buf;
}
std::ostream& operator<<(std::ostream& os, const Color32& c) { return os << c.ToString(); }

}  // namespace engine
