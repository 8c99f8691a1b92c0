/*
 * Checks the popup window arithmetic without a scene. Each table row feeds a position, a size, a
 * text length and a stored offset to LayoutPopupWindow and compares the rectangles that come back.
 * The text offset links them: it makes the box and text taller and moves the button down. A
 * separate test covers CharacterCount, which counts characters rather than bytes.
 */
#include <gtest/gtest.h>

#include "player/sensors/Popups.h"

using namespace engine;
using namespace park;

namespace {

// The stored member is the offset passed in and offset is the one expected back. They are equal
// when the text fits on one line.
struct LayoutCase {
    const char* name;
    int x, y, w, h, textLength, stored;
    int offset;
    Rect box, text, button;
};

class PopupLayoutValues : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PopupLayoutValues, LayoutPopupWindow_PlacesBoxTextAndOkay) {
    const LayoutCase& c = GetParam();
    PopupLayout l = LayoutPopupWindow(c.x, c.y, c.w, c.h, c.textLength, c.stored);
    EXPECT_EQ(l.textOffsetHeight, c.offset);
    EXPECT_EQ(l.box, c.box);
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.button, c.button);
    // The picture ignores the text offset, so its rectangle follows from the inputs alone and
    // needs no column in the table.
    EXPECT_EQ(l.picture, Rect(float(c.x + 10), float(c.y + 20), float(c.w - 10), float(c.h - 50)));
}

// In the first row 100 / 10 gives 10 characters a line and 25 / 10 gives 2 lines, so the offset is
// 20. The box is then 100 + 20 + 10 = 130 high and the button sits at 100 + 100 - 15 + 20 = 205.
const LayoutCase kLayoutCases[] = {
    // 25 characters on lines of 10: two more lines of 10 pixels.
    {"DefaultsWith25Characters", 100, 100, 100, 100, 25, 0, 20, {100, 100, 100, 130}, {110, 170, 90, 70},
     {110, 205, 80, 20}},
    // Exactly one line keeps the stored offset, whatever it is.
    {"OneLineKeepsZero", 100, 100, 100, 100, 10, 0, 0, {100, 100, 100, 110}, {110, 170, 90, 50}, {110, 185, 80, 20}},
    {"OneLineKeepsStoredOffset", 100, 100, 100, 100, 3, 40, 40, {100, 100, 100, 150}, {110, 170, 90, 90},
     {110, 225, 80, 20}},
    {"EmptyTextKeepsStoredOffset", 0, 0, 200, 80, 0, 10, 10, {0, 0, 200, 100}, {10, 50, 190, 40}, {10, 75, 80, 20}},
    // Whole-number divisions: 205 / 20 = 10 lines.
    {"WideWindowLongText", 20, 40, 200, 120, 205, 0, 100, {20, 40, 200, 230}, {30, 130, 190, 170},
     {30, 245, 80, 20}},
    // Narrower than 10 pixels: one character a line, no division by zero.
    {"NarrowerThanTenPixels", 0, 0, 5, 100, 3, 0, 30, {0, 0, 5, 140}, {10, 70, -5, 80}, {10, 115, 80, 20}},
    {"ZeroWidth", 0, 0, 0, 100, 2, 0, 20, {0, 0, 0, 130}, {10, 70, -10, 70}, {10, 105, 80, 20}},
    {"NegativeWidth", 0, 0, -30, 100, 2, 0, 20, {0, 0, -30, 130}, {10, 70, -40, 70}, {10, 105, 80, 20}},
};
// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PopupLayoutValues, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PopupLayout, CharacterCountCountsCharactersNotBytes) {
    EXPECT_EQ(CharacterCount(""), 0);
    EXPECT_EQ(CharacterCount("Okay"), 4);
    // Each accented letter takes two bytes in UTF-8, so these 21 characters are 23 bytes. The hex
    // escape ends before the t because t is no hex digit.
    EXPECT_EQ(CharacterCount("Bienvenue au parc \xC3\xA9t\xC3\xA9"), 21);
}

}  // namespace
