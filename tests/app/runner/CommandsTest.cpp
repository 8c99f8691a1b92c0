/*
 * Exercises the command language without starting a runner: a line is split into words, words are
 * read as numbers, and the leading words pick a command from the registry. The registry is shared
 * by the whole process, so the last test also walks whatever other code has added to it.
 */
#include <gtest/gtest.h>

#include "app/runner/Commands.h"
#include "engine/core/Log.h"

using namespace runner;

TEST(Commands, SplitLineReadsWordsQuotesAndComments) {
    using W = std::vector<std::string>;
    struct Case {
        const char* line;
        W words;
    } cases[] = {
        {"wait 2", {"wait", "2"}},
        {"  wait\t2  \r", {"wait", "2"}},
        {"", {}},
        {"   ", {}},
        {"# a comment", {}},
        {"#comment", {}},
        {"   # indented comment", {}},
        {"wait 2 # two seconds", {"wait", "2"}},
        {"wait 2 #", {"wait", "2"}},
        {"expect field Lamp Light.color #FF0000", {"expect", "field", "Lamp", "Light.color", "#FF0000"}},
        {"log a#b", {"log", "a#b"}},
        {R"(expect log "a b  c")", {"expect", "log", "a b  c"}},
        {R"(log "say \"hi\"" \x)", {"log", "say \"hi\"", "\\x"}},
        {R"(log "back\\slash")", {"log", "back\\slash"}},
        {R"(log "")", {"log", ""}},
        {R"(log "a"b "c d"e)", {"log", "ab", "c de"}},
        {R"(log "# not a comment")", {"log", "# not a comment"}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto w = SplitLine(c.line, &error);
        ASSERT_TRUE(w) << c.line << ": " << error;
        EXPECT_EQ(*w, c.words) << c.line;
    }
    // The second line closes its first quote and leaves the next open; in the third, the escaped
    // quote counts as text and closes nothing.
    for (const char* bad : {R"(log "open)", R"(log "a" "b)", R"(log "escaped end\")"}) {
        std::string error;
        EXPECT_FALSE(SplitLine(bad, &error)) << bad;
        EXPECT_EQ(error, "a quoted text is not closed");
    }
}

TEST(Commands, NumbersMustBeWholeWords) {
    struct Case {
        const char* word;
        bool isFloat;
        bool isInt;
    } cases[] = {
        {"2", true, true},     {"-3", true, true},   {"+4", true, true},     {"1.5", true, false},
        {"-0.25", true, false}, {"1e3", true, false}, {"", false, false},     {"abc", false, false},
        {"2x", false, false},  {"1.5.2", false, false}, {"nan", false, false}, {"inf", false, false},
        {"1e99999", false, false}, {" 2", false, false}, {"0x10", false, false},
    };
    // Both parsers see each word, so "1.5" must pass as a float and fail as an integer. "1e99999"
    // is refused, not turned into infinity.
    for (const Case& c : cases) {
        float f = 0;
        int64_t i = 0;
        EXPECT_EQ(ParseFloat(c.word, f), c.isFloat) << "'" << c.word << "'";
        EXPECT_EQ(ParseInt(c.word, i), c.isInt) << "'" << c.word << "'";
    }
    float f = 0;
    ASSERT_TRUE(ParseFloat("-0.25", f));
    // -0.25 is exact in binary, so plain equality is enough.
    EXPECT_EQ(f, -0.25f);
}

TEST(Commands, TwoWordNamesMatchBeforeOneWordNames) {
    size_t used = 0;
    const CommandRegistry::Entry* e = CommandRegistry::Match({"expect", "scene", "Start"}, used);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "expect scene");
    EXPECT_EQ(used, 2u);
    EXPECT_TRUE(e->IsCheck());
    e = CommandRegistry::Match({"wait", "2"}, used);
    ASSERT_TRUE(e);
    EXPECT_EQ(used, 1u);
    EXPECT_FALSE(e->IsCheck());
    // "expect" alone is no command either, so the one-word fallback finds nothing.
    EXPECT_FALSE(CommandRegistry::Match({"expect", "wobble"}, used));
    EXPECT_FALSE(CommandRegistry::Match({}, used));
}

TEST(Commands, ASecondCommandOfTheSameNameIsRefused) {
    engine::LogCapture log;
    // Had this entry replaced the first, the loop below would meet an empty run function.
    CommandRegistry::Add("wait", "wait FOREVER", nullptr);
    EXPECT_EQ(log.Count("The command 'wait' is added twice"), 1);
    EXPECT_EQ(CommandRegistry::Find("wait")->usage, "wait SECONDS");
    for (const CommandRegistry::Entry* c : CommandRegistry::All()) {
        EXPECT_TRUE(c->run) << c->name;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(c->usage.rfind(c->name, 0), 0u) << "the usage starts with the name: " << c->name;
    }
}
