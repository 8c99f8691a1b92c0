#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Full state of a generator; copy it out and back to replay a sequence.
struct RandomState {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;

    constexpr bool operator==(const RandomState& o) const {
        return s0 == o.s0 && s1 == o.s1 && s2 == o.s2 && s3 == o.s3;
    }
    constexpr bool operator!=(const RandomState& o) const { return !(*this == o); }
};

// xorshift128 generator. The same seed gives the same draws on every run and platform.
// Not thread-safe; give each thread or system its own.
class RandomGenerator {
public:
    static constexpr int DefaultSeed = 0;

    RandomGenerator() { InitState(DefaultSeed); }
    explicit RandomGenerator(int seed) { InitState(seed); }

    void InitState(int seed);
    RandomState GetState() const { return state_; }
    void SetState(const RandomState& s);

    // Next raw 32-bit draw.
    uint32_t NextUInt();
    // [0, 1], both ends included.
    float Value();
    // [min, max], both ends included (min and max may come in either order).
    float Range(float min, float max);
    // [min, max) for max > min; (max, min] for max < min; min when they are equal.
    int Range(int min, int max);
    // Uniform in the ball of radius 1.
    Vector3 InsideUnitSphere();
    // Uniform on the sphere of radius 1.
    Vector3 OnUnitSphere();
    // Uniform in the disc of radius 1.
    Vector2 InsideUnitCircle();
    // Uniformly distributed rotation.
    Quaternion Rotation();
    Quaternion RotationUniform() { return Rotation(); }
    // Hue, saturation, value and alpha drawn uniformly from their ranges.
    Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                   float valueMin = 0, float valueMax = 1, float alphaMin = 1, float alphaMax = 1);

private:
    RandomState state_;
};

// The process-wide generator. Starts from RandomGenerator::DefaultSeed, so runs are
// reproducible until someone calls InitState; the app seeds it at start (from EntropySeed, or
// the seed it was given), so that two users' apps draw different numbers.
namespace Random {

using RandomState = engine::RandomState;

RandomGenerator& Global();

// A seed from the system's entropy source (the clock and process id where there is none).
uint32_t EntropySeed();

inline void InitState(int seed) { Global().InitState(seed); }
inline RandomState GetState() { return Global().GetState(); }
inline void SetState(const RandomState& s) { Global().SetState(s); }
inline float Value() { return Global().Value(); }
inline float Range(float min, float max) { return Global().Range(min, max); }
inline int Range(int min, int max) { return Global().Range(min, max); }
inline Vector3 InsideUnitSphere() { return Global().InsideUnitSphere(); }
inline Vector3 OnUnitSphere() { return Global().OnUnitSphere(); }
inline Vector2 InsideUnitCircle() { return Global().InsideUnitCircle(); }
inline Quaternion Rotation() { return Global().Rotation(); }
inline Quaternion RotationUniform() { return Global().Rotation(); }
inline Color ColorHSV(float hueMin = 0, float hueMax = 1, float saturationMin = 0, float saturationMax = 1,
                      float valueMin = 0, float valueMax = 1, float alphaMin = 1, float alphaMax = 1) {
    return Global().ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, alphaMin, alphaMax);
}

}  // namespace Random

}  // namespace engine
