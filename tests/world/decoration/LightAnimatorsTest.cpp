/*
 * Tests components that animate lights, light cookies and projectors over time. A test loads a
 * small scene, usually one object called Lamp, then assigns textures, materials or positions in
 * code, and steps the World at 60 frames per second. That order matters, because the components
 * take their starting values or first frame on the first step. Texture names stand in for the
 * pictures, so a test can tell which frame is shown. Faulty setups must report once, however many
 * steps follow, and must not crash.
 */
#include "world/decoration/LightAnimators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

// Makes n tiny textures named f0, f1 and so on, so that a name gives the position in the list.
List<std::shared_ptr<Texture>> Frames(int n) {
    List<std::shared_ptr<Texture>> out;
    for (int i = 0; i < n; ++i) {
        auto t = std::make_shared<Texture2D>(2, 2);
        t->name = "f" + std::to_string(i);
        out.push_back(t);
    }
    return out;
}

// A null texture becomes "none", so a failed comparison prints a readable word instead of reading
// through null.
std::string NameOf(const std::shared_ptr<Texture>& t) { return t ? t->name : "none"; }

struct One {
    World w;
    Entity* e;
    // Takes the component list as JSON objects joined by commas. It loads but does not step, which
    // leaves the test room to fill in fields before the components first run.
    explicit One(const std::string& components) {
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Lamp","components":[)" + components + "]}]}", "T");
        e = Find("Lamp");
    }
};

TEST(LightAnimator, PicksTheFrameFromTheIntegerPartOfTheAbsoluteFramePosition) {
    struct Case {
        float speed;
        int steps;
        const char* frame;
    } cases[] = {
        {60, 1, "f1"},   // one frame at 60 fps moves one texture on
        {60, 4, "f0"},   // 4 mod 4
        {60, 6, "f2"},
        {-60, 1, "f1"},  // -1: its absolute value
        {-60, 3, "f3"},
        {0, 5, "f0"},
    };
    for (const Case& c : cases) {
        One s(R"({"type":"LightAnimator"})");
        auto* a = s.e->GetComponent<LightAnimator>();
        a->speed = c.speed;
        a->textures = Frames(4);
        a->material = std::make_shared<Material>("Self-Illumin/Diffuse");
        for (int i = 0; i < c.steps; ++i) s.w.Step();
        EXPECT_EQ(NameOf(a->material->mainTexture()), c.frame) << c.speed << " x" << c.steps;
        EXPECT_EQ(NameOf(a->material->GetTexture("_Illum")), c.frame) << c.speed << " x" << c.steps;
        // The stored position keeps its sign and is not wrapped to the list; the absolute value
        // and the remainder are taken just for choosing a texture.
        EXPECT_NEAR(a->frameTime, c.speed * c.steps / 60.0f, 1e-3);
    }
}

TEST(LightAnimator, HugeFramePositionStillPicksAValidTexture) {
    // -3e9 lies outside the range of a 32-bit int, so a plain conversion of the position to int
    // would be undefined. Which of the three textures comes out is left open.
    One s(R"({"type":"LightAnimator","speed":1,"frameTime":-3e9})");
    auto* a = s.e->GetComponent<LightAnimator>();
    a->textures = Frames(3);
    a->material = std::make_shared<Material>();
    s.w.Step();
    EXPECT_NE(a->material->mainTexture(), nullptr);
}

TEST(LightAnimator, NoTexturesLeaveTheMaterialAloneAndNoMaterialIsOneLine) {
    LogCapture log;
    One s(R"({"type":"LightAnimator","speed":10})");
    auto* a = s.e->GetComponent<LightAnimator>();
    a->material = std::make_shared<Material>();
    s.w.Step();
    EXPECT_EQ(a->material->mainTexture(), nullptr);
    // At speed 10 a step would add 10 / 60, so a value of 0 shows that time does not advance while
    // the list is empty.
    EXPECT_EQ(a->frameTime, 0);
    a->material = nullptr;
    a->textures = Frames(2);
    for (int i = 0; i < 5; ++i) s.w.Step();
    // Five steps without a material, one message: the report is not repeated each frame.
    EXPECT_EQ(log.Count("has no material to animate"), 1);
}

TEST(LightTilt, FlickersAboutItsStartAndWandersWithinItsBounds) {
    One s(R"({"type":"Light","intensity":2,"range":8,"color":[1,0,0,1]},
             {"type":"LightTilt","EnableMovement":true,"EnableColorChange":true,"TiltColor":[0,0,1,1],"Tempo":2})");
    // The light is moved before the first step so that this position becomes the centre of its
    // wandering.
    s.e->transform().SetPosition({1, 2, 3});
    auto* l = s.e->GetComponent<Light>();
    auto* t = s.e->GetComponent<LightTilt>();
    for (int i = 0; i < 120; ++i) {
        s.w.Step();
        EXPECT_GE(l->intensity, 2 - 0.2f - 1e-4f);
        // The upper bound is 0.1 wider than the lower one, so the allowed band is not symmetric
        // about the starting intensity of 2.
        EXPECT_LE(l->intensity, 2 + 0.2f + 0.1f + 1e-4f);
        // Each axis may stray by up to 0.11, so the furthest corner is the square root of 3 times
        // that, about 0.19.
        EXPECT_LE((s.e->transform().Position() - Vector3(1, 2, 3)).Magnitude(), std::sqrt(3.0f) * 0.11f + 1e-4f);
        EXPECT_NEAR(l->range, 8 + std::sin(t->Tmp) * 0.1f, 1e-4);
        // The start is pure red and the tilt pure blue, so a linear blend takes from one exactly
        // what it gives to the other.
        EXPECT_NEAR(l->color.r + l->color.b, 1, 1e-4) << "a blend of red and blue";
    }
    // The stored start values must not follow the flicker; if they did, the light would drift away
    // step by step.
    EXPECT_EQ(t->OriginalInt, 2);
    EXPECT_EQ(t->OriginalPos, Vector3(1, 2, 3));
    // 120 steps are 2 seconds, and at a Tempo of 2 that makes 4.
    EXPECT_NEAR(t->Tmp, 4, 1e-3);
}

TEST(LightTilt, FlickersOnItsOwnNumbersAndLeavesTheSharedSequenceAlone) {
    One s(R"({"type":"Light"},{"type":"LightTilt","EnableMovement":true})");
    s.w.Step();
    float first = s.e->GetComponent<Light>()->intensity;
    // The state is saved after the first step, so anything drawn from the shared generator during
    // startup is left out of the comparison.
    Random::RandomState before = Random::GetState();
    bool changed = false;
    for (int i = 0; i < 10; ++i) {
        s.w.Step();
        changed = changed || s.e->GetComponent<Light>()->intensity != first;
    }
    EXPECT_TRUE(changed);
    Random::RandomState after = Random::GetState();
    // Compares the raw bytes, so even one number drawn from the shared generator by the flicker
    // would show.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST(LightTilt, ZeroTempoKeepsTheStartColourInsteadOfDividingByZero) {
    One s(R"({"type":"Light","color":[0.5,0.5,0.5,1]},
             {"type":"LightTilt","Tempo":0,"EnableColorChange":true,"TiltColor":[0,0,1,1]})");
    for (int i = 0; i < 3; ++i) s.w.Step();
    Color c = s.e->GetComponent<Light>()->color;
    // Checked on its own because 0 / 0 gives NaN, which names the cause more clearly than a failed
    // colour comparison.
    EXPECT_FALSE(std::isnan(c.r));
    EXPECT_EQ(c, Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(AnimateCookieTexture, ModesAdvanceFromFrameZero) {
    struct Case {
        const char* mode;
        const char* first;
        const char* second;
        // Stepping backwards from frame 0 wraps to the last of the four textures, f3.
        const char* third;
    } cases[] = {{"forwards", "f0", "f1", "f2"}, {"backwards", "f0", "f3", "f2"}};
    for (const Case& c : cases) {
        One s(std::string(R"({"type":"Light","lightType":"Spot"},{"type":"AnimateCookieTexture","fps":10,"animMode":")") +
              c.mode + "\"}");
        auto* a = s.e->GetComponent<AnimateCookieTexture>();
        a->textures = Frames(4);
        auto* l = s.e->GetComponent<Light>();
        s.w.Step();
        EXPECT_EQ(NameOf(l->cookie), c.first) << c.mode;
        // A change every 0.1 s (six frames at 60); read between the changes.
        for (int i = 0; i < 9; ++i) s.w.Step();
        EXPECT_EQ(NameOf(l->cookie), c.second) << c.mode;
        // The readings fall after 1, 10 and 16 steps, while the changes come near steps 6, 12 and
        // 18, so rounding in the timer can't tip a result.
        for (int i = 0; i < 6; ++i) s.w.Step();
        EXPECT_EQ(NameOf(l->cookie), c.third) << c.mode;
    }
}

TEST(AnimateCookieTexture, RandomModeStaysWithinTheList) {
    // At 60 fps a new frame is due about every step, which gives the random choice many chances to
    // leave the range.
    One s(R"({"type":"Light"},{"type":"AnimateCookieTexture","fps":60,"animMode":"random"})");
    auto* a = s.e->GetComponent<AnimateCookieTexture>();
    a->textures = Frames(3);
    for (int i = 0; i < 60; ++i) {
        s.w.Step();
        EXPECT_GE(a->frameNr, 0);
        EXPECT_LT(a->frameNr, 3);
    }
}

TEST(AnimateCookieTexture, BadInputIsOneLineAndNothingMoves) {
    {
        // Each block has its own capture or scene, so the counts of one case don't run into the
        // next.
        LogCapture log;
        One s(R"({"type":"AnimateCookieTexture","moveDelta":[1,0,0]})");
        s.w.Step();
        s.w.Step();
        EXPECT_EQ(log.Count("AnimateCookieTexture: No light found on this gameObject", LogLevel::Warning), 1);
        // The component switches itself off, which also stops the drift: the position stays at the
        // origin in spite of moveDelta.
        EXPECT_FALSE(s.e->GetComponent<AnimateCookieTexture>()->Enabled());
        EXPECT_EQ(s.e->transform().Position(), Vector3(0, 0, 0));
    }
    {
        LogCapture log;
        One s(R"({"type":"Light"},{"type":"AnimateCookieTexture"})");
        for (int i = 0; i < 10; ++i) s.w.Step();
        EXPECT_EQ(log.Count("has no cookie textures"), 1);
        EXPECT_EQ(log.Errors(), 1);
    }
    {
        One s(R"({"type":"Light"},{"type":"AnimateCookieTexture","fps":0})");
        auto* a = s.e->GetComponent<AnimateCookieTexture>();
        a->textures = Frames(3);
        for (int i = 0; i < 30; ++i) s.w.Step();
        EXPECT_EQ(NameOf(s.e->GetComponent<Light>()->cookie), "f0") << "the frame holds";
        // A negative rate must hold the frame just as 0 does, rather than run the list backwards.
        a->fps = -5;
        for (int i = 0; i < 30; ++i) s.w.Step();
        EXPECT_EQ(a->frameNr, 0);
    }
}

TEST(AnimateCookieTexture, DriftsByMoveDeltaPerSecond) {
    One s(R"({"type":"Light"},{"type":"AnimateCookieTexture","moveDelta":[0.6,0,-1.2]})");
    s.e->GetComponent<AnimateCookieTexture>()->textures = Frames(1);
    // 60 steps make one second, so the distance moved equals moveDelta itself.
    for (int i = 0; i < 60; ++i) s.w.Step();
    Vector3 p = s.e->transform().Position();
    EXPECT_NEAR(p.x, 0.6f, 1e-3);
    EXPECT_NEAR(p.z, -1.2f, 1e-3);
}

TEST(AnimatedProjector, ShowsTheFirstFrameAtStartThenOneEveryPeriod) {
    One s(R"({"type":"Projector"},{"type":"AnimatedProjector","fps":20})");
    auto* ap = s.e->GetComponent<AnimatedProjector>();
    auto* pr = s.e->GetComponent<Projector>();
    pr->material = std::make_shared<Material>("Projector/Caustics");
    ap->frames = Frames(3);
    s.w.Step();
    EXPECT_EQ(NameOf(pr->material->GetTexture("_ShadowTex")), "f0");
    // frameIndex names the frame to show next, not the one on screen, so it is already 1 while f0
    // is shown.
    EXPECT_EQ(ap->frameIndex, 1);
    for (int i = 0; i < 3; ++i) s.w.Step();  // 0.05 s at 60 fps
    EXPECT_EQ(NameOf(pr->material->GetTexture("_ShadowTex")), "f1");
    // Frames appear at steps 1, 4, 7 and 10: f0, f1, f2 and then f0 again.
    for (int i = 0; i < 6; ++i) s.w.Step();
    EXPECT_EQ(NameOf(pr->material->GetTexture("_ShadowTex")), "f0") << "wrapped after the last frame";
}

TEST(AnimatedProjector, NoFramesOrNoRateNeverCrashes) {
    struct Case {
        int frames;
        float fps;
        int index;
    } cases[] = {{0, 30, 0}, {2, 0, 1}, {2, -3, 1}};
    for (const Case& c : cases) {
        LogCapture log;
        One s(R"({"type":"Projector"},{"type":"AnimatedProjector"})");
        auto* ap = s.e->GetComponent<AnimatedProjector>();
        s.e->GetComponent<Projector>()->material = std::make_shared<Material>();
        ap->fps = c.fps;
        ap->frames = Frames(c.frames);
        for (int i = 0; i < 20; ++i) s.w.Step();
        EXPECT_EQ(ap->frameIndex, c.index) << c.frames << " frames at " << c.fps;
        EXPECT_EQ(log.Errors(), 0);
    }
}

TEST(AnimatedProjector_Movement, JumpsToThePlayerAtHeight95OnlyFrom30UnitsApart) {
    struct Case {
        Vector3 player;
        Vector3 expected;
    } cases[] = {
        {{29.9f, 0, 0}, {0, 95, 0}},
        {{30, 0, 0}, {30, 95, 0}},
        {{18, -40, 24}, {18, 95, 24}},  // 30 across, whatever the height
        {{0, 200, 0}, {0, 95, 0}},
    };
    for (const Case& c : cases) {
        World w;
        w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"Diver"},
            {"name":"Caustics","position":[0,95,0],"components":[{"type":"AnimatedProjector_Movement","player":{"ref":1}}]}]})",
                               "T");
        // Placed before the first step, so a single step is enough to decide on the jump.
        Find("Diver")->transform().SetPosition(c.player);
        w.Step();
        Vector3 p = Find("Caustics")->transform().Position();
        EXPECT_NEAR((p - c.expected).Magnitude(), 0, 1e-4) << c.player.x << " " << c.player.z;
    }
}

TEST(AnimatedProjector_Movement, NoPlayerIsOneLine) {
    LogCapture log;
    One s(R"({"type":"AnimatedProjector_Movement"})");
    for (int i = 0; i < 4; ++i) s.w.Step();
    EXPECT_EQ(log.Count("has no player to follow"), 1);
}

}  // namespace
