/*
 * Lays out text with the engine's fonts and checks the quads that come back: how many, where they
 * sit in the area, and what happens with missing glyphs and unknown font names. Separate tests
 * cover the removal of rich-text tags and the quad finally drawn for a very thin glyph. Fonts are
 * shared by the process, so counts kept by a font are compared with their value before the test,
 * not with zero.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"

using namespace engine;

namespace {

// One text and the number of quads its layout must give.
struct LayoutCase {
    const char* name;
    const char* text;
    size_t glyphs;  // quads drawn: spaces draw none
};

TEST(Font, EachCharacterIsOneGlyph) {
    const LayoutCase cases[] = {
        {"ascii", "Parc", 4},
        {"accents", "été", 3},  // two-byte characters, one glyph each
        {"space", "a b", 2},
        {"lines", "a\nb", 2},
        {"empty", "", 0},
    };
    Font* f = Font::Get("Arial");
    ASSERT_NE(f, nullptr);
    // The area is far wider than these texts at size 20, so no line is broken except at the
    // newline.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f->Layout(c.text, 20, Rect(0, 0, 500, 100), TextAnchor::UpperLeft).size(), c.glyphs);
    }
}

TEST(Font, AnchorsPlaceTheTextInItsArea) {
    Font* f = Font::Default();
    // Y grows upwards here: text at the top has its upper edge near 200, text at the bottom starts
    // near 0.
    const Rect area(0, 0, 400, 200);
    auto left = f->Layout("ab", 20, area, TextAnchor::UpperLeft);
    auto right = f->Layout("ab", 20, area, TextAnchor::LowerRight);
    auto mid = f->Layout("ab", 20, area, TextAnchor::MiddleCenter);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(mid.size(), 2u);
    EXPECT_LT(left[0].rect.x, 10);
    EXPECT_GT(left[0].rect.YMax(), 180);
    EXPECT_GT(right[1].rect.XMax(), 390);
    EXPECT_LT(right[1].rect.y, 20);
    // Middle of the pair from the left edge of "a" to the right edge of "b"; the tolerance of 4
    // allows for the empty space a font keeps beside its letters.
    EXPECT_NEAR((mid[0].rect.x + mid[1].rect.XMax()) * 0.5f, 200, 4);
    // Glyphs left to right, none overlapping the next.
    EXPECT_LE(left[0].rect.XMax(), left[1].rect.x + 1);
}

TEST(Font, WrapsAtSpacesThatWouldLeaveTheArea) {
    Font* f = Font::Default();
    // 60 units take one of the words but not both. The space draws no quad, so there are eight,
    // and index 4 is the first "b".
    auto glyphs = f->Layout("aaaa bbbb", 20, Rect(0, 0, 60, 200), TextAnchor::UpperLeft);
    ASSERT_EQ(glyphs.size(), 8u);
    EXPECT_LT(glyphs[4].rect.y, glyphs[0].rect.y - 10);  // "bbbb" on the next line
    EXPECT_LT(glyphs[4].rect.x, 10);
}

TEST(Font, AMissingGlyphIsABoxLoggedOnce) {
    LogCapture log;
    Font* f = Font::Default();
    // The font outlives this test, so only the increase can be checked.
    int before = f->MissingGlyphs();
    auto a = f->Layout("\xe4\xb8\x80", 20, Rect(0, 0, 200, 100), TextAnchor::UpperLeft);  // U+4E00
    auto b = f->Layout("\xe4\xb8\x80\xe4\xb8\x80", 20, Rect(0, 0, 200, 100), TextAnchor::UpperLeft);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 2u);
    // Drawn three times in two layouts but counted once: the count is of characters, not of uses.
    EXPECT_EQ(f->MissingGlyphs(), before + 1);
    EXPECT_EQ(log.Count("U+4E00"), 1);
}

TEST(Font, AnUnknownFontFallsBackToTheDefaultLoggedOnce) {
    LogCapture log;
    // The fallback is the default font's own pointer, not a copy. Asking twice shows that the
    // second request stays quiet.
    EXPECT_EQ(Font::Get("Comic Whatever"), Font::Default());
    EXPECT_EQ(Font::Get("Comic Whatever"), Font::Default());
    EXPECT_EQ(log.Count("no font 'Comic Whatever'"), 1);
    EXPECT_EQ(Font::Get("/nowhere/font.ttf"), Font::Default());
    EXPECT_EQ(log.Count("/nowhere/font.ttf"), 1);
    // The counterpart: a name that is known must not end up at the fallback.
    EXPECT_NE(Font::Get("DejaVu Sans Mono"), Font::Default());
}

}  // namespace

// A tag outside the known set stays in the text, as <br> and <big> do, and so does one that is
// never closed. Without rich text all tags stay. A tab becomes four spaces in both modes.
TEST(Font, PlainTextLeavesOutOnlyTheTagsItKnows) {
    struct Case {
        const char* in;
        bool rich;
        const char* out;
    };
    const Case cases[] = {
        {"<b>Nord</b>", true, "Nord"},
        {"<i>a</i><color=#ff0000>b</color><size=16>c</size>", true, "abc"},
        {"<b>Nord</b>", false, "<b>Nord</b>"},
        {"a<br>b", true, "a<br>b"},
        {"<big>x</big>", true, "<big>x</big>"},
        {"a<b", true, "a<b"},
        {"a\tb", true, "a    b"},
        {"a\tb", false, "a    b"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::PlainText(c.in, c.rich), c.out) << c.in;
}

TEST(Font, AThinGlyphDrawnSmallStillCoversAPixel) {
    Font* f = Font::Default();
    if (!f->Atlas()) GTEST_SKIP() << "no font here";
    // An "l" at 7 pixels: its stroke is well under a pixel wide, its drawn quad is not.
    auto glyphs = f->Layout("l", 7, Rect(0, 0, 100, 20), TextAnchor::UpperLeft);
    ASSERT_EQ(glyphs.size(), 1u);
    // Guards the test itself: were the laid-out glyph a pixel wide already, the widening would not
    // be exercised.
    ASSERT_LT(glyphs[0].rect.width, 1.0f);
    std::vector<QuadItem> out;
    f->AddQuad(glyphs[0], Matrix4x4::Identity(), 0, 0, Color::White(), out);
    ASSERT_EQ(out.size(), 1u);
    const QuadItem& q = out[0];
    // Corners 0 and 3 lie on opposite sides of the quad. It has to grow equally both ways, or the
    // letter would shift; the next check compares the centres.
    EXPECT_GE(q.corners[3].x - q.corners[0].x, 1.0f);
    EXPECT_NEAR((q.corners[0].x + q.corners[3].x) / 2, glyphs[0].rect.Center().x, 1e-4f);
    // The margin is clear texels: the atlas around the glyph holds nothing.
    const Texture2D& atlas = *f->Atlas();
    // Texture coordinates run from 0 to 1, so they are scaled by the atlas size and rounded to
    // whole texels. The end texel x1 is exclusive, which makes x1 - 1 the last column of the quad.
    int x0 = int(std::lround(q.uv0.x * atlas.width())), y0 = int(std::lround(q.uv0.y * atlas.height()));
    int x1 = int(std::lround(q.uv1.x * atlas.width())), y1 = int(std::lround(q.uv1.y * atlas.height()));
    for (int y = y0; y < y1; ++y) {
        // The widened quad shows more of the atlas than the glyph. Were a neighbour's texels in
        // its outer columns, slivers of another letter would be drawn.
        EXPECT_EQ(atlas.GetPixel(x0, y).a, 0) << y;
        EXPECT_EQ(atlas.GetPixel(x1 - 1, y).a, 0) << y;
    }
}
