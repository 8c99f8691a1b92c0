/*
 * Builds small scenes from JSON, steps a World through frames and checks what the water components
 * did to meshes, fog, cameras, particle systems and animators. A test loads its scene, looks
 * objects up by name with Find, moves or steps them, then reads the resulting state. The fog
 * settings and the asset table are reached through static calls rather than through a World, so
 * Dive and the fish test reset them when done. Find gives null for an inactive object, which is
 * how the tests tell which half of a switched pair is on.
 */
#include "world/water/Water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Assets.h"
#include <nlohmann/json.hpp>
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

// A grid of 2 by 1 cells has 3 by 2 corners, hence 6 vertices, and two triangles per cell, hence
// 12 indices.
TEST(FennickGenerator, TwoByOneGridHasSixVerticesAndTwelveIndicesInOrder) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Sea","components":[{"type":"MeshFilter"},{"type":"MeshRenderer"},
        {"type":"FennickGenerator","xSize":2,"ySize":1,"Scale":3}]}]})",
                           "Sea");
    Entity* sea = Find("Sea");
    auto mesh = sea->GetComponent<MeshFilter>()->mesh;
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name, "FennickInstance");
    EXPECT_EQ(mesh->vertexCount(), 6);
    // Vertices are numbered row by row, three to a row, so the first cell has corners 0, 1, 3 and
    // 4 and gives the triangles 0 3 1 and 1 3 4. The second cell is the same pattern moved on by
    // one. The order within a triangle sets which side faces up.
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5}));
    // Vertex 4 is row 1, column 1 (1 * 3 + 1). Its position is in whole cells and its uv is the
    // share of the grid, 1/2 across and 1/1 along.
    EXPECT_EQ(mesh->vertices()[4], Vector3(1, 0, 1));
    EXPECT_EQ(mesh->uv()[4], Vector2(0.5f, 1));
    EXPECT_EQ(mesh->tangents()[5], Vector4(1, 0, 0, -1));
    EXPECT_EQ(mesh->normals()[0], Vector3(0, 1, 0)) << "the grid faces up";
    // Scale 3 ends up on the transform, while the vertices above keep their unit spacing.
    EXPECT_EQ(sea->transform().LocalScale(), Vector3(3, 3, 3));
}

TEST(FennickGenerator, SizesBelowOneAreOneLineAndNoMesh) {
    struct Case {
        int x, y;
    } cases[] = {{0, 3}, {3, 0}, {-1, 2}, {-2, -2}};
    // The cases take zero on either axis, one negative size, and both negative: -2 by -2 has a
    // positive product, so a check on the product alone would let it through.
    for (const Case& c : cases) {
        // Capturing starts before the load because the generator logs during it; no frame is
        // stepped here.
        LogCapture log;
        World w;
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Sea","components":[{"type":"MeshFilter"},{"type":"FennickGenerator","xSize":)" +
                                   std::to_string(c.x) + R"(,"ySize":)" + std::to_string(c.y) + "}]}]}",
                               "Sea");
        auto* gen = Find("Sea")->GetComponent<FennickGenerator>();
        EXPECT_EQ(log.Count("at least 1 by 1 is needed; no mesh is made"), 1) << c.x << "x" << c.y;
        // The mesh object exists even for a refused size, so it can be read without a null check;
        // it just holds no vertices.
        EXPECT_EQ(gen->mesh->vertexCount(), 0);
        EXPECT_TRUE(gen->vertices.empty());
    }
}

// The diver starts at `startY`; the water surface is at height 0.
struct Dive {
    World w;
    // Both pointers lead into the scene owned by `w`, so they are good only as long as this Dive
    // lives.
    SubmergedEffect* fx;
    Entity* diver;
    explicit Dive(float startY) {
        std::string y = std::to_string(startY);
        // The scene starts in its above-water state: "Surface" active, "Under" inactive, bubbles
        // not playing. The effect reaches four of the objects by id, while the flare and the
        // camera are not wired to it by any reference.
        w.Scenes().LoadJsonNow(R"({"objects":[
            {"id":1,"name":"Surface","components":[]},
            {"id":2,"name":"Under","active":false,"components":[{"type":"AudioSource","playOnAwake":false}]},
            {"id":3,"name":"Caustics","components":[{"type":"Projector"}]},
            {"id":4,"name":"Bubbles","components":[{"type":"ParticleSystem","main":{"playOnAwake":false}}]},
            {"name":"Flare","components":[{"type":"LensFlare"}]},
            {"name":"Eye","tag":"MainCamera","components":[{"type":"Camera","backgroundColor":[0.2,0.3,0.4,0]}]},
            {"name":"Diver","position":[0,)" + y + R"(,0],"components":[{"type":"SubmergedEffect","waterBody":{"ref":1},
               "waterBodyUnder":{"ref":2},"Caustics":{"ref":3},"WaterParticles":{"ref":4}}]}],
            "render":{"fog":true,"fogColor":[0.7,0.8,0.9,1],"fogDensity":0.005}})",
                               "Ocean");
        diver = Find("Diver");
        fx = diver->GetComponent<SubmergedEffect>();
    }
    // The loaded fog would otherwise outlast this scene and reach the next test.
    ~Dive() { RenderSettings::Reset(); }
    bool Under() const { return Find("Under") != nullptr; }
    // The effect sees the new height only when a frame runs, so each move is followed by exactly
    // one step.
    void MoveTo(float y) {
        diver->transform().SetPosition({0, y, 0});
        w.Step();
    }
};

TEST(SubmergedEffect, CrossingsSwitchTheLookOnlyAfterTheDiverWasAboveOnce) {
    struct Case {
        // Height 0 counts as above water. A diver who starts at -1 has not been above yet, so
        // going to -0.01 switches nothing for that case.
        float start;
        bool aboveLookApplied;
    } cases[] = {{1, true}, {0, true}, {-1, false}};
    for (const Case& c : cases) {
        Dive d(c.start);
        d.w.Step();
        EXPECT_EQ(d.fx->checkedIfAboveWater, c.aboveLookApplied) << c.start;
        // The surface stays active even for the diver who starts below it, as the first frame
        // switches no look.
        EXPECT_TRUE(Find("Surface")) << c.start;
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.005f) << "no look switched yet, start " << c.start;
        d.MoveTo(-0.01f);
        EXPECT_EQ(d.Under(), c.aboveLookApplied) << "down from " << c.start;
    }
}

TEST(SubmergedEffect, UnderwaterFogAndEffectsComeAndTheAboveWaterFogIsRestored) {
    Dive d(2);
    d.w.Step();
    // The first step at height 2 has marked the diver as having been above; without it this
    // descent would not count as a crossing.
    d.MoveTo(-3);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.04f);
    EXPECT_EQ(RenderSettings::fogColor, Color(0.1254902f, 0.45490196f, 0.6509804f, 1));
    EXPECT_EQ(Find("Surface"), nullptr);
    EXPECT_TRUE(Find("Caustics")->GetComponent<Projector>()->Enabled());
    EXPECT_FALSE(Find("Flare")->GetComponent<LensFlare>()->Enabled());
    EXPECT_TRUE(Find("Bubbles")->GetComponent<ParticleSystem>()->isPlaying());
    d.MoveTo(-2);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.04f) << "no crossing, no change";
    // Exactly 0 is already out of the water, so this move brings back the scene's own fog: density
    // 0.005 and its loaded colour.
    d.MoveTo(0);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.005f);
    EXPECT_EQ(RenderSettings::fogColor, Color(0.7f, 0.8f, 0.9f, 1));
    EXPECT_TRUE(Find("Surface"));
    EXPECT_EQ(Find("Under"), nullptr);
    EXPECT_FALSE(Find("Caustics")->GetComponent<Projector>()->Enabled());
    EXPECT_TRUE(Find("Flare")->GetComponent<LensFlare>()->Enabled());
    auto* ps = Find("Bubbles")->GetComponent<ParticleSystem>();
    EXPECT_FALSE(ps->isPlaying());
    // Stopping alone would let live bubbles linger in the air, so the count must drop to 0 in the
    // same frame.
    EXPECT_EQ(ps->particleCount(), 0);
}

// Under water the view clears to the fog's colour (no sky past the far plane between the sea bed
// and the surface seen from below); above it the camera clears as it did.
TEST(SubmergedEffect, UnderWaterTheViewClearsToTheFogColour) {
    Dive d(2);
    d.w.Step();
    auto* cam = Find("Eye")->GetComponent<Camera>();
    // The scene gives a background colour but no clear flags, so the camera starts on the skybox;
    // the restore checks below depend on that.
    ASSERT_EQ(cam->clearFlags, CameraClearFlags::Skybox);
    // The second dive shows that the remembered above-water values are not overwritten by the
    // underwater ones.
    for (int dive = 0; dive < 2; ++dive) {
        d.MoveTo(-3);
        EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor) << dive;
        EXPECT_EQ(cam->backgroundColor, RenderSettings::fogColor) << dive;
        d.MoveTo(1);
        EXPECT_EQ(cam->clearFlags, CameraClearFlags::Skybox) << dive;
        EXPECT_EQ(cam->backgroundColor, Color(0.2f, 0.3f, 0.4f, 0)) << dive;
    }
}

// A particle at `range` stays; one beyond moves onto the respawn sphere. Alpha fades between
// the fade distance and the respawn distance, and is 0 beyond them when the two are equal.
TEST(WaterParticles, ParticlesBeyondRangeMoveBackAndFadeWithDistance) {
    struct Case {
        // A share of the range. With the range of 40 used here, 0.25 starts the fade at 10 and 0.5
        // at 20, which is also the respawn distance. At 15 with 0.25 the alpha is (20 - 15) / (20
        // - 10) = 0.5.
        float distanceFade;
        float at;         // distance of the particle before the frame
        float after;      // its distance after
        float alpha;
    } cases[] = {
        {0.5f, 40, 40, 0},      // exactly at range: kept, beyond the equal distances: clear
        {0.5f, 40.01f, 20, 1},  // moved to 20, not beyond the fade distance of 20
        {0.5f, 10, 10, 1},
        {0.5f, 25, 25, 0},
        {0.25f, 15, 15, 0.5f},  // halfway from 10 to 20
        {0.25f, 5, 5, 1},
    };
    for (const Case& c : cases) {
        World w;
        // With maxParticles 0 the component adds no particles of its own, so the one placed below
        // is the only one.
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Cloud","position":[1,2,3],"components":[{"type":"ParticleSystem"},
            {"type":"WaterParticles","maxParticles":0,"distanceFade":)" +
                                   std::to_string(c.distanceFade) + "}]}]}",
                               "Sea");
        w.Step();
        auto* ps = Find("Cloud")->GetComponent<ParticleSystem>();
        auto* wp = Find("Cloud")->GetComponent<WaterParticles>();
        Particle p;
        // The offset starts at the object's own position, which is not the origin, so a distance
        // measured from the origin would fail.
        p.position = Vector3(1, 2, 3) + Vector3(0, 0, c.at);
        p.startLifetime = p.remainingLifetime = 1000;
        ps->SetParticles({p});
        // Update is called directly instead of stepping the world, so only this component acts on
        // the particle between placing and checking it.
        wp->Update();
        ASSERT_EQ(ps->particleCount(), 1);
        const Particle& q = ps->Particles()[0];
        EXPECT_NEAR(Vector3::Distance(q.position, Vector3(1, 2, 3)), c.after, 1e-3f) << c.at;
        EXPECT_NEAR(q.startColor.a, c.alpha, 1e-5f) << c.at << " fade " << c.distanceFade;
        // With equal fade and respawn distances the fade is zero wide, and dividing by that width
        // could give NaN.
        EXPECT_FALSE(std::isnan(q.startColor.a));
    }
}

TEST(WaterParticles, StartEmitsItsParticlesInsideTheRespawnSphere) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Cloud","components":[{"type":"ParticleSystem","main":{"maxParticles":1000}},
        {"type":"WaterParticles","maxParticles":50,"range":10}]}]})",
                           "Sea");
    w.Step();
    auto* ps = Find("Cloud")->GetComponent<ParticleSystem>();
    ASSERT_EQ(ps->particleCount(), 50);
    for (const Particle& p : ps->Particles()) {
        // The respawn sphere has half the range as its radius, 10 / 2 = 5; the extra 0.01 allows
        // for rounding.
        EXPECT_LE(p.position.Magnitude(), 5.01f);
        EXPECT_GE(p.startSize, 0.3f);
        EXPECT_LE(p.startSize, 0.6f);
        // The particles must last practically for ever, since they are moved back rather than
        // replaced.
        EXPECT_TRUE(std::isinf(p.remainingLifetime) || p.remainingLifetime > 1e6f);
    }
}

// The cloud placed round the diver at start is not shown above water; each dive fills it again
// round the diver, in the world, and surfacing clears it.
TEST(WaterParticles, TheCloudShowsOnlyUnderWaterOnEveryDive) {
    World w;
    // Emission is off and the system does not play on awake, so the 30 particles counted can come
    // only from WaterParticles. The cloud is a child of the diver but simulates in world space, so
    // its particles do not travel with him.
    w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"Surface","components":[]},
        {"name":"Diver","position":[0,1,0],"components":[{"type":"SubmergedEffect","waterBody":{"ref":1},"WaterParticles":{"ref":2}}],
         "children":[{"id":2,"name":"Cloud","components":[
            {"type":"ParticleSystem","main":{"playOnAwake":false,"simulationSpace":"World"},"emission":{"enabled":false}},
            {"type":"WaterParticles","maxParticles":30,"range":10}]}]}]})",
                           "Sea");
    Entity* diver = Find("Diver");
    auto* ps = Find("Diver/Cloud")->GetComponent<ParticleSystem>();
    w.Step();
    EXPECT_EQ(ps->particleCount(), 0) << "above water at start";
    // The second dive is 50 away, far beyond the range of 10, so particles left from the first
    // dive would fail the distance check.
    for (float x : {0.0f, 50.0f}) {
        diver->transform().SetPosition({x, -3, 0});
        w.Step();
        w.Step();
        ASSERT_EQ(ps->particleCount(), 30) << "dive at x " << x;
        for (const Particle& p : ps->Particles()) EXPECT_LE(Vector3::Distance(p.position, {x, -3, 0}), 5.1f) << x;
        diver->transform().SetPosition({x, 1, 0});
        w.Step();
        w.Step();
        EXPECT_EQ(ps->particleCount(), 0) << "surfaced at x " << x;
    }
}

// The path and the body follow one noise value: the body always six times the path's speed,
// within their ranges; only a reversed fish sets "Reversed".
TEST(Fish, NoiseDrivesBothSpeedsAndReverseSetsReversed) {
    World w;
    // The controller goes into the asset table before the load, because the scene's animators name
    // it by this path.
    Assets::Put(typeid(RuntimeAnimatorController), "path.controller.json",
                RuntimeAnimatorController::FromJson(nlohmann::json::parse(R"({"name":"Path",
                    "parameters":[{"name":"Reversed","type":"Bool","default":false}],
                    "layers":[{"name":"Base Layer","defaultState":"Swim","states":[{"name":"Swim"}]}]})"),
                                                    "path"));
    // Fish B has no body animator, so the path must run without one.
    w.Scenes().LoadJsonNow(R"({"objects":[
        {"name":"A","components":[{"type":"Animator","id":1,"runtimeAnimatorController":"path.controller.json"},{"type":"Fish","pathAnimator":{"ref":1},"fishAnimator":{"ref":2}}],
         "children":[{"name":"Body","components":[{"type":"Animator","id":2}]}]},
        {"name":"B","components":[{"type":"Animator","id":3,"runtimeAnimatorController":"path.controller.json"},{"type":"Fish","reverse":true,"pathAnimator":{"ref":3}}]}]})",
                           "Sea");
    auto* pathA = Find("A")->GetComponent<Animator>();
    auto* bodyA = Find("A/Body")->GetComponent<Animator>();
    auto* pathB = Find("B")->GetComponent<Animator>();
    bool varied = false;
    // Speeds are never below 0, so -1 marks that no first speed has been taken yet.
    float first = -1;
    for (int i = 0; i < 120; ++i) {
        w.Step();
        // With the path held to 0 to 0.5, the body runs from 0 to 3.
        EXPECT_NEAR(bodyA->speed, pathA->speed * 6, 1e-4f);
        EXPECT_GE(pathA->speed, 0.0f);
        EXPECT_LE(pathA->speed, 0.5f);
        if (first < 0) first = pathA->speed;
        else if (std::fabs(pathA->speed - first) > 1e-3f) varied = true;
    }
    EXPECT_TRUE(varied) << "the speed follows the noise over time";
    EXPECT_FALSE(pathA->GetBool("Reversed"));
    EXPECT_TRUE(pathB->GetBool("Reversed"));
    Assets::Clear();
}

}  // namespace
