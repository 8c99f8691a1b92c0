/*
 * Checks that text is measured, cut and decoded by code points, with malformed bytes replaced
 * rather than refused. A table runs the same cases through Length, Decode and Prefix, which must
 * agree on the count.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Utf8, CodePointsNotBytes) {
    struct Case {
        const char* text;
        size_t length;
        // The first two code points, which may be more than two bytes: four for the euro sign and
        // 5.
        const char* prefix2;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"ab", 2, "ab"},
        {"\xc3\xa9t\xc3\xa9", 3, "\xc3\xa9t"},               // été
        {"\xe2\x82\xac" "5", 2, "\xe2\x82\xac" "5"},         // €5
        {"\xf0\x9f\x8e\xa1!", 2, "\xf0\x9f\x8e\xa1!"},       // a ferris wheel and !
        {"a\xff" "b", 3, "a\xff"},                           // a stray byte counts once
        {"\xc3", 1, "\xc3"},                                 // cut in the middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8::Length(c.text), c.length);
        EXPECT_EQ(Utf8::Decode(c.text).size(), c.length);
        EXPECT_EQ(Utf8::Prefix(c.text, 2), c.prefix2);
    }
    EXPECT_EQ(Utf8::Decode("a\xff")[1], char32_t(0xFFFD));
    // These two bytes would spell "/" in a longer form than needed, which UTF-8 forbids.
    EXPECT_EQ(Utf8::Decode("\xc0\xaf")[0], char32_t(0xFFFD));  // overlong
}

TEST(Utf8, EncodeRoundTrip) {
    // One code point for each encoded length, from one to four bytes.
    for (char32_t cp : {U'a', U'\u00e9', U'\u20ac', U'\U0001F3A1'}) {
        auto back = Utf8::Decode(Utf8::Encode(cp));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0], cp);
    }
    // A lone surrogate is no valid character, so it is written as the replacement character.
    EXPECT_EQ(Utf8::Encode(char32_t(0xD800)), Utf8::Encode(char32_t(0xFFFD)));
    EXPECT_TRUE(Utf8::Contains("caf\xc3\xa9", U'\u00e9'));
    EXPECT_FALSE(Utf8::Contains("cafe", U'\u00e9'));
}
