/*
 * These tests pin how a material moves between its owners and its sources: shared by renderers,
 * copied on first private access, carried from a template to its clones, and read from JSON or a
 * content folder. They go through the public calls and compare shared pointers, so an equality
 * there means the same object and not merely equal values. Loader tests hold a LogCapture while
 * they load, because bad input is expected to show up as log lines while the load still returns a
 * material. The last two tests cover render and quality settings, which are static state shared by
 * the whole process, so each ends by setting them again for whatever runs next.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Content.h"
#include "engine/scene/Templates.h"

using namespace engine;

// Ownership rule: the first GetMaterial on a renderer clones the shared material and puts the
// clone in its slot, so later edits reach that renderer alone.
TEST(Material, GetMaterialCopiesOnceAndLeavesSharedUntouched) {
    World w;
    auto shared = std::make_shared<Material>("Unlit/Color");
    shared->name = "Red";
    shared->SetColor("_Color", Color::Red());
    Entity* a = w.CreateEntity("A");
    Entity* b = w.CreateEntity("B");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    auto mine = ra->GetMaterial();
    ASSERT_NE(mine, shared);
    EXPECT_EQ(mine->name, "Red (Instance)");
    EXPECT_EQ(mine->shader, "Unlit/Color");
    mine->SetColor("_Color", Color::Blue());
    EXPECT_EQ(ra->GetMaterial(), mine);  // made once
    // After the copy, SharedMaterial returns the private one too; the original is no longer
    // reachable through this renderer.
    EXPECT_EQ(ra->SharedMaterial(), mine);
    EXPECT_EQ(shared->GetColor("_Color"), Color::Red());
    EXPECT_EQ(rb->SharedMaterial(), shared);
    // a new shared material ends the private copy
    ra->SetSharedMaterial(shared);
    // The pointer passed is the same one as before, yet setting it still drops the copy. Since
    // mine keeps the old copy alive, its address cannot be reused and the comparison is reliable.
    EXPECT_NE(ra->GetMaterial(), mine);
}

// Instantiating copies the material pointer, not the material. The private copy is made later,
// once per clone, when GetMaterial is called.
TEST(Material, CloneSharesTheMaterialButCopiesItsOwnOnAccess) {
    World w;
    w.Get<TemplateStore>().AddFromJson("Lamp", R"({"name": "Lamp", "components": [
        {"type": "MeshRenderer", "shadowCastingMode": "TwoSided"}]})");
    Entity* t = Templates::Find("Lamp");
    auto shared = std::make_shared<Material>();
    // Set on the template's own entity before the clones are made, so that both pick it up.
    t->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    Entity* c1 = Templates::Instantiate("Lamp", {}, Quaternion::Identity());
    Entity* c2 = Templates::Instantiate("Lamp", {}, Quaternion::Identity());
    auto* r1 = c1->GetComponent<MeshRenderer>();
    EXPECT_EQ(r1->shadowCastingMode, ShadowCastingMode::TwoSided);
    EXPECT_EQ(r1->SharedMaterial(), shared);
    // Both sides of this comparison trigger a copy, one for each clone.
    EXPECT_NE(r1->GetMaterial(), c2->GetComponent<MeshRenderer>()->GetMaterial());
    // The copy replaces the shared entry in the list; were it appended, the size would be 2.
    EXPECT_EQ(c2->GetComponent<MeshRenderer>()->SharedMaterials().size(), 1u);
}

TEST(Material, PropertiesFromJson) {
    LogCapture log;
    auto m = Material::FromJson(nlohmann::json::parse(R"({
        "shader": "Standard",
        "colors": {"_Color": [1, 0.5, 0, 1], "_Emission": "#FF0000"},
        "floats": {"_Glossiness": 0.25},
        "vectors": {"_Wind": [1, 2, 3, 4]},
        "textures": {"_MainTex": {"texture": null, "offset": [0.5, 0], "scale": [2, 2]}}})"),
                                "materials/test.mat.json");
    ASSERT_TRUE(m);
    // color() reads the same value as the "_Color" property.
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 1));
    // Six hex digits carry no alpha, so it comes out as 1.
    EXPECT_EQ(m->GetColor("_Emission"), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m->GetVector("_Wind"), Vector4(1, 2, 3, 4));
    // A null texture still defines the property, because the offset and scale stored with it must
    // survive.
    EXPECT_TRUE(m->HasProperty("_MainTex"));
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0.5f, 0));
    EXPECT_EQ(m->GetTextureScale("_MainTex"), Vector2(2, 2));
    EXPECT_FALSE(m->HasProperty("_Missing"));
    EXPECT_EQ(log.Errors(), 0);
}

TEST(Material, BadJsonIsReportedFieldByField) {
    LogCapture log;
    auto m = Material::FromJson(nlohmann::json::parse(R"({"shader": 3, "floats": {"_A": "x", "_B": 2},
        "colors": {"_C": [1]}, "textures": {"_T": "textures/none.tex.json"}, "extra": 1})"),
                                "materials/bad.mat.json");
    // Even a shader of the wrong type does not fail the load; each bad field is dropped on its
    // own, so "_B" is kept although its neighbour "_A" is refused.
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->GetFloat("_B"), 2);
    EXPECT_FALSE(m->HasProperty("_A"));
    EXPECT_FALSE(m->HasProperty("_C"));
    // shader, _A, _C, the missing texture and the unknown key, each with the file
    EXPECT_EQ(log.Count("materials/bad.mat.json"), 5);
    EXPECT_EQ(log.Count("Missing asset 'textures/none.tex.json'"), 1);
    EXPECT_EQ(log.Count("unknown material key"), 1);
}

TEST(Material, LoadsFromContentWithTextures) {
    ASSERT_TRUE(Content::Open(VRPARK_SOURCE_DIR "/tests/fixtures/physics/content"));
    // Start from an empty asset cache, so the material and textures are read from the folder just
    // opened.
    Assets::Clear();
    World w;
    LogCapture log;
    auto m = Material::LoadAsset("materials/crate.mat.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader, "Legacy Shaders/Diffuse");
    // mainTexture() hands back a base texture pointer; the cast is needed to reach the pixels, and
    // gives null for any other kind of texture.
    auto tex = std::dynamic_pointer_cast<Texture2D>(m->mainTexture());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->GetPixel(1, 1), Color(1, 0, 0, 1));
    auto bump = std::dynamic_pointer_cast<Texture2D>(m->GetTexture("_BumpMap"));
    ASSERT_TRUE(bump);
    EXPECT_EQ(bump->height(), 2);
    EXPECT_EQ(bump->GetPixel(0, 1), Color(1, 1, 1, 1));  // top row of the file is the last row
    EXPECT_EQ(bump->GetPixel(0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(log.Errors(), 0);
    // Content and Assets are process-wide, so the fixture folder must not stay open for later
    // tests.
    Content::Close();
    Assets::Clear();
}

TEST(RenderSettings, ApplyReadsTheSceneBlock) {
    // Begin from the defaults, since the halo check below relies on one of them.
    RenderSettings::Reset();
    LogCapture log;
    ApplyRenderSettings(nlohmann::json::parse(R"({"fog": true, "fogMode": "Linear", "fogColor": [0.1, 0.2, 0.3],
        "fogStartDistance": 5, "fogEndDistance": 50, "ambientLight": "#808080", "haloStrength": "bright", "wind": 1})"));
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    // The block gives three numbers; the missing alpha becomes 1.
    EXPECT_EQ(RenderSettings::fogColor, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 50);
    // Hex 80 is 128, and 128 / 255 is about 0.50196, within the tolerance of 0.502.
    EXPECT_NEAR(RenderSettings::ambientLight.r, 0.502f, 1e-3f);
    EXPECT_FLOAT_EQ(RenderSettings::haloStrength, 0.5f);  // the bad value is skipped
    // One error for the text given as haloStrength and one for the unknown key "wind".
    EXPECT_EQ(log.Errors(), 2);
    RenderSettings::Reset();
}

TEST(QualitySettings, LevelsApplyPresetsAndRefuseBadIndex) {
    LogCapture log;
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::pixelLightCount, 0);
    QualitySettings::SetQualityLevel(5);
    EXPECT_EQ(QualitySettings::names()[5], "Fantastic");
    EXPECT_EQ(QualitySettings::antiAliasing, 4);
    QualitySettings::SetQualityLevel(9);
    // Index 9 is refused with one error and the level stays at 5; it is not clamped or reset.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(log.Errors(), 1);
    QualitySettings::SetQualityLevel(3);
}
