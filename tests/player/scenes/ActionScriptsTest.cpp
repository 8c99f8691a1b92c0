/*
 * Loads small JSON scenes, sends action components their operations by name and checks which
 * objects end up shown, hidden or destroyed. The operations take effect inside SendMessage, so
 * results are read straight after the call; steps are needed only to pass time between calls and
 * to complete a destruction. Inactive objects cannot be looked up by name, so tests reach them
 * through the scene's roots, whose indexes follow the order of the JSON.
 */
#include "games/template/PlayerSelector.h"
#include "player/scenes/ActionScripts.h"
#include "tests/player/scenes/ScenesTestSupport.h"

using namespace engine;
using namespace park;

namespace {
class ActionScripts : public scenestest::SceneFlow {
protected:
    // False for a hidden object as well as for a missing one, since Find passes over inactive
    // objects.
    bool Shown(const char* name) { return Find(name) != nullptr; }
};
}  // namespace

TEST_F(ActionScripts, HideThenShowSoAnObjectInBothListsEndsShown) {
    // C is in both lists. It stays shown only because the hide list is worked through before the
    // show list.
    Load(R"({"objects":[{"id":1,"name":"A"},{"id":2,"name":"B","active":false},{"id":3,"name":"C"},
        {"name":"Act","components":[{"type":"ACTION_HIDE_QUON","objectsToHide":[{"ref":1},{"ref":3}],
         "objectsToShow":[{"ref":2},{"ref":3}]}]}]})");
    Find("Act")->SendMessage("Active_action");
    EXPECT_FALSE(Shown("A"));
    EXPECT_TRUE(Shown("B"));
    EXPECT_TRUE(Shown("C"));
    LogCapture log;
    Find("Act")->SendMessage("active_action");  // the name is exact, case included
    EXPECT_EQ(log.Count("SendMessage active_action has no receiver"), 1);
}

TEST_F(ActionScripts, LookDestroyOnOneObjectShowsHidesAndDestroysIt) {
    Load(R"({"objects":[{"id":1,"name":"Ghost","active":false},
        {"name":"Act","components":[{"type":"ACTION_LOOK_DESTROY_QUON","objectToShow":{"ref":1},
         "objectToHide":{"ref":1}}]}]})");
    Entity* ghost = w.Scenes().ActiveScene()->Roots()[0];
    // The Ref turns false once the entity is gone, while the raw pointer may be used only until
    // the step below.
    Ref<Entity> ref = ghost;
    Find("Act")->SendMessage("active_action");
    // Ghost starts inactive, is shown and then hidden, so hiding has to come after showing for
    // this to hold.
    EXPECT_FALSE(ghost->ActiveSelf());
    EXPECT_TRUE(ghost->IsDestroying());
    Step();
    EXPECT_FALSE(ref);
}

TEST_F(ActionScripts, CountdownAdvancesOnlyPerCallAndActsOnEveryCallAfter) {
    struct Case {
        const char* type;
        const char* op;
        float timeLeft;
        // The waits avoid whole multiples of a frame, so rounding cannot move the result. At about
        // 1/60 s per call, 6 calls take 0.1 off 0.11 and the seventh passes zero; 30 calls take
        // 0.5 off 0.51 and the next one acts. With 0 the first call acts at once.
        int callsBefore;  // calls (one per frame) that leave everything as it is
    } cases[] = {
        {"ACTIVE_ACTION_QUON", "active_action", 0, 0},
        {"ACTIVE_ACTION_QUON", "active_action", 0.11f, 6},
        {"ACTIVE_ACTION_MENU", "changePlayer", 0.51f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.timeLeft));
        Load(std::string(R"({"objects":[{"id":1,"name":"Show","active":false},{"id":2,"name":"Hide"},
            {"name":"Act","components":[{"type":")") +
             c.type + R"(","objectToShow":[{"ref":1}],"objectToHide":[{"ref":2}],"timeLeft":)" +
             std::to_string(c.timeLeft) + "}]}]}");
        Entity* act = Find("Act");
        Step(100);  // time passing without calls does not count
        for (int i = 0; i < c.callsBefore; ++i) {
            act->SendMessage(c.op);
            Step();
        }
        EXPECT_FALSE(Shown("Show"));
        EXPECT_TRUE(Shown("Hide"));
        act->SendMessage(c.op);
        EXPECT_TRUE(Shown("Show"));
        EXPECT_FALSE(Shown("Hide"));
        // Hide is inactive by now and has to be reached as the second root. Showing it again lets
        // the next call prove that it acts once more.
        w.Scenes().ActiveScene()->Roots()[1]->SetActive(true);
        ASSERT_TRUE(Shown("Hide"));
        Step();
        act->SendMessage(c.op);
        EXPECT_FALSE(Shown("Hide")) << "acts again on every later call";
    }
}

TEST_F(ActionScripts, MenuAndCharacterChoiceOnOneObjectBothAdvanceOnChangePlayer) {
    Load(R"({"objects":[{"id":1,"name":"Chosen","active":false},{"id":2,"name":"Menu"},
        {"name":"Choice","components":[
          {"type":"PlayerSelector","playerName":"Knight","objectToShow":[{"ref":1}],"timeLeft":0.06},
          {"type":"ACTIVE_ACTION_MENU","objectToHide":[{"ref":2}],"timeLeft":0.06}]}]})");
    Entity* choice = Find("Choice");
    Step();
    choice->SendMessage("changePlayer");
    EXPECT_EQ(Settings::GetString("PlayerName"), "Knight") << "the name is stored at the first call";
    EXPECT_FALSE(Shown("Chosen"));
    EXPECT_TRUE(Shown("Menu"));
    // With the call above this makes four: three take about 0.05 off 0.06, and the fourth passes
    // zero for both components.
    for (int i = 0; i < 3; ++i) {
        Step();
        choice->SendMessage("changePlayer");
    }
    EXPECT_TRUE(Shown("Chosen"));
    EXPECT_FALSE(Shown("Menu"));
    LogCapture log;
    choice->SendMessage("active_action", {}, SendOptions::RequireReceiver);
    EXPECT_EQ(log.Count("has no receiver"), 1) << "the menu answers changePlayer only";
}

TEST_F(ActionScripts, UnsetSlotEndsTheOperationThere) {
    LogCapture log;
    // Each list has its null at a different end. In the first it comes before A, so A is never
    // reached; in the second it comes after B, which stays hidden although the operation then
    // fails.
    Load(R"({"objects":[{"id":1,"name":"A"},{"id":2,"name":"B"},
        {"name":"Act","components":[{"type":"ACTION_HIDE_QUON","objectsToHide":[null,{"ref":1}],
         "objectsToShow":[]},{"type":"ACTIVE_ACTION_QUON","objectToShow":[],"objectToHide":[{"ref":2},null]}]}]})");
    Step();
    Find("Act")->SendMessage("Active_action");
    EXPECT_TRUE(Shown("A"));
    Find("Act")->SendMessage("active_action");
    EXPECT_FALSE(Shown("B"));
    // One error from each operation. The two names differ only in case, so each message reaches
    // just one of the two components.
    EXPECT_EQ(log.Count("MissingReferenceException", LogLevel::Error), 2);
}
