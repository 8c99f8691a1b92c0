/*
 * Produces repeatable gradient noise in two and three dimensions, plus a layered version. Perlin
 * splits each coordinate into a lattice cell and an offset within it, hashes the cell corners
 * through a permutation table built at compile time, and blends the corner gradients with eased
 * weights. Fractal sums 2D Perlin at rising frequencies, and Mathf::PerlinNoise remaps it to [0,
 * 1].
 */
#include "engine/math/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// 0..255 shuffled with a fixed xorshift seed, repeated twice so lookups need no wrap.
constexpr std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    uint32_t s = 0x9E3779B9u;
    // Fisher-Yates shuffle: swapping each slot with one at or below it keeps p a permutation of
    // 0..255. Changing the seed, the shifts or the loop order changes the noise output.
    for (int i = 255; i > 0; --i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        int j = static_cast<int>(s % static_cast<uint32_t>(i + 1));
        uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    std::array<uint8_t, 512> out{};
    for (int i = 0; i < 512; ++i) out[i] = p[i & 255];
    return out;
}

constexpr std::array<uint8_t, 512> kPerm = MakePermutation();

// Has zero first and second derivatives at 0 and 1, so neighbouring cells join without visible
// creases; Fade(0.5) is 0.5.
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

inline float Grad2(int hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

inline float Grad3(int hash, float x, float y, float z) {
    // The twelve cube edge directions (four repeated to fill 16).
    switch (hash & 15) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x + z;
        case 5: return -x + z;
        case 6: return x - z;
        case 7: return -x - z;
        case 8: return y + z;
        case 9: return -y + z;
        case 10: return y - z;
        case 11: return -y - z;
        case 12: return x + y;
        case 13: return -y + z;
        case 14: return -x + y;
        default: return -y - z;
    }
}

// Masking after the floor keeps negatives in sequence: -0.5 floors to -1 and becomes 255. The
// 64-bit step covers coordinates beyond the int range.
inline int Cell(float f) { return static_cast<int>(static_cast<int64_t>(std::floor(f)) & 255); }

// With these gradient sets 2D noise stays within [-1, 1]; 3D can peak slightly above 1.
constexpr float kScale2 = 1.0f;
constexpr float kScale3 = 0.96f;

}  // namespace

namespace Noise {

float Perlin(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
    int xi = Cell(x), yi = Cell(y);
    float xf = x - std::floor(x), yf = y - std::floor(y);
    float u = Fade(xf), v = Fade(yf);
    // The largest index is 255 + 255 + 1 = 511, the last table entry. At xi = 255, kPerm[xi + 1]
    // is kPerm[256], which equals kPerm[0] and closes the period.
    int aa = kPerm[kPerm[xi] + yi], ab = kPerm[kPerm[xi] + yi + 1];
    int ba = kPerm[kPerm[xi + 1] + yi], bb = kPerm[kPerm[xi + 1] + yi + 1];
    float n = Lerp(Lerp(Grad2(aa, xf, yf), Grad2(ba, xf - 1.0f, yf), u),
                   Lerp(Grad2(ab, xf, yf - 1.0f), Grad2(bb, xf - 1.0f, yf - 1.0f), u), v);
    return Mathf::Clamp(n * kScale2, -1.0f, 1.0f);
}

float Perlin(float x, float y, float z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0.0f;
    int xi = Cell(x), yi = Cell(y), zi = Cell(z);
    float xf = x - std::floor(x), yf = y - std::floor(y), zf = z - std::floor(z);
    float u = Fade(xf), v = Fade(yf), w = Fade(zf);
    // The hash chains x, then y, then z. The last lookup happens in the Grad3 calls below, with +
    // 1 for the far z face.
    int a = kPerm[xi] + yi, aa = kPerm[a] + zi, ab = kPerm[a + 1] + zi;
    int b = kPerm[xi + 1] + yi, ba = kPerm[b] + zi, bb = kPerm[b + 1] + zi;
    float n = Lerp(Lerp(Lerp(Grad3(kPerm[aa], xf, yf, zf), Grad3(kPerm[ba], xf - 1, yf, zf), u),
                        Lerp(Grad3(kPerm[ab], xf, yf - 1, zf), Grad3(kPerm[bb], xf - 1, yf - 1, zf), u), v),
                   Lerp(Lerp(Grad3(kPerm[aa + 1], xf, yf, zf - 1), Grad3(kPerm[ba + 1], xf - 1, yf, zf - 1), u),
                        Lerp(Grad3(kPerm[ab + 1], xf, yf - 1, zf - 1), Grad3(kPerm[bb + 1], xf - 1, yf - 1, zf - 1), u),
                        v),
                   w);
    return Mathf::Clamp(n * kScale3, -1.0f, 1.0f);
}

float Fractal(float x, float y, int octaves, float persistence) {
    float sum = 0.0f, norm = 0.0f, amplitude = 1.0f, frequency = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += Perlin(x * frequency, y * frequency) * amplitude;
        norm += amplitude;
        amplitude *= persistence;
        frequency *= 2.0f;
    }
    // Dividing by the summed amplitudes restores the range: three octaves at persistence 0.5
    // divide by 1.75. Zero octaves give 0.
    return norm > 0.0f ? sum / norm : 0.0f;
}

}  // namespace Noise

// A non-finite coordinate gives 0.5 here, because Perlin returns 0 for it.
float Mathf::PerlinNoise(float x, float y) { return Clamp01(0.5f + 0.5f * Noise::Perlin(x, y)); }

}  // namespace engine
