/*
 * Turns a simulated head inside a loaded scene and checks which objects hear pointer events, and
 * in what order. Recorder behaviours add name and event to one shared list, and the Gaze stage
 * sets the view or the button, steps the world once and hands back what that step added. The list
 * is static and outlives each World, so the stage clears it when built and before every frame.
 * Calls that send events without a step add to the same list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "player/locomotion/VRGazeInputModule.h"
#include "tests/player/locomotion/NvrBodyTestSupport.h"

using namespace engine;
using namespace park;
using namespace locotest;

namespace gazetest {

std::vector<std::string>& Heard() {
    static std::vector<std::string> v;
    return v;
}
// Records the entity that handled the event, not the one looked at: with Face in view a press is
// noted as Panel:down.
inline void Note(const Component& c, const char* what) { Heard().push_back(c.entity().name + ":" + what); }

// Each hears only some kinds of event, so that every kind finds its own nearest handler.
struct HoverRec : Behaviour {
    void OnPointerEnter(PointerEventData&) { Note(*this, "enter"); }
    void OnPointerExit(PointerEventData&) { Note(*this, "exit"); }
    REFLECT(HoverRec) {}
};
struct ClickRec : Behaviour {
    void OnPointerClick(PointerEventData&) { Note(*this, "click"); }
    REFLECT(ClickRec) {}
};
struct DownUpRec : Behaviour {
    void OnPointerDown(PointerEventData&) { Note(*this, "down"); }
    void OnPointerUp(PointerEventData&) { Note(*this, "up"); }
    REFLECT(DownUpRec) {}
};
REGISTER(HoverRec);
REGISTER(ClickRec);
REGISTER(DownUpRec);

}  // namespace gazetest

namespace {
using gazetest::Heard;
using Events = std::vector<std::string>;

struct Gaze {
    World w;
    VRGazeInputModule* module = nullptr;
    Gaze() {
        LoadFixture(w, "gaze.json");
        module = Find("EventSystem")->GetComponent<VRGazeInputModule>();
        // Drops what an earlier test left behind, along with anything heard while the fixture
        // loaded.
        Heard().clear();
    }
    // Looks, lets a frame pass, and returns what was heard in it.
    Events LookAt(float yaw, float pitch = 0) {
        Look(w, yaw, pitch);
        return Frame();
    }
    Events Frame() {
        Heard().clear();
        w.Step();
        return Heard();
    }
    Events PressFire() {
        // The press must come before the step, so that its events fall in the frame whose list is
        // returned.
        Press(w, "Fire1");
        return Frame();
    }
    std::string LookedAt() const {
        Entity* e = module->CurrentRaycast.entity.Get();
        return e ? e->name : "";
    }
    // The click handler can differ from the object hit: looking at Face gives Clickable, and
    // looking at Lamp gives none.
    std::string Handler() const {
        Entity* e = module->currentLookAtHandler.Get();
        return e ? e->name : "";
    }
};

TEST(VRGazeInputModule, HoverFollowsTheHeadAndPressGoesToTheNearestHandlers) {
    Gaze g;
    EXPECT_EQ(g.LookAt(0), (Events{"Face:enter"}));
    EXPECT_EQ(g.LookedAt(), "Face");
    EXPECT_EQ(g.Handler(), "Clickable");
    EXPECT_EQ(g.Frame(), Events{});  // hover is kept, not repeated

    // One press: down, up and click in the same frame, each to its nearest handler upward.
    EXPECT_EQ(g.PressFire(), (Events{"Panel:down", "Panel:up", "Clickable:click"}));
    EXPECT_EQ(g.Frame(), Events{});  // the release sends nothing
    Hold(g.w, "Fire1", true);
    // The frame in which the hold begins is run but not checked; only the one after it must be
    // silent.
    g.Frame();
    EXPECT_EQ(g.Frame(), Events{});  // nor does holding

    // The lists are compared in order, so the old object must hear its exit before the new one
    // hears its enter.
    EXPECT_EQ(g.LookAt(-45), (Events{"Face:exit", "Lamp:enter"}));
}

TEST(VRGazeInputModule, HoverWithoutAClickHandlerIgnoresThePress) {
    Gaze g;
    g.LookAt(-45);
    EXPECT_EQ(g.LookedAt(), "Lamp");
    EXPECT_EQ(g.Handler(), "");
    EXPECT_EQ(g.PressFire(), Events{});
    // Turning to where nothing is hit must still send the exit, or Lamp would stay hovered.
    EXPECT_EQ(g.LookAt(90), (Events{"Lamp:exit"}));
}

TEST(VRGazeInputModule, LookingAtNothingHasAnEmptyRaycastAndIgnoresThePress) {
    Gaze g;
    g.LookAt(90);
    EXPECT_FALSE(g.module->CurrentRaycast.entity);
    EXPECT_EQ(g.Handler(), "");
    EXPECT_EQ(g.PressFire(), Events{});
}

TEST(VRGazeInputModule, PointerSitsAtTheWholePixelCentre) {
    struct {
        int w, h;
        // Halves are rounded down to whole pixels: 1281 x 721 gives 640, 360 and 3 x 1 gives 1, 0.
        float x, y;
    } cases[] = {{1280, 720, 640, 360}, {1281, 721, 640, 360}, {3, 1, 1, 0}};
    for (auto c : cases) {
        Gaze g;
        g.w.Get<InputSystem>().SetResolution(c.w, c.h, true);
        g.LookAt(0);
        ASSERT_NE(g.module->GazeData(), nullptr);
        EXPECT_EQ(g.module->GazeData()->position, Vector2(c.x, c.y)) << c.w << "x" << c.h;
        EXPECT_EQ(g.module->GazeData()->delta, Vector2(0, 0));
    }
}

TEST(VRGazeInputModule, GazeClickPressesAWorldSpaceButton) {
    Gaze g;
    g.LookAt(180);
    EXPECT_EQ(g.LookedAt(), "SignButton");
    EXPECT_EQ(g.Handler(), "SignButton");
    // Sign cannot be found before the press, so finding it afterwards shows that the click reached
    // the button.
    EXPECT_EQ(Find("Sign"), nullptr);
    g.PressFire();
    EXPECT_NE(Find("Sign"), nullptr);
}

TEST(VRGazeInputModule, PointerActionReachesItsOwnObjectOnly) {
    Gaze g;
    auto* actor = Find("ActorParent/Actor")->GetComponent<IpointerAction>();
    auto* quiet = Find("ActorParent/Quiet")->GetComponent<IpointerAction>();
    Heard().clear();
    actor->ClickDownEvent();
    actor->ClickUpEvent();
    actor->ClickStateEvent();
    quiet->ClickStateEvent();  // no handler on Quiet itself: its parent's is not asked
    EXPECT_EQ(Heard(), (Events{"Actor:down", "Actor:up", "Actor:click"}));
}

TEST(VRGazeInputModule, ClickSimulateSubmitsToItsElement) {
    // Capturing starts before the fixture loads, so an error during loading would also break the
    // zero count below.
    LogCapture log;
    Gaze g;
    Find("Remote")->SendMessage("ClickOn");
    EXPECT_NE(Find("Sign"), nullptr);
    EXPECT_EQ(log.Errors(), 0) << FirstError(log);
    // Without an element the call ends with one line; nothing else happens.
    Find("Unwired")->SendMessage("ClickOn");
    // The count runs from the start of the capture: none from Remote, one from Unwired.
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace
