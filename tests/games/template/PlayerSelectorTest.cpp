/*
 * Checks how a character choice reaches the stored settings and the scene. Each test loads a small
 * JSON scene into the fixture's World, steps it so that the components start, then reads back the
 * "PlayerName" setting and which objects Find still returns. The choice itself is driven by the
 * "changePlayer" message, sent once per frame to stand for a held gaze or button.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "games/template/PlayerSelector.h"

using namespace engine;
using namespace park;

namespace {
class CharacterChoice : public ::testing::Test {
protected:
    // Settings are reached statically and not through the World, so a name stored by one test
    // would otherwise reach the next.
    void SetUp() override { Settings::DeleteAll(); }
    World w;
};
}  // namespace

TEST_F(CharacterChoice, ManagerGivesTheDefaultOnlyWhenNoNameIsStored) {
    struct Case {
        const char* name;
        bool stored;
        const char* before;
        const char* after;
    } cases[] = {
        {"absent", false, "", "QAV"},
        {"empty", true, "", "QAV"},
        {"chosen before", true, "Knight", "Knight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the name left by the case before has to go here too.
        Settings::DeleteAll();
        if (c.stored) Settings::SetString("PlayerName", c.before);
        w.Scenes().LoadJsonNow(
            R"({"objects":[{"name":"Manager","components":[{"type":"PlayerSelectorManager","defautPlayer":"QAV"}]}]})",
            "Choice");
        EXPECT_EQ(Settings::GetString("PlayerName"), c.before) << "at its start, not on creation";
        w.Step();
        EXPECT_EQ(Settings::GetString("PlayerName"), c.after);
    }
}

TEST_F(CharacterChoice, HoldingAChoiceStoresItsNameAtOnceAndSwitchesAfterTheDwellTime) {
    w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"Knight model","active":false},{"id":2,"name":"Menu"},
        {"name":"Knight","components":[{"type":"PlayerSelector","playerName":"Knight",
          "objectToShow":[{"ref":1}],"objectToHide":[{"ref":2}],"timeLeft":0.26}]}]})",
                           "Choice");
    Entity* choice = Find("Knight");
    auto* selector = choice->GetComponent<PlayerSelector>();
    w.Step();
    int calls = 0;
    // Find passes over inactive objects, so the loop ends once the switch has hidden the menu.
    while (Find("Menu")) {
        choice->SendMessage("changePlayer");
        ++calls;
        EXPECT_EQ(Settings::GetString("PlayerName"), "Knight");
        w.Step();
        ASSERT_LT(calls, 100);
    }
    // At 60 frames a second, fifteen calls take off 0.25 s and leave 0.01; the next one makes it
    // negative.
    EXPECT_EQ(calls, 16) << "0.26 s of one-frame calls: the sixteenth goes below zero";
    EXPECT_NE(Find("Knight model"), nullptr);
    EXPECT_LT(selector->timeLeft, 0);

    // a choice left early keeps its name but not its displays
    Settings::SetString("PlayerName", "QAV");
    w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"Witch model","active":false},
        {"name":"Witch","components":[{"type":"PlayerSelector","playerName":"Witch","objectToShow":[{"ref":1}],
          "timeLeft":1}]}]})",
                           "Choice");
    w.Step();
    // Ten frames are about 0.17 s, well short of the 1 s dwell.
    for (int i = 0; i < 10; ++i) {
        Find("Witch")->SendMessage("changePlayer");
        w.Step();
    }
    EXPECT_EQ(Settings::GetString("PlayerName"), "Witch");
    EXPECT_EQ(Find("Witch model"), nullptr);
}

TEST_F(CharacterChoice, UnsetDisplaySlotEndsTheSwitchWithALoggedError) {
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"Shown","active":false},{"id":2,"name":"Hidden"},
        {"name":"Choice","components":[{"type":"PlayerSelector","playerName":"Knight",
          "objectToShow":[null,{"ref":1}],"objectToHide":[{"ref":2}]}]}]})",
                           "Choice");
    w.Step();
    Find("Choice")->SendMessage("changePlayer");
    // The null comes first in the show list, so the error ends the switch before object 1 is shown
    // or object 2 hidden. The name was stored before that.
    EXPECT_EQ(log.Count("MissingReferenceException", LogLevel::Error), 1);
    EXPECT_EQ(Find("Shown"), nullptr);
    EXPECT_NE(Find("Hidden"), nullptr);
    EXPECT_EQ(Settings::GetString("PlayerName"), "Knight");
}
