/*
 * Drives sliders, buttons and toggles through direct calls and simulated mouse input, and checks
 * the resulting value, the selection state and who hears of a change. Some cases build entities by
 * hand in a World; others load a small JSON scene, so that references and listed operations come
 * through the loader. A probe in those scenes records each call as a string, which makes the order
 * of notifications comparable. Pointer input takes effect when the World steps.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

// With whole numbers a half goes to the even neighbour: 3.5 gives 4 but 2.5 gives 2, so rounding
// halves upwards would fail the sixth row.
TEST(Slider, ValueIsClampedAndRoundedAndEveryChangeIsHeard) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float expect;
    } cases[] = {
        {0, 1, false, 0.5f, 0.5f},  {0, 1, false, 2, 1},      {0, 1, false, -1, 0},
        {0, 10, true, 3.4f, 3},     {0, 10, true, 3.5f, 4},   {0, 10, true, 2.5f, 2},
        {5, 10, false, 0, 5},       {-5, 5, true, -2.6f, -3}, {0, 10, true, 99, 10},
    };
    World w;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole " : " ") << c.set);
        Entity* e = CreateEntity("S");
        auto* s = e->AddComponent<Slider>();
        s->minValue = c.min;
        s->maxValue = c.max;
        s->wholeNumbers = c.whole;
        // Starting at the minimum, before the listener is added, makes the expected calls depend
        // on the set below alone.
        s->SetValueWithoutNotify(c.min);
        std::vector<float> heard;
        s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
        s->SetValue(c.set);
        EXPECT_EQ(s->Value(), c.expect);
        // Listeners hear the stored value, not the one passed in: 99 on 0..10 is heard as 10.
        // Setting 0 on 5..10 clamps back to the starting 5, which is no change, so the list stays
        // empty.
        EXPECT_EQ(heard, c.expect == c.min ? std::vector<float>{} : std::vector<float>{c.expect});
        s->SetValue(c.set);  // the same value again: no change, nothing heard
        EXPECT_EQ(heard.size(), c.expect == c.min ? 0u : 1u);
        Destroy(e);
    }
}

TEST(Slider, LoadsQuietlyAndClampsOnceItsRangeIsKnown) {
    World w;
    LogCapture log;
    // The value stands ahead of its range in the JSON, so clamping it as it is read would use
    // whatever range the slider held then. Judged against 1..5, 3.7 stays inside and rounds to 4.
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"id":1,"name":"P","components":[{"type":"UiProbe"}]},
        {"name":"S","components":[{"type":"Slider","value":3.7,"minValue":1,"maxValue":5,"wholeNumbers":true,
            "onValueChanged":[{"target":{"ref":1},"op":"Volume"},{"target":{"ref":1},"op":"Count","arg":7}]}]}]})",
                           "T");
    auto* s = Find("S")->GetComponent<Slider>();
    auto* p = Find("P")->GetComponent<UiProbe>();
    EXPECT_EQ(s->Value(), 4);
    EXPECT_TRUE(p->calls.empty());  // loading is no change anyone hears
    s->SetValue(2);
    // The operations run in their listed order. Volume has no argument of its own and gets the new
    // value, printed by std::to_string with six decimals; Count gets its stored 7 whatever the
    // value is.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"Volume 2.000000", "Count 7"}));
    Find("S")->SendMessage("SetValue", Value{9.f});  // by name, as scene data would
    EXPECT_EQ(s->Value(), 5);
    // 9 was clamped to 5, and (5 - 1) / (5 - 1) is 1.
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 1);
    EXPECT_EQ(log.Errors(), 0);
}

struct SliderInCanvas : ::testing::Test {
    World w;
    Slider* slider = nullptr;
    void SetUp() override {
        w.Scenes().LoadJsonNow(R"({"objects":[
            {"name":"ES","components":[{"type":"EventSystem"},{"type":"StandaloneInputModule"}]},
            {"name":"Canvas","components":[{"type":"Canvas"},{"type":"GraphicRaycaster"}],"children":[
                {"name":"Volume","components":[{"type":"RectTransform","sizeDelta":[200,20]},{"type":"Image"},
                    {"type":"Slider","minValue":0,"maxValue":100}],
                 "children":[{"name":"Fill","id":3,"components":[{"type":"RectTransform","anchorMin":[0,0],
                    "anchorMax":[1,1],"sizeDelta":[0,0]}]}]}]}]})",
                               "T");
        slider = FindObjectOfType<Slider>();
        // The scene holds no reference from the slider to its fill, so the link is made here,
        // before any input arrives.
        slider->fillRect = Find("Canvas/Volume/Fill")->GetComponent<RectTransform>();
        w.Step();
    }
};

TEST_F(SliderInCanvas, PressingAlongItSetsTheValueOnlyWhileInteractable) {
    // the slider spans x 540..740 on the 1280 x 720 screen
    Press(w, 590, 360);
    // 590 is 50 units into a width of 200, a quarter of the way, so the value is 25 of 100 and the
    // fill's right anchor moves to 0.25.
    EXPECT_FLOAT_EQ(slider->Value(), 25);
    EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, 0.25f);
    Release(w, 590, 360);
    slider->interactable = false;
    Click(w, 690, 360);
    // A click at 690 would give 75; the unchanged 25 shows that it was ignored.
    EXPECT_FLOAT_EQ(slider->Value(), 25);
    slider->SetValue(60);  // code may still set it
    EXPECT_FLOAT_EQ(slider->Value(), 60);
}

TEST_F(SliderInCanvas, DraggingPastTheEndStopsAtTheMaximum) {
    auto& in = w.Get<InputSystem>();
    Press(w, 640, 360);
    EXPECT_FLOAT_EQ(slider->Value(), 50);
    // The button is still held, so moving is enough to drag: (700 - 540) / 200 is 0.8. At 900 the
    // pointer has left the slider, yet the drag goes on and the value is held at 100.
    in.SetMousePosition({700, 365});
    w.Step();
    EXPECT_FLOAT_EQ(slider->Value(), 80);
    in.SetMousePosition({900, 365});
    w.Step();
    EXPECT_FLOAT_EQ(slider->Value(), 100);
    Release(w, 900, 365);
}

TEST(Button, PressNeedsAnActiveInteractableButton) {
    World w;
    Entity* parent = CreateEntity("Panel");
    auto* group = parent->AddComponent<CanvasGroup>();
    Entity* e = CreateEntity("B");
    e->transform().SetParent(&parent->transform());
    auto* b = e->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    struct Case {
        bool interactable, groupInteractable, groupIgnoredBelow, enabled;
        bool clicks;
    } cases[] = {
        {true, true, false, true, true},   {false, true, false, true, false}, {true, false, false, true, false},
        {true, true, false, false, false}, {true, false, true, true, true},
    };
    for (const Case& c : cases) {
        b->interactable = c.interactable;
        group->interactable = c.groupInteractable;
        b->SetEnabled(c.enabled);
        // The button's own group is added on first need and then stays, so the flag is written on
        // each later pass too, even when it is false.
        CanvasGroup* own = e->GetComponent<CanvasGroup>();
        if (c.groupIgnoredBelow && !own) own = e->AddComponent<CanvasGroup>();
        if (own) own->ignoreParentGroups = c.groupIgnoredBelow;
        clicks = 0;
        EXPECT_EQ(b->Press(), c.clicks);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // The state follows the interactable flags alone. In the fourth row the component is
        // switched off and refuses the press, yet its state is not Disabled.
        EXPECT_EQ(b->CurrentSelectionState() == SelectionState::Disabled, !(c.interactable && (c.groupInteractable || c.groupIgnoredBelow)));
    }
}

TEST(Toggle, AGroupKeepsOneOnAndEachChangeIsHeard) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"id":1,"name":"P","components":[{"type":"UiProbe"}]},
        {"id":2,"name":"Group","components":[{"type":"ToggleGroup"}]},
        {"name":"A","components":[{"type":"Toggle","group":{"ref":2},"isOn":true,
            "onValueChanged":[{"target":{"ref":1},"op":"Flag"}]}]},
        {"name":"B","components":[{"type":"Toggle","group":{"ref":2},"isOn":true}]},
        {"name":"C","components":[{"type":"Toggle","group":{"ref":2},"isOn":false}]}]})",
                           "T");
    // A and B both load as on, which the group does not allow; the conflict is resolved during a
    // step, not while loading.
    w.Step();  // the group settles: the first one stays on
    auto* a = Find("A")->GetComponent<Toggle>();
    auto* b = Find("B")->GetComponent<Toggle>();
    auto* c = Find("C")->GetComponent<Toggle>();
    auto* p = Find("P")->GetComponent<UiProbe>();
    EXPECT_TRUE(a->IsOn());
    EXPECT_FALSE(b->IsOn());
    PointerEventData click(nullptr);
    c->OnPointerClick(click);
    EXPECT_TRUE(c->IsOn());
    EXPECT_FALSE(a->IsOn());
    // Turning C on makes the group switch A off, and A reports that one change. Settling left A
    // on, so it added no call.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"Flag off"}));
    c->OnPointerClick(click);  // the only one on cannot switch off
    EXPECT_TRUE(c->IsOn());
    Find("Group")->GetComponent<ToggleGroup>()->allowSwitchOff = true;
    // Submitting flips the toggle just as a click does, and with allowSwitchOff set the last one
    // on may go off.
    c->OnSubmit(click);
    EXPECT_FALSE(c->IsOn());
    EXPECT_TRUE(Find("Group")->GetComponent<ToggleGroup>()->ActiveToggles().empty());
}

TEST(Toggle, ItsGraphicShowsOnlyWhileOn) {
    World w;
    Entity* e = CreateEntity("T");
    auto* t = e->AddComponent<Toggle>();
    Entity* mark = CreateEntity("Check");
    t->graphic = mark->AddComponent<Image>();
    t->SetIsOn(false);
    // The mark is hidden through the alpha of its tint, and the new alpha is there right after the
    // call, with no step between.
    EXPECT_EQ(t->graphic->CanvasTint().a, 0);
    t->SetIsOn(true);
    EXPECT_EQ(t->graphic->CanvasTint().a, 1);
}

}  // namespace
