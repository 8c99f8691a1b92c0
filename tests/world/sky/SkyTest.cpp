/*
 * Checks the skybox cross-fade manager and the day cycle that picks sky materials, light levels
 * and flares from a clock. Skybox tests step frames of 0.25 s and compare the blend after each.
 * Day tests write the static clock, then either run one component's Update() by hand to isolate it
 * or step the whole world. Because clock, indices, light targets and the render skybox are static,
 * DayScene resets them around every test; otherwise results would depend on test order.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"
#include "world/sky/DayNight.h"
#include "world/sky/SkyboxManager.h"

using namespace engine;
using namespace park;

namespace {

// The name is just a label; the tests tell textures apart by pointer, so each call counts as a
// different one.
std::shared_ptr<Texture> Tex(const char* name) {
    auto t = std::make_shared<Texture2D>();
    t->name = name;
    return t;
}

// A world with one manager whose blend starts at 0.5, so that the reset to 0 at start can be seen.
// The skybox and the duration are set after loading but before the first step, when the manager
// starts. The raw pointer m is valid only as long as w keeps the entity.
struct SkyboxScene {
    World w;
    SkyboxManager* m = nullptr;
    std::shared_ptr<Material> mat = std::make_shared<Material>("Skybox/Blend");
    explicit SkyboxScene(float duration = 1) {
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Sky","components":[{"type":"SkyboxManager"}]}]})", "Sky");
        m = Find("Sky")->GetComponent<SkyboxManager>();
        m->skybox = mat;
        m->transitionDuration = duration;
        mat->SetFloat("_SkyBlend", 0.5f);
        w.Step(0.25f);
    }
    float Blend() const { return mat->GetFloat("_SkyBlend"); }
};

// Three requests in one frame: the first fades to "_Tex1" at once, the other two wait and are
// faded in one after the other, alternating slots, each over the whole duration.
TEST(SkyboxManager, RequestsDuringAFadeWaitAndAlternateSlotsOnePerFade) {
    SkyboxScene s(1);  // frames of 0.25 s: four make a fade
    EXPECT_FLOAT_EQ(s.Blend(), 0) << "start sets the blend to 0";
    auto a = Tex("a"), b = Tex("b"), c = Tex("c");
    s.m->ChangeSkyBoxTexture(a);
    s.m->ChangeSkyBoxTexture(b);
    s.m->ChangeSkyBoxTexture(c);
    EXPECT_EQ(s.mat->GetTexture("_Tex1"), a);
    EXPECT_EQ(s.m->textureQueue.size(), 2u);
    EXPECT_FLOAT_EQ(s.Blend(), 0.25f) << "the first step runs in the calling frame";
    // Expected state after each step. Three fades of four steps make 12, of which the first ran in
    // the calling frame; one idle frame at the end shows that nothing restarts.
    struct Frame {
        float blend;
        bool fading;
        const char* tex;  // the texture just put into a slot, or none
        const char* slot;
        size_t queued;
    } frames[] = {
        {0.5f, true, nullptr, nullptr, 2}, {0.75f, true, nullptr, nullptr, 2}, {1, false, nullptr, nullptr, 2},
        {0.75f, true, "b", "_Tex", 1},     {0.5f, true, nullptr, nullptr, 1},  {0.25f, true, nullptr, nullptr, 1},
        {0, false, nullptr, nullptr, 1},   {0.25f, true, "c", "_Tex1", 0},     {0.5f, true, nullptr, nullptr, 0},
        {0.75f, true, nullptr, nullptr, 0}, {1, false, nullptr, nullptr, 0},   {1, false, nullptr, nullptr, 0},
    };
    std::shared_ptr<Texture> byName[] = {a, b, c};
    for (size_t i = 0; i < std::size(frames); ++i) {
        const Frame& f = frames[i];
        s.w.Step(0.25f);
        EXPECT_FLOAT_EQ(s.Blend(), f.blend) << "frame " << i;
        EXPECT_EQ(s.m->isTransitioning, f.fading) << "frame " << i;
        EXPECT_EQ(s.m->textureQueue.size(), f.queued) << "frame " << i;
        // The letter gives the array index: "b" minus 'a' is 1, which is b.
        if (f.tex) EXPECT_EQ(s.mat->GetTexture(f.slot), byName[f.tex[0] - 'a']) << "frame " << i;
    }
}

TEST(SkyboxManager, ZeroDurationEndsTheFadeAtOnceAndTheDurationFormStaysForLaterFades) {
    SkyboxScene s(1);
    s.m->ChangeSkyBoxTexture(Tex("a"), 0);
    EXPECT_FLOAT_EQ(s.Blend(), 1);
    EXPECT_FALSE(s.m->isTransitioning);
    // A frame of length 0 with a stored duration of 0 is the 0 / 0 case; a plain division would
    // turn the blend into NaN, which the last check rules out.
    s.w.Step(0.0f);
    s.m->ChangeSkyBoxTexture(Tex("b"));
    // The second texture goes to the other slot, so the finished fade ends at 0, not at 1.
    EXPECT_FLOAT_EQ(s.Blend(), 0) << "the stored duration of 0 holds for the next fade";
    EXPECT_FALSE(std::isnan(s.Blend()));
}

// The first manager is kept across loads; a later copy (a revisited scene's) destroys itself.
TEST(SkyboxManager, FirstInstanceSurvivesLoadsAndItsDuplicateIsDestroyed) {
    World w;
    const char* scene = R"({"objects":[{"name":"SkyboxManager","components":[{"type":"SkyboxManager"}]}]})";
    w.Scenes().LoadJsonNow(scene, "A");
    SkyboxManager* first = SkyboxManager::instance();
    ASSERT_TRUE(first);
    // Loads the same scene again, which brings a second manager. After a frame just the first may
    // be left, with instance() still pointing to it.
    w.Scenes().LoadJsonNow(scene, "A");
    w.Step();
    EXPECT_EQ(SkyboxManager::instance(), first);
    EXPECT_EQ(FindObjectsOfType<SkyboxManager>().size(), 1u);
    // Back in the park the manager goes with the rest of the sky scene.
    w.Scenes().LoadJsonNow(R"({"objects":[]})", "ParcPrincipal");
    w.Step();
    EXPECT_TRUE(FindObjectsOfType<SkyboxManager>().empty());
    EXPECT_EQ(SkyboxManager::instance(), nullptr);
}

// A day system with two modules, the second inactive, two flares and a sun and moon rig. The "ref"
// numbers point at entity ids, and the tests rely on the module and flare lists having exactly two
// entries.
const char* kDay = R"({"objects":[
  {"id":1,"name":"Day","components":[{"type":"OneDaySystem","SkyModules":[{"ref":2},{"ref":3}],
     "SunFlares":["a.flare.json","b.flare.json"],"timeFactor":1}],
   "children":[
     {"id":2,"name":"ModuleA","components":[{"type":"Skymodule"}]},
     {"id":3,"name":"ModuleB","active":false,"components":[{"type":"Skymodule"}]},
     {"name":"SunMoonConstellation","components":[{"type":"SunMoonConstellation","Sun":{"ref":4},"Moon":{"ref":5}}],
      "children":[{"id":4,"name":"Sun","components":[{"type":"Light"}]},{"id":5,"name":"Moon","components":[{"type":"Light"}]}]}]}]})";

// Loads kDay and gives module A four distinct materials, so a test can tell by pointer which slot
// was chosen. Module B gets none.
struct DayScene {
    World w;
    OneDaySystem* day;
    Skymodule* a;
    std::shared_ptr<Material> m12am = std::make_shared<Material>(), m6am = std::make_shared<Material>(),
                              m12pm = std::make_shared<Material>(), m6pm = std::make_shared<Material>();
    std::shared_ptr<Flare> f1 = std::make_shared<Flare>(), f2 = std::make_shared<Flare>();
    Light* sun;
    Light* moon;
    DayScene() {
        OneDaySystem::ResetClock();
        // The flares must be registered before the load, because the scene refers to them by these
        // names.
        Assets::Put(typeid(Flare), "a.flare.json", f1);
        Assets::Put(typeid(Flare), "b.flare.json", f2);
        w.Scenes().LoadJsonNow(kDay, "Day");
        day = Find("Day")->GetComponent<OneDaySystem>();
        a = Find("Day/ModuleA")->GetComponent<Skymodule>();
        a->material12am = m12am;
        a->material6am = m6am;
        a->material12pm = m12pm;
        a->material6pm = m6pm;
        sun = Find("Day/SunMoonConstellation/Sun")->GetComponent<Light>();
        moon = Find("Day/SunMoonConstellation/Moon")->GetComponent<Light>();
    }
    // The body runs while w still exists, since members are destroyed afterwards. Dropping the
    // skybox keeps this test's material from staying behind in the global render settings.
    ~DayScene() {
        Assets::Clear();
        OneDaySystem::ResetClock();
        RenderSettings::skybox.reset();
    }
};

// The slot boundaries: 05:00 exactly is the dawn slot, 21:00 exactly the night; below 0 nothing.
TEST(Skymodule, ClockValuesPickTheSlotMaterialAndTheLightTargets) {
    struct Case {
        int clock;
        // Slots begin at 00:00, 05:00, 09:00 and 16:00, and night returns at 21:00: 5 x 3600 =
        // 18000 and 21 x 3600 = 75600. One second earlier, 17999 and 75599 still belong to the
        // slot before.
        int slot;  // 0 12am, 1 6am, 2 12pm, 3 6pm, -1 none
        float sun, moon;
    } cases[] = {{-1800, -1, 0, 0}, {0, 0, 0, 0.6f},   {17999, 0, 0, 0.6f},  {18000, 1, 0.6f, 0},
                 {32400, 2, 1, 0},  {57600, 3, 0.5f, 0.4f}, {75599, 3, 0.5f, 0.4f}, {75600, 0, 0, 0.6f}};
    for (const Case& c : cases) {
        DayScene s;
        s.w.Step();
        OneDaySystem::seconds = c.clock;
        // No slot sets an intensity of -1, so a value that is still -1 proves that Update() wrote
        // nothing.
        OneDaySystem::currentSunIntensity = OneDaySystem::currentMoonIntensity = -1;
        s.a->targetMaterial = nullptr;
        // Called directly, so no clock tick can move the value away from the boundary under test.
        s.a->Update();
        std::shared_ptr<Material> mats[] = {s.m12am, s.m6am, s.m12pm, s.m6pm};
        if (c.slot < 0) {
            EXPECT_EQ(s.a->targetMaterial, nullptr) << c.clock;
            EXPECT_EQ(OneDaySystem::currentSunIntensity, -1) << c.clock;
            continue;
        }
        EXPECT_EQ(s.a->targetMaterial, mats[c.slot]) << c.clock;
        EXPECT_EQ(RenderSettings::skybox, mats[c.slot]) << c.clock;
        EXPECT_TRUE(s.a->fadeTrigger) << c.clock;
        EXPECT_FLOAT_EQ(OneDaySystem::currentSunIntensity, c.sun) << c.clock;
        EXPECT_FLOAT_EQ(OneDaySystem::currentMoonIntensity, c.moon) << c.clock;
    }
}

TEST(OneDaySystem, DegreesGiveTheDayAndNightFlags) {
    struct Case {
        int degrees;
        bool day, night;
    } cases[] = {{0, false, true},  {60, false, true}, {61, true, true},   {99, true, true}, {100, true, false},
                 {265, true, false}, {266, true, true}, {279, true, true}, {280, false, true}, {359, false, true}};
    DayScene s;
    s.w.Step();
    for (const Case& c : cases) {
        // One degree is 86400 / 360 = 240 seconds. Adding 239 takes the last second of the degree,
        // so 60 x 240 + 239 = 14639 must still give 60 and not round up.
        OneDaySystem::seconds = c.degrees * 240 + 239;
        s.day->Update();
        EXPECT_EQ(OneDaySystem::degrees, c.degrees);
        EXPECT_EQ(OneDaySystem::isDay, c.day) << c.degrees;
        EXPECT_EQ(OneDaySystem::isNight, c.night) << c.degrees;
    }
}

TEST(OneDaySystem, IndexOperationsWrapOverTwoEntriesAndGiveZeroAndMinusOneWhenEmpty) {
    DayScene s;
    s.w.Step();
    struct Case {
        void (OneDaySystem::*op)();
        // Points at a static index. The static activeSunFlare and the instance's activeSunflare
        // differ only in one capital letter, and both matter to the flare operations.
        int* index;
        int from, to;
    } cases[] = {
        {&OneDaySystem::SkyModuleNext, &OneDaySystem::activeSkyModule, 0, 1},
        {&OneDaySystem::SkyModuleNext, &OneDaySystem::activeSkyModule, 1, 0},
        {&OneDaySystem::SkyModulePrevious, &OneDaySystem::activeSkyModule, 0, 1},
        {&OneDaySystem::SkyModulePrevious, &OneDaySystem::activeSkyModule, 1, 0},
        {&OneDaySystem::SunflareNext, &OneDaySystem::activeSunFlare, 1, 0},
        {&OneDaySystem::SunflarePrevious, &OneDaySystem::activeSunFlare, 0, 1},
    };
    for (const Case& c : cases) {
        *c.index = c.from;
        s.day->Update();  // the flare operations decide by the instance copy made here
        (s.day->*c.op)();
        EXPECT_EQ(*c.index, c.to);
    }
    // The active module is the only one active.
    OneDaySystem::activeSkyModule = 1;
    s.day->Update();
    // Find() skips inactive entities, so a null result means that module A was switched off when
    // module 1 became active.
    EXPECT_FALSE(Find("Day/ModuleA") != nullptr);
    s.day->SkyModules.clear();
    s.day->SunFlares.clear();
    s.day->SkyModuleNext();
    // With an empty list Next falls back to 0 and Previous to the last index, count - 1 = -1, so
    // the index must be checked before it is used.
    EXPECT_EQ(OneDaySystem::activeSkyModule, 0);
    s.day->SkyModulePrevious();
    EXPECT_EQ(OneDaySystem::activeSkyModule, -1);
    // Update() is not run after the lists were emptied, so the instance copy that
    // SunflarePrevious() reads is set by hand.
    s.day->activeSunflare = 0;
    s.day->SunflarePrevious();
    EXPECT_EQ(OneDaySystem::activeSunFlare, -1);
}

TEST(OneDaySystem, HourNextPastTheDayEndWrapsAtTheNextTickAndHourPreviousGoesNegative) {
    DayScene s;
    s.w.Step();
    EXPECT_EQ(OneDaySystem::seconds, 1) << "the first tick comes at start";
    OneDaySystem::seconds = 86000;
    s.day->HourNext();
    // HourNext() adds 3600 without wrapping, so the clock stays past 86400 until the next tick.
    EXPECT_EQ(OneDaySystem::seconds, 89600);
    for (int i = 0; i < 61; ++i) s.w.Step();
    // The tick sets the clock to 0 and drops the surplus of 89600 - 86400 = 3200 seconds.
    EXPECT_EQ(OneDaySystem::seconds, 0);

    OneDaySystem::seconds = 1800;
    s.day->HourPrevious();
    EXPECT_EQ(OneDaySystem::seconds, -1800);
    // Set beforehand to a material that a negative clock would not pick, so any slot choice would
    // show.
    s.a->targetMaterial = s.m6pm;
    for (int i = 0; i < 3; ++i) s.w.Step();
    EXPECT_EQ(s.a->targetMaterial, s.m6pm) << "a negative clock matches no slot";
    // A negative clock still counts as night for the lights, although no sky slot matches it:
    // -1800 s is about -7 degrees, below where day begins.
    EXPECT_FALSE(s.sun->Enabled());
    EXPECT_TRUE(s.moon->Enabled());
}

TEST(SunMoonConstellation, EasesTheLightsOnePercentAFrameAndLogsEachFrameWithoutSunOrMoon) {
    DayScene s;
    s.w.Step();
    auto* rig = Find("Day/SunMoonConstellation")->GetComponent<SunMoonConstellation>();
    OneDaySystem::currentSunIntensity = 1;
    OneDaySystem::currentMoonIntensity = 0.5f;
    rig->lightingFactor = 2;
    s.sun->intensity = 0;
    s.moon->intensity = 1;
    // Runs the rig alone, so that no module's Update() can write other intensity targets first.
    rig->Update();
    EXPECT_NEAR(s.sun->intensity, 0.02f, 1e-6f) << "1 % of the way to 1 x 2, per frame";
    // The moon's target is 0.5 x 2 = 1, where it already stands, so easing must not move it.
    EXPECT_NEAR(s.moon->intensity, 1.0f, 1e-6f);
    LogCapture log;
    rig->Moon = nullptr;
    for (int i = 0; i < 3; ++i) s.w.Step();
    // One line per frame: this message repeats for as long as either light is unset, even though
    // the sun is still there.
    EXPECT_EQ(log.Count("Morvell - Please drag and drop the Sun and Moon objects on the SunMoonConstellation object."), 3);
}

TEST(OneDaySystem, ActiveFlareGoesToTheSunAndABadIndexIsOneLineWithNoFlare) {
    DayScene s;
    OneDaySystem::activeSunFlare = 1;
    s.w.Step();
    // The instance copy and the static index are both set to 1 before the step that is checked, so
    // they agree on the second flare, f2.
    s.day->activeSunflare = 1;
    OneDaySystem::activeSunFlare = 1;
    s.w.Step();
    EXPECT_EQ(s.sun->flare, s.f2);
    LogCapture log;
    s.sun->flare = nullptr;
    // The list has two entries, so 5 is out of range. Four frames give one line, and the sun's
    // flare stays null.
    OneDaySystem::activeSunFlare = 5;
    for (int i = 0; i < 4; ++i) s.w.Step();
    EXPECT_EQ(log.Count("the active flare 5 is outside SunFlares"), 1);
    EXPECT_EQ(s.sun->flare, nullptr);
    // Index 1 is valid here; the empty slot 0 alone causes the message. Unlike the bad index, it
    // is logged in each of the two frames.
    s.day->SunFlares[0] = nullptr;
    OneDaySystem::activeSunFlare = 1;
    s.w.Step();
    s.w.Step();
    EXPECT_EQ(log.Count("Morvell - Please attach lensflare objects OneDayController"), 2);
}

TEST(OneDaySystem, MissingSkyModulesAreLoggedEveryFrame) {
    DayScene s;
    // Emptied before the first step, so all three frames see the gap and each logs it. One null
    // entry is enough, even though module A is present.
    s.day->SkyModules[1] = nullptr;
    LogCapture log;
    for (int i = 0; i < 3; ++i) s.w.Step();
    EXPECT_EQ(log.Count("Morvell - Please attach skymodule objects to the OneDayController"), 3);
}

}  // namespace
