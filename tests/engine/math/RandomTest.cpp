/*
 * Checks the random generator both as an object, RandomGenerator, and through the global Random
 * functions, which share one state across tests. Tests that use the global seed it with InitState
 * first, so their order does not matter. The first tests demand exact repeats from a seed or a
 * saved state. The later ones draw thousands of samples from a fixed seed and check bounds and
 * averages, so their statistical results repeat from run to run as well.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

namespace engine {
namespace {

TEST(Random, SameSeedGivesSameDraws) {
    RandomGenerator a(42), b(42), c(43);
    // Two seeds may agree on a single draw by chance, so one difference in 100 draws is enough.
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextUInt();
        ASSERT_EQ(x, b.NextUInt());
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, DrawsArePinnedAcrossRunsAndBuilds) {
    // Saved replays depend on these; changing the generator must be deliberate.
    RandomGenerator one(1);
    EXPECT_EQ(one.NextUInt(), 3690984874u);
    EXPECT_EQ(one.NextUInt(), 2346916618u);
    EXPECT_EQ(one.NextUInt(), 2899782266u);
    RandomGenerator neg(-7);
    EXPECT_EQ(neg.NextUInt(), 2253860592u);
}

TEST(Random, GlobalInitStateReplays) {
    Random::InitState(7);
    float a[5];
    for (float& v : a) v = Random::Value();
    // An integer draw after the floats shows that both kinds come from the same replayed sequence.
    int r = Random::Range(0, 1000);
    Random::InitState(7);
    for (float v : a) EXPECT_EQ(Random::Value(), v);
    EXPECT_EQ(Random::Range(0, 1000), r);
    // The global is a generator like any other.
    RandomGenerator own(7);
    Random::InitState(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(own.Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f));
}

TEST(Random, StateSaveAndRestoreReproducesTheSequence) {
    Random::InitState(99);
    // One draw before saving makes the saved state differ from a freshly seeded one.
    Random::Value();
    Random::RandomState saved = Random::GetState();
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0.0f, 10.0f));
    Vector3 s1 = Random::InsideUnitSphere();
    Random::SetState(saved);
    for (float v : first) EXPECT_EQ(Random::Range(0.0f, 10.0f), v);
    EXPECT_EQ(Random::InsideUnitSphere(), s1);

    RandomGenerator g(5);
    RandomState copy = g.GetState();
    uint32_t x = g.NextUInt();
    EXPECT_NE(g.GetState(), copy);
    g.SetState(copy);
    EXPECT_EQ(g.NextUInt(), x);
}

TEST(Random, AllZeroStateIsRepaired) {
    RandomGenerator g;
    g.SetState(RandomState{});
    // The OR is zero only if all three draws are zero, so a single legitimate zero does not fail
    // the test.
    EXPECT_NE(g.NextUInt() | g.NextUInt() | g.NextUInt(), 0u);
}

TEST(Random, RangeIntExcludesMax) {
    RandomGenerator g(3);
    std::set<int> seen;
    for (int i = 0; i < 100000; ++i) {
        int v = g.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    for (int i = 0; i < 1000; ++i) {
        // With max excluded, -2 is the only value left in [-2, -1).
        int v = g.Range(-2, -1);
        ASSERT_EQ(v, -2);
    }
    // Equal bounds leave nothing to exclude, so the bound itself comes back.
    EXPECT_EQ(g.Range(5, 5), 5);
    // Reversed bounds give (max, min].
    std::set<int> rev;
    for (int i = 0; i < 10000; ++i) {
        int v = g.Range(3, 0);
        ASSERT_GT(v, 0);
        ASSERT_LE(v, 3);
        rev.insert(v);
    }
    EXPECT_EQ(rev.size(), 3u);
    // The whole int range without overflow.
    for (int i = 0; i < 1000; ++i) {
        // The width here is 2^32 - 1, which does not fit in a signed int.
        int v = g.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(v, std::numeric_limits<int>::max());
    }
}

TEST(Random, RangeFloatStaysInsideBothEnds) {
    RandomGenerator g(11);
    // Both start on the wrong side of the range, so the first draw replaces them.
    float lo = 100, hi = -100;
    for (int i = 0; i < 100000; ++i) {
        float v = g.Range(-2.5f, 7.25f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 7.25f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = g.Range(1.0f, -1.0f);
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 1.0f);
    }
    // Each 0.1 margin is about 1% of the 9.75 wide range, so roughly 1000 of the 100000 draws
    // should land in it.
    EXPECT_LT(lo, -2.4f);
    EXPECT_GT(hi, 7.15f);
    EXPECT_EQ(g.Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, ValueCoversZeroToOne) {
    RandomGenerator g(17);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = g.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 100000 uniform draws has a standard error near 0.0009, so 0.01 leaves ample
    // room.
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(Random, SpherePointsHaveTheRightLength) {
    RandomGenerator g(23);
    Vector3 meanOn, meanIn;
    int outerShell = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Vector3 on = g.OnUnitSphere();
        ASSERT_NEAR(on.Magnitude(), 1.0f, 1e-5f);
        Vector3 in = g.InsideUnitSphere();
        ASSERT_LE(in.Magnitude(), 1.0f);
        // 0.7937 is the cube root of 0.5. If the radius were uniform instead of the volume, only
        // about 21% of points would lie beyond it.
        if (in.Magnitude() > 0.7937f) ++outerShell;  // the outer half of the volume
        Vector2 c = g.InsideUnitCircle();
        ASSERT_LE(c.Magnitude(), 1.0f);
        meanOn += on;
        meanIn += in;
    }
    // The average of 20000 independent unit vectors has a typical length near 1 / sqrt(20000) =
    // 0.007, so 0.03 fails only on a real bias.
    EXPECT_LT((meanOn / n).Magnitude(), 0.03f);
    EXPECT_LT((meanIn / n).Magnitude(), 0.03f);
    EXPECT_NEAR(outerShell / double(n), 0.5, 0.02);  // uniform in volume, not bunched at the centre
}

TEST(Random, RotationIsUnitAndSpread) {
    RandomGenerator g(29);
    Vector3 meanForward;
    for (int i = 0; i < 5000; ++i) {
        Quaternion q = g.Rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        meanForward += q * Vector3::Forward();
    }
    EXPECT_LT((meanForward / 5000.0f).Magnitude(), 0.05f);
}

TEST(Random, ColorHSVStaysInItsRanges) {
    RandomGenerator g(31);
    for (int i = 0; i < 1000; ++i) {
        Color c = g.ColorHSV(0, 1, 0, 0, 0.5f, 0.5f, 0.25f, 0.75f);  // no saturation: grey 0.5
        ASSERT_NEAR(c.r, 0.5f, 1e-6f);
        ASSERT_NEAR(c.g, 0.5f, 1e-6f);
        ASSERT_NEAR(c.b, 0.5f, 1e-6f);
        ASSERT_GE(c.a, 0.25f);
        ASSERT_LE(c.a, 0.75f);
        float h, s, v;
        // Full saturation and value keep the hue recoverable from RGB; the 1e-5 slack covers
        // rounding in the conversion there and back.
        Color::RGBToHSV(g.ColorHSV(0.2f, 0.3f, 1, 1, 1, 1), h, s, v);
        ASSERT_GE(h, 0.2f - 1e-5f);
        ASSERT_LE(h, 0.3f + 1e-5f);
    }
}

}  // namespace
}  // namespace engine
