/*
 * Checks floating-point colours and their 8-bit counterpart: hue conversion, arithmetic,
 * colour-space conversion, comparison and packing to bytes. Float channels may leave the range 0
 * to 1 in arithmetic, and clamping happens in particular calls such as the non-HDR hue conversion
 * and the step to bytes. Alpha takes part in arithmetic and comparison but passes through the
 * linear and gamma conversions unchanged.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using testing::Near;

TEST(Color, HSV_KnownColoursBothWays) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn. For (0.2, 0.4, 0.3) the channel spread is 0.2, so hue is
    // (2 + 0.1 / 0.2) / 6 = 5/12 and saturation is 0.2 / 0.4. Greys have no hue and black has no
    // saturation either, so these read as 0 instead of dividing by zero.
    const Case cases[] = {
        {Color::Red(), 0, 1, 1},
        {Color::Green(), 1 / 3.0f, 1, 1},
        {Color::Blue(), 2 / 3.0f, 1, 1},
        {Color::Cyan(), 0.5f, 1, 1},
        {Color::Magenta(), 5 / 6.0f, 1, 1},
        {Color::Black(), 0, 0, 0},
        {Color::Gray(), 0, 0, 0.5f},
        {{0.5f, 0.25f, 0.25f, 1}, 0, 0.5f, 0.5f},
        {{0.2f, 0.4f, 0.3f, 1}, 5 / 12.0f, 0.5f, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rgb.ToString());
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        // Converts back from the table values, not the computed ones, so an error in one direction
        // can't cancel an error in the other.
        EXPECT_TRUE(Near(Color::HSVToRGB(c.h, c.s, c.v), c.rgb, 1e-5f));
    }
}

TEST(Color, HSVToRGB_WrapsHueAndClampsWhenNotHdr) {
    EXPECT_TRUE(Near(Color::HSVToRGB(1.0f, 1, 1), Color::Red()));
    // A hue of -2/3 wraps up by a whole turn to 1/3, which is green.
    EXPECT_TRUE(Near(Color::HSVToRGB(-2 / 3.0f, 1, 1), Color::Green()));
    EXPECT_TRUE(Near(Color::HSVToRGB(0, 0, 2.0f, false), Color::White()));
    EXPECT_TRUE(Near(Color::HSVToRGB(0, 0, 2.0f, true), {2, 2, 2, 1}));
}

TEST(Color, LerpOperatorsAndGrayscale) {
    EXPECT_TRUE(Near(Color::Lerp(Color::Black(), Color::White(), 0.25f), {0.25f, 0.25f, 0.25f, 1}));
    EXPECT_TRUE(Near(Color::Lerp(Color::Black(), Color::White(), 3), Color::White()));
    // Alpha is extrapolated like the other channels, from 0 past 1 to 2.
    EXPECT_TRUE(Near(Color::LerpUnclamped(Color::Clear(), Color::White(), 2), {2, 2, 2, 2}));
    // The operators neither clamp nor skip alpha, so two opaque colours add up to alpha 2.
    EXPECT_EQ(Color::Red() + Color::Blue(), Color(1, 0, 1, 2));
    EXPECT_EQ(Color::White() - Color::Red(), Color(0, 1, 1, 0));
    EXPECT_EQ(Color(0.5f, 1, 1, 1) * Color(0.5f, 0.5f, 2, 1), Color(0.25f, 0.5f, 2, 1));
    EXPECT_EQ(2.0f * Color::Gray(), Color(1, 1, 1, 2));
    EXPECT_EQ(Color::Grey(), Color::Gray());
    EXPECT_NEAR(Color::White().Grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color::Green().Grayscale(), 0.587f, 1e-6f);
    EXPECT_THROW(Color()[4], std::out_of_range);
}

TEST(Color, LinearAndGammaKeepAlpha) {
    Color c(0.5f, 0.0f, 1.0f, 0.3f);
    Color lin = c.Linear();
    EXPECT_NEAR(lin.r, 0.21404f, 1e-4f);
    // Exact comparison, because alpha is carried over and not computed.
    EXPECT_EQ(lin.a, 0.3f);
    EXPECT_TRUE(Near(lin.Gamma(), c, 1e-5f));
}

TEST(Color, ApproximatelyCountsAlphaAsAFourthAxis) {
    // Four gaps of 6e-6 make a distance of sqrt(4) * 6e-6 = 1.2e-5 and are rejected, though a
    // single larger gap of 9e-6 is accepted. A test of each channel by itself would let both
    // through.
    struct Case {
        const char* name;
        Color x, y;
        bool equal;
    } cases[] = {
        {"same", {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1}, true},
        {"red 9e-6 apart", {0.2f, 0.4f, 0.6f, 1}, {0.2f + 9e-6f, 0.4f, 0.6f, 1}, true},
        {"alpha 2e-5 apart", {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1 - 2e-5f}, false},
        {"every channel 6e-6 apart", {0, 0, 0, 0}, {6e-6f, 6e-6f, 6e-6f, 6e-6f}, false},
        {"black and clear", Color::Black(), Color::Clear(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Color::Approximately(c.x, c.y), c.equal);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(Color::Approximately(c.y, c.x), c.equal);
    }
    EXPECT_FALSE(Color(0.2f, 0.4f, 0.6f, 1) == Color(0.2f + 9e-6f, 0.4f, 0.6f, 1)) << "== stays exact";
}

TEST(Color32, ConvertsWithRoundingAndClamping) {
    Color32 a = Color(1, 0, 0.5f, 2);
    // 0.5 * 255 is 127.5, which rounds up to 128, and the alpha of 2 is clamped before scaling.
    EXPECT_EQ(a, Color32(255, 0, 128, 255));
    // NaN has no place in a byte and must come out as 0, like the negative channel.
    Color32 clamped = Color(-1, std::nanf(""), 0.2f, 1);
    EXPECT_EQ(clamped, Color32(0, 0, 51, 255));
    Color back = Color32(255, 51, 0, 102);
    EXPECT_TRUE(Near(back, {1, 0.2f, 0, 0.4f}, 1e-6f));
    // Walks through all byte values, since a conversion that truncated could lose one step on some
    // of them.
    for (int i = 0; i < 256; ++i) {
        Color32 c(uint8_t(i), 0, 0, 255);
        EXPECT_EQ(Color32(c.ToColor()).r, i);
    }
    // Halfway to 255 is 127.5, so interpolation rounds up as the conversion does.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {200, 100, 50, 255}, 0.5f), Color32(100, 50, 25, 128));
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString(), "RGBA(1, 2, 3, 4)");
}

}  // namespace
}  // namespace engine
