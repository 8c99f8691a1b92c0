/*
 * Checks that panels slide onto and off a world-space canvas, that the slide can be sped up,
 * skipped or turned back, and that a canvas can stop and resume taking pointer input. The animator
 * is a single instance shared by all Worlds, so its settings and the places it remembers carry
 * over from one test to the next unless it is reset. Motion advances as the World steps, so
 * progress is measured in frames.
 */
#include "engine/ui/UIAnimation.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

using namespace engine;

namespace {

// A 400 x 300 canvas with one 100 x 50 panel resting at (20, 60) and a button inside it.
const char* kScreen = R"({"objects":[{"name":"Canvas","components":[
    {"type":"RectTransform","sizeDelta":[400,300]},{"type":"Canvas","renderMode":"WorldSpace"},{"type":"GraphicRaycaster"}],
  "children":[{"name":"Panel","components":[{"type":"RectTransform","anchoredPosition":[20,60],"sizeDelta":[100,50]}],
    "children":[{"name":"Go","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button"}]}]}]}]})";

struct Screen {
    World w;
    Entity* panel;
    UIAnimation& ui = UIAnimation::Instance();
    Screen() {
        // The reset comes before the load because automatic animation left on by another test
        // would set the panel moving as the canvas is enabled.
        ui.Reset();
        w.Scenes().LoadJsonNow(kScreen, "T");
        panel = Find("Canvas/Panel");
    }
    // A destructor's body runs before the members are destroyed, so the animator is reset while
    // the World and its panel still exist.
    ~Screen() { ui.Reset(); }
    Vector2 At() { return panel->GetComponent<RectTransform>()->AnchoredPosition(); }
};

TEST(UIAnimation, MoveInRisesFromBelowTheCanvasToWhereThePanelRests) {
    Screen s;
    s.ui.MoveIn(*s.panel);
    // The canvas is 300 high and the panel 50, so the slide starts 350 below the rest place, at y
    // = -290.
    EXPECT_EQ(s.At(), Vector2(20, 60 - 350)) << "starts below the canvas by its height and the panel's";
    EXPECT_TRUE(s.ui.IsMoving(*s.panel));
    float last = s.At().y;
    // Twenty-nine steps must fall short of the rest place and three more must reach it. On the way
    // the panel may neither turn back nor overshoot.
    for (int i = 0; i < 29; ++i) {
        s.w.Step();
        EXPECT_GE(s.At().y, last) << "frame " << i;
        EXPECT_LE(s.At().y, 60 + 1e-3f);
        EXPECT_EQ(s.At().x, 20);
        last = s.At().y;
    }
    EXPECT_LT(s.At().y, 60) << "still on its way before half a second";
    for (int i = 0; i < 3; ++i) s.w.Step();
    EXPECT_EQ(s.At(), Vector2(20, 60));
    EXPECT_FALSE(s.ui.IsMoving(*s.panel));
    Vector3 child = Find("Canvas/Panel/Go")->transform().Position();
    EXPECT_NEAR(child.y, s.panel->transform().Position().y, 1e-3) << "the children come with it";
}

TEST(UIAnimation, SpeedScalesTheTimeAndZeroPlacesAtOnce) {
    struct Case {
        float speed;
        int framesToArrive;
    } cases[] = {{2, 16}, {1, 31}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        Screen s;
        s.ui.speed = c.speed;
        s.ui.MoveIn(*s.panel);
        int frames = 0;
        // The comparison is exact, so the slide has to land precisely on the rest place. The cap
        // of 100 ends the loop if it does not.
        while (s.At() != Vector2(20, 60) && frames < 100) {
            s.w.Step();
            ++frames;
        }
        // Doubling the speed halves the frames, from 31 to 16. Zero and negative speeds place the
        // panel within MoveIn itself.
        EXPECT_NEAR(frames, c.framesToArrive, 1) << c.speed;
    }
}

TEST(UIAnimation, MoveOutSlidesDownThenDeactivatesAndMoveInBringsItBack) {
    Screen s;
    s.ui.MoveOut(*s.panel);
    for (int i = 0; i < 40; ++i) s.w.Step();
    EXPECT_FALSE(s.panel->ActiveSelf());
    // The panel keeps its lowered position while inactive, so the rest place must be remembered
    // apart from the current one.
    EXPECT_EQ(s.At(), Vector2(20, 60 - 350));
    s.ui.MoveIn(*s.panel);
    EXPECT_TRUE(s.panel->ActiveSelf());
    for (int i = 0; i < 40; ++i) s.w.Step();
    EXPECT_EQ(s.At(), Vector2(20, 60)) << "rests where it first stood";
    // Turned back halfway, it goes on from where it is.
    s.ui.MoveOut(*s.panel);
    for (int i = 0; i < 5; ++i) s.w.Step();
    float mid = s.At().y;
    s.ui.MoveIn(*s.panel);
    // Turning back does not restart from below the canvas; the panel stays at the height it had
    // reached.
    EXPECT_EQ(s.At().y, mid);
    for (int i = 0; i < 40; ++i) s.w.Step();
    EXPECT_TRUE(s.panel->ActiveSelf());
    EXPECT_EQ(s.At(), Vector2(20, 60));
}

TEST(UIAnimation, PointerInputOffStopsTheRaycasterAndTheButtonsThenOnGivesThemBack) {
    Screen s;
    auto* canvas = Find("Canvas")->GetComponent<Canvas>();
    auto* button = Find("Canvas/Panel/Go")->GetComponent<Button>();
    s.ui.SetPointerInput(*canvas, false);
    EXPECT_FALSE(Find("Canvas")->GetComponent<GraphicRaycaster>()->Enabled());
    EXPECT_FALSE(button->IsInteractable());
    s.ui.SetPointerInput(*canvas, true);
    EXPECT_TRUE(Find("Canvas")->GetComponent<GraphicRaycaster>()->Enabled());
    EXPECT_TRUE(button->IsInteractable());
}

TEST(UIAnimation, AutomaticAnimationBringsARootCanvasPanelsInAsItIsEnabled) {
    for (bool on : {false, true}) {
        UIAnimation::Instance().Reset();
        UIAnimation::Instance().autoAnimation = on;
        World w;
        w.Scenes().LoadJsonNow(kScreen, "T");
        Entity* panel = Find("Canvas/Panel");
        EXPECT_EQ(UIAnimation::Instance().IsMoving(*panel), on);
        // With automatic animation the panel has already left y = 60 when the load returns, before
        // any step.
        EXPECT_EQ(panel->GetComponent<RectTransform>()->AnchoredPosition().y == 60, !on);
    }
    UIAnimation::Instance().Reset();
}

}  // namespace

namespace {

TEST(UIAnimation, PanelsOfUnloadedScenesAreForgottenAndANewPanelRestsWhereItStands) {
    UIAnimation& ui = UIAnimation::Instance();
    ui.Reset();
    // At speed zero MoveIn puts the panel straight at its remembered rest place, so a stale one
    // shows at once.
    ui.speed = 0;
    // The animator is deliberately not reset between visits, so forgetting must follow from the
    // scene going away. Each visit uses its own x: visit 7 must rest at 7, not at the 6 before it.
    for (int visit = 0; visit < 300; ++visit) {
        World w;
        w.Scenes().LoadJsonNow(kScreen, "T");
        Entity* panel = Find("Canvas/Panel");
        // A panel in a reused object slot must not inherit the rest place of the one before.
        panel->GetComponent<RectTransform>()->SetAnchoredPosition(Vector2(float(visit), 60));
        ui.MoveIn(*panel);
        ASSERT_EQ(panel->GetComponent<RectTransform>()->AnchoredPosition(), Vector2(float(visit), 60)) << visit;
    }
    ui.Reset();
}

}  // namespace
