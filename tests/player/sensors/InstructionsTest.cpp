/*
 * Checks each instruction component by loading a small JSON scene, sending a message such as
 * "Execute" to the object that holds it, and reading the effect from the world, the log or the
 * target component. Log captures start after the scene has loaded, so their counts cover the
 * message and what follows it, not the loading. Tests that use sound clips, animations or stored
 * scenes open the fixture content before they load and close it afterwards. The timed load is the
 * exception to the message pattern: frames drive it, and only while its object is active.
 */
#include "player/sensors/Instructions.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/services/Application.h"
#include "tests/player/sensors/SensorTestSupport.h"

using namespace engine;
using namespace park;
using namespace sensortest;

namespace {

// Walks all entities, so it also answers for inactive ones. A path that matches nothing fails the
// test outright; the false it returns would otherwise satisfy an EXPECT_FALSE on a misspelt path.
bool ActiveSelf(std::string_view path) {
    for (Entity* e : AllEntities())
        if (e->Path() == path) return e->ActiveSelf();
    ADD_FAILURE() << "no object " << path;
    return false;
}

// The slots are First, null, Third. First is shown before the null is reached, and the exception
// there ends the run, so Third stays hidden.
TEST(ShowObjectInstruction, UnsetSlotEndsItThereWithOneError) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Show","components":[{"type":"ShowObjectInstruction",
        "gameObjectToShow":[{"ref":1},null,{"ref":2}]}]},
      {"id":1,"name":"First","active":false},{"id":2,"name":"Third","active":false}]})");
    LogCapture log;
    Find("Show")->SendMessage("Execute");
    EXPECT_TRUE(ActiveSelf("First"));
    EXPECT_FALSE(ActiveSelf("Third"));
    EXPECT_EQ(log.Count("MissingReferenceException"), 1);
    // Together with the count above, this shows that the exception is the only error logged.
    EXPECT_EQ(log.Errors(), 1);
}

// The same slot pattern as in the show test, but here the null is reported and the loop goes on,
// so Third is hidden as well.
TEST(HideObjectInstruction, UnsetSlotIsLoggedAndTheRestAreHidden) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Stand","children":[{"name":"Hide","components":[
        {"type":"HideObjectInstruction","gameObjectToHide":[{"ref":1},null,{"ref":2}]}]}]},
      {"id":1,"name":"First"},{"id":2,"name":"Third"}]})");
    LogCapture log;
    Find("Stand/Hide")->SendMessage("Execute");
    EXPECT_FALSE(ActiveSelf("First"));
    EXPECT_FALSE(ActiveSelf("Third"));
    // The text names the parent and then the object that holds the instruction, which is why
    // "Hide" sits under "Stand" in this scene.
    EXPECT_EQ(log.Count("Error found at: Stand -> Hide | There is no game object specified. Specify a game object "
                        "to hide",
                        LogLevel::Error),
              1);
    EXPECT_EQ(log.Errors(), 1);
}

// One row of the destroy tests. The three flags together select which of the three outcomes in the
// test body is expected.
struct DestroyCase {
    const char* name;
    const char* type;
    const char* message;
    bool targetSet;
    // Only has meaning when targetSet is true: the slot then refers to an object that is gone by
    // the time the message arrives.
    bool targetDestroyedBefore;
    // Tells whether the component has a receiver for the message in this row, not for "Execute" as
    // such. The Quon rows that send "active_action" have it true.
    bool answersExecute;
};

class DestroyInstructions : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyInstructions, DestroyObjectInstruction_RemovesTheObjectAtTheEndOfTheFrameOrSaysWhy) {
    const DestroyCase& c = GetParam();
    World w;
    // Doubled braces come out of fmt::format as single ones. The two plain pairs take the
    // component type and either a reference to Crate or a JSON null.
    LoadAndStart(w, fmt::format(R"({{"objects":[{{"name":"Stand","children":[{{"name":"Boom","components":[
        {{"type":"{}","objectToDestroy":{}}}]}}]}},{{"id":1,"name":"Crate"}}]}})",
                                c.type, c.targetSet ? R"({"ref":1})" : "null"));
    if (c.targetDestroyedBefore) {
        Destroy(Find("Crate"));
        // The step completes the removal, so the instruction holds a reference to an object that
        // no longer exists rather than to one still waiting to go.
        w.Step();
    }
    // The Ref turns false once the entity is removed, so it can be tested after the step where a
    // plain pointer would dangle. It is empty from the start if Crate was destroyed above.
    Ref<Entity> crate = Find("Crate");
    LogCapture log;
    Find("Stand/Boom")->SendMessage(c.message);
    if (c.targetSet && !c.targetDestroyedBefore && c.answersExecute) {
        // Removal is deferred: right after the message the object still exists and is only marked
        // as being destroyed. The step then takes it away.
        ASSERT_TRUE(crate) << "removed at once";
        EXPECT_TRUE(crate->IsDestroying());
        w.Step();
        EXPECT_FALSE(crate);
        EXPECT_EQ(log.Errors(), 0);
    } else if (!c.answersExecute) {
        EXPECT_EQ(log.Count("Execute has no receiver"), 1);
        // Stepping a frame before looking for Crate rules out a removal that was merely delayed.
        w.Step();
        EXPECT_NE(Find("Crate"), nullptr);
    } else {
        // A slot that was never set and one whose object has been destroyed end here with the same
        // line.
        EXPECT_EQ(log.Count("Error found at: Stand -> Boom | There is no game object specified. Specify a game "
                            "object to destroy",
                            LogLevel::Error),
                  1);
        EXPECT_EQ(log.Errors(), 1);
    }
}

const DestroyCase kDestroyCases[] = {
    {"Destroys", "DestroyObjectInstruction", "Execute", true, false, true},
    {"UnsetIsLogged", "DestroyObjectInstruction", "Execute", false, false, true},
    {"DestroyedCountsAsUnset", "DestroyObjectInstruction", "Execute", true, true, true},
    {"QuonDestroysOnActiveAction", "DestroyObjectInstructionQuon", "active_action", true, false, true},
    {"QuonUnsetIsLogged", "DestroyObjectInstructionQuon", "active_action", false, false, true},
    {"QuonDoesNotAnswerExecute", "DestroyObjectInstructionQuon", "Execute", true, false, false},
};
// The row's name becomes the test name suffix, so it must be unique and made of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, DestroyInstructions, ::testing::ValuesIn(kDestroyCases),
                         [](const auto& row) { return std::string(row.param.name); });

// --- sound ------------------------------------------------------------------------------------------

class SoundInstructions : public ::testing::Test {
protected:
    // The scenes name their clips by content path, so the content has to be open before a test
    // loads its scene.
    void SetUp() override { OpenFixtures(); }
    void TearDown() override { Content::Close(); }
};

TEST_F(SoundInstructions, PlaySoundGivesItsOwnSourceTheClipAndPlaysFromTheStart) {
    World w;
    // The source named in the scene data is replaced by the one on the instruction's object.
    LoadAndStart(w, R"({"objects":[{"id":1,"name":"Other","components":[{"type":"AudioSource","playOnAwake":false}]},
      {"name":"Chime","components":[{"type":"AudioSource","playOnAwake":false,"clip":"sensors/gong.wav"},
        {"type":"PlaySoundInstruction","audioToPlay":"sensors/chime.wav","audioSource":{"ref":1}}]}]})");
    auto* own = On<AudioSource>("Chime");
    auto* instruction = On<PlaySoundInstruction>("Chime");
    // The scene data refers to the source on "Other" (id 1), yet once started the instruction
    // holds the one on its own object.
    EXPECT_EQ(instruction->audioSource.Get(), own);

    Find("Chime")->SendMessage("Execute");
    ASSERT_TRUE(own->clip);
    // The source was loaded with the gong clip, so the name "chime" shows that Execute replaced
    // it.
    EXPECT_EQ(own->clip->name, "chime");
    EXPECT_TRUE(own->isPlaying());
    EXPECT_FALSE(On<AudioSource>("Other")->isPlaying());

    // Twelve default frames are about 0.2 s, enough to move the playback position past 0.1 s, so a
    // restart can be told from playback that simply goes on.
    for (int i = 0; i < 12; ++i) w.Step();
    const float later = own->time();
    EXPECT_GT(later, 0.1f);
    Find("Chime")->SendMessage("Execute");
    EXPECT_LT(own->time(), later);
    // No frame runs between the second Execute and this check, so the position is still at the
    // start of the clip.
    EXPECT_NEAR(own->time(), 0, 1e-4);
}

TEST_F(SoundInstructions, PlayAudioPlaysTheClipTheSourceAlreadyHolds) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Gong","components":[
        {"type":"AudioSource","playOnAwake":false,"clip":"sensors/gong.wav"},
        {"type":"PlayAudioInstruction","audioToPlay":"sensors/chime.wav"}]}]})");
    Find("Gong")->SendMessage("Execute");
    auto* own = On<AudioSource>("Gong");
    EXPECT_TRUE(own->isPlaying());
    // The instruction names the chime clip in audioToPlay, but playing leaves the source's own
    // gong clip in place.
    EXPECT_EQ(own->clip->name, "gong");
}

TEST_F(SoundInstructions, WithoutASourceTheEngineLogsAndNothingPlays) {
    World w;
    // The object has a clip to play but no AudioSource, so Execute ends in one logged exception.
    LoadAndStart(w, R"({"objects":[{"name":"Mute","components":[
        {"type":"PlaySoundInstruction","audioToPlay":"sensors/chime.wav"}]}]})");
    LogCapture log;
    Find("Mute")->SendMessage("Execute");
    EXPECT_EQ(log.Count("MissingReferenceException"), 1);
}

// --- animation ----------------------------------------------------------------------------------------

class AnimationInstructions : public ::testing::Test {
protected:
    void SetUp() override { OpenFixtures(); }
    void TearDown() override { Content::Close(); }
};

// Shared by the animation tests. Flag carries both an Animation and an Animator, so the legacy and
// the Mecanim instructions can target the same object, while Plain has neither and serves the
// error case.
const char* kAnimatedScene = R"({"objects":[
  {"id":1,"name":"Flag","components":[{"type":"Animation","playAutomatically":false,
     "clip":"sensors/flag_wave.anim.json","clips":["sensors/flag_wave.anim.json","sensors/drum_hop.anim.json"]},
     {"type":"Animator","runtimeAnimatorController":"sensors/mascot.controller.json"}]},
  {"name":"Wave","components":[{"type":"LegacyPlayAnimationInstruction","AnimatedObject":{"ref":1},
     "animationName":"drum_hop"}]},
  {"name":"Stop","components":[{"type":"LegacyStopAnimInstruction","AnimatedObject":{"ref":1},
     "animationName":"not consulted"}]},
  {"name":"Happy","components":[{"type":"SetBoolMecanimInstruction","AnimatedObject":{"ref":1},
     "parameterName":"isHappy","value":true}]},
  {"name":"Fast","components":[{"type":"SetFloatMecanimInstruction","AnimatedObject":{"ref":1},
     "parameterName":"Speed","value":2.5}]},
  {"name":"Jump","components":[{"type":"SetTriggerMecanimInstruction","AnimatedObject":{"ref":1},
     "triggerName":"Jump"}]},
  {"id":2,"name":"Plain"},
  {"name":"NoAnimation","components":[{"type":"LegacyPlayAnimationInstruction","AnimatedObject":{"ref":2},
     "animationName":"drum_hop"}]}]})";

TEST_F(AnimationInstructions, LegacyPlayPlaysTheNamedClipAndStopStopsEveryClip) {
    World w;
    LoadAndStart(w, kAnimatedScene);
    auto* anim = On<Animation>("Flag");
    Find("Wave")->SendMessage("Execute");
    EXPECT_TRUE(anim->IsPlaying("drum_hop"));
    EXPECT_FALSE(anim->IsPlaying("flag_wave"));
    // Starts a clip again so that the stop has something to act on. The stop instruction's
    // animationName matches no clip, yet the playing one must end.
    anim->Play("flag_wave", PlayMode::StopSameLayer);
    w.Step();
    Find("Stop")->SendMessage("Execute");
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationInstructions, MecanimInstructionsSetTheirParameters) {
    World w;
    LoadAndStart(w, kAnimatedScene);
    auto* animator = On<Animator>("Flag");
    Find("Happy")->SendMessage("Execute");
    Find("Fast")->SendMessage("Execute");
    Find("Jump")->SendMessage("Execute");
    EXPECT_TRUE(animator->GetBool("isHappy"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    // Reading the trigger straight after the message matters, with no step in between, because a
    // transition could consume it during a frame.
    EXPECT_TRUE(animator->GetBool("Jump"));  // a trigger reads as set until a transition takes it
}

TEST_F(AnimationInstructions, MissingAnimationComponentIsTheEnginesError) {
    World w;
    LoadAndStart(w, kAnimatedScene);
    LogCapture log;
    Find("NoAnimation")->SendMessage("Execute");
    // NoAnimation targets Plain, which exists but has no Animation component, so this is a missing
    // component and not an unset slot.
    EXPECT_EQ(log.Count("MissingReferenceException"), 1);
}

// --- web, exit and timed load -------------------------------------------------------------------------

TEST(OpenWebsiteInstruction, OpensTheAddressAsWritten) {
    World w;
    // The list of opened addresses is static and outlives the World. It is cleared here so that
    // earlier entries cannot break the exact comparison, and again at the end for the tests that
    // follow.
    Application::ClearOpenedUrls();
    LoadAndStart(w, R"({"objects":[{"name":"Site","components":[{"type":"OpenWebsiteInstruction",
        "urlToOpen":"https://example.com/park"}]}]})");
    Find("Site")->SendMessage("Execute");
    EXPECT_EQ(Application::OpenedUrls(), std::vector<std::string>{"https://example.com/park"});
    Application::ClearOpenedUrls();
}

TEST(ExitInstruction, QuitsTheApp) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Exit","components":[{"type":"ExitInstruction"}]}]})");
    // Checked before the message as well, so the request can only come from Execute.
    EXPECT_FALSE(w.QuitRequested());
    Find("Exit")->SendMessage("Execute");
    EXPECT_TRUE(w.QuitRequested());
}

TEST(PopupBrivelUIInstruction, DoesNotAnswerExecute) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Popup","components":[{"type":"PopupBrivelUIInstruction"}]}]})");
    LogCapture log;
    // SendMessage reports false when no component on the object handles the message, and the log
    // gets one line about it.
    EXPECT_FALSE(Find("Popup")->SendMessage("Execute"));
    EXPECT_EQ(log.Count("Execute has no receiver"), 1);
}

class LoadLevelInstructionTest : public ::testing::Test {
protected:
    void SetUp() override { OpenFixtures(); }
    void TearDown() override { Content::Close(); }
};

// Takes the timer through inactive, active, inactive and active again to show that the remaining
// time is kept across the pauses.
TEST_F(LoadLevelInstructionTest, CountsOnlyWhileActiveThenLoadsOnce) {
    World w;
    w.Scenes().LoadNow("SensorsStart");
    w.Step();
    Entity* timer = nullptr;
    for (Entity* e : AllEntities())
        if (e->name == "Timer") timer = e;
    // The steps below depend on a fixture scene whose Timer starts inactive with 0.5 s to go.
    // These assertions stop the test early if the scene differs.
    ASSERT_NE(timer, nullptr);
    ASSERT_FALSE(timer->ActiveSelf());
    auto* load = timer->GetComponent<LoadLevelInstruction>();
    EXPECT_FLOAT_EQ(load->timeLeft, 0.5f);

    // Inactive: no count.
    for (int i = 0; i < 60; ++i) w.Step();
    // Sixty frames are about one second, twice the whole delay, so a timer that counted while
    // inactive would have run out by now.
    EXPECT_FLOAT_EQ(load->timeLeft, 0.5f);

    timer->SetActive(true);
    for (int i = 0; i < 12; ++i) w.Step();  // 0.2 s
    timer->SetActive(false);
    const float left = load->timeLeft;
    // 0.5 s less twelve frames of 1/60 s leaves 0.3 s.
    EXPECT_NEAR(left, 0.3f, 1e-4);
    for (int i = 0; i < 60; ++i) w.Step();
    EXPECT_FLOAT_EQ(load->timeLeft, left);
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "SensorsStart");

    // The rest of the time carries over.
    timer->SetActive(true);
    int frames = 0;
    // The bound of 120 frames turns a load that never comes into a failed check instead of an
    // endless loop.
    while (w.Scenes().ActiveScene()->Name() == "SensorsStart" && frames < 120) {
        w.Step();
        ++frames;
    }
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Level2");
    // The 0.3 s left is 18 frames at 1/60 s. Up to two more are allowed for rounding and for the
    // load to take effect. A timer that started over at 0.5 s would need about 30.
    EXPECT_GE(frames, 18);
    EXPECT_LE(frames, 20);
}

}  // namespace
