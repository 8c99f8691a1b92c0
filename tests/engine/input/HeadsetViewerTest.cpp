#include "engine/input/HeadsetViewer.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

// Counts the frames and the fixed steps that saw the viewer's flag up, as the games read it.
struct FlagReader : Behaviour {
    Ref<HeadsetViewer> viewer;
    int frames = 0, steps = 0;
    void Update() {
        if (viewer->triggered) ++frames;
    }
    void FixedUpdate() {
        if (viewer->triggered) ++steps;
    }
    REFLECT(FlagReader) { c.FIELD(viewer); }
};
REGISTER(FlagReader);

struct Rig {
    World w;
    InputSystem& in = w.Get<InputSystem>();
    HeadsetViewer* viewer;
    FlagReader* reader;
    explicit Rig(float frame) {
        w.SetClock(ClockMode::Virtual, frame);
        Entity* e = CreateEntity("Viewer");
        CreateEntity("Head")->transform().SetParent(&e->transform(), false);
        viewer = e->AddComponent<HeadsetViewer>();
        reader = e->AddComponent<FlagReader>();
        reader->viewer = viewer;
    }
    void Tap(bool touch) {
        if (touch) {
            in.Tap({10, 10});
        } else {
            in.SetTrigger(true);
            in.SetTrigger(false);
        }
    }
};

}  // namespace

TEST(HeadsetViewer, HeadsetViewer_FlagStaysUpUntilTheEndOfAFrameThatRanAPhysicsStep) {
    struct Case {
        const char* what;
        float frame;      // the physics step is 0.02 s
        float timeScale;
        bool touch;       // a screen touch instead of the viewer's trigger
        int frames;       // frames whose update saw the flag
        int steps;        // fixed steps that saw it
    } cases[] = {
        {"a step in the frame of the press", 0.02f, 1, false, 1, 1},
        {"the press frame runs no step: kept for the next", 0.01f, 1, false, 2, 1},
        {"a touch is the same tap", 0.01f, 1, true, 2, 1},
        {"time stopped: dropped after its frame", 0.02f, 0, false, 1, 0},
    };
    for (const Case& c : cases) {
        Rig r(c.frame);
        r.w.time.timeScale = c.timeScale;
        r.w.Step();
        r.w.Step();  // with 0.01 s frames the second one steps: the next frame runs none
        r.Tap(c.touch);
        for (int i = 0; i < 6; ++i) r.w.Step();
        EXPECT_EQ(r.reader->frames, c.frames) << c.what;
        EXPECT_EQ(r.reader->steps, c.steps) << c.what;
        EXPECT_FALSE(r.viewer->triggered) << c.what;
    }
}

TEST(HeadsetViewer, HeadsetViewer_OnlyEnabledViewersAreTriggered) {
    Rig r(0.01f);
    r.w.Step();
    r.w.Step();
    r.viewer->SetEnabled(false);
    r.Tap(false);
    r.w.Step();
    EXPECT_FALSE(r.viewer->triggered);
    r.viewer->SetEnabled(true);
    r.Tap(false);
    r.w.Step();  // the trigger goes up
    r.w.Step();  // and down again, in a frame without a step
    EXPECT_TRUE(r.viewer->triggered) << "kept past a frame without a physics step";
    r.viewer->SetEnabled(false);
    EXPECT_FALSE(r.viewer->triggered) << "a disabled viewer drops its flag";
    EXPECT_EQ(r.viewer->Head()->entity().name, "Head");
}
