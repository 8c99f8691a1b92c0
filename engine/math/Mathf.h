#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine {

namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float (a denormal), for "is it non-zero at all" checks.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

namespace detail {
// Calls that mix int, float and double would otherwise be ambiguous between the
// int and float overloads; they go to the float one.
template <class... T>
concept MixedArithmetic = (std::is_arithmetic_v<T> && ...) && !(std::is_same_v<T, float> && ...) &&
                          !(std::is_same_v<T, int> && ...);
}  // namespace detail

inline float Abs(float f) { return std::fabs(f); }
inline constexpr int Abs(int v) { return v < 0 ? -v : v; }
template <class T>
    requires detail::MixedArithmetic<T>
inline float Abs(T v) { return std::fabs(static_cast<float>(v)); }

inline constexpr float Min(float a, float b) { return a < b ? a : b; }
inline constexpr int Min(int a, int b) { return a < b ? a : b; }
template <class A, class B>
    requires detail::MixedArithmetic<A, B>
inline constexpr float Min(A a, B b) { return Min(static_cast<float>(a), static_cast<float>(b)); }
inline constexpr float Max(float a, float b) { return a > b ? a : b; }
inline constexpr int Max(int a, int b) { return a > b ? a : b; }
template <class A, class B>
    requires detail::MixedArithmetic<A, B>
inline constexpr float Max(A a, B b) { return Max(static_cast<float>(a), static_cast<float>(b)); }

inline constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
inline constexpr int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
template <class A, class B, class C>
    requires detail::MixedArithmetic<A, B, C>
inline constexpr float Clamp(A value, B min, C max) {
    return Clamp(static_cast<float>(value), static_cast<float>(min), static_cast<float>(max));
}
inline constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline float Sqrt(float f) { return std::sqrt(f); }
inline float Sin(float f) { return std::sin(f); }
inline float Cos(float f) { return std::cos(f); }
inline float Tan(float f) { return std::tan(f); }
inline float Asin(float f) { return std::asin(f); }
inline float Acos(float f) { return std::acos(f); }
inline float Atan(float f) { return std::atan(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline float Exp(float p) { return std::exp(p); }
inline float Log(float f) { return std::log(f); }
inline float Log(float f, float base) { return std::log(f) / std::log(base); }
inline float Log10(float f) { return std::log10(f); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

// Rounds to the nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -0.5 -> -0).
// Independent of the floating-point rounding mode in force.
inline float Round(float f) {
    if (!std::isfinite(f)) return f;
    float lower = std::floor(f);
    float diff = f - lower;
    float result;
    if (diff > 0.5f)
        result = lower + 1.0f;
    else if (diff < 0.5f)
        result = lower;
    else
        result = (std::fmod(lower, 2.0f) == 0.0f) ? lower : lower + 1.0f;
    return result == 0.0f ? std::copysign(0.0f, f) : result;
}
inline int RoundToInt(float f) { return static_cast<int>(Round(f)); }

// 1 for zero and positive values, -1 for negative ones.
inline constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Wraps t into [0, length), also for negative t.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Goes 0 -> length -> 0 as t grows; negative t mirrors.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest signed difference from current to target, in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
// Lerp between angles in degrees along the shortest way round.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    target = current + delta;
    return MoveTowards(current, target, maxDelta);
}

// Hermite ease between from and to, t clamped to [0, 1].
inline constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Critically damped spring towards target; velocity carries over between calls.
// Never overshoots target; smoothTime is roughly the time to get there.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                      float maxSpeed = Infinity);

// |a - b| within a millionth of the larger magnitude (or a few Epsilons near zero).
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

inline constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
// Smallest power of two >= value; 0 for value <= 0.
inline constexpr int NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    uint32_t v = static_cast<uint32_t>(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}
// Nearest power of two; a tie goes to the larger one; 0 for value <= 0.
inline constexpr int ClosestPowerOfTwo(int value) {
    if (value <= 0) return 0;
    int next = NextPowerOfTwo(value);
    int prev = next >> 1;
    if (prev == 0) return next;
    return (next - value) <= (value - prev) ? next : prev;
}

// sRGB transfer curve.
inline float GammaToLinearSpace(float value) {
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}
inline float LinearToGammaSpace(float value) {
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

// 2D gradient noise in [0, 1], exactly 0.5 on integer lattice points. See Noise.h.
float PerlinNoise(float x, float y);

}  // namespace Mathf

}  // namespace engine
