/*
 * Checks small components that switch another object or component on or off, and a trigger pad
 * that runs an effect for a set time. Scenes are written as JSON, loaded into a Stage and stepped,
 * after which enabled flags, active flags and log lines are compared. Where log lines are counted,
 * the LogCapture is created before the Stage so that messages from loading are included. The pad's
 * clips must be in the asset store before its scene loads, which the test fixture's SetUp takes
 * care of.
 */
#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Assets.h"
#include "player/locomotion/Toggles.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using namespace park;
using toggletest::Stage;

namespace {

// The field enables is the state the toggle gives its target. The field everyFrame tells whether
// it sets that state again on later frames or leaves it alone after its start.
struct ToggleCase {
    const char* toggle;
    const char* target;
    bool enables;
    bool everyFrame;
};

class ToggleCases : public ::testing::TestWithParam<ToggleCase> {};

// The target's component, with the references it needs to run quietly once enabled.
std::string TargetComponent(const std::string& type, bool enabled) {
    std::string on = enabled ? "true" : "false";
    // All three references point at id 10, the object that carries the component, so the scene
    // needs no further objects to satisfy them.
    if (type == "LeftRigthHeadMovement")
        return R"({"type":"LeftRigthHeadMovement","enabled":)" + on +
               R"(,"head":{"ref":10},"vehicle":{"ref":10},"railReferencePos":{"ref":10},
                  "leftAnglesHead":[10,20],"rightAnglesHead":[340,350]})";
    return R"({"type":")" + type + R"(","enabled":)" + on + "}";
}

// The target loads in the opposite of the state the toggle should give it. For active_Animator the
// Animator starts disabled, so a toggle that did nothing would fail the first check.
std::string ToggleScene(const ToggleCase& c, bool toggleActive = true) {
    return R"({"objects":[
        {"name":"Head","tag":"MainCamera","components":[{"type":"Camera"}]},
        {"id":10,"name":"Target","components":[)" +
           TargetComponent(c.target, !c.enables) + R"(]},
        {"name":"Toggle","active":)" +
           (toggleActive ? "true" : "false") + R"(,"components":[{"type":")" + c.toggle +
           R"(","otherObject":{"ref":10}}]}]})";
}

}  // namespace

TEST_P(ToggleCases, SetTheTargetAtStartAndHoldItWhilePerFrame) {
    const ToggleCase& c = GetParam();
    toggletest::EnsurePosSave();
    LogCapture log;
    Stage s(ToggleScene(c));
    Behaviour& target = s.ByType("Target", c.target);
    s.Step();
    EXPECT_EQ(target.Enabled(), c.enables) << "at the toggle's start";

    // something else flips it back
    target.SetEnabled(!c.enables);
    s.Step();
    // This separates the two kinds: after the flip active_Autowalk2 has its target enabled again,
    // while active_Animator leaves its target disabled.
    EXPECT_EQ(target.Enabled(), c.everyFrame ? c.enables : !c.enables);

    // an inactive toggle holds nothing
    s.Get("Toggle").SetActive(false);
    // Flipped after the toggle went inactive, so that an action it still took in either of the two
    // frames would show.
    target.SetEnabled(!c.enables);
    s.Step(2);
    EXPECT_EQ(target.Enabled(), !c.enables);
    EXPECT_EQ(log.Count("MissingReferenceException"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, ToggleCases,
    ::testing::Values(ToggleCase{"active_Animator", "Animator", true, false},
                      ToggleCase{"stop_Animator", "Animator", false, false},
                      ToggleCase{"active_Autowalk2", "VRAutowalk2", true, true},
                      ToggleCase{"stop_Autowalk2", "VRLookWalk2", false, true},
                      ToggleCase{"active_CharacControl", "CharacterController", true, true},
                      ToggleCase{"stop_CharacControl", "CharacterController", false, true},
                      ToggleCase{"active_leftright", "LeftRigthHeadMovement", true, true},
                      ToggleCase{"stop_leftright", "LeftRigthHeadMovement", false, true},
                      ToggleCase{"active_possave", "PosSave", true, true},
                      ToggleCase{"active_drunk", "CameraAura", true, false},
                      ToggleCase{"stop_drunk", "CameraAura", false, false}),
    [](const ::testing::TestParamInfo<ToggleCase>& i) { return std::string(i.param.toggle); });

TEST(Toggles, StopAutowalk2HoldsTheLookWalkerOffAndLeavesTheWalkerAlone) {
    Stage s(R"({"objects":[
        {"name":"Head","tag":"MainCamera","components":[{"type":"Camera"}]},
        {"id":10,"name":"Body","components":[{"type":"CharacterController"},{"type":"VRAutowalk2","enabled":false},
                                             {"type":"VRLookWalk2"}]},
        {"name":"Seat","components":[{"type":"stop_Autowalk2","otherObject":{"ref":10}}]}]})");
    Behaviour& walker = s.ByType("Body", "VRAutowalk2");
    Behaviour& lookWalker = s.ByType("Body", "VRLookWalk2");
    s.Step();
    EXPECT_FALSE(lookWalker.Enabled());
    // The walker is tried both on and off, since a component that forced it to one fixed state
    // would pass with a single value.
    for (bool walkerOn : {true, false, true}) {
        lookWalker.SetEnabled(true);
        walker.SetEnabled(walkerOn);
        s.Step();
        EXPECT_FALSE(lookWalker.Enabled()) << "re-enabled for one frame at most";
        EXPECT_EQ(walker.Enabled(), walkerOn);
    }
}

TEST(Toggles, TargetMissingOnTheObjectIsOneErrorPerFrameNamingIt) {
    LogCapture log;
    Stage s(R"({"objects":[{"id":10,"name":"Body"},
        {"name":"Toggle","components":[{"type":"active_Autowalk2","otherObject":{"ref":10}}]},
        {"name":"Unset","components":[{"type":"stop_leftright"}]}]})");
    s.Step(3);
    // The Toggle object finds its target object but not the component on it, and reports that at
    // its start and in three frames, 4 times. The Unset object has no target at all and adds
    // another 4, which makes the 8 exceptions below.
    EXPECT_EQ(log.Count("otherObject 'Body' has no VRAutowalk2", LogLevel::Error), 4) << "start and three frames";
    EXPECT_EQ(log.Count("MissingReferenceException", LogLevel::Error), 8);
}

TEST(Toggles, CoffreDisplayLooksForTheActiveTreasureEachTimeItIsEnabled) {
    LogCapture log;
    Stage s(R"({"objects":[{"name":"treasure_random","active":false},
        {"name":"Chest","components":[{"type":"active_coffre_display"}]}]})");
    s.Step();
    EXPECT_EQ(log.Count("no active object is named \"treasure_random\"", LogLevel::Error), 1)
        << "an inactive treasure is not found";

    s.Get("treasure_random").SetActive(true);
    auto& display = s.Part<active_coffre_display>("Chest");
    // Activating the treasure does not repeat the search by itself; the component has to be
    // enabled anew. The error count staying at 1 shows that this time the treasure was found.
    display.SetEnabled(false);
    display.SetEnabled(true);
    s.Step();
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(s.Get("treasure_random").ActiveSelf());

    s.Get("treasure_random").SetActive(false);
    s.Get("Chest").SetActive(false);
    // Reactivating the object enables its component again. No frame is stepped before the check,
    // so the failed search must have run within this call.
    s.Get("Chest").SetActive(true);
    EXPECT_EQ(log.Errors(), 2);
}

TEST(Toggles, TestObjectSwitchesItsCharacterByName) {
    Stage s(R"({"objects":[{"id":1,"name":"Npc","active":false},
        {"name":"Switch","components":[{"type":"testobject","PNJTest":{"ref":1}}]}]})");
    s.Step();
    Entity& sw = s.Get("Switch");
    // SendMessage finds the method by its name, and the true result shows that one was there to
    // receive it. The character changes state at once, without a frame in between.
    EXPECT_TRUE(sw.SendMessage("EnableMe"));
    EXPECT_TRUE(s.Get("Npc").ActiveSelf());
    EXPECT_TRUE(sw.SendMessage("DisableMe"));
    EXPECT_FALSE(s.Get("Npc").ActiveSelf());
}

TEST(Toggles, KeyboardSensorLoadsUnderItsSceneName) {
    LogCapture log;
    Stage s(R"({"objects":[{"name":"Keys","components":[{"type":"Keyboard Sensor"}]}]})");
    s.Step();
    EXPECT_NE(s.Get("Keys").GetComponent<KeyboardSensor>(), nullptr);
    // The scene name contains a space and so cannot be the C++ class name. Lookup by that string
    // and lookup by type have to lead to the same component.
    EXPECT_EQ(s.Get("Keys").GetComponent("Keyboard Sensor"), s.Get("Keys").GetComponent<KeyboardSensor>());
    EXPECT_EQ(log.Errors(), 0);
}

// --- ActivateTrigger -------------------------------------------------------------------------

namespace {

// Stores a half-second clip that squeezes the y scale from 1 to 0.6. The asset key must match the
// paths in the pad's scene, while the clip's own name is the short one that the tests pass to
// IsPlaying.
std::shared_ptr<AnimationClip> PutClip(const std::string& name) {
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({"length":0.5,"curves":[
        {"path":"","property":"localScale.y","keys":[[0,1,0,0],[0.5,0.6,0,0]]}]})"),
                                        name);
    clip->name = name;
    engine::Assets::Put(typeid(AnimationClip), "toggles/" + name + ".anim.json", clip);
    return clip;
}

// The pad's trigger is 2 wide and 1 high around the origin. The hero waits at y = 6 and the
// stranger at x = 6, both outside it; moving either to y = 0.5 over the pad makes it overlap.
class Trampoline : public ::testing::Test {
protected:
    void SetUp() override {
        PutClip("pad_bounce");
        PutClip("pad_rest");
    }
    // A pad with the effect, the character's body above it, and a stranger beside that.
    static constexpr const char* kScene = R"({"objects":[
        {"name":"Pad","components":[
            {"type":"BoxCollider","isTrigger":true,"size":[2,1,2]},
            {"type":"Animation","id":5,"playAutomatically":false,
             "clips":["toggles/pad_bounce.anim.json","toggles/pad_rest.anim.json"]},
            {"type":"ActivateTrigger","CharCollider":{"ref":11},"ActivateObject":true,"ObjectEffect":{"ref":3},
             "AnimatorEffect":{"ref":5},"AnimPlay":"toggles/pad_bounce.anim.json",
             "AnimReset":"toggles/pad_rest.anim.json","TimeToReset":1}]},
        {"id":3,"name":"Sparks","active":false},
        {"name":"Hero","position":[0,6,0],"components":[
            {"type":"Rigidbody","isKinematic":true},{"type":"CapsuleCollider","id":11}]},
        {"name":"Stranger","position":[6,0,0],"components":[
            {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider"}]}]})";

    // Frames stepped until the effect starts; -1 when it does not within `limit`.
    static int FramesUntilRunning(Stage& s, int limit = 10) {
        // The overlap may be noticed some frames after the move, hence the loop. It watches
        // collide, so it cannot detect a new entry while the effect is already running: it would
        // return 1 straight away.
        for (int i = 1; i <= limit; ++i) {
            s.Step();
            if (s.Part<ActivateTrigger>("Pad").collide) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(Trampoline, SinglePrecisionTimerResetsOnThe51stFrameOfTheEffect) {
    LogCapture log;
    Stage s(kScene);
    s.Step(2);
    s.Get("Hero").transform().SetPosition({0, 0.5f, 0});
    ASSERT_GT(FramesUntilRunning(s), 0);
    auto& pad = s.Part<ActivateTrigger>("Pad");
    auto& anim = s.Part<Animation>("Pad");
    EXPECT_EQ(log.Count("TrampActive"), 1);
    EXPECT_TRUE(anim.IsPlaying("pad_bounce"));
    EXPECT_TRUE(s.Get("Sparks").ActiveSelf());

    // The entry's own frame counted one fixed step of 0.02 s; 50 of them sum to 0.99999958 in
    // single precision, so the reset comes with the 51st.
    s.Step(49);
    EXPECT_TRUE(pad.collide);
    // After 50 fixed steps the sum is still just under TimeToReset. The next step brings it to
    // about 1.02, past the limit, and the effect ends.
    EXPECT_LE(pad.timer, 1.0f);
    EXPECT_NEAR(pad.timer, 1.0f, 1e-5f);
    s.Step();
    EXPECT_FALSE(pad.collide);
    EXPECT_EQ(pad.timer, 0);
    EXPECT_TRUE(anim.IsPlaying("pad_rest"));
    EXPECT_FALSE(s.Get("Sparks").ActiveSelf());
    s.Step(5);
    EXPECT_EQ(log.Count("TrampActive"), 1) << "staying on the pad is no new entry";
}

TEST_F(Trampoline, NewEntryWhileRunningRestartsTheTimeWithoutASecondLogLine) {
    LogCapture log;
    Stage s(kScene);
    s.Get("Hero").transform().SetPosition({0, 0.5f, 0});
    ASSERT_GT(FramesUntilRunning(s), 0);
    s.Step(30);
    // Leaving the pad does not end the effect, which keeps running and counting while the hero is
    // away.
    s.Get("Hero").transform().SetPosition({0, 6, 0});
    s.Step(3);
    s.Get("Hero").transform().SetPosition({0, 0.5f, 0});
    auto& pad = s.Part<ActivateTrigger>("Pad");
    // About 0.68 by now: one step at the entry, then 30 and 3 more, at 0.02 s each.
    float before = pad.timer;
    s.Step(3);
    EXPECT_TRUE(pad.collide);
    EXPECT_LT(pad.timer, before) << "started over";
    EXPECT_EQ(log.Count("TrampActive"), 1);
    // With the restart the timer is at 0.96 at most after these 45 frames and the 3 before them.
    // Had it gone on from 0.68 it would have passed 1 long before, and collide would be false.
    s.Step(45);
    EXPECT_TRUE(pad.collide) << "the full time counts from the new entry";
}

TEST_F(Trampoline, OtherCollidersDoNothing) {
    LogCapture log;
    Stage s(kScene);
    // The stranger overlaps the trigger as the hero would, but its collider is not the one that
    // CharCollider refers to. The hero stays out of reach at y = 6.
    s.Get("Stranger").transform().SetPosition({0, 0.5f, 0});
    EXPECT_EQ(FramesUntilRunning(s), -1);
    EXPECT_FALSE(s.Get("Sparks").ActiveSelf());
    EXPECT_FALSE(s.Part<Animation>("Pad").isPlaying());
    EXPECT_EQ(log.Count("TrampActive"), 0);
}
