// Every click and trigger action component of both sets, through its own sensor and transmitter
// (clicks) or through the physics of its own box collider (triggers).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <optional>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/services/Application.h"
#include "player/sensors/ClickComponents.h"
#include "player/sensors/TriggerComponents.h"
#include "tests/player/sensors/SensorTestSupport.h"
#include "world/animals/ControladorDePersonagem.h"
#include "world/decoration/shake.h"

using namespace engine;
using namespace park;
using namespace sensortest;

namespace {

// Goes through all entities, inactive ones included, which Find would pass over; the tests need
// this to ask a hidden Target for its state. The first match wins, and null means that no such
// object is left.
Entity* Named(std::string_view name) {
    for (Entity* e : AllEntities())
        if (e->name == name) return e;
    return nullptr;
}

// CS and Other choose which click sensor class the scene gets, ClickSensorCS or ClickSensor;
// Trigger drops the sensor and uses a box volume instead.
enum class Via { CS, Other, Trigger };

// The objects every case can act on: Target (1), Anim (2) with a 1-second clip, Puppet (4) with
// the character controller, Rock (5) with a disabled collider, a disabled shake and the shaker,
// and a kinematic Ball to walk into the volumes.
const char* kTargets = R"(
  {"id":1,"name":"Target","components":[{"type":"Animator","enabled":false}]},
  {"id":2,"name":"Anim","components":[{"id":3,"type":"Animation","clip":"sensors/flag_wave.anim.json",
     "clips":["sensors/flag_wave.anim.json"]}]},
  {"id":4,"name":"Puppet","components":[{"type":"ControladorDePersonagem"},
     {"type":"Animator","runtimeAnimatorController":"sensors/puppet.controller.json"}]},
  {"id":5,"name":"Rock","components":[{"type":"BoxCollider","enabled":false},
     {"type":"shake","enabled":false,"Obj":{"ref":5}},{"type":"ObjectShake","duration":5}]},
  {"name":"Ball","position":[0,20,0],"components":[{"type":"SphereCollider","radius":0.25},
     {"type":"Rigidbody","isKinematic":true,"useGravity":false}]})";

// Builds the scene for one case, with the component under test on an object named "Action" either
// way. For a trigger it shares that object with the box; for a click, "Action" and "Sensor" are
// children of "Clickable", which holds the box. Doubled braces are literal ones for fmt, while the
// inserted texts are not parsed again and keep single braces.
std::string SceneFor(Via via, const std::string& component) {
    // Present in every case, though only the sound components use it. It has no clip and does not
    // play on awake, so any sound must come from the component.
    const char* audio = R"({"type":"AudioSource","playOnAwake":false})";
    if (via == Via::Trigger)
        return fmt::format(R"({{"objects":[{{"name":"Action","components":[{{"type":"BoxCollider","size":[2,2,2]}},
          {},{}]}},{}]}})",
                           audio, component, kTargets);
    return fmt::format(R"({{"objects":[{{"name":"Clickable","position":[0,0,10],"components":[{{"type":"BoxCollider"}}],
        "children":[{{"name":"Sensor","components":[{{"type":"{}","detectMouseUp":true}}]}},
                    {{"name":"Action","components":[{},{}]}}]}},{}]}})",
                       via == Via::CS ? "ClickSensorCS" : "ClickSensor", audio, component, kTargets);
}

// Sets off the action once. A trigger act runs three whole frames and the enter happens in the
// last of them, while a click is handled inside DispatchHook without any frame passing. The timing
// checks of the callers depend on this difference.
void Act(World& w, Via via) {
    if (via == Via::Trigger) {
        // The volumes that load or quit let be a body that is inside as they appear: the ball
        // is seen outside by a physics step first.
        w.Step();
        w.Step();
        // The box reaches 1 unit from the origin each way, so the ball lands in its middle; its
        // resting height of 20 is far outside.
        Find("Ball")->transform().SetPosition({0, 0, 0});
        w.Step();
        // Out again, so that a later act is a new entry (unless a scene load took the ball away).
        if (Entity* ball = Find("Ball")) ball->transform().SetPosition({0, 20, 0});
    } else {
        Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    }
}

// One row of the table. The test loads the scene, runs afterStart, acts, runs afterAct and then
// uses destroyAfter to decide whether to wait for the object to go or to make sure that it stays.
struct ActionCase {
    const char* name;
    Via via;
    std::string component;
    // May also change the scene before the act, as some Proximity rows do.
    std::function<void(World&)> afterStart;  // checks of the set-up
    std::function<void(World&)> afterAct;    // checks in the frame of the act
    // 0 means that the object goes in the frame of the act.
    float destroyAfter;                      // seconds until the own object goes; < 0: it stays
};

void TargetActive(bool on) { EXPECT_EQ(Named("Target")->ActiveSelf(), on); }
void Quits(World& w) { EXPECT_TRUE(w.QuitRequested()); }
void DoesNotQuit(World& w) { EXPECT_FALSE(w.QuitRequested()); }
void Nothing(World&) {}
// Used by the rows of the CS and Proximity sets, whose components must leave the clip stopped at
// the start. Rows of the other sets pass Nothing there and so make no claim about it.
void AnimStopped(World&) { EXPECT_FALSE(Named("Anim")->GetComponent<Animation>()->isPlaying()); }
void AnimPlays(World&) { EXPECT_TRUE(Named("Anim")->GetComponent<Animation>()->IsPlaying("flag_wave")); }
// Passes only if the component has handed its soundToPlay to the AudioSource beside it at the
// start, without playing it yet, since the scene gives that source no clip.
void SoundReady(World&) {
    auto* s = Named("Action")->GetComponent<AudioSource>();
    // A failed ASSERT leaves only this helper, which is enough to keep the next line from using a
    // missing clip.
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip->name, "chime");
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_FALSE(s->isPlaying());
}
void SoundPlays(World&) { EXPECT_TRUE(Named("Action")->GetComponent<AudioSource>()->isPlaying()); }
void OpenedCompleted(World&) {
    ASSERT_FALSE(Application::OpenedUrls().empty());
    EXPECT_EQ(Application::OpenedUrls().back(), "http://www.example.com");
}
// Meant for clicks, which run between frames: the old scene is still active after the act, and the
// one step made here completes the change.
void LoadsAtTheEndOfTheFrame(World& w) {
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Test");
    w.Step();
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Level2");
}
// The enter happens inside the frame that the act ran.
void LoadedAtTheEndOfTheEnterFrame(World& w) { EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Level2"); }
void LoadsInTheBackground(World& w) {
    // The current scene runs on while the new one loads.
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Test");
    // How many frames a background load takes is not fixed, so it gets up to 30 and the loop stops
    // at the first change.
    for (int i = 0; i < 30 && w.Scenes().ActiveScene()->Name() == "Test"; ++i) w.Step();
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Level2");
}

const char* kWeb = R"("websiteURL":"www.example.com")";

// Adds the comma only when there are fields: "ClickExit" alone gives {"type":"ClickExit"}, while
// fields are appended after the type. Pass them without a leading comma.
std::string Json(const char* type, const std::string& fields = "") {
    return fmt::format(R"({{"type":"{}"{}{}}})", type, fields.empty() ? "" : ",", fields);
}

// The table is built once, on the first call, and lives until the program ends, so the returned
// reference stays valid.
const std::vector<ActionCase>& Cases() {
    static const std::vector<ActionCase> cases = [] {
        std::vector<ActionCase> v;
        // Rows that leave out the last argument get -1, meaning that the object must stay.
        auto add = [&](const char* name, Via via, std::string component, std::function<void(World&)> start,
                       std::function<void(World&)> act, float destroyAfter = -1) {
            v.push_back({name, via, std::move(component), std::move(start), std::move(act), destroyAfter});
        };
        const auto hide = [](World&) { TargetActive(false); };
        const auto shown = [](World&) { TargetActive(true); };

        // --- click, "CS" set
        add("ClickExitCS", Via::CS, Json("ClickExitCS"), DoesNotQuit, Quits);
        // Checking that Target is visible at the start proves that the click hid it and not the
        // set-up.
        add("ClickHideObjectCS", Via::CS, Json("ClickHideObjectCS", R"("objectToHide":{"ref":1})"), shown, hide);
        add("ClickHideObjectCS_DestroysTwoSecondsLater", Via::CS,
            Json("ClickHideObjectCS", R"("objectToHide":{"ref":1},"destroyMeAfterwards":true)"), Nothing, hide, 2);
        // No scene name is given, so the "Level2" that the helper expects is the component's
        // default.
        add("ClickLoadLevelCS", Via::CS, Json("ClickLoadLevelCS"), Nothing, LoadsAtTheEndOfTheFrame);
        add("ClickOpenWebsiteCS", Via::CS, Json("ClickOpenWebsiteCS", kWeb), Nothing, OpenedCompleted);
        add("ClickOpenWebsiteCS_DestroysTwoSecondsLater", Via::CS,
            Json("ClickOpenWebsiteCS", std::string(kWeb) + R"(,"destroyMeAfterwards":true)"), Nothing,
            OpenedCompleted, 2);
        add("ClickPlayAnimationCS", Via::CS, Json("ClickPlayAnimationCS", R"("animationToPlay":{"ref":3})"),
            AnimStopped, AnimPlays);
        // The clip lasts one second, and the object must not go before it has ended.
        add("ClickPlayAnimationCS_DestroysAfterTheClip", Via::CS,
            Json("ClickPlayAnimationCS", R"("animationToPlay":{"ref":3},"destroyMeAfterwards":true)"), AnimStopped,
            AnimPlays, 1.0f);
        add("ClickPlaySoundCS", Via::CS, Json("ClickPlaySoundCS", R"("soundToPlay":"sensors/chime.wav")"),
            SoundReady, SoundPlays);
        add("ClickPlaySoundCS_DestroysAfterTheSound", Via::CS,
            Json("ClickPlaySoundCS", R"("soundToPlay":"sensors/chime.wav","destroyMeAfterwards":true)"), SoundReady,
            SoundPlays, 0.4f);
        // Visible before and after: what this row really tests is that the set-up leaves the
        // object alone. The next row asks for hiding first and so sees the change from hidden to
        // shown.
        add("ClickShowObjectCS_DoesNotHideFirst", Via::CS, Json("ClickShowObjectCS", R"("objectToShow":{"ref":1})"),
            shown, shown);
        add("ClickShowObjectCS_HidesFirstWhenAsked", Via::CS,
            Json("ClickShowObjectCS", R"("objectToShow":{"ref":1},"hideBeforeShow":true,"destroyMeAfterwards":true)"),
            hide, shown, 0);

        // --- click, other set
        add("ClickExit", Via::Other, Json("ClickExit"), DoesNotQuit, Quits);
        add("ClickHideObject", Via::Other, Json("ClickHideObject", R"("objectToHide":{"ref":1})"), shown, hide);
        // In this set the object goes at once after hiding something, where the CS set waits two
        // seconds. The same holds for the two website components.
        add("ClickHideObject_DestroysInTheSameFrame", Via::Other,
            Json("ClickHideObject", R"("objectToHide":{"ref":1},"destroyMeAfterwards":true)"), Nothing, hide, 0);
        add("ClickLoadLevel", Via::Other, Json("ClickLoadLevel"), Nothing, LoadsAtTheEndOfTheFrame);
        add("ClickOpenWebsite", Via::Other, Json("ClickOpenWebsite", kWeb), Nothing, OpenedCompleted);
        add("ClickOpenWebsite_DestroysInTheSameFrame", Via::Other,
            Json("ClickOpenWebsite", std::string(kWeb) + R"(,"destroyMeAfterwards":true)"), Nothing, OpenedCompleted,
            0);
        add("ClickPlayAnimation", Via::Other, Json("ClickPlayAnimation", R"("animationToPlay":{"ref":3})"), Nothing,
            AnimPlays);
        add("ClickPlayAnimation_DestroysAfterTheClip", Via::Other,
            Json("ClickPlayAnimation", R"("animationToPlay":{"ref":3},"destroyMeAfterwards":true)"), Nothing,
            AnimPlays, 1.0f);
        add("ClickPlaySound", Via::Other, Json("ClickPlaySound", R"("soundToPlay":"sensors/chime.wav")"), SoundReady,
            SoundPlays);
        add("ClickPlaySound_DestroysAfterTheSound", Via::Other,
            Json("ClickPlaySound", R"("soundToPlay":"sensors/chime.wav","destroyMeAfterwards":true)"), SoundReady,
            SoundPlays, 0.4f);
        // This component takes the object it shows from a field called objectToHide, and it hides
        // that object at the start unless told otherwise, the opposite of the CS default.
        add("ClickShowObject_HidesFirstByDefault", Via::Other, Json("ClickShowObject", R"("objectToHide":{"ref":1})"),
            hide, shown);
        add("ClickShowObject_NotHiddenWhenToldSo", Via::Other,
            Json("ClickShowObject", R"("objectToHide":{"ref":1},"hideBeforeShow":false,"destroyMeAfterwards":true)"),
            shown, shown, 0);

        // --- trigger, "EasyOnTrigger" set
        add("EasyOnTriggerExit", Via::Trigger, Json("EasyOnTriggerExit"), DoesNotQuit, Quits);
        add("EasyOnTriggerHideObject", Via::Trigger,
            Json("EasyOnTriggerHideObject", R"("objectToHide":{"ref":1},"destroyMeAfterwards":true)"), shown,
            hide, 0);
        // The enter comes inside a frame, and the scene changes at the end of that same frame. The
        // new scene is therefore active when Act returns, and the helper must not step again.
        add("EasyOnTriggerLoadLevel", Via::Trigger, Json("EasyOnTriggerLoadLevel"), Nothing,
            LoadedAtTheEndOfTheEnterFrame);
        add("EasyOnTriggerOpenWebsite", Via::Trigger, Json("EasyOnTriggerOpenWebsite", kWeb), Nothing,
            OpenedCompleted);
        add("EasyOnTriggerPlayAnimation", Via::Trigger,
            Json("EasyOnTriggerPlayAnimation", R"("animationToPlay":{"ref":3},"destroyMeAfterwards":true)"), Nothing,
            AnimPlays, 1.0f);
        add("EasyOnTriggerPlaySound", Via::Trigger,
            Json("EasyOnTriggerPlaySound", R"("soundToPlay":"sensors/chime.wav","destroyMeAfterwards":true)"),
            SoundReady, SoundPlays, 0.4f);
        add("EasyOnTriggerShowObject_HidesFirstByDefault", Via::Trigger,
            Json("EasyOnTriggerShowObject", R"("objectToShow":{"ref":1})"), hide, shown);

        // --- trigger, "Proximity" set
        add("ProximityExitCS", Via::Trigger, Json("ProximityExitCS"), DoesNotQuit, Quits);
        add("ProximityHideObjectCS", Via::Trigger, Json("ProximityHideObjectCS", R"("objectToHide":{"ref":1})"),
            shown, hide);
        // Loads in the background, so unlike the EasyOnTrigger loader it leaves the old scene
        // active when Act returns.
        add("ProximityLoadLevelCS", Via::Trigger, Json("ProximityLoadLevelCS", R"("destroyMeAfterwards":false)"),
            Nothing, LoadsInTheBackground);
        add("ProximityOpenWebsiteCS", Via::Trigger,
            Json("ProximityOpenWebsiteCS", std::string(kWeb) + R"(,"destroyMeAfterwards":true)"), Nothing,
            OpenedCompleted, 0);
        add("ProximityPlayAnimationCS", Via::Trigger,
            Json("ProximityPlayAnimationCS", R"("animationToPlay":{"ref":3})"), AnimStopped, AnimPlays);
        add("ProximityPlaySoundCS", Via::Trigger, Json("ProximityPlaySoundCS", R"("soundToPlay":"sensors/chime.wav")"),
            SoundReady, SoundPlays);
        add("ProximityShowObjectCS_DoesNotHideFirst", Via::Trigger,
            Json("ProximityShowObjectCS", R"("objectToShow":{"ref":1},"destroyMeAfterwards":true)"), shown, shown, 0);
        // The component's estado is 3 and the character is put at 2, so the expected 0 can come
        // from neither: the act has to reset it.
        add("ProximityPlayAnimator_ResetsTheCharactersState", Via::Trigger,
            Json("ProximityPlayAnimator", R"("objectToShow":{"ref":4},"estado":3)"),
            [](World&) {
                auto* p = Named("Puppet")->GetComponent<ControladorDePersonagem>();
                p->bloqueiaControle = true;  // keeps the state it is given
                p->estado = 2;
            },
            [](World&) { EXPECT_EQ(Named("Puppet")->GetComponent<ControladorDePersonagem>()->estado, 0); });
        add("ProximityShowAnimatoR_ShowsTheObject", Via::Trigger,
            Json("ProximityShowAnimatoR", R"("objectToAnim":{"ref":1})"),
            [](World&) {
                EXPECT_FALSE(Named("Target")->GetComponent<Animator>()->Enabled());
                // Hidden by hand after the set-up, so that seeing it afterwards proves that the
                // act showed it.
                Named("Target")->SetActive(false);
            },
            shown);
        // The scene data has this Animator disabled, so finding it enabled before the act means
        // that the set-up switched it on.
        add("ProximityShowAnimatoR_EnablesTheAnimatorFirstWhenAsked", Via::Trigger,
            Json("ProximityShowAnimatoR", R"("objectToAnim":{"ref":1},"hideBeforeShow":true,"destroyMeAfterwards":true)"),
            [](World&) { EXPECT_TRUE(Named("Target")->GetComponent<Animator>()->Enabled()); }, shown, 0);
        add("ProximityShowColliderCS_EnablesTheCollider", Via::Trigger,
            Json("ProximityShowColliderCS", R"("objectToBlood":{"ref":5})"),
            [](World&) { EXPECT_FALSE(Named("Rock")->GetComponent<BoxCollider>()->Enabled()); },
            [](World&) { EXPECT_TRUE(Named("Rock")->GetComponent<BoxCollider>()->Enabled()); });
        // The collider is disabled in the scene data and has to be enabled before any act; the
        // second check makes sure that the act leaves it so.
        add("ProximityShowColliderCS_AlreadyAtStartWhenAsked", Via::Trigger,
            Json("ProximityShowColliderCS", R"("objectToBlood":{"ref":5},"hideBeforeShow":true)"),
            [](World&) { EXPECT_TRUE(Named("Rock")->GetComponent<BoxCollider>()->Enabled()); },
            [](World&) { EXPECT_TRUE(Named("Rock")->GetComponent<BoxCollider>()->Enabled()); });
        add("ProximityShowQuakeCS_StartsTheShake", Via::Trigger,
            Json("ProximityShowQuakeCS", R"("objectToBlood":{"ref":5},"destroyMeAfterwards":true)"),
            [](World&) { EXPECT_FALSE(Named("Rock")->GetComponent<ObjectShake>()->IsShaking()); },
            [](World& w) {
                // Enabling happens in the act itself, but the shaking begins only when the enabled
                // component starts, one frame later.
                EXPECT_TRUE(Named("Rock")->GetComponent<shake>()->Enabled());
                w.Step();  // the shake's start
                EXPECT_TRUE(Named("Rock")->GetComponent<ObjectShake>()->IsShaking());
            },
            0);
        return v;
    }();
    return cases;
}

class ActionComponents : public ::testing::TestWithParam<ActionCase> {
protected:
    void SetUp() override {
        OpenFixtures();
        Application::ClearOpenedUrls();
    }
    void TearDown() override {
        // The opened addresses are shared by the whole program, so they are cleared on the way out
        // as well as on the way in.
        Application::ClearOpenedUrls();
        Content::Close();
    }
};

// Runs one table row from loading to the end of the object's life. Rows with a negative
// destroyAfter are watched for a while to see that the object stays; the others are stepped until
// it disappears, and the time taken is compared with the row. Either way, no error may have been
// logged.
TEST_P(ActionComponents, ActsOnItsEventAndRemovesItselfWhenAsked) {
    const ActionCase& c = GetParam();
    World w;
    // Created before the scene is loaded, so that errors from the set-up count too.
    LogCapture log;
    LoadAndStart(w, SceneFor(c.via, c.component));
    if (c.via == Via::Trigger) {
        // The scene data does not mark the box as a trigger; the component has to do that at its
        // start.
        EXPECT_TRUE(Named("Action")->GetComponent<BoxCollider>()->IsTrigger());
    }
    c.afterStart(w);
    Act(w, c.via);
    c.afterAct(w);
    if (c.destroyAfter < 0) {
        // 180 frames are three seconds, longer than the longest delay in the table, which is two.
        for (int i = 0; i < 180; ++i) w.Step();
        // A row that loads another scene loses "Action" with the old one, so its presence means
        // something only while "Test" is still active.
        if (w.Scenes().ActiveScene()->Name() == "Test") {
            EXPECT_NE(Named("Action"), nullptr);
        }
        EXPECT_EQ(log.Errors(), 0);
        return;
    }
    // After a click no time has passed yet, so this is the moment of the act. After a trigger the
    // clock already includes the rest of the entering frame, which is why the tolerance below is
    // two frames there and about one for clicks.
    const float actedAt = w.time.time;
    int frames = 0;
    // The bound of 600 frames, ten seconds, keeps an object that never goes from hanging the run;
    // the assertion after the loop then fails.
    while (Named("Action") && frames < 600) {
        w.Step();
        ++frames;
    }
    ASSERT_EQ(Named("Action"), nullptr);
    // Gone by the end of the first frame at or after the stated time.
    EXPECT_NEAR(w.time.time - actedAt, c.destroyAfter, c.via == Via::Trigger ? 2.0f / 60 : 1.0f / 60 + 1e-4f);
    EXPECT_EQ(log.Errors(), 0);
}

// The names become parts of the test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ActionComponents, ::testing::ValuesIn(Cases()),
                         [](const auto& row) { return std::string(row.param.name); });

// --- beyond the table -------------------------------------------------------------------------------

class ClickComponents : public ::testing::Test {
protected:
    void SetUp() override {
        OpenFixtures();
        Application::ClearOpenedUrls();
    }
    void TearDown() override { Content::Close(); }
};

TEST_F(ClickComponents, WithEveryDetectFlagOffNothingIsPassedOn) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Clickable","components":[{"type":"BoxCollider"}],"children":[
        {"name":"Sensor","components":[{"type":"ClickSensorCS"}]},
        {"name":"Action","components":[{"type":"ClickHideObjectCS","objectToHide":{"ref":1}}]}]},
      {"id":1,"name":"Target"}]})");
    // All five mouse events are sent, so it is the missing flags that keep the action from
    // running, not a missing event.
    for (Hook h : {Hook::OnMouseEnter, Hook::OnMouseDown, Hook::OnMouseDrag, Hook::OnMouseUp, Hook::OnMouseExit})
        Find("Clickable")->DispatchHook(h);
    EXPECT_TRUE(Named("Target")->ActiveSelf());
}

TEST_F(ClickComponents, ReleaseReachesEveryActionBelowTheClickableButOnlyThroughItsOwnSet) {
    World w;
    // The three actions sit on the clickable itself, on a child and on a grandchild, and they come
    // from both sets. Third starts hidden and the other two shown, so each one that runs leaves a
    // visible change.
    LoadAndStart(w, R"({"objects":[{"name":"Clickable","components":[{"type":"BoxCollider"},
        {"type":"ClickShowObject","objectToHide":{"ref":3},"hideBeforeShow":false}],"children":[
        {"name":"Sensor","components":[{"type":"ClickSensorCS","detectMouseUp":true}]},
        {"name":"One","components":[{"type":"ClickHideObject","objectToHide":{"ref":1}}]},
        {"name":"Deep","children":[{"name":"Two","components":[{"type":"ClickHideObjectCS","objectToHide":{"ref":2}}]}]}]},
      {"id":1,"name":"First"},{"id":2,"name":"Second"},{"id":3,"name":"Third","active":false}]})");
    Entity* clickable = Find("Clickable");
    // The scene data holds no transmitter: the sensor adds the one of its own set to its parent
    // and also makes the parent's box a trigger.
    EXPECT_NE(clickable->GetComponent<ClickSensorTransmitCS>(), nullptr);
    EXPECT_EQ(clickable->GetComponent<ClickSensorTransmit>(), nullptr);
    EXPECT_TRUE(clickable->GetComponent<BoxCollider>()->IsTrigger());
    clickable->DispatchHook(Hook::OnMouseUp);
    // Action components answer the message, whichever set their class belongs to.
    EXPECT_FALSE(Named("First")->ActiveSelf());
    EXPECT_FALSE(Named("Second")->ActiveSelf());
    EXPECT_TRUE(Named("Third")->ActiveSelf());
}

TEST_F(ClickComponents, OpenWebsiteKeepsTheCompletedAddressForTheNextRelease) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Clickable","components":[{"type":"BoxCollider"}],"children":[
        {"name":"Sensor","components":[{"type":"ClickSensor","detectMouseUp":true}]},
        {"name":"Site","components":[{"type":"ClickOpenWebsite","websiteURL":"example.com"}]},
        {"name":"Secure","components":[{"type":"ClickOpenWebsite","websiteURL":"https://example.org"}]}]}]})");
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    EXPECT_EQ(On<ClickOpenWebsite>("Clickable/Site")->websiteURL, "http://example.com");
    EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{"http://example.com", "https://example.org",
                                                                   "http://example.com", "https://example.org"}));
}

TEST_F(ClickComponents, DefaultAddressOpensAsItIs) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Clickable","components":[{"type":"BoxCollider"}],"children":[
        {"name":"Sensor","components":[{"type":"ClickSensorCS","detectMouseUp":true}]},
        {"name":"Site","components":[{"type":"ClickOpenWebsiteCS"}]}]}]})");
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    ASSERT_EQ(Application::OpenedUrls().size(), 1u);
    // The data sets no address, so the component's own default is opened, with nothing put in
    // front of it.
    EXPECT_EQ(Application::OpenedUrls()[0], kDefaultWebsiteURL);
}

TEST_F(ClickComponents, DeactivatingTheObjectStopsTheDelayedSelfDestruction) {
    World w;
    LoadAndStart(w, R"({"objects":[{"name":"Clickable","components":[{"type":"BoxCollider"}],"children":[
        {"name":"Sensor","components":[{"type":"ClickSensorCS","detectMouseUp":true}]},
        {"name":"Action","components":[{"type":"ClickHideObjectCS","objectToHide":{"ref":1},
          "destroyMeAfterwards":true}]}]},{"id":1,"name":"Target"}]})");
    Find("Clickable")->DispatchHook(Hook::OnMouseUp);
    // One frame passes so that the two-second delay is already running when the object is switched
    // off.
    w.Step();
    Named("Action")->SetActive(false);
    // 240 frames are four seconds, twice the delay, so a countdown that was still running would
    // have removed the object by now.
    for (int i = 0; i < 240; ++i) w.Step();
    EXPECT_NE(Named("Action"), nullptr);
}

class TriggerComponents : public ::testing::Test {
protected:
    void SetUp() override { OpenFixtures(); }
    void TearDown() override { Content::Close(); }
};

// Sends the ball in twice, first with a component that stays and then with one that destroys its
// object after acting. The second entry must find nothing left to act in the latter case, which
// gives two shows against one.
TEST_F(TriggerComponents, TwoEntriesActTwiceUnlessTheFirstRemovedIt) {
    for (bool destroy : {false, true}) {
        // A new World for each round, so that the removed object of one cannot affect the other.
        World w;
        // fmt writes a bool as true or false, which is valid JSON as it stands.
        LoadAndStart(w, SceneFor(Via::Trigger, fmt::format(R"({{"type":"ProximityShowObjectCS","objectToShow":{{"ref":1}},
            "destroyMeAfterwards":{}}})",
                                                           destroy)));
        int shows = 0;
        for (int entry = 0; entry < 2; ++entry) {
            // Hidden again before each entry; otherwise the first show would be counted twice.
            Named("Target")->SetActive(false);
            Act(w, Via::Trigger);
            // Lets physics see the ball outside again before the next entry.
            w.Step();
            if (Named("Target")->ActiveSelf()) ++shows;
        }
        EXPECT_EQ(shows, destroy ? 1 : 2) << (destroy ? "destroying" : "staying");
    }
}

TEST_F(TriggerComponents, WithoutABoxColliderTheSetUpStopsWithAnError) {
    World w;
    LogCapture log;
    LoadAndStart(w, R"({"objects":[{"name":"Action","components":[{"type":"SphereCollider","radius":1},
        {"type":"EasyOnTriggerHideObject","objectToHide":{"ref":1}}]},{"id":1,"name":"Target"}]})");
    // The set-up looks for a box in particular: a sphere collider on the same object does not
    // satisfy it, and stays a solid one.
    EXPECT_EQ(log.Count("MissingReferenceException in Start"), 1);
    EXPECT_FALSE(Named("Action")->GetComponent<SphereCollider>()->IsTrigger());
}

TEST_F(TriggerComponents, WithoutAnAudioSourceTheSoundMemberStaysSilent) {
    World w;
    LogCapture log;
    LoadAndStart(w, R"({"objects":[{"name":"Action","components":[{"type":"BoxCollider"},
        {"type":"EasyOnTriggerPlaySound","soundToPlay":"sensors/chime.wav"}]}]})");
    EXPECT_EQ(log.Count("MissingReferenceException in Start"), 1);
    // The box is already a trigger although the set-up failed, so the collider is handled before
    // the audio source is looked for. Swapping these two steps in the component would break this
    // check.
    EXPECT_TRUE(Named("Action")->GetComponent<BoxCollider>()->IsTrigger());
}

}  // namespace
