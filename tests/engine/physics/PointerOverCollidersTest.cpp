/*
 * Plays a mouse over a small scene and checks the hover, press, drag and release hooks that the
 * objects under it receive. Pointer writes position and button state into InputSystem, Frame steps
 * the world, and the objects' ContactLogs then show what was sent. Input has to be set before the
 * Frame that should see it, and the expected counts depend on the exact number of frames.
 */
#include <gtest/gtest.h>

#include "PhysicsTestBehaviours.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PointerOverColliders.h"

using namespace engine;
using namespace phystest;

namespace {
// Button is a trigger, so hover has to work on triggers too. Blocker stands between it and the
// camera, on layer 2, and must not catch the pointer.
const char* kScene = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Button", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "ContactLog"}]},
    {"name": "Other", "position": [3, 0, 5], "components": [{"type": "BoxCollider"}, {"type": "ContactLog"}]},
    {"name": "Blocker", "layer": 2, "position": [0, 0, 2], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]}]})";

struct Pointer {
    World& w;
    void At(float x, float y) { w.Get<InputSystem>().SetMousePosition({x, y}); }
    void Button(bool down) { w.Get<InputSystem>().SetMouseButton(0, down); }
    void Frame() { w.Step(); }
};

int Count(const char* obj, const char* key) { return LogOf(obj)->Count(key); }
}  // namespace

TEST(PointerOverColliders, EnterPressDragEveryFrameReleaseExit) {
    World w;
    // Fixes what the pixel positions mean: the centre is (100, 50) and the view is twice as wide
    // as it is high.
    Screen::SetResolution(200, 100, false);
    Load(w, kScene);
    Pointer p{w};
    p.At(10, 10);  // over nothing
    p.Frame();
    EXPECT_TRUE(LogOf("Button")->order.empty());

    p.At(100, 50);  // the centre: the button, through the layer-2 blocker
    p.Frame();
    // Comparing the whole list also proves the order: enter comes first, and over follows in the
    // same frame.
    EXPECT_EQ(LogOf("Button")->order, (std::vector<std::string>{"MouseEnter", "MouseOver"}));
    p.Frame();
    EXPECT_EQ(Count("Button", "MouseOver"), 2);

    p.Button(true);
    p.Frame();
    EXPECT_EQ(Count("Button", "MouseDown"), 1);
    EXPECT_EQ(Count("Button", "MouseDrag"), 0);  // dragging starts the frame after the press
    p.Frame();
    p.At(10, 10);  // leave while held: drag goes on
    p.Frame();
    p.Frame();
    // One drag from the held frame over the button and two from the frames after leaving it.
    EXPECT_EQ(Count("Button", "MouseDrag"), 3);
    EXPECT_EQ(Count("Button", "MouseExit"), 1);
    p.Button(false);
    p.Frame();
    EXPECT_EQ(Count("Button", "MouseUp"), 1);
    EXPECT_EQ(Count("Button", "MouseUpAsButton"), 0);  // released elsewhere
    p.Frame();
    // Neither the release frame nor the one after it adds a drag.
    EXPECT_EQ(Count("Button", "MouseDrag"), 3);

    // press and release over it: a click
    p.At(100, 50);
    p.Frame();
    p.Button(true);
    p.Frame();
    p.Button(false);
    p.Frame();
    EXPECT_EQ(Count("Button", "MouseUp"), 2);
    // Both releases sent MouseUp, but only this one ended over the object that was pressed.
    EXPECT_EQ(Count("Button", "MouseUpAsButton"), 1);
    EXPECT_EQ(Count("Button", "MouseEnter"), 2);
    EXPECT_TRUE(LogOf("Other")->order.empty());
    EXPECT_EQ(w.Get<PointerOverColliders>().Hovered(), Find("Button"));
}

TEST(PointerOverColliders, MovingBetweenObjectsAndDestroyingThePressedOne) {
    World w;
    Screen::SetResolution(200, 100, false);
    Load(w, kScene);
    Pointer p{w};
    p.At(100, 50);
    p.Frame();
    // Other sits 3 m right at 5 m: viewport x = 0.5 + 3 / (5 * tan 30 * 2) / 2
    float x = (0.5f + 3.0f / (5 * std::tan(30 * Mathf::Deg2Rad) * 2) / 2) * 200;
    // Half the view is 5 * tan 30 * 2 = 5.77 m wide at that depth, so x is (0.5 + 0.26) * 200,
    // about 152 pixels.
    p.At(x, 50);
    p.Frame();
    EXPECT_EQ(LogOf("Button")->order.back(), "MouseExit");
    EXPECT_EQ(LogOf("Other")->order, (std::vector<std::string>{"MouseEnter", "MouseOver"}));
    p.Button(true);
    p.Frame();
    // Other is both hovered and pressed here, so both references have to let go of it.
    Destroy(Find("Other"));
    p.Frame();
    p.Button(false);
    p.Frame();  // nothing to tell, no crash
    EXPECT_EQ(w.Get<PointerOverColliders>().Pressed(), nullptr);
    // no camera: nothing is under the pointer
    p.At(100, 50);
    p.Frame();
    // Shows that hovering works again, so the null below can only come from the inactive camera.
    EXPECT_EQ(w.Get<PointerOverColliders>().Hovered(), Find("Button"));
    Find("Camera")->SetActive(false);
    p.Frame();
    EXPECT_EQ(w.Get<PointerOverColliders>().Hovered(), nullptr);
}
