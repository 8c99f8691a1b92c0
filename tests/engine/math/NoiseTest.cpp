/*
 * Checks gradient noise through two entry points: Mathf::PerlinNoise, which gives values from 0 to
 * 1 around 0.5, and Noise::Perlin, which gives signed values around 0. Apart from fixed points
 * such as whole coordinates, the tests state properties, namely range, spread, smoothness and
 * repetition, so they don't tie the code to particular outputs.
 */
#include "engine/math/Noise.h"

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

TEST(Noise, PerlinNoise_IsHalfOnLatticePoints) {
    // The grid covers negative coordinates and goes past 256, where the pattern repeats. The
    // comparison is exact because the noise vanishes on whole coordinates.
    for (int x = -300; x <= 300; x += 7)
        for (int y = -300; y <= 300; y += 11) ASSERT_EQ(Mathf::PerlinNoise(float(x), float(y)), 0.5f) << x << "," << y;
    EXPECT_EQ(Noise::Perlin(3, -4, 5), 0.0f);
}

TEST(Noise, PerlinNoise_StaysInUnitRangeAndUsesIt) {
    float lo = 1, hi = 0;
    double sum = 0;
    int n = 0;
    for (int i = 0; i < 400; ++i)
        for (int j = 0; j < 400; ++j) {
            // The uneven steps make samples fall at many different positions within the cells, on
            // both sides of zero.
            float v = Mathf::PerlinNoise(i * 0.1371f - 20.0f, j * 0.0913f - 13.0f);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++n;
        }
    // Not squashed towards the middle, and centred.
    EXPECT_LT(lo, 0.15f);
    EXPECT_GT(hi, 0.85f);
    EXPECT_NEAR(sum / n, 0.5, 0.03);
}

TEST(Noise, PerlinNoise_IsSmoothAndVaries) {
    float prev = Mathf::PerlinNoise(0.05f, 7.3f);
    float maxStep = 0, spread = 0;
    for (int i = 1; i < 5000; ++i) {
        float x = 0.05f + i * 0.001f;
        float v = Mathf::PerlinNoise(x, 7.3f);
        maxStep = std::max(maxStep, std::fabs(v - prev));
        spread = std::max(spread, std::fabs(v - 0.5f));
        prev = v;
    }
    // The path crosses the whole numbers 1 to 5, so a jump where two cells meet would show up as a
    // large step. The spread rules out a flat result.
    EXPECT_LT(maxStep, 0.01f);
    EXPECT_GT(spread, 0.1f);
    // The same input gives the same output, also off the lattice.
    EXPECT_EQ(Mathf::PerlinNoise(1.234f, 5.678f), Mathf::PerlinNoise(1.234f, 5.678f));
    // Swapping the coordinates must change the value, so the two axes aren't treated as
    // interchangeable.
    EXPECT_NE(Mathf::PerlinNoise(1.234f, 5.678f), Mathf::PerlinNoise(5.678f, 1.234f));
}

TEST(Noise, Perlin_RepeatsEvery256) {
    // These fractions survive adding 256 exactly, so both calls ask for the same position within a
    // cell.
    EXPECT_NEAR(Noise::Perlin(3.25f, 1.5f), Noise::Perlin(3.25f + 256, 1.5f), 1e-4f);
    EXPECT_NEAR(Noise::Perlin(-3.25f, 1.5f), Noise::Perlin(-3.25f, 1.5f - 256), 1e-4f);
}

TEST(Noise, Perlin3D_AndFractalStayInRange) {
    for (int i = 0; i < 20000; ++i) {
        float x = i * 0.0173f, y = i * 0.0311f - 50, z = i * 0.0097f;
        float v = Noise::Perlin(x, y, z);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        // Four summed layers must still stay within -1 to 1.
        float f = Noise::Fractal(x, y, 4);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // No layers means nothing to add up, and the result is 0.
    EXPECT_EQ(Noise::Fractal(1, 2, 0), 0.0f);
}

TEST(Noise, NonFiniteInputReadsAsMiddle) {
    // Infinity and NaN lie in no cell, so the middle value is returned instead.
    EXPECT_EQ(Mathf::PerlinNoise(Mathf::Infinity, 0), 0.5f);
    EXPECT_EQ(Mathf::PerlinNoise(std::nanf(""), 1), 0.5f);
}

}  // namespace
}  // namespace engine
