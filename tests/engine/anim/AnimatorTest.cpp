/*
 * Tests the Animator, which runs a controller's states, transitions, parameters and layers. A
 * typical test builds a hero with Make, sets parameters, steps frames and then reads the state
 * info and the pose. Parameters act on the next step, while Play and the cross-fade calls change
 * the state at once. Frames steps whichever World is current, so a test can make a World of its
 * own for each case and still use the fixture's helpers. Since Idle holds x at 0 and Walk at 10, x
 * also tells how far a blend between them has come.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;
using animtest::EventLog;

namespace {

// locomotion.controller.json: Idle (x 0), Walk (x 10), Jump (y up and down in 0.5 s, once),
// Falling (no clip), Dance (footstep events), Scrub (x by the Blend parameter); an Overlay
// layer holding x at 10.
class AnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override { animtest::OpenFixtures(); }

    // Builds the hero in the current World, so a local World must exist before the call. The
    // EventLog is added to the same entity to receive the clips' events, and the events member
    // points to the one made last.
    Animator* Make(const char* controller = "anim/locomotion.controller.json") {
        Entity* e = CreateEntity("Hero");
        events = e->AddComponent<EventLog>();
        auto* a = e->AddComponent<Animator>();
        a->runtimeAnimatorController = RuntimeAnimatorController::LoadAsset(controller);
        return a;
    }
    // Steps the current world: a test may make its own for each case.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Current().Step();
    }
    static std::string Current(Animator& a, int layer = 0) {
        // Turned into a std::string so that the tests compare text. During a transition this is
        // still the state being left; the one being entered is read through
        // GetNextAnimatorStateInfo.
        return std::string(a.GetCurrentAnimatorStateInfo(layer).name);
    }
    static float X(Animator& a) { return a.transform().LocalPosition().x; }

    // The current World until a test makes a local one.
    World w;
    EventLog* events = nullptr;
};

// The first checks come before any frame: the default state and the parameter defaults can be read
// straight away.
TEST_F(AnimatorFixture, Animator_StartsInTheDefaultStateWithDefaultParameters) {
    Animator* a = Make();
    ASSERT_TRUE(a->runtimeAnimatorController);
    EXPECT_EQ(a->parameterCount(), 6);
    EXPECT_TRUE(a->GetBool("Grounded"));
    EXPECT_FLOAT_EQ(a->GetFloat("RunSpeed"), 1);
    AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(s.IsName("Idle"));
    // A state answers to its short name and to the name with its layer in front.
    EXPECT_TRUE(s.IsName("Base Layer.Idle"));
    EXPECT_FALSE(s.IsName("Walk"));
    EXPECT_TRUE(s.IsTag("Calm"));
    EXPECT_TRUE(s.loop);
    EXPECT_FLOAT_EQ(s.length, 1);
    // A hash of 0 means that no transition is running.
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).nameHash, 0);
    // 15 frames are a quarter of Idle's one second.
    Frames(15);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4);
}

TEST_F(AnimatorFixture, Animator_ConditionsPickTheTransition) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* current;
        const char* next;  // "" when not in a transition
    } cases[] = {
        {"float above the threshold", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, "Idle", "Walk"},
        {"float below the threshold", [](Animator& a) { a.SetFloat("Speed", 0.05f); }, "Idle", ""},
        {"bool off (IfNot)", [](Animator& a) { a.SetBool("Grounded", false); }, "Falling", ""},
        {"int equal", [](Animator& a) { a.SetInteger("Mode", 2); }, "Dance", ""},
        {"int not equal", [](Animator& a) { a.SetInteger("Mode", 1); }, "Idle", ""},
        {"by hash", [](Animator& a) { a.SetInteger(Animator::StringToHash("Mode"), 2); }, "Dance", ""},
    };
    for (const Case& c : cases) {
        World local;
        Animator* a = Make();
        // Lets the hero settle in Idle, so that the next step shows the effect of the parameter
        // alone.
        Frames(1);
        c.set(*a);
        local.Step();
        // One step separates two kinds of transition. Walk has a fade, so Idle is still current
        // and Walk is next; Falling and Dance are entered at once and leave no next state.
        EXPECT_EQ(Current(*a), c.current) << c.what;
        EXPECT_EQ(std::string(a->GetNextAnimatorStateInfo(0).name), c.next) << c.what;
        // Compares with whether the expected next name is non-empty.
        EXPECT_EQ(a->IsInTransition(0), *c.next != 0) << c.what;
    }
}

TEST_F(AnimatorFixture, Animator_TriggerTakesTheAnyStateTransitionOnceAndIsConsumed) {
    Animator* a = Make();
    a->SetFloat("Speed", 1);
    Frames(40);  // through the cross-fade into Walk
    ASSERT_EQ(Current(*a), "Walk");
    a->SetTrigger("Jump");
    // Set twice but used once: a trigger is a flag, not a counter, and the transition clears it.
    a->SetTrigger("Jump");
    EXPECT_TRUE(a->GetBool("Jump"));
    Frames(1);
    EXPECT_EQ(Current(*a), "Jump");
    EXPECT_FALSE(a->GetBool("Jump"));  // the transition used it
    Frames(15);  // half way through the half-second jump
    EXPECT_EQ(Current(*a), "Jump");
    // The top of the jump, half way through its 30 frames.
    EXPECT_NEAR(a->transform().LocalPosition().y, 2, 0.05);
    EXPECT_EQ(X(*a), 0);  // Jump does not animate x: the default holds
    // the exit time at the end of the clip leads back to Idle (then Walk, Speed still being 1)
    Frames(16);
    // 31 frames after entering, just past the 30 that the jump lasts.
    EXPECT_EQ(Current(*a), "Idle");
    EXPECT_NEAR(a->transform().LocalPosition().y, 0, 1e-4);

    // A trigger that is reset before the next step has no effect.
    a->ResetTrigger("Jump");
    a->SetTrigger("Jump");
    a->ResetTrigger("Jump");
    Frames(1);
    EXPECT_NE(Current(*a), "Jump");
}

TEST_F(AnimatorFixture, Animator_ExitTimeOnALoopingStateWaitsForTheNextCrossing) {
    Animator* a = Make();
    a->SetInteger("Mode", 2);
    Frames(1);
    ASSERT_EQ(Current(*a), "Dance");
    a->SetInteger("Mode", 0);  // the condition holds, the exit time (0.5) not yet
    // 29 frames are 0.483 of Dance's second, just before the exit time; two more make 0.517, just
    // past it.
    Frames(29);
    EXPECT_EQ(Current(*a), "Dance");
    Frames(2);
    EXPECT_EQ(Current(*a), "Idle");

    // a condition that turns true after the exit time waits a whole loop
    a->SetInteger("Mode", 2);
    Frames(1);
    ASSERT_EQ(Current(*a), "Dance");
    // The exit time is a moment to cross, not a threshold to be above. Mode changes at 0.7, so the
    // state stays through 1.37 and leaves after 1.5, the next crossing.
    Frames(42);  // normalised 0.7
    a->SetInteger("Mode", 0);
    Frames(40);  // 1.37
    EXPECT_EQ(Current(*a), "Dance");
    Frames(10);  // past 1.5
    EXPECT_EQ(Current(*a), "Idle");
}

TEST_F(AnimatorFixture, Animator_CrossFadeBlendsTheCurvesOverTheDuration) {
    Animator* a = Make();
    Frames(1);
    a->SetFloat("Speed", 0.5f);  // Idle -> Walk over 0.5 s
    // This frame starts the fade at progress 0, so the frames in the table count from here.
    Frames(1);
    ASSERT_TRUE(a->IsInTransition(0));
    struct Case {
        int frames;
        float x;
    } cases[] = {{6, 2}, {15, 5}, {24, 8}};
    int done = 0;
    for (const Case& c : cases) {
        // Half a second is 30 frames, so 6 frames are a fifth of the way and x is 2. The table
        // counts from the start of the fade, hence the difference.
        Frames(c.frames - done);
        done = c.frames;
        EXPECT_NEAR(X(*a), c.x, 1e-3) << c.frames;
        EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).normalizedTime, c.x / 10, 1e-3) << c.frames;
        EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Walk"));
    }
    // 31 frames in all, one more than the fade lasts.
    Frames(7);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(Current(*a), "Walk");
    EXPECT_NEAR(X(*a), 10, 1e-4);
}

TEST_F(AnimatorFixture, Animator_APropertyOneStateLacksBlendsTowardsItsDefault) {
    Animator* a = Make();
    a->transform().SetLocalPosition(Vector3(4, 0, 0));  // the default pose, read when first bound
    a->SetFloat("Speed", 1);
    a->Play("Walk");
    Frames(1);
    EXPECT_NEAR(X(*a), 10, 1e-4);
    a->CrossFadeInFixedTime("Falling", 1.0f);  // Falling has no clip
    Frames(30);
    EXPECT_TRUE(a->IsInTransition(0));
    // Falling has nothing to say about x, so its half of the blend is the default 4: 5 + 2 = 7.
    EXPECT_NEAR(X(*a), 0.5f * 10 + 0.5f * 4, 1e-3);
    a->SetBool("Grounded", false);  // stay in Falling once there
    // 61 frames in all, one past the end of the one-second fade.
    Frames(31);
    EXPECT_EQ(Current(*a), "Falling");
    EXPECT_NEAR(X(*a), 4, 1e-4);  // nothing animates x: its default is written back
}

TEST_F(AnimatorFixture, Animator_CrossFadeFromCodeInNormalisedAndFixedTime) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> fade;
        // Frames to the middle of the fade. CrossFade takes a share of the current state's length:
        // 0.25 of one second is 15 frames, whose half is rounded up to 8.
        int framesToHalf;
    } cases[] = {
        {"fixed 1 s", [](Animator& a) { a.CrossFadeInFixedTime("Walk", 1.0f); }, 30},
        {"a quarter of Idle's second", [](Animator& a) { a.CrossFade("Walk", 0.25f); }, 8},
        {"on a named layer index", [](Animator& a) { a.CrossFadeInFixedTime("Walk", 0.2f, 0); }, 6},
    };
    for (const Case& c : cases) {
        World local;
        Animator* a = Make();
        Frames(1);
        c.fade(*a);
        a->SetFloat("Speed", 1);  // once there, Walk stays
        // The fade exists as soon as it is asked for, before a frame has passed.
        EXPECT_TRUE(a->IsInTransition(0)) << c.what;
        Frames(c.framesToHalf);
        // The tolerance covers the rounded case: 8 of 15 frames give 5.33.
        EXPECT_NEAR(X(*a), 5, 0.35) << c.what;
        Frames(c.framesToHalf + 1);
        EXPECT_EQ(Current(*a), "Walk") << c.what;
    }
}

TEST_F(AnimatorFixture, Animator_PlayJumpsToAStateAndAnUnknownStateIsLogged) {
    Animator* a = Make();
    a->SetFloat("Speed", 1);  // Walk stays Walk
    Frames(1);
    a->Play("Walk");
    // No step in between: Play switches the state immediately.
    EXPECT_EQ(Current(*a), "Walk");
    Frames(1);
    EXPECT_NEAR(X(*a), 10, 1e-4);

    LogCapture log;
    a->Play("Nowhere");
    EXPECT_EQ(log.Count("State could not be found", LogLevel::Warning), 1);
    // A failed Play leaves the current state running.
    EXPECT_EQ(Current(*a), "Walk");
    a->CrossFade("Nowhere", 0.2f);
    EXPECT_EQ(log.Count("State could not be found"), 2);
    a->Play("Walk", 7);
    EXPECT_EQ(log.Count("Invalid Layer Index"), 1);

    // The last argument is the normalised time to start at.
    a->Play("Base Layer.Scrub", 0, 0.3f);
    AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(s.IsName("Scrub"));
    EXPECT_NEAR(s.normalizedTime, 0.3f, 1e-5);
    // playing the current state without a time carries on
    a->Play("Walk");
    // 6 frames are 0.1 of Walk's second, and the second Play must not lose them.
    Frames(6);
    a->Play("Walk");
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4);
    // A given time of 0 restarts the state even though it is already the current one.
    a->Play("Walk", -1, 0);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorFixture, Animator_UnknownOrMistypedParameterWarnsOncePerName) {
    Animator* a = Make();
    LogCapture log;
    a->SetFloat("Nope", 1);
    a->SetFloat("Nope", 2);
    EXPECT_EQ(a->GetFloat("Nope"), 0);
    EXPECT_EQ(log.Count("Parameter 'Nope' does not exist.", LogLevel::Warning), 1);
    a->SetTrigger("Other");
    EXPECT_EQ(log.Count("Parameter 'Other' does not exist."), 1);
    // A call with the wrong type is refused, not converted, so Speed still reads 0 below.
    a->SetInteger("Speed", 3);
    a->SetInteger("Speed", 4);
    EXPECT_EQ(log.Count("Parameter 'Speed' is a Float, not a Int."), 1);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0);
    // Six bad calls, but three names, so three lines.
    EXPECT_EQ(log.Lines().size(), 3u);
    Frames(1);
    EXPECT_EQ(Current(*a), "Idle");
}

TEST_F(AnimatorFixture, Animator_LayerWeightBlendsAnOverrideLayer) {
    Animator* a = Make();
    EXPECT_EQ(a->layerCount(), 2);
    EXPECT_EQ(a->GetLayerIndex("Overlay"), 1);
    EXPECT_EQ(a->GetLayerName(0), "Base Layer");
    EXPECT_EQ(a->GetLayerWeight(1), 0);
    struct Case {
        float weight, x;
    } cases[] = {{0, 0}, {0.5f, 5}, {0.25f, 2.5f}, {1, 10}};
    for (const Case& c : cases) {
        a->SetLayerWeight(1, c.weight);
        Frames(1);
        EXPECT_NEAR(X(*a), c.x, 1e-4) << c.weight;
    }
    a->SetLayerWeight(1, 0.5f);
    a->SetLayerWeight(0, 0);  // the base layer counts fully whatever it reads
    Frames(1);
    EXPECT_NEAR(X(*a), 5, 1e-4);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Pushed"));
}

TEST_F(AnimatorFixture, Animator_SpeedMultiplierMotionTimeAndAnimatorSpeed) {
    Animator* a = Make();
    a->SetFloat("Speed", 1);
    a->Play("Walk");
    a->SetFloat("RunSpeed", 2);
    Frames(15);
    AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
    // RunSpeed multiplies Walk's speed: 0.25 s at 2 is half of the clip.
    EXPECT_NEAR(s.normalizedTime, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(s.speedMultiplier, 2);
    a->speed = 0.5f;
    Frames(15);
    // The animator's own speed multiplies on top: 0.25 s * 2 * 0.5 adds 0.25 to the 0.5 reached
    // before.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-4);
    a->speed = 1;

    a->Play("Scrub");
    a->SetFloat("Blend", 0.3f);
    Frames(1);
    // Scrub takes its normalised time from Blend, so x is 0.3 * 10.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5);
    EXPECT_NEAR(X(*a), 3, 1e-3);
    Frames(10);  // time stands still: the parameter is the time
    EXPECT_NEAR(X(*a), 3, 1e-3);
}

TEST_F(AnimatorFixture, Animator_ClipEventsCallOperationsOncePerCrossing) {
    Animator* a = Make();
    a->SetInteger("Mode", 2);
    Frames(1);
    ASSERT_EQ(Current(*a), "Dance");
    // Mode stays 2, which keeps the hero in Dance over several loops. The last event passed is at
    // 2.25; the next would come at 2.75, after the end.
    Frames(156);  // 2.6 s of a looping second: footsteps at .25 and .75 of each loop
    EXPECT_EQ(events->calls, (std::vector<std::string>{"Footstep:left", "Footstep:right", "Footstep:left",
                                                       "Footstep:right", "Footstep:left"}));
}

TEST_F(AnimatorFixture, Animator_BrokenControllerLogsEachProblemAndTheRestWorks) {
    LogCapture log;
    auto c = RuntimeAnimatorController::LoadAsset("anim/broken.controller.json");
    ASSERT_TRUE(c);
    // Each broken entry is reported by what is wrong with it, and loading goes on to the next.
    EXPECT_EQ(log.Count("unknown type 'Colour'"), 1);
    EXPECT_EQ(log.Count("the default state 'Nowhere' does not exist"), 1);
    EXPECT_EQ(log.Count("unknown state 'Ghost'"), 1);
    EXPECT_EQ(log.Count("unknown parameter 'Missing'"), 1);
    EXPECT_EQ(log.Count("the mode 'If' does not apply to the Float parameter 'Level'"), 1);
    EXPECT_EQ(log.Count("names the clip 'anim/no-such-clip.anim.json'"), 1);
    EXPECT_EQ(log.Count("a state needs a \"name\""), 1);
    // ASSERT, because the lines below index the layer and its states.
    ASSERT_EQ(c->layers.size(), 1u);
    EXPECT_EQ(c->layers[0].states.size(), 2u);
    EXPECT_EQ(c->layers[0].states[0].transitions.size(), 1u);

    // Loads the same controller again, after the log counts have been checked, to see that what
    // was kept can run.
    Animator* a = Make("anim/broken.controller.json");
    Frames(1);
    // The default state named in the data does not exist, and the hero still begins in a real one.
    EXPECT_EQ(Current(*a), "Start");
    a->SetTrigger("Go");
    Frames(1);
    EXPECT_EQ(Current(*a), "End");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1);  // no clip: one second
}

TEST_F(AnimatorFixture, Animator_FromSceneDataRunsInTheAnimationPhase) {
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Npc","components":[
        {"type":"Animator","runtimeAnimatorController":"anim/locomotion.controller.json",
         "applyRootMotion":true,"updateMode":"UnscaledTime"}]}]})", "S");
    EXPECT_EQ(log.Errors(), 0);
    auto* a = Find("Npc")->GetComponent<Animator>();
    ASSERT_TRUE(a && a->runtimeAnimatorController);
    EXPECT_TRUE(a->applyRootMotion);
    // The Animator from the scene data is in the system's list, through which World steps reach
    // it.
    EXPECT_EQ(w.Get<AnimationSystem>().AnimatorCount(), 1);
    a->SetFloat("Speed", 1);
    a->Play("Walk");
    Time::SetTimeScale(0);  // unscaled: still runs
    Frames(6);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4);
    EXPECT_NEAR(X(*a), 10, 1e-4);
    // In Normal mode the time scale of 0 applies, so the six frames add nothing to the 0.1.
    a->updateMode = AnimatorUpdateMode::Normal;
    Frames(6);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4);
}

TEST_F(AnimatorFixture, Animator_DisablingResetsStateUnlessAskedToKeepIt) {
    for (bool keep : {false, true}) {
        World local;
        Animator* a = Make();
        a->keepAnimatorStateOnDisable = keep;
        a->Play("Walk");
        a->SetFloat("Speed", 3);
        Frames(3);
        a->SetEnabled(false);
        EXPECT_EQ(World::Current().Get<AnimationSystem>().AnimatorCount(), 0);
        Frames(3);
        a->SetEnabled(true);
        // Read before another frame passes, so this is what enabling itself restores. Without the
        // flag both the state and the parameters return to their defaults; with it both survive.
        EXPECT_EQ(Current(*a), keep ? "Walk" : "Idle") << keep;
        EXPECT_FLOAT_EQ(a->GetFloat("Speed"), keep ? 3 : 0) << keep;
    }
}

TEST_F(AnimatorFixture, Animator_WithoutAControllerWarnsOnceAndDoesNothing) {
    Entity* e = CreateEntity("Empty");
    auto* a = e->AddComponent<Animator>();
    LogCapture log;
    a->SetFloat("Speed", 1);
    a->Play("Idle");
    Frames(2);
    // Several calls and two frames share one warning.
    EXPECT_EQ(log.Count("not playing an AnimatorController"), 1);
    EXPECT_FALSE(a->isInitialized());
    // Without a controller the state info is empty, with a hash of 0.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).nameHash, 0);
}

}  // namespace
