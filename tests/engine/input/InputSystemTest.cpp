/*
 * Drives an InputSystem by hand and reads the result through the static Input, Headset and Screen
 * calls. Device state is fed with the Set functions and becomes visible when the world steps, so
 * the order is feed, step, read. Button changes fed between two steps are queued, not merged: a
 * quick press and release takes two frames to play out. Clearing an axis override, recentring the
 * head and the multi-touch switch act at once, without a step. A new Rig for each test or table
 * row keeps held keys and smoothed axes from leaking into the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {
// At a sensitivity of 3 one frame moves a key axis by 3 / 60 = 0.05, the step many expected values
// below are built from.
constexpr float kFrame = 1.0f / 60.0f;

// A world on the virtual clock with the given input map.
struct Rig {
    // The world has to be declared before the reference: members are initialised in declaration
    // order, and the reference is fetched from the world.
    World w;
    InputSystem& in = w.Get<InputSystem>();
    explicit Rig(const char* mapJson = nullptr) {
        if (mapJson) {
            EXPECT_TRUE(in.LoadMapText(mapJson, "test map"));
        } else {
            // Set outright, so the tests do not depend on which map the world picked for itself.
            in.SetMap(InputMap::Default());
        }
    }
};
}  // namespace

// Frame by frame: '+' holds the positive key, '-' the negative one, '.' neither.
TEST(InputSystem, KeyAxesSmoothByGravityAndSensitivity) {
    // In the first row three frames at sensitivity 3 climb to 0.15, then gravity 6 takes off 0.1 a
    // frame: 0.05, then 0, without overshooting. With snap, 0.20 drops to 0 before the opposite
    // key moves it to -0.05; without snap the same frame only comes down to 0.15. The dead zone
    // hides 0.05 and 0.10 but lets 0.15 through in full, not rescaled.
    struct Case {
        const char* what;
        // Extra JSON fields spliced into the entry; empty leaves the defaults.
        const char* entry;
        // One character per frame, matched by index with the values; '*' holds both keys.
        const char* frames;
        std::vector<float> values;
    } cases[] = {
        {"rises by sensitivity, falls by gravity", R"("sensitivity": 3, "gravity": 6)", "+++..",
         {0.05f, 0.10f, 0.15f, 0.05f, 0}},
        {"stops at 1", R"("sensitivity": 30, "gravity": 3)", "++++", {0.5f, 1, 1, 1}},
        {"snap starts the other way from 0", R"("sensitivity": 3, "gravity": 3, "snap": true)", "++++-",
         {0.05f, 0.10f, 0.15f, 0.20f, -0.05f}},
        {"without snap it turns through 0", R"("sensitivity": 3, "gravity": 3)", "++++-",
         {0.05f, 0.10f, 0.15f, 0.20f, 0.15f}},
        {"dead zone reads small values as 0", R"("sensitivity": 3, "gravity": 3, "dead": 0.12)", "+++",
         {0, 0, 0.15f}},
        {"invert", R"("sensitivity": 3, "gravity": 3, "invert": true)", "++", {-0.05f, -0.10f}},
        {"no gravity keeps the value", R"("sensitivity": 6, "gravity": 0)", "++..", {0.1f, 0.2f, 0.2f, 0.2f}},
        {"both keys cancel", R"("sensitivity": 3, "gravity": 3)", "+*", {0.05f, 0}},
        {"the default is instant", "", "+.-", {1, 0, -1}},
    };
    for (const Case& c : cases) {
        // The comma goes in only when there are extra fields, since a trailing one would break the
        // JSON.
        std::string map = std::string(R"({"axes": [{"name": "A", "positive": "d", "negative": "a")") +
                          (*c.entry ? ", " : "") + c.entry + "}]}";
        Rig r(map.c_str());
        for (size_t i = 0; c.frames[i]; ++i) {
            char f = c.frames[i];
            r.in.SetKey(KeyCode::D, f == '+' || f == '*');
            r.in.SetKey(KeyCode::A, f == '-' || f == '*');
            r.w.Step(kFrame);
            EXPECT_NEAR(Input::GetAxis("A"), c.values[i], 1e-5) << c.what << ", frame " << i;
            // The raw axis skips smoothing and the dead zone, so it is a full 1 even in frames
            // where GetAxis still reads 0. Only invert changes it, and both keys together give 0.
            float raw = f == '+' ? 1.0f : f == '-' ? -1.0f : 0.0f;
            if (std::string(c.entry).find("invert") != std::string::npos) raw = -raw;
            EXPECT_EQ(Input::GetAxisRaw("A"), raw) << c.what << ", frame " << i;
        }
    }
}

TEST(InputSystem, EntriesOfOneNameCombineAsTheLargestMagnitude) {
    Rig r(R"({"axes": [
        {"name": "H", "positive": "d", "negative": "a", "sensitivity": 3, "gravity": 3},
        {"name": "H", "type": "joystick", "axis": 0, "dead": 0.2},
        {"name": "H", "type": "joystick", "axis": 1, "invert": true, "sensitivity": 2}]})");
    r.in.SetKey(KeyCode::D, true);
    r.in.SetJoystickAxis(0, 0.15f);  // inside its dead zone
    r.w.Step(kFrame);
    EXPECT_NEAR(Input::GetAxis("H"), 0.05f, 1e-5);
    EXPECT_EQ(Input::GetAxisRaw("H"), 1);
    // The key has climbed to 0.10 by now, so the stick's 0.5 wins by magnitude and brings its sign
    // along. Adding the entries would give -0.4 instead.
    r.in.SetJoystickAxis(0, -0.5f);
    r.w.Step(kFrame);
    EXPECT_NEAR(Input::GetAxis("H"), -0.5f, 1e-5);
    r.in.SetJoystickAxis(1, 0.4f);  // inverted and doubled: -0.8
    r.w.Step(kFrame);
    EXPECT_NEAR(Input::GetAxis("H"), -0.8f, 1e-5);
    EXPECT_TRUE(Input::GetButton("H"));  // the key is still held
}

TEST(InputSystem, MouseAxesReadTheMovementOfEachFrame) {
    Rig r;
    // The first position gets a frame of its own, so the next one has a known start and a movement
    // of exactly (30, -10).
    r.in.SetMousePosition({100, 50});
    r.w.Step(kFrame);
    r.in.SetMousePosition({130, 40});
    r.in.SetScroll({0, 2});
    r.w.Step(kFrame);
    EXPECT_EQ(Input::MousePosition(), Vector3(130, 40, 0));
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5);   // 30 px at 0.1
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -1.0f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.2f, 1e-5);
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 2));
    r.w.Step(kFrame);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 0));  // a scroll lasts one frame
}

TEST(InputSystem, ButtonEdgesFollowTheFedStateFrameByFrame) {
    struct Case {
        const char* what;
        std::vector<std::vector<bool>> fed;  // states fed before each frame
        const char* expected;                // per frame: D down, H held, U up, . nothing
    } cases[] = {
        {"a press and release between two frames", {{true, false}, {}, {}}, "DU."},
        {"a hold", {{true}, {}, {}, {false}, {}}, "DHHU."},
        {"press, release, press", {{true, false, true}, {}, {}, {}}, "DUDH"},
        {"the same state twice is one change", {{true, true}, {true}, {false, false}, {}}, "DHU."},
    };
    for (const Case& c : cases) {
        Rig r;
        std::string got;
        for (const auto& states : c.fed) {
            // Each change takes a frame of its own: true, false, true fed before one step plays
            // out as D, U, D over three frames and is then held. A state equal to the last one fed
            // adds nothing, and an empty list leaves the key as it was.
            for (bool s : states) r.in.SetKey(KeyCode::Space, s);
            r.w.Step(kFrame);
            bool down = Input::GetButtonDown("Jump"), held = Input::GetButton("Jump"), up = Input::GetButtonUp("Jump");
            EXPECT_EQ(down, Input::GetKeyDown(KeyCode::Space)) << c.what;
            EXPECT_EQ(up, Input::GetKeyUp("space")) << c.what;
            EXPECT_FALSE(down && !held) << "a button reads held the frame it goes down";
            // Down has to be tested before held, because both are true in the frame of the press.
            got += down ? 'D' : up ? 'U' : held ? 'H' : '.';
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(InputSystem, AButtonGoesDownOnceWhileAnyOfItsKeysIsHeld) {
    Rig r;
    r.in.SetKey(KeyCode::LeftControl, true);
    r.w.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    // The button is already held through the control key, so a second key brings no new down edge,
    // while the mouse button reports its own.
    r.in.SetMouseButton(0, true);  // the other key of Fire1
    r.w.Step(kFrame);
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Letting go of one key is no release as long as another still holds the button; the up edge
    // waits for the last one.
    r.in.SetKey(KeyCode::LeftControl, false);
    r.w.Step(kFrame);
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_FALSE(Input::GetButtonUp("Fire1"));
    r.in.SetMouseButton(0, false);
    r.w.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::AnyKey());
}

TEST(InputSystem, AVirtualPressWorksTheNameWithoutItsKeys) {
    Rig r;
    // The return value tells whether the map knows the name; an unknown one is refused and logged,
    // as the end of this test shows.
    EXPECT_TRUE(r.in.SetButton("Jump", true));
    // The release is queued behind the press just as for a key, so the first step shows down and
    // the second shows up.
    r.in.SetButton("Jump", false);
    r.w.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    r.w.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    LogCapture log;
    EXPECT_FALSE(r.in.SetButton("Nope", true));
    EXPECT_EQ(log.Count("'Nope' is not in the input map"), 1);
}

TEST(InputSystem, UnknownNamesReadAsNothingAndAreLoggedOnce) {
    Rig r;
    LogCapture log;
    // Axis and button lookups of "Fire9" add up to six over the three rounds, yet share a single
    // log line.
    for (int i = 0; i < 3; ++i) {
        r.w.Step(kFrame);
        EXPECT_EQ(Input::GetAxis("Fire9"), 0);
        EXPECT_FALSE(Input::GetButtonDown("Fire9"));
        EXPECT_FALSE(Input::GetKey("not a key"));
    }
    EXPECT_EQ(log.Count("Fire9"), 1);  // once per name, however it is asked for
    EXPECT_EQ(log.Count("'not a key'"), 1);
}

// A name is read from its text, wherever it is kept: a buffer whose text changes in place
// reads the new name, and two copies of one name read the same button.
TEST(InputSystem, ANameIsReadFromItsTextNotFromWhereItIsKept) {
    Rig r;
    r.in.SetKey(KeyCode::Space, true);
    r.w.Step(kFrame);
    std::string name = "Jump!";
    name.pop_back();
    EXPECT_TRUE(Input::GetButton(name));
    const char* kept = name.data();
    name = "Fire";  // in place: the same storage, another name
    // Without this check the test could pass for the wrong reason: had the string moved, the
    // lookup would see a new address as well as new text.
    ASSERT_EQ(name.data(), kept);
    EXPECT_FALSE(Input::GetButton(name));
    name = "Jump";
    EXPECT_TRUE(Input::GetButton(name));
    EXPECT_TRUE(Input::GetButton(std::string("Jump")));
}

TEST(InputSystem, AnOverrideHoldsUntilCleared) {
    Rig r;
    r.in.SetAxisOverride("Vertical", 0.4f);
    r.in.SetKey(KeyCode::W, true);
    r.w.Step(kFrame);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.4f);
    // The override replaces the raw value too, although W is held and would give 1 there.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.4f);
    r.in.ClearAxisOverride("Vertical");
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.05f, 1e-5);  // the key kept smoothing underneath
    // The reset drops the smoothed value at once. W is still held, so the zero is read before
    // another step can raise the axis again.
    Input::ResetInputAxes();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
}

TEST(InputSystem, ATapBeginsThenEndsThenLeavesNoTouch) {
    Rig r;
    // One call queues both the touch and its lift, so each needs a step of its own to be seen.
    r.in.Tap({40, 60});
    r.w.Step(kFrame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(40, 60));
    r.w.Step(kFrame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    r.w.Step(kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
    // An index outside 0 to TouchCount() - 1 throws instead of returning an empty touch, so
    // readers have to check the count first.
    EXPECT_THROW(Input::GetTouch(0), MissingReferenceError);
    EXPECT_THROW(Input::GetTouch(-1), MissingReferenceError);
}

TEST(InputSystem, FedTouchesStayAndSettleToStationary) {
    Rig r;
    Touch a, b;
    a.fingerId = 0;
    a.position = {1, 2};
    b.fingerId = 1;
    b.phase = TouchPhase::Moved;
    // The list replaces the whole set of touches. Fingers that are not fed again stay down and
    // turn Stationary at the next step, so lifting them takes an empty list.
    r.in.SetTouches({a, b});
    r.w.Step(kFrame);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    r.w.Step(kFrame);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    r.in.SetTouches({});
    r.w.Step(kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(InputSystem, MultiTouchOffReportsTheFirstFingerOnly) {
    Rig r;
    Touch a, b;
    a.position = {1, 2};
    b.fingerId = 1;
    b.position = {5, 6};
    r.in.SetTouches({a, b});
    r.w.Step(kFrame);
    EXPECT_TRUE(Input::MultiTouchEnabled());
    // The switch filters what is read, not what is fed: the count drops to 1 with no step in
    // between, though two touches are still in place.
    Input::SetMultiTouchEnabled(false);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(1, 2));
    EXPECT_THROW(Input::GetTouch(1), MissingReferenceError);
    r.in.SetTouches({});
    r.w.Step(kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
    Input::SetMultiTouchEnabled(true);
    r.in.SetTouches({a, b});
    r.w.Step(kFrame);
    EXPECT_EQ(Input::TouchCount(), 2);
}

TEST(InputSystem, HeadPoseTriggerAndSensorsAreSampledPerFrame) {
    Rig r;
    r.in.SetHeadRotation(Quaternion::Euler(10, 90, 0));
    r.in.SetHeadPosition({1, 2, 3});
    r.in.SetAcceleration({0, -1, 0});
    r.in.SetTrigger(true);
    // Both trigger changes are fed before one step, so the press shows in the first frame and the
    // release in the second.
    r.in.SetTrigger(false);
    EXPECT_EQ(Headset::HeadRotation(), Quaternion::Identity()) << "nothing before the frame samples it";
    r.w.Step(kFrame);
    EXPECT_LT(Quaternion::Angle(Headset::HeadRotation(), Quaternion::Euler(10, 90, 0)), 0.01f);
    EXPECT_EQ(Headset::HeadPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(Input::Acceleration(), Vector3(0, -1, 0));
    EXPECT_TRUE(Headset::TriggerDown());
    EXPECT_TRUE(Headset::TriggerHeld());
    r.w.Step(kFrame);
    EXPECT_TRUE(Headset::TriggerUp());
    EXPECT_FALSE(Headset::TriggerHeld());

    // Recentring takes the current yaw and position as the new zero but leaves pitch alone: the
    // yaw of 90 becomes 0 while the pitch stays at 10.
    Headset::Recenter();
    EXPECT_NEAR(Headset::HeadRotation().EulerAngles().y, 0, 0.01f);
    EXPECT_NEAR(Headset::HeadRotation().EulerAngles().x, 10, 0.01f);
    EXPECT_EQ(Headset::HeadPosition(), Vector3(0, 0, 0));
    r.in.SetHeadRotation(Quaternion::Euler(0, 120, 0));
    r.in.SetHeadPosition({1, 2, 4});  // a step along the world's z: to the left of a head recentred facing x
    r.w.Step(kFrame);
    // The world yaw of 120 less the recentred 90 leaves 30.
    EXPECT_NEAR(Headset::HeadRotation().EulerAngles().y, 30, 0.01f);
    // The move from (1, 2, 3) to (1, 2, 4) is (0, 0, 1) in the world; turned back by the 90 degree
    // yaw it becomes (-1, 0, 0).
    Vector3 p = Headset::HeadPosition();
    EXPECT_NEAR(p.x, -1, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
}

TEST(InputSystem, FeedingOutOfRangeIsRefusedWithALogLine) {
    Rig r;
    LogCapture log;
    r.in.SetKey(KeyCode(900), true);
    r.in.SetMouseButton(7, true);
    r.in.SetJoystickAxis(28, 1);
    r.in.SetJoystickAxis(0, std::nanf(""));
    r.in.SetJoystickAxis(1, 3);  // clamped
    r.w.Step(kFrame);
    // One error each for the key code, the mouse button, the axis number and the NaN. The axis
    // value of 3 is brought down to 1 without one.
    EXPECT_EQ(log.Errors(), 4);
    EXPECT_EQ(Input::GetJoystickAxis(1), 1);
    EXPECT_FALSE(Input::AnyKey());
}

TEST(InputSystem, ScreenSizeChangesWithALogLine) {
    Rig r;
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    LogCapture log;
    Screen::SetResolution(800, 600, true);
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_TRUE(Screen::FullScreen());
    // A zero width refuses the whole call with an error, so the earlier size stays.
    Screen::SetResolution(0, 600, false);
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(log.Count("800x600"), 1);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kSystemSetting);
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    EXPECT_EQ(Screen::SleepTimeout(), -1);
}

// A tap is one thing everywhere: for its frame the pointer's button 0, "Fire1" and the headset's
// trigger all go down, whether it came from the viewer's trigger or a screen touch.
TEST(InputSystem, ATapIsThePointersButtonFire1AndTheTriggerForOneFrame) {
    struct Case {
        const char* what;
        const char* map;  // null: the built-in map
        int source;       // 0 the viewer's trigger, 1 a touch, 2 the mouse
        bool trigger;     // the headset's trigger follows
    } cases[] = {
        {"the viewer's trigger", nullptr, 0, true},
        {"a touch", nullptr, 1, true},
        {"a map whose Fire1 has no mouse button", R"({"axes": [{"name": "Fire1", "positive": "left ctrl"}]})", 0, true},
        {"the mouse is no tap", nullptr, 2, false},
    };
    for (const Case& c : cases) {
        Rig r(c.map);
        // The pointer is parked at a known place a frame earlier, so the checks on x can tell a
        // source that moves it, the touch at 300, from those that leave it at 5.
        r.in.SetMousePosition({5, 5});
        r.w.Step(kFrame);
        if (c.source == 0) {
            r.in.SetTrigger(true);
            r.in.SetTrigger(false);
        } else if (c.source == 1) {
            r.in.Tap({300, 200});
        } else {
            r.in.SetMouseButton(0, true);
            r.in.SetMouseButton(0, false);
        }
        r.w.Step(kFrame);
        // False only for a mouse click under a custom map, since a click reaches Fire1 through the
        // map's own keys. A tap works Fire1 by itself, even when the map binds it to the left
        // control key alone. For the four rows here this comes out true.
        bool fire1Mouse = c.map == nullptr || c.source != 2;
        EXPECT_TRUE(Input::GetMouseButtonDown(0)) << c.what;
        EXPECT_TRUE(Input::GetMouseButton(0)) << c.what;
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0)) << c.what;
        EXPECT_TRUE(Input::AnyKeyDown()) << c.what;
        EXPECT_EQ(Input::GetButtonDown("Fire1"), fire1Mouse) << c.what;
        EXPECT_EQ(Input::GetAxisRaw("Fire1"), fire1Mouse ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(Headset::TriggerDown(), c.trigger) << c.what;
        EXPECT_EQ(Input::MousePosition().x, c.source == 1 ? 300 : 5) << c.what << ": a touch moves the pointer";
        // Press and release were fed together, so this second frame carries the release and the
        // third has to be quiet.
        r.w.Step(kFrame);
        EXPECT_TRUE(Input::GetMouseButtonUp(0)) << c.what;
        EXPECT_FALSE(Input::GetMouseButton(0)) << c.what;
        EXPECT_EQ(Input::GetButtonUp("Fire1"), fire1Mouse) << c.what;
        EXPECT_EQ(Headset::TriggerUp(), c.trigger) << c.what;
        r.w.Step(kFrame);
        EXPECT_FALSE(Input::GetButton("Fire1") || Input::GetMouseButtonUp(0) || Headset::TriggerHeld()) << c.what;
        EXPECT_EQ(Input::MousePosition().x, c.source == 1 ? 300 : 5) << c.what << ": the pointer stays";
    }
}

TEST(InputSystem, AHeldTouchHoldsTheTapAndMovesThePointerAsItMoves) {
    Rig r;
    Touch t;
    t.position = {100, 50};
    r.in.SetTouches({t});
    r.w.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Headset::TriggerDown());
    t.phase = TouchPhase::Moved;
    t.position = {120, 60};
    // The same finger fed again at a new place continues the tap: Fire1 stays held without a
    // second down edge, and the pointer moves by (120 - 100, 60 - 50).
    r.in.SetTouches({t});
    r.w.Step(kFrame);
    EXPECT_TRUE(Input::GetButton("Fire1"));
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    EXPECT_EQ(Input::MouseDelta(), Vector2(20, 10));
    // A cancelled touch ends the tap just as a lift does, so the button, the trigger and the
    // pointer's button 0 all get their up edge.
    t.phase = TouchPhase::Canceled;
    r.in.SetTouches({t});
    r.w.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_TRUE(Headset::TriggerUp());
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}
