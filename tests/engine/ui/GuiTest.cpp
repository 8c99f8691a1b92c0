/*
 * Drives the immediate-mode GUI by stepping a World whose components draw in OnGUI, then checks
 * the counters they keep, the elements recorded by the pass and the lines logged. The fixture gets
 * the GuiSystem before it adds the menu and steps once, so its tests start with one pass already
 * done. Mouse input, or a click queued by label, takes effect in the step that follows it. The
 * remaining tests cover styles, UTF-8 checks and calls made outside a pass.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Gui.h"

using namespace engine;

namespace {

// A small menu: a box, a Play button, and a label in front of it with odd characters.
struct GuiMenu : Behaviour {
    int plays = 0, quits = 0;
    std::string label = "caf\xc3\xa9 \x01 \xff";
    void OnGUI() {
        GUI::Box(Rect(0, 0, 400, 300), "Menu");
        if (GUI::Button(Rect(10, 10, 100, 30), "Play")) ++plays;
        // Play is called before this line and is recorded at depth 0, Quit after it at -1. The
        // lower depth is in front, so Quit takes the click where the two overlap, from x 60 to
        // 110.
        GUI::depth = -1;
        if (GUI::Button(Rect(60, 10, 100, 30), "Quit")) ++quits;  // overlaps Play, in front of it
        GUI::Label(Rect(10, 50, 300, 20), label);
    }
    REFLECT(GuiMenu) {}
};
REGISTER(GuiMenu);

struct GuiTest : ::testing::Test {
    World w;
    GuiMenu* menu = nullptr;
    void SetUp() override {
        w.Get<GuiSystem>();
        menu = CreateEntity("Menu")->AddComponent<GuiMenu>();
        w.Step();
    }
    // GUI points are from the top left; the mouse is fed from the bottom left.
    void Mouse(float x, float y, bool down) {
        auto& in = w.Get<InputSystem>();
        // On a screen 720 high, GUI y 20 is fed as 700. Position and button are both set before
        // the step, so one pass sees them together.
        in.SetMousePosition({x, float(Screen::Height()) - y});
        in.SetMouseButton(0, down);
        w.Step();
    }
};

TEST_F(GuiTest, AButtonClicksWhenPressedAndReleasedInside) {
    struct Case {
        const char* name;
        Vector2 press, release;
        int plays, quits;
    } cases[] = {
        {"inside", {20, 20}, {30, 25}, 1, 0},
        {"outside", {200, 200}, {200, 200}, 0, 0},
        {"pressed inside, released outside", {20, 20}, {200, 200}, 0, 0},
        {"pressed outside, released inside", {200, 200}, {20, 20}, 0, 0},
        {"overlap: the front one takes it", {80, 20}, {80, 20}, 0, 1},
        {"pressed on the front one, released on the one behind", {80, 20}, {20, 20}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One menu serves all the cases, so its counters start again here. Each case ends with the
        // button up, which makes the next press a new one.
        menu->plays = menu->quits = 0;
        Mouse(c.press.x, c.press.y, true);
        EXPECT_EQ(menu->plays + menu->quits, 0);  // nothing on the press alone
        Mouse(c.release.x, c.release.y, false);
        // One more pass with the button up: a click counted again here would fail the checks
        // below.
        w.Step();
        EXPECT_EQ(menu->plays, c.plays);
        EXPECT_EQ(menu->quits, c.quits);
    }
}

TEST_F(GuiTest, AQueuedClickPressesTheButtonWithThatLabelInTheNextPass) {
    auto& gui = w.Get<GuiSystem>();
    gui.QueueClick("Play");
    EXPECT_EQ(menu->plays, 0);
    w.Step();
    EXPECT_EQ(menu->plays, 1);
    EXPECT_EQ(gui.QueuedClickState(), GuiSystem::QueuedClick::Clicked);
    w.Step();
    EXPECT_EQ(menu->plays, 1);  // once only
    LogCapture log;
    gui.QueueClick("Nowhere");
    w.Step();
    EXPECT_EQ(gui.QueuedClickState(), GuiSystem::QueuedClick::NotFound);
    EXPECT_EQ(log.Count("No GUI button labelled \"Nowhere\""), 1);
}

TEST_F(GuiTest, EveryCallOfThePassIsRecordedAndOddTextIsKeptAndPrintedSafely) {
    LogCapture log;
    w.Step();
    w.Step();
    const auto& e = GUI::Elements();
    // Two steps have run since the capture began, yet the list holds a single pass: four elements
    // in call order, not eight.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, GuiKind::Box);
    EXPECT_EQ(e[1].text, "Play");
    EXPECT_EQ(e[1].depth, 0);
    EXPECT_EQ(e[2].depth, -1);
    EXPECT_EQ(e[3].kind, GuiKind::Label);
    EXPECT_EQ(e[3].text, menu->label);  // byte for byte
    EXPECT_EQ(e[3].rect, Rect(10, 50, 300, 20));
    EXPECT_EQ(GUI::Printable(e[3].text), "caf\xc3\xa9 \\x01 \\xff");
    EXPECT_EQ(GUI::Printable("a\"b\\c\nd"), "a\\\"b\\\\c\\nd");
    EXPECT_EQ(log.Count("is not valid UTF-8"), 0);  // reported once, before this capture
    menu->label = "\xe2\x82";  // a sequence cut short
    w.Step();
    w.Step();
    // Both passes draw the broken label but only one line is logged. A changed text gets a report
    // of its own, even though the first label was reported during SetUp.
    EXPECT_EQ(log.Count("is not valid UTF-8"), 1);
}

// Only the skin's styles, and a style given a background texture, draw a panel behind their
// text: a style made in scene data shows its text alone over the view.
struct StyledAreas : Behaviour {
    GUIStyle plain, textured;
    void OnGUI() {
        GUI::TextArea(Rect(0, 0, 100, 20), "skin");
        GUI::TextArea(Rect(0, 20, 100, 20), "plain", plain);
        GUI::TextArea(Rect(0, 40, 100, 20), "textured", textured);
        // This is a copy by value, so the larger font stays out of the shared skin. The test
        // expects it to keep its panel, since changing another field does not remove the skin's
        // background.
        GUIStyle copy = GUI::skin.button;
        copy.fontSize = 20;
        GUI::Button(Rect(0, 60, 100, 20), "copy", copy);
        GUI::Label(Rect(0, 80, 100, 20), "label");
    }
    REFLECT(StyledAreas) {}
};
REGISTER(StyledAreas);

TEST(GuiStyle, OnlySkinStylesAndBackgroundTexturesDrawAPanel) {
    World w;
    w.Get<GuiSystem>();
    auto* areas = CreateEntity("Areas")->AddComponent<StyledAreas>();
    // A default-constructed texture is enough to turn the panel on. It must be set before the step
    // that draws.
    areas->textured.normal.background = std::make_shared<Texture>();
    w.Step();
    const auto& e = GUI::Elements();
    ASSERT_EQ(e.size(), 5u);
    const bool expected[] = {true, false, true, true, false};
    for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].background, expected[i]) << e[i].text;
}

TEST(GuiText, Utf8Checks) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain", true},        {"\xc3\xa9t\xc3\xa9", true}, {"\xe6\x97\xa5\xe6\x9c\xac", true},
        {"\xf0\x9f\x8e\xa1", true}, {"\xff", false},          {"\xc0\xaf", false},  // overlong
        {"\xed\xa0\x80", false},  // a surrogate
        {"\xe2\x82", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GUI::IsValidUtf8(c.text), c.valid) << GUI::Printable(c.text);
}

TEST(GuiText, CallsOutsideTheGuiPassAreIgnoredWithALine) {
    World w;
    w.Get<GuiSystem>();
    LogCapture log;
    // The world is never stepped, so both calls fall outside a pass. Each returns false, and the
    // pair logs one line between them.
    EXPECT_FALSE(GUI::Button(Rect(0, 0, 10, 10), "x"));
    EXPECT_FALSE(GUI::Button(Rect(0, 0, 10, 10), "x"));
    EXPECT_EQ(log.Count("GUI calls belong in OnGUI"), 1);
}

}  // namespace
