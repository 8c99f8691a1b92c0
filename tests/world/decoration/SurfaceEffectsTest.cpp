/*
 * Runs decoration components that change materials, particles, shadows, dust and animation in
 * scenes loaded from JSON, and reads the outcome from the material, the transform, the component's
 * fields or the log. Time-based effects are advanced with RunTo or Step and compared with a value
 * computed from the clock or the tile number; collision dust is driven by calling its handler with
 * a hand-made Collision. A LogCapture, where one is used, is declared before the World, so it also
 * catches what loading the scene logs.
 */
#include "world/decoration/SurfaceEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"
#include "support/ContentWorld.h"

using namespace engine;
using namespace park;

namespace {

class SurfaceEffects : public testsupport::ContentTest {};
using testsupport::RunTo;

// Nothing is checked for null: path has to name an object that has a renderer with a material.
Material& MaterialOf(const char* path) { return *Find(path)->GetComponent<Renderer>()->GetMaterial(); }

// Two list entries without brackets around them, so they can be spliced into a component array in
// front of the component under test.
const char* kQuad = R"({"type":"MeshFilter","mesh":"primitive:Quad"},
  {"type":"MeshRenderer","materials":["decoration/materials/Birds.mat.json"]})";

// A comma is written before components, so that string must not be empty.
std::string OneObject(const std::string& name, const std::string& components) {
    return R"({"objects":[{"name":")" + name + R"(","components":[)" + kQuad + "," + components + "]}]}";
}


TEST_F(SurfaceEffects, BirdSheetShowsSixTilesSideBySideOneASecondThenRepeats) {
    World w;
    w.Scenes().LoadJsonNow(OneObject("Birds", R"({"type":"Animated_Texure_birds"})"), "T");
    for (int second = 0; second < 8; ++second) {
        // Sampled in the middle of each second, half a second away from a tile change. Seconds 6
        // and 7 show tiles 0 and 1 again, as 7 % 6 = 1 gives an offset of 1/6.
        RunTo(w, second + 0.5f);
        Material& m = MaterialOf("Birds");
        EXPECT_NEAR(m.GetTextureOffset("_MainTex").x, (second % 6) / 6.0f, 1e-5f) << "at " << second << " s";
        EXPECT_NEAR(m.GetTextureOffset("_MainTex").y, 0, 1e-5f);
        EXPECT_NEAR(m.GetTextureScale("_MainTex").x, 1 / 6.0f, 1e-5f);
        EXPECT_NEAR(m.GetTextureScale("_MainTex").y, 1, 1e-5f);
    }
}

TEST_F(SurfaceEffects, BirdSheetRowsCountFromTheTop) {
    World w;
    w.Scenes().LoadJsonNow(
        OneObject("Birds", R"({"type":"Animated_Texure_birds","uvAnimationTileX":2,"uvAnimationTileY":2,"framesPerSecond":2})"),
        "T");
    // Texture offsets grow upwards, so the top row of two is at y = 0.5 and the bottom row at 0.
    // At 2 frames per second a tile lasts 0.5 s, and the fifth sample is back at the first tile.
    const Vector2 expected[] = {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0.5f, 0}, {0, 0.5f}};
    for (int i = 0; i < 5; ++i) {
        RunTo(w, i * 0.5f + 0.25f);
        const Vector2 o = MaterialOf("Birds").GetTextureOffset("_MainTex");
        EXPECT_NEAR(o.x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(o.y, expected[i].y, 1e-5f) << i;
    }
}

TEST_F(SurfaceEffects, SheetsWithoutTilesSayItOnceAndStayStill) {
    struct Case {
        const char* component;
        const char* object;
    } cases[] = {
        {R"({"type":"Animated_Texure_birds","uvAnimationTileX":0})", "Animated_Texure_birds"},
        {R"({"type":"Animated_Texure_birds","uvAnimationTileY":-2})", "Animated_Texure_birds"},
        {R"({"type":"Wqd_TextureAnimator","uvTileX":4,"uvTileY":0})", "Wqd_TextureAnimator"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        World w;
        w.Scenes().LoadJsonNow(OneObject("Sheet", c.component), "T");
        for (int i = 0; i < 90; ++i) w.Step();
        EXPECT_EQ(log.Count("at least 1 tile"), 1) << c.component;
        EXPECT_EQ(log.Errors(), 1) << c.component;
        EXPECT_FALSE(static_cast<Behaviour*>(Find("Sheet")->GetComponent(c.object))->Enabled());
        EXPECT_EQ(MaterialOf("Sheet").GetTextureOffset("_MainTex"), Vector2(0, 0));
    }
}

TEST_F(SurfaceEffects, ScrollersFollowTheTimeSinceTheStart) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"Tex","components":[)" + std::string(kQuad) + R"(,{"type":"TexOffset","scrollSpeed":0.5}]},
      {"name":"Back","components":[)" + std::string(kQuad) + R"(,{"type":"BackgroundScroll"}]}]})",
                           "T");
    RunTo(w, 2);
    // The expectation uses the world's own clock, so the run needn't stop at exactly 2 seconds.
    const float t = w.time.time;
    EXPECT_NEAR(MaterialOf("Tex").GetTextureOffset("_MainTex").y, t * 0.5f, 1e-5f);
    EXPECT_NEAR(MaterialOf("Tex").GetTextureOffset("_MainTex").x, 0, 1e-6f);
    // The background moves along a path of its own: x falls by 0.1 a second while y is a cosine of
    // the same phase, so at t = 2 the offset is about (-0.2, 0.98).
    EXPECT_NEAR(MaterialOf("Back").GetTextureOffset("_MainTex").x, -0.1f * t, 1e-5f);
    EXPECT_NEAR(MaterialOf("Back").GetTextureOffset("_MainTex").y, std::cos(0.1f * t), 1e-5f);
}

// A caster (its own sphere collider) with its shadow and casting point, over two stacked floors
// that are roots of their own, or over nothing.
std::string ShadowScene(float casterX) {
    // The floors' tops lie at y = 0 (reaching to x = 5) and y = 1 (reaching to x = 1). A caster at
    // x = 0 is therefore above both, at 3 above the lower one, and at 50 above neither. The blob's
    // renderer starts disabled, and the casting point starts as the blob's child.
    return R"({"objects":[
      {"name":"Low","position":[0,-0.5,0],"scale":[10,1,10],"components":[{"type":"BoxCollider"}]},
      {"name":"High","position":[0,0.5,0],"scale":[2,1,2],"components":[{"type":"BoxCollider"}]},
      {"name":"Caster","position":[)" + std::to_string(casterX) + R"(,1.3,0],"components":[{"type":"SphereCollider","radius":0.2}],
       "children":[{"name":"Blob","components":[{"type":"MeshFilter","mesh":"primitive:Quad"},
         {"type":"MeshRenderer","enabled":false,"materials":["decoration/materials/Shadow.mat.json"]},{"type":"Shadow"}],
         "children":[{"name":"Casting Point"}]}]}]})";
}

TEST_F(SurfaceEffects, ShadowSettlesOnTheUpperFloorAndFadesWithHeight) {
    World w;
    w.Scenes().LoadJsonNow(ShadowScene(0), "T");
    w.Step();
    Entity* blob = Find("Caster/Blob");
    ASSERT_NE(blob, nullptr) << "the shadow moved under its hierarchy's root";
    // The scene data has this renderer switched off, so Shadow must have switched it on.
    EXPECT_TRUE(blob->GetComponent<Renderer>()->Enabled());
    EXPECT_NE(Find("Caster/Casting Point"), nullptr) << "the casting point moved under the caster";
    // The upper floor's top is at 1, and the shadow floats 0.02 above it. The casting point is at
    // 1.3, which makes the drop 0.28.
    EXPECT_NEAR(Vector3::Distance(blob->transform().Position(), Vector3(0, 1.02f, 0)), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(blob->transform().Forward(), Vector3::Up()), 0, 0.01f);
    // 0.28 below the casting point of a tolerance of 0.4: 30 % of full, times 1.2.
    const float alpha = (1 - 0.28f / 0.4f) * 1.2f;
    EXPECT_NEAR(blob->GetComponent<Shadow>()->opacity, alpha, 1e-3f);
    EXPECT_NEAR(MaterialOf("Caster/Blob").color().a, alpha, 1e-3f);
    EXPECT_EQ(MaterialOf("Caster/Blob").color().r, 0);
    // It follows the caster along, onto the lower floor.
    Find("Caster")->transform().SetPosition(Vector3(3, 0.2f, 0));
    w.Step();
    EXPECT_NEAR(Vector3::Distance(blob->transform().Position(), Vector3(3, 0.02f, 0)), 0, 1e-4f);
    // With the caster at y = 0.2 the drop to 0.02 is 0.18, so the opacity is (1 - 0.45) * 1.2 =
    // 0.66.
    EXPECT_NEAR(blob->GetComponent<Shadow>()->opacity, (1 - 0.18f / 0.4f) * 1.2f, 1e-3f);
}

// The caster's own collider is under the casting point too; it is no ground to land on.
TEST_F(SurfaceEffects, ShadowOverNothingButItsCasterStaysAtTheCastingPointUnseen) {
    World w;
    w.Scenes().LoadJsonNow(ShadowScene(50), "T");
    w.Step();
    Entity* blob = Find("Caster/Blob");
    EXPECT_NEAR(Vector3::Distance(blob->transform().Position(), Vector3(50, 1.3f, 0)), 0, 1e-4f);
    EXPECT_EQ(blob->GetComponent<Shadow>()->opacity, 0);
    EXPECT_EQ(MaterialOf("Caster/Blob").color().a, 0);
}

TEST_F(SurfaceEffects, ShadowWithoutACastingPointSaysItOnce) {
    LogCapture log;
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Blob","position":[1,2,3],"components":[{"type":"MeshFilter","mesh":"primitive:Quad"},
      {"type":"MeshRenderer","materials":["decoration/materials/Shadow.mat.json"]},{"type":"Shadow"}]}]})",
                           "T");
    for (int i = 0; i < 10; ++i) w.Step();
    EXPECT_EQ(log.Count("no child \"Casting Point\""), 1);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(Find("Blob")->transform().Position(), Vector3(1, 2, 3));
}

// A world with a crate that makes dust, and a collision put together by hand, so a test picks the
// relative velocity and calls the handler without waiting for a real impact.
struct DustScene {
    World w;
    OnCollisionDust* dust;
    Collision hit;
    // The text is spliced in after the component's type, so it must be empty or begin with a
    // comma.
    DustScene(const char* withTemplate = R"(,"onCollisionCreateObject":{"ref":9})") {
        w.Scenes().LoadJsonNow(std::string(R"({"objects":[
          {"id":9,"name":"Puff","active":false},
          {"name":"Crate","components":[{"type":"BoxCollider"},{"type":"OnCollisionDust")") + withTemplate + R"(}]},
          {"name":"Floor","rotation":[0,45,0],"components":[{"type":"BoxCollider"}]}]})",
                               "T");
        dust = Find("Crate")->GetComponent<OnCollisionDust>();
        hit.collider = Find("Floor")->GetComponent<Collider>();
        hit.contacts = {ContactPoint{Vector3(1, 0, 0)}, ContactPoint{Vector3(-1, 0, 0)}};
    }
    // Inactive transforms are counted too. The three of the scene itself (Puff, Crate, Floor) are
    // taken off, which leaves the copies made.
    int Puffs() const { return int(FindObjectsOfType<Transform>(true).size()) - 3; }
};

TEST_F(SurfaceEffects, DustPuffsOnlyAboveTheThresholdOfSquaredSpeed) {
    struct Case {
        Vector3 relative;
        int puffs;
    } cases[] = {{{1, 0, 0}, 0}, {{0.6f, 0.8f, 0}, 0}, {{0, -1.01f, 0}, 2}, {{3, 0, 0}, 2}};
    for (const Case& c : cases) {
        DustScene s;
        s.hit.relativeVelocity = c.relative;
        s.dust->OnCollisionEnter(s.hit);
        EXPECT_EQ(s.Puffs(), c.puffs) << c.relative.x << " " << c.relative.y;
    }
}

TEST_F(SurfaceEffects, DustPuffsSitAtTheContactsTurnedLikeTheOtherAndGoAfterTheirTime) {
    DustScene s;
    s.hit.relativeVelocity = Vector3(0, -4, 0);
    s.dust->OnCollisionEnter(s.hit);
    std::vector<Entity*> puffs;
    // The template is called Puff as well, but it stays at the origin, so a position other than
    // zero picks out the copies.
    for (Transform* t : FindObjectsOfType<Transform>(true))
        if (t->entity().name == "Puff" && t->Position().SqrMagnitude() > 0) puffs.push_back(&t->entity());
    ASSERT_EQ(puffs.size(), 2u);
    EXPECT_EQ(puffs[0]->transform().Position(), Vector3(1, 0, 0));
    EXPECT_EQ(puffs[1]->transform().Position(), Vector3(-1, 0, 0));
    EXPECT_LT(Quaternion::Angle(puffs[0]->transform().Rotation(), Quaternion::Euler(0, 45, 0)), 0.01f);
    // The lifetime ends between these two checks: the puffs are still there after 55 frames and
    // gone after 65.
    for (int i = 0; i < 55; ++i) s.w.Step();
    EXPECT_EQ(s.Puffs(), 2);
    for (int i = 0; i < 10; ++i) s.w.Step();
    EXPECT_EQ(s.Puffs(), 0);
}

TEST_F(SurfaceEffects, DustWithoutATemplateDoesNothing) {
    LogCapture log;
    DustScene s("");
    s.hit.relativeVelocity = Vector3(0, -4, 0);
    s.dust->OnCollisionEnter(s.hit);
    EXPECT_EQ(s.Puffs(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(SurfaceEffects, SimpleAnimateCrossFadesToItsNamePlusTheButtonsLabel) {
    LogCapture log;
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"Dancer","components":[{"type":"Animator","runtimeAnimatorController":"decoration/dancer.controller.json"},
        {"type":"SimpleAnimate"}],"children":[{"name":"Body"}]},
      {"name":"ChangeAnimationButton","children":[{"name":"Label","components":[{"type":"Text","text":"Spin"}]}]}]})",
                           "T");
    // The first step runs the start of SimpleAnimate, which takes the object's name into
    // AnimatorName and logs it.
    w.Step();
    auto* simple = Find("Dancer")->GetComponent<SimpleAnimate>();
    EXPECT_EQ(log.Count("name Dancer"), 1);
    EXPECT_EQ(simple->AnimatorName, "Dancer");
    Find("Dancer")->SendMessage("ChangeAnimationButtonClicked");
    EXPECT_EQ(log.Count("chaning Animation"), 1);
    w.Step();
    auto* anim = Find("Dancer")->GetComponent<Animator>();
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_EQ(anim->GetNextAnimatorStateInfo(0).name, "DancerSpin");
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(SurfaceEffects, SimpleAnimateWithoutItsButtonSaysItOnceAtStart) {
    LogCapture log;
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Dancer","components":[{"type":"SimpleAnimate"}]}]})", "T");
    for (int i = 0; i < 5; ++i) w.Step();
    // The click arrives after the button was found missing; it must not add a second error.
    Find("Dancer")->SendMessage("ChangeAnimationButtonClicked");
    EXPECT_EQ(log.Count("no object \"ChangeAnimationButton\""), 1);
    EXPECT_EQ(log.Errors(), 1);
}

TEST_F(SurfaceEffects, BloomSwitchAndCartoonShowcase) {
    World w;
    // A static setting, so it outlives a test. Zeroing it first proves that the 8 below comes from
    // this scene.
    QualitySettings::antiAliasing = 0;
    w.Get<GuiSystem>();
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"Eye","components":[{"type":"Camera"},{"type":"Bloom","id":2},
        {"type":"CartoonEffect","edgeWidth":1.5,"referenceHeight":360}]},
      {"name":"Controls","components":[{"type":"HotelController","myBloomScript":{"ref":2}},{"type":"Demo"}]}]})",
                           "T");
    w.Step();
    auto* bloom = Find("Eye")->GetComponent<Bloom>();
    auto* cartoon = Find("Eye")->GetComponent<CartoonEffect>();
    EXPECT_EQ(QualitySettings::antiAliasing, 8);
    EXPECT_TRUE(cartoon->Initialised());
    EXPECT_EQ(Find("Controls")->GetComponent<Demo>()->m_Cartoons.Count(), 1);
    // The screen is twice the reference height: the edges are twice as wide.
    EXPECT_FLOAT_EQ(cartoon->edgeWidth, 3);
    // Now the height equals the reference of 360, so the factor is 1. The edge width is computed
    // from its original 1.5 and not from the 3 of the frame before.
    Screen::SetResolution(1280, 360, false);
    w.Step();
    EXPECT_FLOAT_EQ(cartoon->edgeWidth, 1.5f);
    Screen::SetResolution(1280, 720, false);
    ASSERT_FALSE(GUI::Elements().empty());
    EXPECT_EQ(GUI::Elements()[0].kind, GuiKind::Box);
    EXPECT_EQ(GUI::Elements()[0].text, "NPR Cartoon Effect Demo");
    EXPECT_EQ(GUI::Elements()[0].rect, Rect(10, 10, 240, 26));
    Find("Controls")->SendMessage("SwitchBloom");
    EXPECT_FALSE(bloom->Enabled());
    Find("Controls")->SendMessage("SwitchBloom");
    EXPECT_TRUE(bloom->Enabled());
}

TEST_F(SurfaceEffects, TurbulencePushesLiveParticlesAlongItsField) {
    World w;
    // Start speed and amplitude are zero and emission is off, so the five emitted particles get
    // their movement from the global force alone.
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Sparks","components":[
      {"type":"ParticleSystem","main":{"startSpeed":0,"startLifetime":10,"maxParticles":50,"playOnAwake":false},
       "emission":{"enabled":false}},
      {"type":"StonePortal_Turbulence","Amplitude":[0,0,0],"GlobalForce":[0,2,0],"TurbulenceStrenght":0.5}]}]})",
                           "T");
    w.Step();
    auto* turbulence = Find("Sparks")->GetComponent<StonePortal_Turbulence>();
    auto* system = Find("Sparks")->GetComponent<ParticleSystem>();
    EXPECT_EQ(turbulence->particleArray.size(), 50u);
    system->Emit(5);
    std::vector<Particle> before = system->Particles();
    w.Step();
    ASSERT_EQ(system->particleCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(system->Particles()[i].position.y - before[i].position.y, w.time.deltaTime * 2 * 0.5f, 1e-5f);
    EXPECT_NEAR(turbulence->currentOffset.x, 0.5f * w.time.time, 1e-4f);
}

}  // namespace
