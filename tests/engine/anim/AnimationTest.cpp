/*
 * Tests the Animation component: which clips play, with what weight, and what they write to the
 * entity. Most tests step the World in frames of a sixtieth of a second and compare the pose with
 * a value worked out by hand; those about event crossings call the component's Step with a step
 * length of their own. The blending tests share ThreeHolds, whose clips hold x still, so that x
 * shows the weights directly. A state reached by its name through the index operator can be
 * changed in place, which the tests use to set layers, weights and times.
 */
#include "engine/anim/Animation.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;
using animtest::EventLog;

namespace {

// The curve is constant, so the pose does not depend on the time, and the loop keeps the clip from
// ending by itself. That leaves the weights as the one thing that can move x.
std::shared_ptr<AnimationClip> Hold(const char* name, float x) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = WrapMode::Loop;
    c->SetCurve("", "position.x", AnimationCurve::Constant(0, 1, x));
    return c;
}

// An object with an Animation holding clips that pin position.x at 0 (A), 10 (B) and 20 (C).
Animation* ThreeHolds(World& w) {
    Entity* e = CreateEntity("Mover");
    auto* a = e->AddComponent<Animation>();
    a->AddClip(Hold("A", 0));
    a->AddClip(Hold("B", 10));
    a->AddClip(Hold("C", 20));
    // Cleared before the first step, so that each test decides what plays.
    a->playAutomatically = false;
    w.Step();
    return a;
}

float X(const Animation& a) { return a.transform().LocalPosition().x; }

// Steps whole frames at 60 per second: 0.7 s is 42 steps. Rounding matters because a product just
// below a whole number would lose a frame if it were cut off.
void Seconds(World& w, float s) {
    for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) w.Step();
}

class AnimationFixture : public ::testing::Test {
protected:
    // Asset paths such as "anim/slide.anim.json" are looked up in the opened content, so this must
    // come before a test loads a clip or a scene.
    void SetUp() override { animtest::OpenFixtures(); }
};

TEST_F(AnimationFixture, Animation_KeyframeClipFromSceneDataMovesTheTransform) {
    World w;
    LogCapture log;
    // The scene does not ask for playback; the clip starts because playing automatically is the
    // default.
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Slider","position":[0,5,0],
        "components":[{"type":"Animation","clip":"anim/slide.anim.json"}]}]})", "S");
    EXPECT_EQ(log.Errors(), 0);
    Entity* e = Find("Slider");
    auto* anim = e->GetComponent<Animation>();
    ASSERT_TRUE(anim && anim->clip);
    struct Case {
        float seconds, x;
    } cases[] = {{0.25f, 2.5f}, {0.5f, 5}, {0.75f, 7.5f}, {1.25f, 2.5f}, {1.75f, 7.5f}};
    float at = 0;
    for (const Case& c : cases) {
        // The table gives times since the start, so each case steps just the difference. At 1.25 s
        // the loop has wrapped and x is 2.5 again.
        Seconds(w, c.seconds - at);
        at = c.seconds;
        EXPECT_NEAR(e->transform().LocalPosition().x, c.x, 1e-3) << c.seconds;
        EXPECT_EQ(e->transform().LocalPosition().y, 5);  // not animated: untouched
    }
    EXPECT_TRUE(anim->IsPlaying("slide"));
    // The normalised time keeps counting over loops: 1.75, not 0.75.
    EXPECT_NEAR((*anim)["slide"]->normalizedTime(), 1.75f, 1e-3);
}

TEST_F(AnimationFixture, Animation_OnceClipDrivesAChildThenStopsAtItsEndPose) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Robot","components":[
        {"type":"Animation","clip":"anim/spin.anim.json"},{"type":"EventLog"}],
        "children":[{"name":"Arm","position":[0,1,0]}]}]})", "S");
    Entity* robot = Find("Robot");
    auto* anim = robot->GetComponent<Animation>();
    // The component sits on Robot while the curves name the child, so this covers binding by path.
    Transform* arm = robot->transform().Find("Arm");
    ASSERT_TRUE(anim && arm);
    Seconds(w, 0.5f);
    EXPECT_NEAR(arm->LocalEulerAngles().y, 45, 0.01);
    EXPECT_NEAR(arm->LocalScale().z, 2, 1e-3);
    EXPECT_EQ(arm->LocalPosition(), Vector3(0, 1, 0));
    EXPECT_TRUE(anim->isPlaying());
    // 1.2 s in all, past the end of the one-second clip. The arm keeps the final pose, 90 degrees
    // and scale 3, although the state's own time goes back to 0.
    Seconds(w, 0.7f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(arm->LocalEulerAngles().y, 90, 0.01);
    EXPECT_NEAR(arm->LocalScale().z, 3, 1e-3);
    EXPECT_EQ((*anim)["spin"]->time, 0);  // rewound
    // the event at the very end fired once
    EXPECT_EQ(robot->GetComponent<EventLog>()->calls, std::vector<std::string>{"OnSpun:done"});
}

TEST_F(AnimationFixture, Animation_EventsFireOncePerCrossingWhateverTheStep) {
    struct Case {
        float dt;
        int steps;
        int calls;  // the event sits at 0.5 of a looping one-second clip
    } cases[] = {{1.0f / 60, 160, 3}, {0.3f, 9, 3}, {1.1f, 3, 3}, {2.0f, 2, 4}, {0.5f, 1, 1}};
    for (const Case& c : cases) {
        World w;
        Entity* e = CreateEntity("Slider");
        auto* log = e->AddComponent<EventLog>();
        auto* anim = e->AddComponent<Animation>();
        anim->AddClip(AnimationClip::LoadAsset("anim/slide.anim.json"));
        ASSERT_TRUE(anim->Play("slide"));
        // Stepped directly and not through the World, whose frames have a fixed length here.
        for (int i = 0; i < c.steps; ++i) anim->Step(c.dt);
        EXPECT_EQ(int(log->calls.size()), c.calls) << "dt " << c.dt;
        for (const std::string& s : log->calls) EXPECT_EQ(s, "OnHalf:7");
    }
}

TEST_F(AnimationFixture, Animation_EventWithoutAReceiverLogsAnErrorPerCrossing) {
    World w;
    LogCapture log;
    Entity* e = CreateEntity("Lonely");
    auto* anim = e->AddComponent<Animation>();
    anim->AddClip(AnimationClip::LoadAsset("anim/slide.anim.json"));
    anim->Play("slide");
    for (int i = 0; i < 4; ++i) anim->Step(0.5f);  // crosses 0.5 and 1.5
    // Unlike a curve that cannot bind, a missing receiver is reported at every crossing, so two
    // crossings give two errors.
    EXPECT_EQ(log.Count("AnimationEvent 'OnHalf' on 'Lonely' has no receiver", LogLevel::Error), 2);
}

// Over a fade of 0.5 s, 0.1 s moves a fifth of the weight: A has 0.8, B has 0.2, and x is 0.2 * 10
// = 2. The two weights add up to 1 all the way.
TEST_F(AnimationFixture, Animation_CrossFadeMovesWeightsLinearlyAndStopsTheFadedState) {
    World w;
    Animation* a = ThreeHolds(w);
    a->Play("A");
    w.Step();
    EXPECT_EQ(X(*a), 0);
    a->CrossFade("B", 0.5f);
    struct Case {
        float at, wa, wb, x;
    } cases[] = {{0.1f, 0.8f, 0.2f, 2}, {0.25f, 0.5f, 0.5f, 5}, {0.5f, 0, 1, 10}};
    float t = 0;
    for (const Case& c : cases) {
        Seconds(w, c.at - t);
        t = c.at;
        EXPECT_NEAR((*a)["A"]->weight, c.wa, 1e-4) << c.at;
        EXPECT_NEAR((*a)["B"]->weight, c.wb, 1e-4) << c.at;
        EXPECT_NEAR(X(*a), c.x, 1e-3) << c.at;
    }
    // The fade is complete at 0.5 s; whether A has stopped is looked at one frame later.
    w.Step();
    EXPECT_FALSE(a->IsPlaying("A"));
    EXPECT_TRUE(a->IsPlaying("B"));
}

TEST_F(AnimationFixture, Animation_BlendWeightsAddUpWithinALayerAndStackAcrossLayers) {
    World w;
    Animation* a = ThreeHolds(w);
    a->Play("A");
    // Raises B to 0.5 over half a second while A stays at 1, so together they exceed 1.
    a->Blend("B", 0.5f, 0.5f);
    Seconds(w, 0.25f);
    EXPECT_NEAR((*a)["B"]->weight, 0.25f, 1e-4);
    // B has 0.25 of a total of 1.25, so x is 2.
    EXPECT_NEAR(X(*a), 10 * 0.25f / 1.25f, 1e-3);  // weights above 1 in a layer are normalised
    // 0.75 s in all, beyond the fade: B stays at its target of 0.5.
    Seconds(w, 0.5f);
    EXPECT_NEAR((*a)["B"]->weight, 0.5f, 1e-4);
    EXPECT_NEAR(X(*a), 10 * 0.5f / 1.5f, 1e-3);
    EXPECT_TRUE(a->IsPlaying("A"));  // Blend leaves the others alone

    // a higher layer takes its weight first
    (*a)["C"]->layer = 1;
    // With a fade length of 0 the target weight holds from the next step on.
    a->Blend("C", 0.5f, 0);
    w.Step();
    // C takes half of the result, 10, and the layer below shares the other half of its own 3.33,
    // which makes about 11.67.
    EXPECT_NEAR(X(*a), 0.5f * 20 + 0.5f * (10 * 0.5f / 1.5f), 1e-3);
    // alone and below full weight, a clip mixes with the pose it found
    a->Stop();
    a->Blend("B", 0.4f, 0);
    w.Step();
    // The remaining 0.6 goes to x = 0, the position from before any clip played, and not to the
    // 11.67 that the last frame left behind.
    EXPECT_NEAR(X(*a), 0.4f * 10, 1e-3);
}

TEST_F(AnimationFixture, Animation_PlayStopsItsLayerAndNamesAreCheckedAndLogged) {
    World w;
    Animation* a = ThreeHolds(w);
    EXPECT_EQ(a->GetClipCount(), 3);
    std::vector<std::string> names;
    for (AnimationState* s : a->States()) names.push_back(s->name);
    // States are listed in the order in which the clips were added.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    a->Play("A");
    (*a)["C"]->layer = 2;
    a->Play("C");
    EXPECT_TRUE(a->IsPlaying("A"));  // another layer
    // A and B share layer 0, so A stops; C on layer 2 goes on until StopAll is given.
    a->Play("B");
    EXPECT_FALSE(a->IsPlaying("A"));
    EXPECT_TRUE(a->IsPlaying("C"));
    a->Play("B", PlayMode::StopAll);
    EXPECT_FALSE(a->IsPlaying("C"));

    LogCapture log;
    EXPECT_EQ((*a)["Nope"], nullptr);
    EXPECT_EQ(log.Count("Nope"), 0);  // the index does not log: its callers do
    EXPECT_FALSE(a->Play("Nope"));
    a->CrossFade("Nope");
    // One warning from Play and one from CrossFade. Neither disturbs what is playing, as the next
    // line checks.
    EXPECT_EQ(log.Count("'Nope' could not be found", LogLevel::Warning), 2);
    EXPECT_TRUE(a->IsPlaying("B"));
}

TEST_F(AnimationFixture, Animation_StopRewindsAndSampleAppliesAChosenTime) {
    World w;
    Entity* e = CreateEntity("Slider");
    auto* a = e->AddComponent<Animation>();
    // The second argument names the state, so the clip is reached as "move" and not by its own
    // name.
    a->AddClip(AnimationClip::LoadAsset("anim/slide.anim.json"), "move");
    ASSERT_NE(a->GetClip("move"), nullptr);
    a->Play("move");
    Seconds(w, 0.5f);
    EXPECT_NEAR(e->transform().LocalPosition().x, 5, 1e-3);
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->operator[]("move")->time, 0);
    w.Step();
    EXPECT_NEAR(e->transform().LocalPosition().x, 5, 1e-3);  // stopped: the pose stays
    AnimationState* s = (*a)["move"];
    // Nothing plays after Stop, so the state is enabled and given weight by hand. Sample then
    // poses the entity at the chosen time without a step: 0.3 of the way to 10 is 3.
    s->enabled = true;
    s->weight = 1;
    s->SetNormalizedTime(0.3f);
    a->Sample();
    EXPECT_NEAR(e->transform().LocalPosition().x, 3, 1e-3);
    a->Rewind("move");
    a->Sample();
    EXPECT_NEAR(e->transform().LocalPosition().x, 0, 1e-3);
}

// Each linear curve is read half way through its second, so the expected values are the midpoints,
// for example an intensity of 2 between 1 and 3.
TEST_F(AnimationFixture, Animation_MaterialAndComponentPropertiesAreAnimated) {
    World w;
    Entity* e = CreateEntity("Lamp");
    auto* r = e->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>();
    shared->SetColor("_Color", Color(0.2f, 0.4f, 0.6f, 1));
    shared->SetTextureOffset("_MainTex", Vector2(0, 0));
    r->SetSharedMaterial(shared);
    auto* light = e->AddComponent<Light>();
    auto* log = e->AddComponent<EventLog>();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "glow";
    ASSERT_TRUE(clip->SetCurve("", "material._Color.r", AnimationCurve::Linear(0, 0, 1, 1)));
    ASSERT_TRUE(clip->SetCurve("", "material._MainTex_ST.z", AnimationCurve::Linear(0, 0, 1, 2)));
    ASSERT_TRUE(clip->SetCurve("", "material._Glossiness", AnimationCurve::Linear(0, 0, 1, 0.5f)));
    ASSERT_TRUE(clip->SetCurve("", "Light.intensity", AnimationCurve::Linear(0, 1, 1, 3)));
    ASSERT_TRUE(clip->SetCurve("", "Light.color.b", AnimationCurve::Linear(0, 0, 1, 0.5f)));
    ASSERT_TRUE(clip->SetCurve("", "EventLog.gain", AnimationCurve::Linear(0, 0, 1, 4)));
    // Infinite tangents make the curve jump and not slope: it stays at 1 until 0.4 and is 0 from
    // there, so the component is off at 0.5 s.
    ASSERT_TRUE(clip->SetCurve("", "EventLog.enabled", AnimationCurve(std::vector<Keyframe>{
                                                          Keyframe(0, 1, INFINITY, INFINITY),
                                                          Keyframe(0.4f, 0, INFINITY, INFINITY)})));
    auto* anim = e->AddComponent<Animation>();
    anim->AddClip(clip);
    anim->Play("glow");
    Seconds(w, 0.5f);
    // The animation writes to the renderer's own material. Writing to the shared one would change
    // every object that uses it.
    std::shared_ptr<Material> m = r->GetMaterial();
    EXPECT_NE(m, shared);
    EXPECT_NEAR(m->GetColor("_Color").r, 0.5f, 1e-3);
    EXPECT_NEAR(m->GetColor("_Color").g, 0.4f, 1e-6);  // other channels kept
    // The z channel of the ST vector is the x offset of the texture; from 0 to 2 it is 1 half way.
    EXPECT_NEAR(m->GetTextureOffset("_MainTex").x, 1, 1e-3);
    EXPECT_NEAR(m->GetFloat("_Glossiness"), 0.25f, 1e-3);
    EXPECT_NEAR(shared->GetColor("_Color").r, 0.2f, 1e-6);  // the shared asset untouched
    EXPECT_NEAR(light->intensity, 2, 1e-3);
    EXPECT_NEAR(light->color.b, 0.25f, 1e-3);
    EXPECT_EQ(light->color.r, 1);
    EXPECT_NEAR(log->gain, 2, 1e-3);
    EXPECT_FALSE(log->Enabled());
}

TEST_F(AnimationFixture, Animation_CurvesThatCannotBindWarnOnceAndTheRestPlays) {
    World w;
    // Loaded before the capture begins, so the errors about its bad entries do not count against
    // the zero expected at the end.
    auto bad = AnimationClip::LoadAsset("anim/bad.anim.json");
    LogCapture log;
    Entity* e = CreateEntity("Thing");
    auto* a = e->AddComponent<Animation>();
    a->AddClip(bad);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "lit";
    clip->SetCurve("", "Light.intensity", AnimationCurve::Linear(0, 0, 1, 1));  // no Light here
    clip->SetCurve("", "material._Color.r", AnimationCurve::Linear(0, 0, 1, 1));  // no Renderer
    a->AddClip(clip);
    // Curves are bound when the clip is added, so the warnings are there before anything plays.
    EXPECT_EQ(log.Count("Missing/Child"), 1);
    EXPECT_EQ(log.Count("no Light"), 1);
    EXPECT_EQ(log.Count("no Renderer"), 1);
    a->Play("bad");
    Seconds(w, 0.5f);
    // The one curve that did bind still moves y.
    EXPECT_NEAR(e->transform().LocalPosition().y, 3, 1e-3);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(AnimationFixture, Animation_DisabledComponentDoesNotAdvance) {
    World w;
    Animation* a = ThreeHolds(w);
    a->AddClip(AnimationClip::LoadAsset("anim/slide.anim.json"));
    a->Play("slide");
    Seconds(w, 0.25f);
    a->SetEnabled(false);
    // A disabled component leaves the system's list, which is why its time stands still.
    EXPECT_EQ(w.Get<AnimationSystem>().AnimationCount(), 0);
    Seconds(w, 0.25f);
    EXPECT_NEAR((*a)["slide"]->time, 0.25f, 1e-4);
    a->SetEnabled(true);
    Seconds(w, 0.25f);
    // 0.25 s before the pause and 0.25 s after it make 0.5 s of clip time, so x is 5.
    EXPECT_NEAR(X(*a), 5, 1e-3);
}

}  // namespace
