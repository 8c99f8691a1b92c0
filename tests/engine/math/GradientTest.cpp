/*
 * Checks how a gradient turns a time into a colour from two independent key lists, one for colour
 * and one for alpha. Blend mode interpolates between neighbouring keys, while Fixed mode holds a
 * key's value up to and including its time. Times beyond the outer keys take the value of the
 * nearest end, and an empty list reads as white or as opaque.
 */
#include "engine/math/Gradient.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

TEST(Gradient, Default_IsOpaqueWhite) {
    Gradient g;
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) EXPECT_TRUE(Near(g.Evaluate(t), Color::White()));
}

TEST(Gradient, Blend_InterpolatesColourAndAlphaSeparately) {
    Gradient g;
    // An alpha key is written as value, then time, so alpha reaches 1 at 0.5 and holds. At 0.25
    // the colour is a quarter of the way along but alpha is already halfway.
    g.SetKeys({{Color::Red(), 0.0f}, {Color::Blue(), 1.0f}}, {{0.0f, 0.0f}, {1.0f, 0.5f}});
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {
        {0.0f, {1, 0, 0, 0}},      {0.5f, {0.5f, 0, 0.5f, 1}}, {0.25f, {0.75f, 0, 0.25f, 0.5f}},
        {1.0f, {0, 0, 1, 1}},      {-3.0f, {1, 0, 0, 0}},      {7.0f, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(Near(g.Evaluate(c.t), c.expected));
    }
}

TEST(Gradient, Blend_KeysInsideTheRangeHoldTheirEnds) {
    Gradient g;
    g.SetKeys({{Color::Green(), 0.6f}, {Color::Black(), 0.2f}}, {});  // given out of order
    // SetKeys orders the keys by time, which the lookups below rely on: 0.4 lies midway between
    // 0.2 and 0.6 and gives half green.
    EXPECT_EQ(g.colorKeys.front().time, 0.2f);
    EXPECT_TRUE(Near(g.Evaluate(0.1f), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(g.Evaluate(0.4f), {0, 0.5f, 0, 1}));
    EXPECT_TRUE(Near(g.Evaluate(0.9f), {0, 1, 0, 1}));
}

TEST(Gradient, Fixed_HoldsEachKeyUpToItsTime) {
    Gradient g;
    g.mode = GradientMode::Fixed;
    // The first key at or after the time wins: 0.3 is still red and 0.31 is green. Alpha switches
    // separately, just after 0.5.
    g.SetKeys({{Color::Red(), 0.3f}, {Color::Green(), 0.7f}, {Color::Blue(), 1.0f}}, {{0.2f, 0.5f}, {0.8f, 1.0f}});
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {
        {0.0f, {1, 0, 0, 0.2f}}, {0.3f, {1, 0, 0, 0.2f}}, {0.31f, {0, 1, 0, 0.2f}}, {0.51f, {0, 1, 0, 0.8f}},
        {0.7f, {0, 1, 0, 0.8f}}, {0.71f, {0, 0, 1, 0.8f}}, {1.5f, {0, 0, 1, 0.8f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(Near(g.Evaluate(c.t), c.expected));
    }
}

TEST(Gradient, NoKeys_ReadsWhiteAndOpaque) {
    Gradient g;
    g.colorKeys.clear();
    g.alphaKeys.clear();
    EXPECT_TRUE(Near(g.Evaluate(0.5f), Color::White()));
    // Assigning the list directly bypasses SetKeys. A single key gives its colour at other times
    // too, and the empty alpha list still reads as 1.
    g.colorKeys = {{Color::Red(), 0.5f}};
    EXPECT_TRUE(Near(g.Evaluate(0.9f), Color::Red()));
}

}  // namespace
}  // namespace engine
