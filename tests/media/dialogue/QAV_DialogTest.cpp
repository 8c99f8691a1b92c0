// The conversation panel over the dialogue runtime: lines that move on, choices on buttons, the
// dialogue picked by money, restarts, and two characters sharing the one runtime.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Graphic.h"
#include "media/dialogue/QAV_Dialog.h"

using namespace engine;
using namespace park;

namespace {

// Two lines, then a player node with `choices` comments, each leading to a one-line answer.
std::string TalkJson(const std::string& name, int choices) {
    // One loop builds all three lists, so choice i, its link 10 + i and its answer node share a
    // number. With choices = 2 the player node offers c0 and c1, linked to nodes 10 and 11, which
    // say a0 and a1.
    std::string comments, links, answers;
    for (int i = 0; i < choices; ++i) {
        comments += fmt::format("{}\"c{}\"", i ? "," : "", i);
        links += fmt::format("{}{}", i ? "," : "", 10 + i);
        answers += fmt::format(R"(,{{"id":{},"comments":["a{}"],"next":-1}})", 10 + i, i);
    }
    // Each answer brings its own leading comma, so the list follows node 1 directly and zero
    // choices still give valid JSON. A next of -1 ends the conversation after the answer.
    return fmt::format(R"({{"name":"{}","start":0,"nodes":[
        {{"id":0,"comments":["{} one","{} two"],"next":1}},
        {{"id":1,"player":true,"comments":[{}],"choices":[{}]}}{}]}})",
                       name, name, name, comments, links, answers);
}

// A character with its panel: ids 1 (character), 2 box, 3 text box, 4 line, 10..13 choice texts.
std::string Character(const std::string& name, int base, const std::string& dialogue, const std::string& extra) {
    // The choice labels take ids base + 10 to base + 13, the same ids that PLAYER_text refers to
    // below.
    std::string choices;
    for (int i = 0; i < 4; ++i)
        choices += fmt::format(R"({}{{"name":"Choice{}","components":[{{"type":"Button"}}],
            "children":[{{"id":{},"name":"Label","components":[{{"type":"Text"}}]}}]}})",
                               i ? "," : "", i, base + 10 + i);
    // The box and the text box start inactive, so a line can be seen only once the panel has
    // switched both on. The extra text lands straight after the PLAYER_text array, so it must be
    // empty or begin with a comma.
    return fmt::format(R"({{"id":{b1},"name":"{name}","components":[
        {{"type":"DialogueHolder","alias":"{name}","dialogue":"{dialogue}"}},
        {{"type":"QAV_Dialog","NPC_text":{{"ref":{b4}}},"DialogBox":{{"ref":{b2}}},"PnjTextBox":{{"ref":{b3}}},
          "PLAYER_text":[{{"ref":{c0}}},{{"ref":{c1}}},{{"ref":{c2}}},{{"ref":{c3}}}]{extra}}}],
        "children":[{{"id":{b2},"name":"DialogBox","active":false,"children":[
          {{"id":{b3},"name":"PnjTextBox","active":false,"children":[{{"id":{b4},"name":"Line","components":[{{"type":"Text"}}]}}]}},
          {choices}]}}]}})",
                       fmt::arg("b1", base + 1), fmt::arg("b2", base + 2), fmt::arg("b3", base + 3),
                       fmt::arg("b4", base + 4), fmt::arg("c0", base + 10), fmt::arg("c1", base + 11),
                       fmt::arg("c2", base + 12), fmt::arg("c3", base + 13), fmt::arg("name", name),
                       fmt::arg("dialogue", dialogue), fmt::arg("extra", extra), fmt::arg("choices", choices));
}

// The dialogue runtime and the settings are static and outlive the World member, so they are
// cleared on both sides of each test. Otherwise a stored MyMoney or a leftover dialogue would
// reach the next test.
class QAV_DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dialogue::Reset();
        Settings::DeleteAll();
    }
    void TearDown() override {
        Dialogue::Reset();
        Settings::DeleteAll();
    }
    // Takes one or more characters joined by commas, and runs one frame before the test touches a
    // panel.
    void Load(const std::string& characters) {
        w.Scenes().LoadJsonNow(R"({"objects":[)" + characters + "]}", "Talk");
        w.Step();
    }
    QAV_Dialog& Panel(std::string_view name) { return *Find(name)->GetComponent<QAV_Dialog>(); }
    // Below a character, active or not.
    Entity* Part(std::string_view name, std::string_view path) {
        // The search goes down the character's own transform, so two characters with equally named
        // parts do not get mixed up.
        Transform* t = Find(name)->transform().Find(path);
        return t ? &t->entity() : nullptr;
    }
    std::string Line(std::string_view name) {
        Entity* line = Part(name, "DialogBox/PnjTextBox/Line");
        // The whole chain of parents must be active: a text left over in a hidden box reads as
        // "<hidden>", not as its old words.
        return line && line->ActiveInHierarchy() ? line->GetComponent<Text>()->text : "<hidden>";
    }
    int ShownChoices(std::string_view name) {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (Part(name, fmt::format("DialogBox/Choice{}", i))->ActiveInHierarchy()) ++n;
        return n;
    }
    // Asks for the box's own flag, which is what the panel switches, whatever its parents are.
    bool BoxShown(std::string_view name) { return Part(name, "DialogBox")->ActiveSelf(); }
    void Seconds(float s) {
        // Counts frames at 60 a second. Adding 0.5 rounds to the nearest frame where plain
        // truncation could drop one: 1.9 s is 114 steps, 2.1 s is 126.
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) w.Step();
    }
    World w;
};

// The comparison is strict: with a minimum of 10, money of 10 still plays DialogMoneyName and 11
// plays DialogNoMoneyName. With MoneyDialog off, the holder's own dialogue plays, however much is
// stored.
TEST_F(QAV_DialogTest, MoneyPicksTheDialogueAgainstTheThreshold) {
    struct Case {
        const char* name;
        bool moneyDialog;
        std::optional<int> money;
        const char* plays;
    };
    const Case cases[] = {
        {"at the threshold", true, 10, "Poor"},
        {"above it", true, 11, "Rich"},
        {"nothing stored", true, std::nullopt, "Poor"},
        {"money ignored", false, 50, "Own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case with nothing stored needs this: the 11 left by the case before it would pick
        // Rich.
        Dialogue::Reset();
        Settings::DeleteAll();
        // All three dialogues exist in every case, so a wrong pick shows up as another name in the
        // line and not as a missing dialogue.
        for (const char* d : {"Poor", "Rich", "Own"}) ASSERT_TRUE(Dialogue::AddFromJson(TalkJson(d, 1)));
        if (c.money) Settings::SetInt("MyMoney", *c.money);
        Load(Character("Merchant", 0, "Own",
                       fmt::format(R"(,"MoneyDialog":{},"MinMoneyDialog":10,"DialogMoneyName":"Poor","DialogNoMoneyName":"Rich")",
                                   c.moneyDialog)));
        Panel("Merchant").StartDialog();
        w.Step();  // the text box shows in the frame
        EXPECT_EQ(Line("Merchant"), std::string(c.plays) + " one");
        EXPECT_TRUE(BoxShown("Merchant"));
        // The next case loads a character with the same name and ids, so this one has to be gone
        // first.
        w.Scenes().UnloadAll();
        w.Step();
    }
}

TEST_F(QAV_DialogTest, PlayerNodeShowsOneButtonPerChoiceUpToTheTexts) {
    struct Case {
        int comments;
        int shown;
    };
    // The panel has four choice texts, so a node with five comments shows four buttons. With no
    // comments it shows none.
    for (Case c : {Case{0, 0}, Case{2, 2}, Case{4, 4}, Case{5, 4}}) {
        SCOPED_TRACE(c.comments);
        Dialogue::Reset();
        ASSERT_TRUE(Dialogue::AddFromJson(TalkJson("T", c.comments)));
        Load(Character("Guide", 0, "T", ""));
        Panel("Guide").StartDialog();
        // Two lines of 2 s each take 4 s, so 4.2 s lands on the player node.
        Seconds(4.2f);  // both lines gone by
        EXPECT_EQ(Line("Guide"), "<hidden>");
        EXPECT_EQ(ShownChoices("Guide"), c.shown);
        if (c.shown > 1) {
            // The second label must hold the second comment, which shows that texts are filled by
            // index.
            EXPECT_EQ(Part("Guide", "DialogBox/Choice1/Label")->GetComponent<Text>()->text, "c1");
        }
        w.Scenes().UnloadAll();
        w.Step();
    }
}

TEST_F(QAV_DialogTest, LinesStayTheirTimeAndPlayerNodesWaitForAChoice) {
    ASSERT_TRUE(Dialogue::AddFromJson(TalkJson("T", 2)));
    Load(Character("Guide", 0, "T", ""));
    Panel("Guide").StartDialog();
    Seconds(1.9f);
    EXPECT_EQ(Line("Guide"), "T one");
    // 1.9 s and 0.2 s make 2.1 s, just past the 2 s a line stays.
    Seconds(0.2f);
    EXPECT_EQ(Line("Guide"), "T two");
    Seconds(2.1f);
    EXPECT_EQ(ShownChoices("Guide"), 2);
    Seconds(30);  // no countdown on a player node
    EXPECT_EQ(ShownChoices("Guide"), 2);
    // Index 1 follows the second link, to node 11. The answer is there at once, with no frame in
    // between.
    Panel("Guide").SelectChoiceAndGoToNext(1);
    EXPECT_EQ(Line("Guide"), "a1");
    Seconds(2.1f);
    EXPECT_FALSE(Dialogue::IsActive());
    EXPECT_FALSE(BoxShown("Guide"));
    EXPECT_EQ(Line("Guide"), "<hidden>");
}

TEST_F(QAV_DialogTest, RestartMidLineRunsAFullLineTimeEveryTime) {
    ASSERT_TRUE(Dialogue::AddFromJson(TalkJson("T", 1)));
    Load(Character("Guide", 0, "T", ""));
    QAV_Dialog& panel = Panel("Guide");
    // Four rounds of 1.5 s make 6 s in all. A countdown surviving a restart would run out 0.5 s
    // into the next round and show the second line there.
    for (int round = 0; round < 4; ++round) {
        panel.StartDialog();
        Seconds(1.5f);
        EXPECT_EQ(Line("Guide"), "T one") << "round " << round;
    }
    // DialogRemain still reads 2 when 1.5 s of the line have gone, so it cannot be read as the
    // time left.
    EXPECT_FLOAT_EQ(panel.DialogRemain, 2);
    // 1.5 s of the last round and 0.6 s more pass the 2 s mark once.
    Seconds(0.6f);
    EXPECT_EQ(Line("Guide"), "T two");
    // Still one handler of each kind, so the conversation shows and ends as a fresh one.
    EXPECT_EQ(Dialogue::NodeChanged().Count(), 1);
    EXPECT_EQ(Dialogue::Ended().Count(), 1);
}

TEST_F(QAV_DialogTest, OneEndHidesOnceAndLeavesNoListener) {
    ASSERT_TRUE(Dialogue::AddFromJson(TalkJson("T", 1)));
    Load(Character("Guide", 0, "T", ""));
    // Loading a character adds no handler; the panel subscribes when its conversation starts.
    EXPECT_EQ(Dialogue::Ended().Count(), 0);
    int ends = 0;
    Dialogue::Ended().Add([&](DialogueNodeData&) { ++ends; });
    Panel("Guide").StartDialog();
    EXPECT_EQ(Dialogue::NodeChanged().Count(), 1);
    // Ended from outside the panel, and no frame runs before the checks: hiding and unsubscribing
    // must be done when End returns.
    Dialogue::End();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(BoxShown("Guide"));
    EXPECT_FALSE(Panel("Guide").Talking());
    EXPECT_EQ(Dialogue::NodeChanged().Count(), 0);
    EXPECT_EQ(Dialogue::Ended().Count(), 1);  // only the test's own
}

TEST_F(QAV_DialogTest, TwoCharactersEachActOnlyOnTheirOwnConversation) {
    ASSERT_TRUE(Dialogue::AddFromJson(TalkJson("A", 1)));
    ASSERT_TRUE(Dialogue::AddFromJson(TalkJson("B", 1)));
    // The base of 100 keeps the ids apart: 1 to 13 for the guide, 101 to 113 for the merchant.
    Load(Character("Guide", 0, "A", "") + "," + Character("Merchant", 100, "B", ""));
    Panel("Guide").StartDialog();
    Seconds(2.1f);
    // One countdown advances the talk: the second line, not the player node.
    EXPECT_EQ(Line("Guide"), "A two");
    EXPECT_FALSE(BoxShown("Merchant"));
    // Starting the second conversation takes the runtime from the first, whose panel must hide and
    // drop its handler. That leaves the one counted at the end.
    Panel("Merchant").StartDialog();
    w.Step();
    EXPECT_FALSE(BoxShown("Guide"));
    EXPECT_TRUE(BoxShown("Merchant"));
    EXPECT_EQ(Line("Merchant"), "B one");
    Seconds(2.1f);
    EXPECT_EQ(Line("Merchant"), "B two");
    EXPECT_EQ(Dialogue::NodeChanged().Count(), 1);
}

TEST_F(QAV_DialogTest, MissingDialogueShowsNoPanel) {
    Load(Character("Guide", 0, "Nowhere", ""));
    // Captured after loading, so the count covers just what StartDialog logs.
    LogCapture log;
    Panel("Guide").StartDialog();
    EXPECT_EQ(log.Count("no dialogue named 'Nowhere'"), 1);
    EXPECT_FALSE(BoxShown("Guide"));
    EXPECT_FALSE(Panel("Guide").Talking());
    EXPECT_EQ(Dialogue::NodeChanged().Count(), 0);
}

TEST_F(QAV_DialogTest, NonPositiveDialogTimeFallsBackToTwoSeconds) {
    ASSERT_TRUE(Dialogue::AddFromJson(TalkJson("T", 1)));
    // Captured before loading, because the bad time is reported during Load and not when the
    // conversation starts.
    LogCapture log;
    Load(Character("Guide", 0, "T", R"(,"DialogTime":0)"));
    EXPECT_EQ(log.Count("DialogTime 0 is not positive"), 1);
    Panel("Guide").StartDialog();
    Seconds(1.9f);
    EXPECT_EQ(Line("Guide"), "T one");
    Seconds(0.2f);
    EXPECT_EQ(Line("Guide"), "T two");
}

}  // namespace
