/*
 * Produces repeatable pseudo-random numbers and shapes them into ranges, points, rotations and
 * colours. NextUInt is the one place that advances the four-word state; Value scales its result,
 * and the other draws build on these two. The order and number of draws are thus part of the
 * behaviour: changing them in one method shifts what later calls return for the same seed.
 */
#include "engine/math/Random.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <random>

namespace engine {

void RandomGenerator::InitState(int seed) {
    // Spread the seed over the four words; the +1 keeps the state from ever being all zero.
    constexpr uint32_t kMul = 1812433253u;
    // A zero seed leaves s0 at 0 but makes s1 equal 1. Negative seeds wrap to unsigned.
    state_.s0 = static_cast<uint32_t>(seed);
    state_.s1 = state_.s0 * kMul + 1u;
    state_.s2 = state_.s1 * kMul + 1u;
    state_.s3 = state_.s2 * kMul + 1u;
}

void RandomGenerator::SetState(const RandomState& s) {
    state_ = s;
    // An all-zero xorshift state only ever yields zeros.
    if (state_ == RandomState{}) InitState(DefaultSeed);
}

uint32_t RandomGenerator::NextUInt() {
    // The oldest word must be mixed before the shift below overwrites it.
    uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

float RandomGenerator::Value() {
    // 23 bits over 2^23 - 1 steps so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float RandomGenerator::Range(float min, float max) {
    float t = Value();
    // This form gives exactly min at t = 0 and max at t = 1, and does not overflow on max - min.
    // Rounding in between can still stray outside, hence the clamp.
    float r = (1.0f - t) * min + t * max;
    float lo = Mathf::Min(min, max), hi = Mathf::Max(min, max);
    return Mathf::Clamp(r, lo, hi);
}

int RandomGenerator::Range(int min, int max) {
    // Returns without using a draw, so the sequence does not advance.
    if (min == max) return min;
    // Widening to 64 bits first keeps the span from overflowing, even from the lowest int to the
    // highest.
    uint64_t span = max > min ? static_cast<uint64_t>(static_cast<int64_t>(max) - min)
                              : static_cast<uint64_t>(static_cast<int64_t>(min) - max);
    // Multiply-shift maps the draw onto [0, span) without a division.
    int64_t offset = static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32);
    // For Range(0, 10) a draw of 0x80000000 gives offset 5; Range(10, 0) counts down from 10 and
    // so reaches 1 but not 0.
    return static_cast<int>(max > min ? min + offset : min - offset);
}

Vector3 RandomGenerator::OnUnitSphere() {
    // Equal slices of height cover equal areas of a sphere, so a uniform z with a uniform angle is
    // uniform on the surface. At z = 0.6 the circle has radius 0.8.
    float z = Range(-1.0f, 1.0f);
    float phi = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(phi), r * std::sin(phi), z).Normalized();
}

Vector3 RandomGenerator::InsideUnitSphere() {
    Vector3 dir = OnUnitSphere();
    // Volume grows with the cube of the radius, so a plain uniform radius would crowd the centre.
    // A draw of 0.125 gives 0.5.
    float radius = Mathf::Min(1.0f, std::cbrt(Value()));
    Vector3 p = dir * radius;
    return p.SqrMagnitude() > 1.0f ? p.Normalized() : p;
}

Vector2 RandomGenerator::InsideUnitCircle() {
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    // Area grows with the square of the radius: a draw of 0.25 gives 0.5.
    float radius = std::sqrt(Value());
    Vector2 p(radius * std::cos(angle), radius * std::sin(angle));
    return p.SqrMagnitude() > 1.0f ? p.Normalized() : p;
}

Quaternion RandomGenerator::Rotation() {
    // Uniform over rotations: a random point on the unit 3-sphere.
    float u1 = Value(), u2 = Value(), u3 = Value();
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    float t2 = 2.0f * Mathf::PI * u2, t3 = 2.0f * Mathf::PI * u3;
    return Quaternion(a * std::sin(t2), a * std::cos(t2), b * std::sin(t3), b * std::cos(t3)).Normalized();
}

Color RandomGenerator::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                                float valueMax, float alphaMin, float alphaMax) {
    float h = Mathf::Lerp(hueMin, hueMax, Value());
    float s = Mathf::Lerp(saturationMin, saturationMax, Value());
    float v = Mathf::Lerp(valueMin, valueMax, Value());
    Color c = Color::HSVToRGB(h, s, v, true);
    // Alpha takes a draw even when its range is a single value, so each call uses four.
    c.a = Mathf::Lerp(alphaMin, alphaMax, Value());
    return c;
}

namespace Random {

RandomGenerator& Global() {
    // Built on the first call, which C++ makes thread-safe; the draws themselves are not
    // synchronized.
    static RandomGenerator generator;
    return generator;
}

uint32_t EntropySeed() {
    try {
        std::random_device device;
        return device();
    } catch (const std::exception&) {
        // No entropy source: the clock and the process id still differ between two apps.
        auto ticks = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        // Folds the high half of the clock into the low half, as the cast keeps only 32 bits.
        return uint32_t(ticks ^ (ticks >> 32) ^ (uint64_t(getpid()) << 16));
    }
}

}  // namespace Random

}  // namespace engine
