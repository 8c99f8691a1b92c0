// The zapper's gaze timer over real buttons: the ray from the "Eye" object, turned by the test,
// times the button it rests on, fills its bar and fires its message at the receiver's probe.
#include "games/demos/Zapper.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "tests/games/demos/DemoTestSupport.h"

using namespace engine;
using namespace park;
using namespace demotest;

namespace {

// Must equal the step that the fixture's Frames uses by default, since FramesToReach adds up this
// value to predict what the zapper has gathered.
constexpr float kFrame = 1.0f / 60.0f;
// B stands beside A, so that a turn of the eye sweeps from one to the other without a gap.
const float kYawB = std::atan2(1.1f, 3.0f) * 57.29578f;

// Frames of gaze until the gathered time, summed in single precision as the zapper does, reaches t.
int FramesToReach(float t) {
    // 1/60 has no exact value in single precision, so the sum may reach t a frame earlier or later
    // than t * 60 suggests. Repeating the same additions gives the count that the zapper will see.
    float sum = 0;
    int n = 0;
    while (sum < t) {
        sum += kFrame;
        ++n;
    }
    return n;
}

// Each test loads its buttons, turns the eye and counts frames. What a button sent is read back
// from the probes, so the tests see the message arrive and not just the button's own flags.
class ZapperTest : public ::testing::Test {
protected:
    // A (sends aMessage to its own probe) in front of the eye, B (sends "Pong") beside it; the eye looks away.
    void Load(const std::string& aExtra = "", const std::string& aChildren = R"([{"name":"HorizontalFillBar",
              "children":[{"name":"fill"}]}])",
              const std::string& aMessage = "Ping") {
        // The values go in as message, extra fields, children, which is not the order of the
        // parameters. aExtra is added to the end of A's component and so must start with a comma.
        // A ends at x = 0.5 and B begins at 0.6.
        LoadAndStart(w, fmt::format(R"({{"objects":[
          {{"name":"Eye","rotation":[0,90,0],"components":[{{"type":"SpriteRenderer","color":[0.5,0.5,0.5,1]}},
            {{"type":"ZUB_Zapper","rayLength":10,"colorOnHover":[0,1,0,1]}}]}},
          {{"id":1,"name":"Receiver","components":[{{"type":"GazeProbe"}}]}},
          {{"id":2,"name":"A","position":[0,0,3],"components":[{{"type":"BoxCollider","size":[1,1,0.1]}},
            {{"type":"SpriteRenderer","color":[1,1,1,1]}},{{"type":"GazeProbe"}},
            {{"type":"ZUB_ZapperAction","CallFunctionOnActivate":"{}","GameObjectToActivate":{{"ref":2}},
              "CallFunctionOnDeactivate":"Pong","newColorOnHover":[1,0,0,1]{}}}],
            "children":{}}},
          {{"name":"B","position":[1.1,0,3],"components":[{{"type":"BoxCollider","size":[1,1,0.1]}},
            {{"type":"ZUB_ZapperAction","CallFunctionOnActivate":"Pong","GameObjectToActivate":{{"ref":1}},
              "resetOnActivate":true}}]}}]}})",
                                    aMessage, aExtra, aChildren));
        zapper = On<ZUB_Zapper>("Eye");
        a = On<ZUB_ZapperAction>("A");
    }
    // The ray follows the eye's rotation, so a turn about y is enough to aim: 0 is A, kYawB is B,
    // and 90 meets neither.
    void Look(float yaw) { Find("Eye")->transform().SetEulerAngles({0, yaw, 0}); }
    void Frames(int n) { testsupport::Frames(w, n); }
    // Goes through A's transform and not through the path lookup of Find, because the tests use
    // Find to ask whether the bar is shown; this way the fill can be read while the bar is hidden.
    Entity* Fill() { return &Find("A")->transform().Find("HorizontalFillBar/fill")->entity(); }
    int HeardOf(const char* m) { return Heard()[m]; }

    World w;
    LogCapture log;
    ZUB_Zapper* zapper = nullptr;
    ZUB_ZapperAction* a = nullptr;
};

// Follows one button through its whole cycle: timing, firing, disarmed, armed again, and the
// second shot that sends the other message.
TEST_F(ZapperTest, FiresAtOneSecondWithALinearFillAndIsArmedThreeSecondsLater) {
    Load();
    Look(0);
    int fire = FramesToReach(1);
    Frames(fire / 2);
    // The threshold is 1 s, so the fill's width and the gathered seconds are the same number.
    EXPECT_NEAR(Fill()->transform().LocalScale().x, zapper->timeOnButton, 1e-6);
    EXPECT_NEAR(zapper->timeOnButton, (fire / 2) * kFrame, 1e-4);
    EXPECT_TRUE(Find("A/HorizontalFillBar"));  // shown while timed
    EXPECT_EQ(Find("Eye")->GetComponent<SpriteRenderer>()->color, Color(0, 1, 0, 1));
    EXPECT_EQ(Find("A")->GetComponent<SpriteRenderer>()->color, Color::White()) << "no hover tint without the flag";
    // Together with the first half this makes fire - 1 frames. If fire is 61: 30 + 30 = 60, and
    // the next single frame must fire. The remainder is added so that odd counts work too.
    Frames(fire / 2 - 1 + fire % 2);
    EXPECT_EQ(HeardOf("Ping"), 0);
    Frames(1);
    EXPECT_EQ(HeardOf("Ping"), 1);
    // canActivate says whether the button may be timed again and isActivated which of its two
    // messages comes next; the shot clears the first and sets the second.
    EXPECT_FALSE(a->canActivate);
    EXPECT_TRUE(a->isActivated);
    EXPECT_FALSE(Find("A/HorizontalFillBar"));
    EXPECT_EQ(zapper->timeOnButton, 0);
    Frames(1);  // disarmed: the gaze only lets go of it
    EXPECT_TRUE(log.Contains("FARTING"));
    EXPECT_FALSE(zapper->onButton);
    Look(90);
    // One frame of the wait has gone by above, so this ends one frame short of 3 s and the button
    // must still be disarmed.
    Frames(FramesToReach(3) - 2);
    EXPECT_FALSE(a->canActivate);
    Frames(2);
    EXPECT_TRUE(a->canActivate);
    // Gazed again: the "on" to "off" step sends the deactivation.
    Look(0);
    // The button is "on", so the same second of gaze now sends its deactivation message, and A's
    // own probe hears "Pong".
    Frames(FramesToReach(1) + 1);
    EXPECT_EQ(HeardOf("Pong"), 1);
    EXPECT_FALSE(a->isActivated);
    EXPECT_EQ(log.Errors(), 0);
}

// Each row is a path of the gaze with the number of messages it must cause.
TEST_F(ZapperTest, GazeSteps) {
    struct Case {
        const char* name;
        std::string extra;
        std::string children;
        std::string message;
        // (yaw, frames) pairs, run in order after the load.
        std::vector<std::pair<float, int>> gaze;
        // Expected counts over the whole path. B sends "Pong" too, so a 0 for pongs also shows
        // that B did not fire.
        int pings, pongs, hides;
        bool armed;
        int errors;
    };
    const std::string bar = R"([{"name":"HorizontalFillBar","children":[{"name":"fill"}]}])";
    const int second = FramesToReach(1);
    // In the first row A gets nearly two seconds of gaze in total but less than one without a
    // break, so it stays quiet. In the sweep half a second on A goes on counting while the ray is
    // on B, so A fires, and the half second left is too short for B.
    const Case cases[] = {
        {"one frame away restarts the time", "", bar, "Ping", {{0, second - 5}, {90, 1}, {0, second - 5}}, 0, 0, 0, true, 0},
        {"a sweep keeps timing the first button", "", bar, "Ping", {{0, second / 2}, {kYawB, second}}, 1, 0, 0, false, 0},
        {"resetOnActivate sends its activation every time", R"(,"resetOnActivate":true,"waitTime":0.1)", bar, "Ping",
         {{0, second + 1}, {90, 1}, {0, second + 10}, {90, 1}, {0, second + 10}}, 3, 0, 0, true, 0},
        {"oneTimeUse fires once, then the ray passes through", R"(,"oneTimeUse":true,"waitTime":0.1)", bar, "Ping",
         {{0, second + 1}, {90, 1}, {0, 4 * second}}, 1, 0, 0, true, 0},
        {"hidden by its message with resetOnActivate: armed at once", R"(,"resetOnActivate":true)", bar, "Hide",
         {{0, second + 1}}, 0, 0, 1, true, 0},
        {"no bar: fires without a timer", "", "[]", "Ping", {{0, second + 1}}, 1, 0, 0, false, 0},
        {"a threshold of 0 fires on the first frame", R"(,"timeToActivate":0)", bar, "Ping", {{0, 1}}, 1, 0, 0, false, 0},
        {"a receiver without the operation stays quiet", "", bar, "Nobody", {{0, second + 1}}, 0, 0, 0, false, 0},
        {"debugSendMessage reports the unanswered message", R"(,"debugSendMessage":true)", bar, "Nobody",
         {{0, second + 1}}, 0, 0, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old scene is unloaded and given a step to go before the next one loads, because both
        // use the same object names.
        w.Scenes().UnloadAll();
        w.Step();
        log.Clear();
        Load(c.extra, c.children, c.message);
        for (auto [yaw, n] : c.gaze) {
            Look(yaw);
            Frames(n);
        }
        EXPECT_EQ(HeardOf("Ping"), c.pings);
        EXPECT_EQ(HeardOf("Pong"), c.pongs) << "B never fires, A never deactivates here";
        EXPECT_EQ(HeardOf("Hide"), c.hides);
        EXPECT_EQ(a->canActivate, c.armed);
        EXPECT_EQ(log.Errors(), c.errors);
    }
}

// The layer change is what stops a second shot: the ray no longer meets the button, even after its
// wait is over.
TEST_F(ZapperTest, OneTimeUseMovesTheButtonToTheIgnoredLayer) {
    Load(R"(,"oneTimeUse":true)");
    Look(0);
    Frames(FramesToReach(1) + 1);
    EXPECT_EQ(Find("A")->Layer(), 2);
    // Long enough for the 3 s wait and one more second of gaze, so a button still within the ray's
    // reach could fire a second time.
    Frames(FramesToReach(4));
    EXPECT_FALSE(zapper->onButton);
    EXPECT_EQ(HeardOf("Ping"), 1);
}

TEST_F(ZapperTest, ThresholdOfZeroShowsAFullBar) {
    Load(R"(,"timeToActivate":0)");
    Look(0);
    Frames(1);
    EXPECT_EQ(HeardOf("Ping"), 1);
    // The fill is time over threshold, and a threshold of 0 gives no usable quotient; the bar must
    // then be full.
    EXPECT_FLOAT_EQ(Fill()->transform().LocalScale().x, 1);
}

TEST_F(ZapperTest, CircularFillCutsOffAsTheTimeGrows) {
    Load("", R"([{"name":"CircularFill","children":[{"name":"fill","components":[{"type":"MeshFilter","mesh":"primitive:Quad"},
        {"type":"MeshRenderer"}]}]}])");
    // Reached through the transform, because the ring is read before the gaze has shown it.
    Renderer* ring = Find("A")->transform().Find("CircularFill/fill")->entity().GetComponent<Renderer>();
    EXPECT_FLOAT_EQ(ring->GetMaterial()->GetFloat("_Cutoff"), 0);
    Look(0);
    Frames(15);
    // The cutoff runs against the time: 15 frames are 0.25 s of the 1 s threshold, so it has
    // dropped to 0.75.
    EXPECT_NEAR(ring->GetMaterial()->GetFloat("_Cutoff"), 1 - 15 * kFrame, 1e-4);
}

// A button whose message destroys its own object must not leave the gaze dead for the scene.
TEST_F(ZapperTest, DestroyedLatchedButtonLetsTheGazeGoOn) {
    // Two messages of the probe that make the object go away; the zapper must cope with both.
    for (const char* message : {"Vanish", "VanishNow"}) {
        SCOPED_TRACE(message);
        w.Scenes().UnloadAll();
        w.Step();
        log.Clear();
        Load("", R"([{"name":"HorizontalFillBar","children":[{"name":"fill"}]}])", message);
        Look(0);
        // Exactly up to the shot, with no frame to spare, so the zapper has had no chance to let
        // go of A before the eye turns.
        Frames(FramesToReach(1));
        EXPECT_EQ(HeardOf(message), 1);
        // Straight on to B, with the gone button still latched.
        Look(kYawB);
        Frames(1);
        EXPECT_FALSE(Find("A"));
        // One frame must be enough to drop the dead entry. While it stayed, B could not be timed.
        EXPECT_TRUE(zapper->zappedObjects.empty());
        EXPECT_FALSE(zapper->onButton);
        // A full second on B shows that the gaze really works again and has not merely been
        // cleared.
        Frames(FramesToReach(1) + 1);
        EXPECT_EQ(HeardOf("Pong"), 1);
        EXPECT_EQ(log.Errors(), 0);
    }
}

// Three buttons that are set up incompletely: one without a collider, one with a message but no
// receiver, one with neither. Thresholds of 0 let the last two fire as soon as they are looked at.
TEST_F(ZapperTest, StartWarnsAndAddsAMissingCollider) {
    LoadAndStart(w, R"({"objects":[
      {"name":"Bare","components":[{"type":"ZUB_ZapperAction","rotateObjectWithCamera":true}]},
      {"name":"Lost","position":[0,0,3],"components":[{"type":"BoxCollider"},{"type":"ZUB_ZapperAction","CallFunctionOnActivate":"Ping","timeToActivate":0}]},
      {"name":"Empty","position":[0,0,-3],"components":[{"type":"BoxCollider"},{"type":"ZUB_ZapperAction","timeToActivate":0}]},
      {"name":"Eye","components":[{"type":"ZUB_Zapper","rayLength":10}]}]})");
    EXPECT_TRUE(Find("Bare")->GetComponent<BoxCollider>());
    EXPECT_EQ(log.Count("Bare: Did not detect Physics Collider. Adding box collider for you.", LogLevel::Warning), 1);
    // The scene has no camera at all, and "Bare" asks to be turned with it.
    EXPECT_EQ(log.Count("NO CAMERA WAS FOUND ON YOUR SCENE. DID YOU FORGET TO ADD A PLAYER PREFAB?", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("You have entered a function to call on Lost but forgot to set the game object that the function "
                        "resides. Drag your game object with the correct function into the Game Object to Activate slot.",
                        LogLevel::Warning),
              1);
    // "Lost" stands in front of the eye and "Empty" behind it, so half a turn changes from one to
    // the other.
    Find("Eye")->transform().SetEulerAngles({0, 180, 0});
    w.Step();  // lets go of the disarmed button, then times the next
    w.Step();
    EXPECT_EQ(log.Count("This object, Empty, does not have a function or game object attached to it and therefore will do "
                        "nothing. Consider adding a function call and game object.",
                        LogLevel::Warning),
              1);
    EXPECT_TRUE(On<ZUB_ZapperAction>("Empty")->isActivated) << "the button still toggles";
}

}  // namespace

namespace {

// Here the button has both messages but no object to send them to; each step still toggles it and
// is reported.
TEST_F(ZapperTest, DeactivationWithoutAnyReceiverWarns) {
    LoadAndStart(w, R"({"objects":[
      {"name":"Open","position":[0,0,3],"components":[{"type":"BoxCollider"},{"type":"ZUB_ZapperAction",
        "CallFunctionOnActivate":"Ping","CallFunctionOnDeactivate":"Pong","timeToActivate":0,"timeToDeactivate":0,"waitTime":0.05}]},
      {"name":"Eye","components":[{"type":"ZUB_Zapper","rayLength":10}]}]})");
    auto& open = *On<ZUB_ZapperAction>("Open");
    // True straight after the load: with a threshold of 0 the button in front of the eye has
    // already fired.
    EXPECT_TRUE(open.isActivated);
    // Let go of the disarmed button, wait, and fire the "on" to "off" step.
    const char* line = "is Active, but you forgot to set the game object that the function resides.";
    // Stops at the frame that logs the line, because a longer gaze could switch the button on
    // again before it is read. The cap of 20 frames is well beyond the wait of 0.05 s, which is
    // about 3 frames.
    for (int i = 0; i < 20 && !log.Contains(line); ++i) Frames(1);
    EXPECT_FALSE(open.isActivated) << "the button still toggles";
    EXPECT_EQ(log.Count("This object, Open, is Active, but you forgot to set the game object that the function resides. "
                        "Drag your game object with the correct function into the Game Object to Deactivate slot.",
                        LogLevel::Warning),
              1);
    // A forgotten receiver is reported as a warning and not as an error.
    EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
