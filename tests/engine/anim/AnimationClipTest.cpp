/*
 * Tests clips on their own, with no Animation component: they are loaded from fixture JSON or
 * built in code, then read back, sampled or asked for events. Loading is forgiving, so the tests
 * read the captured log beside the clip to see both what was dropped and what was kept. The event
 * test calls CollectEvents directly with a start and an end time, which separates the crossing
 * rules from playback.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;

namespace {

TEST(AnimationClip, AnimationClip_LoadsCurvesEventsAndLengthFromJson) {
    animtest::OpenFixtures();
    LogCapture log;
    auto clip = AnimationClip::LoadAsset("anim/slide.anim.json");
    ASSERT_TRUE(clip);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(clip->name, "slide");
    EXPECT_FLOAT_EQ(clip->length(), 1);
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    EXPECT_TRUE(clip->isLooping());
    ASSERT_EQ(clip->Curves().size(), 1u);
    EXPECT_EQ(clip->Curves()[0].target.kind, AnimProperty::LocalPosition);
    EXPECT_EQ(clip->Curves()[0].target.channel, 0);
    EXPECT_FLOAT_EQ(clip->Curves()[0].curve.Evaluate(0.25f), 2.5f);
    ASSERT_EQ(clip->Events().size(), 1u);
    EXPECT_EQ(clip->Events()[0].functionName, "OnHalf");
    // std::get throws if the parameter holds another type, so this also checks that the 7 was
    // loaded as an int.
    EXPECT_EQ(std::get<int>(clip->Events()[0].parameter), 7);

    // without an explicit length, the last key decides
    auto spin = AnimationClip::LoadAsset("anim/spin.anim.json");
    ASSERT_TRUE(spin);
    EXPECT_FLOAT_EQ(spin->length(), 1);
    EXPECT_EQ(spin->wrapMode, WrapMode::Once);
}

TEST(AnimationClip, AnimationClip_UnknownPropertiesAndBadEntriesAreLoggedAndTheRestLoads) {
    animtest::OpenFixtures();
    LogCapture log;
    auto clip = AnimationClip::LoadAsset("anim/bad.anim.json");
    ASSERT_TRUE(clip);
    // Three ways to be unknown: a channel that position lacks, a component type that does not
    // exist, and a bare name that is no property.
    EXPECT_EQ(log.Count("unknown property 'position.q'"), 1);
    EXPECT_EQ(log.Count("unknown property 'NoSuchComponent.value'"), 1);
    EXPECT_EQ(log.Count("unknown property 'colour'"), 1);
    EXPECT_EQ(log.Count("curve 4"), 1);  // no keys
    EXPECT_EQ(log.Count("event 0"), 1);  // no function
    // ASSERT, because the next line indexes the list.
    ASSERT_EQ(clip->Curves().size(), 2u);  // position.y, and the one below a missing child (bound later)
    EXPECT_EQ(clip->Curves()[0].property, "position.y");
    EXPECT_TRUE(clip->Events().empty());
}

TEST(AnimationClip, AnimPropertyRef_ParsesEveryKindOfProperty) {
    struct Case {
        const char* property;
        AnimProperty kind;
        // 0 to 3 for x, y, z, w or r, g, b, a; 0 as well where the property has no channel.
        int channel;
        // The material property or component field, empty for the transform, enabled and active
        // kinds. _MainTex_ST comes back as _MainTex, since the kind already tells that the ST
        // vector is meant.
        const char* name;
    } cases[] = {
        {"position.x", AnimProperty::LocalPosition, 0, ""},
        {"localPosition.z", AnimProperty::LocalPosition, 2, ""},
        {"rotation.y", AnimProperty::LocalEuler, 1, ""},
        {"localEulerAngles.x", AnimProperty::LocalEuler, 0, ""},
        {"scale.z", AnimProperty::LocalScale, 2, ""},
        {"material._Color.r", AnimProperty::MaterialColor, 0, "_Color"},
        {"material._Color.a", AnimProperty::MaterialColor, 3, "_Color"},
        {"material._MainTex_ST.z", AnimProperty::MaterialTextureST, 2, "_MainTex"},
        {"material._Params.w", AnimProperty::MaterialVector, 3, "_Params"},
        {"material._Glossiness", AnimProperty::MaterialFloat, 0, "_Glossiness"},
        {"Light.intensity", AnimProperty::ComponentField, 0, "intensity"},
        {"Light.color.g", AnimProperty::ComponentField, 1, "color"},
        {"Light.enabled", AnimProperty::Enabled, 0, ""},
        {"EventLog.gain", AnimProperty::ComponentField, 0, "gain"},
        {"Entity.active", AnimProperty::EntityActive, 0, ""},
        {"position.w", AnimProperty::Invalid, 0, ""},
        {"position", AnimProperty::Invalid, 0, ""},
        {"material._Color.q", AnimProperty::Invalid, 0, ""},
        {"Light.color", AnimProperty::Invalid, 0, ""},       // which channel?
        {"Light.cookieSize", AnimProperty::Invalid, 0, ""},  // not registered for animation
        {"Transform.enabled", AnimProperty::Invalid, 0, ""},
        {"Nobody.x", AnimProperty::Invalid, 0, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        AnimPropertyRef r = AnimPropertyRef::Parse(c.property, error);
        EXPECT_EQ(r.kind, c.kind) << c.property;
        // A property that cannot be parsed must give a reason; its channel and name are not
        // compared.
        if (c.kind == AnimProperty::Invalid) {
            EXPECT_FALSE(error.empty()) << c.property;
            continue;
        }
        EXPECT_EQ(r.channel, c.channel) << c.property;
        EXPECT_EQ(r.name, c.name) << c.property;
    }
}

// Events at 0.25 (a) and 0.75 (b) of a one-second clip.
struct CrossingCase {
    const char* what;
    WrapMode mode;
    // Clip time in seconds before wrapping: it may run past the length, and from lies after to
    // when playing backwards.
    float from, to;
    // Whether an event exactly at from counts. Normally the step that ended there has already
    // fired it, so counting it again would fire it twice; a first step has no such predecessor.
    bool includeFrom;
    // The names of the fired events, joined in the order of firing.
    const char* fired;
};

// A step covers the times after from up to and including to. Looping from 0 to 2.5 passes 0.25,
// 0.75, 1.25, 1.75 and 2.25, which gives "ababa". Ping-pong from 0 to 2 plays the second second
// mirrored, so b comes again at 1.25 and a at 1.75, which gives "abba".
TEST(AnimationClip, CollectEvents_FiresOncePerCrossingInOrderAcrossLoops) {
    AnimationClip clip;
    clip.SetLength(1);
    // Added in the wrong order on purpose: the expected "ab" then shows that events are sorted by
    // time, not by insertion.
    clip.AddEvent(0.75f, "b");
    clip.AddEvent(0.25f, "a");
    const CrossingCase cases[] = {
        {"inside one loop", WrapMode::Loop, 0, 0.5f, false, "a"},
        {"the end of a step counts", WrapMode::Loop, 0, 0.25f, false, "a"},
        {"the start of a step does not", WrapMode::Loop, 0.25f, 0.5f, false, ""},
        {"unless it is the first step", WrapMode::Loop, 0.25f, 0.5f, true, "a"},
        {"a wrap", WrapMode::Loop, 0.9f, 1.3f, false, "a"},
        {"one big step over loops", WrapMode::Loop, 0, 2.5f, false, "ababa"},
        {"backwards", WrapMode::Loop, 1.0f, 0.0f, false, "ba"},
        {"once stops at the end", WrapMode::Once, 0, 5, false, "ab"},
        {"once after the end", WrapMode::Once, 1, 2, false, ""},
        {"clamp forever", WrapMode::ClampForever, 0.5f, 3, false, "b"},
        {"ping-pong comes back", WrapMode::PingPong, 0, 2, false, "abba"},
        {"ping-pong second half", WrapMode::PingPong, 1.1f, 1.9f, false, "ba"},
        {"no movement", WrapMode::Loop, 0.25f, 0.25f, false, ""},
    };
    for (const CrossingCase& c : cases) {
        std::vector<const AnimationEvent*> out;
        CollectEvents(clip, c.mode, c.from, c.to, c.includeFrom, out);
        std::string fired;
        for (auto* e : out) fired += e->functionName;
        EXPECT_EQ(fired, c.fired) << c.what;
    }
}

TEST(AnimationClip, AnimationClip_CodeMadeCurvesPoseAHierarchy) {
    World w;
    Entity* root = CreateEntity("Root");
    Entity* child = CreateEntity("Child");
    child->transform().SetParent(&root->transform(), false);
    child->transform().SetLocalPosition(Vector3(1, 2, 3));
    AnimationClip clip;
    clip.name = "code";
    uint32_t v0 = clip.Version();
    EXPECT_TRUE(clip.SetCurve("", "position.y", AnimationCurve::Linear(0, 0, 2, 4)));
    EXPECT_TRUE(clip.SetCurve("Child", "scale.x", AnimationCurve::Linear(0, 1, 2, 3)));
    EXPECT_TRUE(clip.SetCurve("Child", "rotation.z", AnimationCurve::Linear(0, 0, 2, 90)));
    EXPECT_GT(clip.Version(), v0);
    // No length was set, so it follows the last key of the curves, at 2.
    EXPECT_FLOAT_EQ(clip.length(), 2);
    // Half way through the two seconds: y is 2 of 4, the scale 2 between 1 and 3, and the angle 45
    // of 90.
    clip.SampleAnimation(*root, 1);
    EXPECT_NEAR(root->transform().LocalPosition().y, 2, 1e-5);
    EXPECT_EQ(child->transform().LocalPosition(), Vector3(1, 2, 3));  // not animated
    EXPECT_NEAR(child->transform().LocalScale().x, 2, 1e-5);
    EXPECT_NEAR(child->transform().LocalEulerAngles().z, 45, 1e-3);

    LogCapture log;
    // A refused curve returns false, logs one error and leaves the three existing curves alone.
    EXPECT_FALSE(clip.SetCurve("", "position.v", AnimationCurve::Linear(0, 0, 1, 1)));
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(clip.Curves().size(), 3u);
    EXPECT_TRUE(clip.SetCurve("Child", "scale.x", AnimationCurve()));  // no keys: removed
    EXPECT_EQ(clip.Curves().size(), 2u);
}

TEST(AnimationClip, AnimationClip_WrapModeFieldReadsNames) {
    struct Case {
        nlohmann::json j;
        WrapMode mode;
        int errors;
    } cases[] = {{"Loop", WrapMode::Loop, 0},
                 {"PingPong", WrapMode::PingPong, 0},
                 {"ClampForever", WrapMode::ClampForever, 0},
                 {1, WrapMode::Loop, 0},
                 {"Sideways", WrapMode::Default, 1}};
    for (const Case& c : cases) {
        LogCapture log;
        LoadContext ctx;
        WrapMode m = WrapMode::Default;
        // A mode may be given by name or by number, 1 being Loop. An unknown name counts one error
        // in the context and the field ends up as Default.
        FieldTraits<WrapMode>::Load(m, c.j, ctx);
        EXPECT_EQ(m, c.mode) << c.j.dump();
        EXPECT_EQ(ctx.errors, c.errors) << c.j.dump();
    }
}

}  // namespace
