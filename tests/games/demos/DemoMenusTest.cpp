// The demo menu's pages and choices, the level manager's countdown, the window toggle and the
// time-of-day panel, over small scenes of the shape the demo scene has.
#include "games/demos/DemoMenus.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"
#include "engine/services/Application.h"
#include "tests/games/demos/DemoTestSupport.h"

using namespace engine;
using namespace park;
using namespace demotest;

namespace {

// Logged when a re-arm is handed an empty object. A page change with its buttons in place must not
// log it; one whose button was destroyed logs it exactly once, as a warning.
constexpr const char* kNoObject =
    "Try checking your reference that you're passing into this function 'resetActivationFor'. Needs to find a "
    "specific game object.";

// Builds the JSON of one gaze button. It starts at grey 0.2, so that the two colours the menu can
// give it stay distinguishable from an untouched button: white after a re-arm and its hover orange
// when chosen. Doubled braces are fmt's escape for a literal brace.
std::string Button(const std::string& name, const std::string& tag = "NoTouchButton") {
    return fmt::format(R"({{"name":"{}","tag":"{}","components":[{{"type":"BoxCollider"}},
        {{"type":"SpriteRenderer","color":[0.2,0.2,0.2,1]}},{{"type":"ZUB_ZapperAction","newColorOnHover":[1,0.5,0,1]}}]}})",
                       name, tag);
}

// The three pages (ids 31 to 33), or only the first `pages` of them in Menus.
std::string MenuScene(int pages = 3) {
    // Only the list of references gets shorter: with pages = 2 it reads {"ref":31},{"ref":32},
    // while the object with id 33 stays in the scene, unknown to the menu.
    std::string menus;
    for (int i = 0; i < pages; ++i) menus += fmt::format("{}{{\"ref\":{}}}", i ? "," : "", 31 + i);
    // The order of the children matters on DifficultyPage: Easy, Tough, Challenging and Insane are
    // children 0 to 3, the same numbers the menu stores as the chosen difficulty. Tough starts out
    // "Untagged" because the menu starts with choice 1. The way back comes last, as child 4.
    return fmt::format(R"({{"objects":[
      {{"name":"Menu","components":[{{"type":"ZUB_DemoMenu","Menus":[{}]}}]}},
      {{"id":31,"name":"MainPage","children":[{},{}]}},
      {{"id":32,"name":"OptionsPage","children":[{},{}]}},
      {{"id":33,"name":"DifficultyPage","children":[{},{},{},{},{}]}}]}})",
                       menus, Button("menuItems_Play"), Button("menuItems_Options"),
                       Button("menuItems_OptionsMenuBackToMainBtn"), Button("menuItems_DifficultyDropDown"),
                       Button("Easy"), Button("Tough", "Untagged"), Button("Challenging"), Button("Insane"),
                       Button("menuItems_BackToOptionsMenuFromDifficultymenu"));
}

// Gives each test its own world and log, with the demo fixtures open as content. The list of
// opened URLs lives outside the world, so TearDown clears it; otherwise a link opened in one test
// would be counted in the next.
class DemoMenusTest : public ::testing::Test {
protected:
    void SetUp() override { Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/demos"); }
    void TearDown() override {
        Content::Close();
        Application::ClearOpenedUrls();
    }
    // Loads the scene, runs its first frame and hands out the menu. The reference belongs to that
    // scene, so tests that unload between cases call this again instead of keeping the old one.
    ZUB_DemoMenu& Menu(int pages = 3) {
        LoadAndStart(w, MenuScene(pages));
        return *On<ZUB_DemoMenu>("Menu");
    }
    // Whether every direct child of the page is active.
    bool Open(const char* page) {
        for (Transform* t : Find(page)->transform().Children())
            if (!t->entity().ActiveInHierarchy()) return false;
        return true;
    }
    // A closed page has its children switched off one by one and stays active itself. The last
    // line checks this, because an inactive page would also make its children count as inactive.
    bool Closed(const char* page) {
        for (Transform* t : Find(page)->transform().Children())
            if (t->entity().ActiveInHierarchy()) return false;
        return Find(page)->ActiveInHierarchy();
    }
    // Looks through Any, which also finds inactive objects: the buttons of a closed page must be
    // reachable before the page opens.
    ZUB_ZapperAction& Action(const std::string& path) {
        return *Any(path)->GetComponent<ZUB_ZapperAction>();
    }
    // Puts both flags in the state opposite to an armed button, so that a passing check afterwards
    // proves that the operation re-armed it and did not just find it so.
    void Disarm(const std::string& path) {
        Action(path).canActivate = false;
        Action(path).isActivated = true;
    }
    Entity& Child(const char* page, int i) { return Any(page)->transform().GetChild(i).entity(); }
    Color ColorOf(Entity& e) { return e.GetComponent<SpriteRenderer>()->color; }

    World w;
    LogCapture log;
};

TEST_F(DemoMenusTest, StartOpensTheMainPageOnly) {
    ZUB_DemoMenu& m = Menu();
    // Entries 0 to 2 are sound, music and auto aim as 1 for on and 0 for off; entry 3 is the
    // difficulty's child number, here 1 for Tough.
    EXPECT_EQ(m.currentMenuChoices, (List<int>{1, 1, 0, 1}));
    EXPECT_TRUE(Open("MainPage"));
    EXPECT_TRUE(Closed("OptionsPage"));
    EXPECT_TRUE(Closed("DifficultyPage"));
}

// Walks each page change from a freshly loaded menu: go to the starting page, disarm the buttons
// that the change should re-arm, send the operation, then check both pages and the buttons.
TEST_F(DemoMenusTest, PageChangesOpenCloseAndRearmTheWayBack) {
    struct Case {
        const char* name;
        std::vector<const char*> before;
        const char* op;
        const char* opens;
        const char* closes;
        std::vector<std::string> rearmed;  // disarmed before the operation
    };
    const Case cases[] = {
        {"options", {}, "loadOptionsMenu", "OptionsPage", "MainPage", {"OptionsPage/menuItems_OptionsMenuBackToMainBtn"}},
        {"back from options", {"loadOptionsMenu"}, "closeOptionsMenu", "MainPage", "OptionsPage", {"MainPage/menuItems_Options"}},
        {"difficulty", {"loadOptionsMenu"}, "loadDifficultyMenu", "DifficultyPage", "OptionsPage",
         {"DifficultyPage/menuItems_BackToOptionsMenuFromDifficultymenu"}},
        {"back from difficulty", {"loadOptionsMenu", "loadDifficultyMenu"}, "closeDifficultyMenu", "OptionsPage",
         "DifficultyPage", {"OptionsPage/menuItems_DifficultyDropDown", "OptionsPage/menuItems_OptionsMenuBackToMainBtn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's scene has to go before the next one loads, since the helpers look
        // objects up by name and could land on an old Menu or page. Clearing the log makes its
        // counts hold for this case alone.
        w.Scenes().UnloadAll();
        w.Step();
        log.Clear();
        Menu();
        Entity* menu = Find("Menu");
        // These run before the disarming because they re-arm buttons themselves: loadOptionsMenu
        // arms menuItems_OptionsMenuBackToMainBtn, which the last case needs disarmed when
        // closeDifficultyMenu is sent.
        for (const char* op : c.before) menu->SendMessage(op);
        for (const std::string& path : c.rearmed) Disarm(path);
        menu->SendMessage(c.op);
        EXPECT_TRUE(Open(c.opens));
        EXPECT_TRUE(Closed(c.closes));
        for (const std::string& path : c.rearmed) {
            EXPECT_TRUE(Action(path).canActivate) << path;
            EXPECT_FALSE(Action(path).isActivated) << path;
            // A re-arm leaves the button white, not at the grey 0.2 it had in the scene.
            EXPECT_EQ(ColorOf(*Any(path)), Color::White()) << path;
        }
        // Every button the change wanted to re-arm was found.
        EXPECT_EQ(log.Count(kNoObject), 0);
    }
}

// Quitting logs its line and closes the pages; the main page was the open one, and the other two
// must stay closed.
TEST_F(DemoMenusTest, QuitClosesEveryPage) {
    Menu();
    Find("Menu")->SendMessage("quitGame");
    EXPECT_TRUE(log.Contains("QUIT GAME: You can quit application or quit to main menu from here."));
    for (const char* page : {"MainPage", "OptionsPage", "DifficultyPage"}) EXPECT_TRUE(Closed(page)) << page;
}

TEST_F(DemoMenusTest, DifficultyChoices) {
    struct Case {
        const char* name;
        const char* op;
        const char* line;
        int chosen;
        int untagged;  // the one child tagged "Untagged" after it
    };
    // Tough is the choice at start, so the first row picks what is already chosen: its line is
    // still logged, but tags, colours and the disarmed state of Tough stay as they were. The other
    // rows move the "Untagged" tag to the new choice.
    const Case cases[] = {
        {"the chosen one again changes nothing", "setDifficultyToTough", "Difficulty Set To: Tough", 1, 1},
        {"Insane after Tough", "setDifficultyToInsane", "Difficulty Set To: Insane!!! OH SNAP!", 3, 3},
        {"Easy", "setDifficultyToEasy", "Difficulty Set To: Easy", 0, 0},
        {"Challenging", "setDifficultyToChallenging", "Difficulty Set To: Challenging", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Scenes().UnloadAll();
        w.Step();
        log.Clear();
        ZUB_DemoMenu& m = Menu();
        // With Tough disarmed, the check at the end of the loop can tell a button that was
        // re-armed from one that was left alone.
        Disarm("Tough");
        m.SendMessage(c.op);
        EXPECT_EQ(log.Count(c.line, LogLevel::Info), 1);
        EXPECT_EQ(m.currentMenuChoices[3], c.chosen);
        // Stops at 4 because the page's fifth child is the way back, not a difficulty.
        for (int i = 0; i < 4; ++i) {
            Entity& b = Child("DifficultyPage", i);
            EXPECT_EQ(b.tag, i == c.untagged ? "Untagged" : "NoTouchButton") << i;
            // The new choice takes its hover orange, the replaced Tough goes white and the rest
            // keep their grey. For Insane that is grey, white, grey, orange for children 0 to 3;
            // for Tough chosen again, all four stay grey.
            Color expected = i == c.chosen && c.chosen != 1 ? Color(1, 0.5f, 0, 1)
                             : i == 1 && c.chosen != 1    ? Color::White()
                                                          : Color(0.2f, 0.2f, 0.2f, 1);
            EXPECT_EQ(ColorOf(b), expected) << i;
        }
        // Tough is re-armed only when another difficulty replaces it.
        EXPECT_EQ(Action("Tough").canActivate, c.chosen != 1);
    }
}

// Each toggle writes its own entry of the choices and leaves the other three alone.
TEST_F(DemoMenusTest, OptionTogglesSetTheirEntry) {
    struct Case {
        const char* op;
        const char* line;
        List<int> choices;
    };
    // The sound and music toggles log the same lines, so only the entry that changes tells them
    // apart: turnSFXOff gives {0, 1, 0, 1}, turnMusicOff {1, 0, 0, 1}.
    const Case cases[] = {
        {"turnSFXOff", "Turning Sound Off", {0, 1, 0, 1}},   {"turnSFXOn", "Turning Sound On", {1, 1, 0, 1}},
        {"turnMusicOff", "Turning Sound Off", {1, 0, 0, 1}}, {"turnMusicOn", "Turning Sound On", {1, 1, 0, 1}},
        {"turnAutoAimOn", "Turning AutoAim On", {1, 1, 1, 1}}, {"turnAutoAimOff", "Turning AutoAim Off", {1, 1, 0, 1}},
    };
    ZUB_DemoMenu& m = Menu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // All rows share one menu, so its choices go back to the start values before each;
        // otherwise a row would inherit what the one before it switched.
        m.currentMenuChoices = {1, 1, 0, 1};
        log.Clear();
        m.SendMessage(c.op);
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_EQ(m.currentMenuChoices, c.choices);
    }
}

// Menus lists pages 0 and 1 only. Operations that need page 2 still do the rest of their work: the
// options page closes and the chosen difficulty is stored.
TEST_F(DemoMenusTest, MissingPagesAndButtonsAreSkippedWithALine) {
    ZUB_DemoMenu& m = Menu(2);
    EXPECT_EQ(log.Errors(), 0);
    m.SendMessage("loadOptionsMenu");
    m.SendMessage("loadDifficultyMenu");
    // The log has not been cleared since the load, so this is the only such line from the start
    // and both page changes together.
    EXPECT_EQ(log.Count("Menus has no page 2; skipped", LogLevel::Warning), 1);
    EXPECT_TRUE(Closed("OptionsPage"));
    m.SendMessage("setDifficultyToEasy");
    EXPECT_EQ(m.currentMenuChoices[3], 0);
    // A button the scene lacks reaches the re-arm as an empty object.
    Destroy(Any("MainPage/menuItems_Options"));
    // A destroyed object goes at the end of a frame, so a frame has to pass before the button is
    // really missing.
    w.Step();
    m.SendMessage("closeOptionsMenu");
    // Going back to the main page re-arms menuItems_Options, which is now gone: one warning and no
    // error.
    EXPECT_EQ(log.Count(kNoObject, LogLevel::Warning), 1);
    EXPECT_EQ(log.Errors(), 0);
}

// Frame time equal to the physics step: one fixed step per frame.
constexpr float kStep = 0.02f;
// Two seconds less a float 0.02 per step first go below zero on step 101.
constexpr int kCountdownSteps = 101;

// The wait runs in fixed steps and logs one line in each. With frames as long as a step, the test
// can count exactly: 100 steps pass with nothing loaded, and the 101st ends the wait.
TEST_F(DemoMenusTest, LevelManagerCountsDownPerStepThenLoads) {

    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> choices;  // (step, operation)
        const char* loads;                                 // nullptr: nothing
    };
    // In the second row level 1 is chosen at step 0 and level 2 at step 50, yet the load still
    // comes on step 101: the wait is not started again, only its target changes. The last row asks
    // for level 11 of a list of 3 scenes.
    const Case cases[] = {
        {"one choice", {{0, "loadLevel2"}}, "DemoLevel2"},
        {"a second choice in the wait replaces the level only", {{0, "loadLevel1"}, {50, "loadLevel2"}}, "DemoLevel2"},
        {"back to the first scene", {{0, "loadMain"}}, "DemoMain"},
        {"outside the build list", {{0, "loadLevel11"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Scenes().UnloadAll();
        w.Step(kStep);
        log.Clear();
        // Loaded under a name of its own, because the active scene's name is how the test sees
        // whether a level has replaced it.
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Levels","components":[{"type":"ZUB_LevelManager"}]},
          {"name":"loadlevelMenu"}]})",
                               "Chooser");
        w.Step(kStep);
        EXPECT_TRUE(log.Contains("Chooser"));
        ZUB_LevelManager& lm = *On<ZUB_LevelManager>("Levels");
        int64_t first = w.time.fixedStepCount;
        for (int step = 0; step < kCountdownSteps - 1; ++step) {
            // A choice is sent before the step of its number runs, so one made at 0 is already
            // counted down by the first step.
            for (auto [at, op] : c.choices)
                if (at == step) Find("Levels")->SendMessage(op);
            w.Step(kStep);
        }
        // Guards the counts below: they mean something only if each frame ran exactly one fixed
        // step.
        ASSERT_EQ(w.time.fixedStepCount - first, kCountdownSteps - 1);
        // The menu disappears with the choice, while the chooser scene is still active and
        // counting.
        EXPECT_FALSE(Find("loadlevelMenu"));
        EXPECT_TRUE(lm.canCheckTime);
        EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Chooser");
        EXPECT_EQ(log.Count("Time Until Level Is Loaded: "), kCountdownSteps - 1);
        w.Step(kStep);
        EXPECT_EQ(log.Count("Time Until Level Is Loaded: "), kCountdownSteps);
        // lm belongs to the chooser scene, so it is read only on the branch where that scene is
        // still the active one.
        if (c.loads) {
            EXPECT_EQ(w.Scenes().ActiveScene()->Name(), c.loads);
        } else {
            EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Chooser");
            EXPECT_EQ(log.Count("level 11 is not in the build list of 3 scenes; nothing loaded", LogLevel::Error), 1);
            // A load that fails also ends the countdown and puts the time back to its full 2
            // seconds.
            EXPECT_FALSE(lm.canCheckTime);
            EXPECT_FLOAT_EQ(lm.newTime, 2);
        }
    }
}

// A link opens one URL and hides the level menu just as a level choice does, but leaves
// canCheckTime false, so no level load follows.
TEST_F(DemoMenusTest, StoreLinksHideTheLevelMenuWithoutACountdown) {
    LoadAndStart(w, R"({"objects":[{"name":"Levels","components":[{"type":"ZUB_LevelManager"}]},{"name":"loadlevelMenu"}]})");
    Find("Levels")->SendMessage("loadURL2");
    EXPECT_FALSE(Find("loadlevelMenu"));
    ASSERT_EQ(Application::OpenedUrls().size(), 1u);
    EXPECT_FALSE(On<ZUB_LevelManager>("Levels")->canCheckTime);
}

// A rig, its walk button, the zapper and the toggle, with an intro and an info window.
std::string WindowScene(bool intro) {
    // The window components sit on objects apart from the windows they control, so they can still
    // be found and messaged while their window is hidden. Info starts inactive and the first
    // window active; the ray length of 12 is the value that closing a window must bring back.
    return fmt::format(R"({{"objects":[
      {{"name":"Player for VR","components":[{{"type":"CharacterController"}}],
        "children":[{{"name":"UI ELEMENTS","children":[{{"name":"walkBtn"}}]}},
                    {{"name":"Crosshair","components":[{{"type":"ZUB_Zapper","rayLength":12}}]}}]}},
      {{"name":"CharacterControllerObject","children":[{{"name":"Holder","components":[{{"type":"ZUB_ToggleCharacterController"}}]}}]}},
      {{"id":1,"name":"{}"}},
      {{"id":2,"name":"Info","active":false}},
      {{"name":"IntroWindow","components":[{{"type":"ZUB_HideShowWindow","windowToShowOrHide":{{"ref":1}}}}]}},
      {{"name":"InfoWindow","components":[{{"type":"ZUB_HideShowWindow","windowToShowOrHide":{{"ref":2}}}}]}}]}})",
                       intro ? "Intro Screen" : "Welcome");
}

// An open window freezes the player: the toggle reads disabled, the character controller is off,
// the walk button is hidden and the gaze ray drops from 12 to 5. Closing it undoes this, and
// opening another window freezes again.
TEST_F(DemoMenusTest, WindowsFreezeThePlayerWhileOpen) {
    LoadAndStart(w, WindowScene(true));
    ZUB_Zapper& zap = *On<ZUB_Zapper>("Crosshair");
    auto& toggle = *On<ZUB_ToggleCharacterController>("Holder");
    EXPECT_EQ(log.Count("Character Controller has been successfully setup. You are free to move about the demo."), 1);
    EXPECT_FALSE(toggle.isEnabled);
    EXPECT_FLOAT_EQ(zap.rayLength, 5);
    EXPECT_FALSE(Find("Player for VR")->GetComponent<CharacterController>()->Enabled());
    EXPECT_FALSE(Find("Player for VR/UI ELEMENTS/walkBtn"));
    // The info window was closed at start: its doWindow only opens, and not while frozen.
    Find("InfoWindow")->SendMessage("doWindow");
    EXPECT_FALSE(Find("Info"));
    // A length set in between is not what closing restores.
    zap.rayLength = 9;
    Find("IntroWindow")->SendMessage("doWindow");
    EXPECT_FALSE(Find("Intro Screen"));
    EXPECT_TRUE(toggle.isEnabled);
    EXPECT_FLOAT_EQ(zap.rayLength, 12);
    EXPECT_TRUE(Find("Player for VR/UI ELEMENTS/walkBtn"));
    // The same message that was ignored under the intro now opens the window and freezes the
    // player again.
    Find("InfoWindow")->SendMessage("doWindow");
    EXPECT_TRUE(Find("Info"));
    EXPECT_FLOAT_EQ(zap.rayLength, 5);
    Find("InfoWindow")->SendMessage("doWindow");  // opens only: nothing changes
    EXPECT_TRUE(Find("Info"));
    Find("InfoWindow")->SendMessage("closeWindow");
    EXPECT_FALSE(Find("Info"));
    EXPECT_FLOAT_EQ(zap.rayLength, 12);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(DemoMenusTest, WindowWithoutToggleOnlyShowsAndHides) {
    LoadAndStart(w, R"({"objects":[{"id":1,"name":"Panel"},
      {"name":"W","components":[{"type":"ZUB_HideShowWindow","windowToShowOrHide":{"ref":1}}]}]})");
    // tcc is static and so shared by all windows, across tests too. Clearing it after the load
    // makes sure that no toggle takes part here.
    ZUB_HideShowWindow::tcc = nullptr;
    Find("W")->SendMessage("doWindow");
    EXPECT_FALSE(Find("Panel"));
    Find("W")->SendMessage("doWindow");  // open at start: only ever closed
    EXPECT_FALSE(Find("Panel"));
    Find("W")->SendMessage("openWindow");
    EXPECT_TRUE(Find("Panel"));
}

// Ids 61 to 64 name components and 60 an object. Without `sky` the sky object is still in the
// scene; only the panel's reference to it is left out. The slider ranges contain the values the
// tests use, such as a day of 24 seconds between 10 and 600.
std::string PanelScene(bool sky) {
    return fmt::format(R"({{"objects":[
      {{"name":"Sky","components":[{{"type":"TimeOfDaySky","id":3,"worldLongitude":30,"dayInSeconds":60,"timeline":10}}]}},
      {{"name":"UI","components":[{{"type":"Example_UI_Manager",{}"UIObject":{{"ref":60}},
        "worldLongitude":{{"ref":61}},"playTime":{{"ref":62}},"dayInSeconds":{{"ref":63}},"timeLine":{{"ref":64}}}}]}},
      {{"id":60,"name":"Panel","children":[
        {{"name":"Lon","components":[{{"type":"Slider","id":61,"minValue":-180,"maxValue":180}}]}},
        {{"name":"Play","components":[{{"type":"Toggle","id":62}}]}},
        {{"name":"Day","components":[{{"type":"Slider","id":63,"minValue":10,"maxValue":600}}]}},
        {{"name":"Line","components":[{{"type":"Slider","id":64,"minValue":0,"maxValue":24}}]}}]}}]}})",
                       sky ? R"("TOD_Manager":{"ref":3},)" : "");
}

// At start the sliders take their values from the sky. After that the Play toggle decides the
// direction for the time of day: slider to sky while off, sky to slider while on.
TEST_F(DemoMenusTest, TimeOfDayPanelDrivesTheSky) {
    LoadAndStart(w, PanelScene(true));
    auto& sky = *On<TimeOfDaySky>("Sky");
    auto* line = On<Slider>("Panel/Line");
    EXPECT_FLOAT_EQ(On<Slider>("Panel/Lon")->Value(), 30);
    EXPECT_FLOAT_EQ(On<Slider>("Panel/Day")->Value(), 60);
    EXPECT_FLOAT_EQ(line->Value(), 10);
    // Clock standing: the slider scrubs the time of day.
    line->SetValue(18);
    w.Step();
    EXPECT_FLOAT_EQ(sky.timeline, 18);
    // Clock running: the day's length comes from its slider, the time line follows the sky.
    On<Slider>("Panel/Day")->SetValue(24);
    On<Toggle>("Panel/Play")->SetIsOn(true);
    // Sixty frames make about one second. With 24 hours in a 24-second day that is one hour, so
    // the time goes from 18 to 19; the tolerance of 0.05 hours is about three frames.
    for (int i = 0; i < 60; ++i) w.Step();
    EXPECT_FLOAT_EQ(sky.dayInSeconds, 24);
    EXPECT_NEAR(sky.timeline, 19, 0.05);
    EXPECT_FLOAT_EQ(line->Value(), sky.timeline);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(DemoMenusTest, TimeOfDayPanelWithoutSkyOnlyShowsAndHides) {
    LoadAndStart(w, PanelScene(false));
    EXPECT_EQ(log.Count("no time-of-day sky set; the panel only shows and hides", LogLevel::Warning), 1);
    auto& ui = *On<Example_UI_Manager>("UI");
    ui.enableUI = false;
    // The panel acts on enableUI in its own frame, so a step has to follow each change of the
    // flag.
    w.Step();
    EXPECT_FALSE(Find("Panel"));
    On<TimeOfDaySky>("Sky")->timeline = 3;
    ui.enableUI = true;
    w.Step();
    EXPECT_TRUE(Find("Panel"));
    EXPECT_FLOAT_EQ(On<TimeOfDaySky>("Sky")->timeline, 3) << "the panel leaves a sky it was not given alone";
    EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
