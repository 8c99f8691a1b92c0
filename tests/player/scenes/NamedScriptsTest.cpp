/*
 * Checks the scripts that a Button2016 sets off on its own object, and the rule that they act only
 * when told that object's exact name. A click is sent as "OnClick"; the button answers with
 * "Execute" messages to its own object, and the entries of scriptToRun decide how often its
 * scripts act, not which of them do. The fixture's scene has objects A and B, whose visibility
 * shows what ran, and an object "Elsewhere" for entries that belong to another object.
 */
#include "engine/services/Application.h"
#include "player/scenes/NamedScripts.h"
#include "tests/player/scenes/ScenesTestSupport.h"

using namespace engine;
using namespace park;

namespace {

class NamedScripts : public scenestest::SceneFlow {
protected:
    // A button object named `button` carrying `scripts`, the entries of scriptToRun pointing at
    // behaviours by id; objects "A" and "B" to show and hide; "Elsewhere" carries one more script.
    void LoadButton(const std::string& button, const std::string& scripts, const std::string& entries) {
        // Ids 1, 2 and 30 are taken here, so the scripts passed in need others. `scripts` follows
        // a comma and must hold at least one component, while `entries` may be empty.
        Load(R"({"objects":[{"id":1,"name":"A"},{"id":2,"name":"B"},
            {"name":")" + button + R"(","components":[{"type":"Button2016","scriptToRun":[)" + entries + "]}," + scripts +
             R"(]},{"name":"Elsewhere","components":[{"type":"HideObject","id":30,"objectToHide":[{"ref":2}]}]}]})");
    }
    void Click(const std::string& button) { Find(button)->SendMessage("OnClick"); }
    // Find returns only active objects, so null means hidden for A and B, which are in the scene
    // throughout.
    bool Shown(const char* name) { return Find(name) != nullptr; }
};

}  // namespace

TEST_F(NamedScripts, ButtonRunsEveryNamedScriptOfItsObjectOncePerEntryOfThatName) {
    struct Case {
        const char* name;
        const char* entries;
        bool aShown, bShown;
        bool hidden;  // ShowHideObject's flag after the click
    } cases[] = {
        // one entry on the button's own object: each script acts once
        {"one own entry", R"({"ref":10})", true, false, true},
        // two own entries: HideObject hides twice, the toggle comes back where it started
        {"two own entries", R"({"ref":10},{"ref":11})", true, true, false},
        // an entry on another object: nothing on the button's object acts
        {"other object's entry", R"({"ref":30})", false, true, false},
        {"own and other", R"({"ref":30},{"ref":11})", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The toggle acts on B and ShowObjects on A. With two own entries the toggle hides B and
        // then shows it again, so `hidden` ends false, while showing A twice changes nothing more.
        // In the last row only entry 11 counts, yet the toggle with id 10 runs as well.
        LoadButton("Lever",
                   R"({"type":"ShowHideObject","id":10,"objectToShowHide":[{"ref":2}]},
                      {"type":"ShowObjects","id":11,"objectToShow":[{"ref":1}]})",
                   c.entries);
        // A starts hidden so that a run of ShowObjects can be seen.
        Find("A")->SetActive(false);
        Click("Lever");
        EXPECT_EQ(Shown("A"), c.aShown);
        EXPECT_EQ(Shown("B"), c.bShown);
        EXPECT_EQ(Find("Lever")->GetComponent<ShowHideObject>()->hidden, c.hidden);
    }
}

TEST_F(NamedScripts, ToggleStartsShownSoItsFirstRunHides) {
    LoadButton("Lamp", R"({"type":"ShowHideObject","id":10,"objectToShowHide":[{"ref":1},{"ref":2}]})", R"({"ref":10})");
    Click("Lamp");
    EXPECT_FALSE(Shown("A"));
    EXPECT_FALSE(Shown("B"));
    Click("Lamp");
    EXPECT_TRUE(Shown("A"));
    EXPECT_TRUE(Shown("B"));
}

TEST_F(NamedScripts, NameMatchIsExactAndCaseSensitive) {
    LoadButton("Door", R"({"type":"HideObject","id":10,"objectToHide":[{"ref":1}]})", R"({"ref":10})");
    Entity* door = Find("Door");
    for (const char* actor : {"door", "Door ", " Door", "Doo", ""}) {
        // Sending "Execute" directly leaves the button out, so that the script's own comparison of
        // names is what gets tested.
        door->SendMessage("Execute", std::string(actor));
        EXPECT_TRUE(Shown("A")) << "'" << actor << "'";
    }
    door->SendMessage("Execute", std::string("Door"));
    EXPECT_FALSE(Shown("A"));
}

TEST_F(NamedScripts, UnsetListSlotEndsTheScriptThereWithALoggedError) {
    LogCapture log;
    LoadButton("Shelf", R"({"type":"HideObject","id":10,"objectToHide":[{"ref":1},null,{"ref":2}]})", R"({"ref":10})");
    Click("Shelf");
    EXPECT_FALSE(Shown("A"));
    EXPECT_TRUE(Shown("B")) << "the slots after the unset one are not handled";
    EXPECT_EQ(log.Count("MissingReferenceException", LogLevel::Error), 1);
}

TEST_F(NamedScripts, ButtonWhoseObjectHasNoReceiverIsLoggedByTheEngine) {
    LogCapture log;
    Load(R"({"objects":[{"name":"Other","components":[{"type":"Quit","id":5}]},
        {"name":"Bare","components":[{"type":"Button2016","scriptToRun":[{"ref":5}]}]}]})");
    // The single entry points at Quit on "Other", but the message goes to "Bare", which has no
    // script to take it.
    Click("Bare");
    EXPECT_EQ(log.Count("SendMessage Execute has no receiver", LogLevel::Error), 1);
    EXPECT_FALSE(w.QuitRequested()) << "the entry's own object is not the one told";
}

TEST_F(NamedScripts, WebsiteQuitLoadAndDelayedDestroyActForTheirName) {
    // The list of opened addresses belongs to Application, not to the World, so earlier tests may
    // have left some in it.
    Application::ClearOpenedUrls();
    Load(R"({"objects":[{"name":"Kiosk","components":[
        {"type":"Button2016","scriptToRun":[{"ref":10}]},
        {"type":"OpenWebsite","id":10,"websiteURL":"https://example.org/park?x=1"},
        {"type":"DestroyMe","DestroyDelay":0.5,"levelName":"ignored"}]}]})");
    Click("Kiosk");
    ASSERT_EQ(Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(Application::OpenedUrls()[0], "https://example.org/park?x=1");
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    Ref<Entity> kiosk = Find("Kiosk");
    // The delay of 0.5 s is 30 frames: the object is still there after 29 and gone after 31.
    Step(29);
    EXPECT_TRUE(kiosk);
    Step(2);
    EXPECT_FALSE(kiosk) << "destroyed half a second after the click";

    Load(R"({"objects":[{"name":"Exit","components":[{"type":"Button2016","scriptToRun":[{"ref":1}]},
        {"type":"LoadLevel","id":1,"levelName":"Level2"},{"type":"Quit"}]}]})");
    // The only entry names LoadLevel, yet Quit on the same object runs too. The scene change still
    // takes place in the step after the quit request.
    Click("Exit");
    EXPECT_TRUE(w.QuitRequested());
    Step();
    EXPECT_EQ(Active(), "Level2");
}
