#include "world/sky/CubemapGenerator.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

// A rig far below everything: a camera inside a two-sided sphere.
const char* kRig = R"({"id":1,"name":"Rig","position":[0,-2000,0],"components":[
    {"type":"CubemapGenerator","size":"_32","thisCamera":{"ref":11},"thisMeshRenderer":{"ref":12}}],
  "children":[
    {"name":"Eye","components":[{"type":"Camera","id":11,"enabled":false,"clearFlags":"SolidColor","backgroundColor":[0,0,0,1],"nearClipPlane":0.1,"farClipPlane":50}]},
    {"name":"Dome","scale":[20,20,20],"components":[{"type":"MeshFilter","mesh":"primitive:Sphere"},{"type":"MeshRenderer","id":12}]}]})";

// A blue-over-green sky whose look depends on the seed. Every call returns a new material that has
// already been rebuilt once, which the RebuildCount check in the client test includes.
std::shared_ptr<ProceduralMaterial> Sky(float seed) {
    auto m = std::make_shared<ProceduralMaterial>();
    m->shader = "Unlit/Texture";
    // Turns face culling off; the camera sits inside the sphere and looks at the back of its
    // faces.
    m->SetFloat("_Cull", 0);
    m->name = "TestSky";
    m->textureSize = 32;
    m->SetProceduralFloat("$randomseed", seed);
    m->SetProceduralFloat("$clouds", 0.7f);
    m->SetProceduralColor("$top", Color(0, 0, 1, 1));
    m->SetProceduralColor("$ground", Color(0, 1, 0, 1));
    m->RebuildTexturesImmediately();
    return m;
}

// Probes for a drawing context. The capture keeps whatever the probe logs out of the test output.
bool CanDraw() {
    LogCapture quiet;
    return Graphics::Offscreen() != nullptr;
}

// Joins the six faces in enum order, so two cubemaps can be compared with one vector comparison.
// At size 32 that is 6 x 32 x 32 = 6144 colours.
std::vector<Color> AllFaces(const Cubemap& c) {
    std::vector<Color> out;
    for (int f = 0; f < 6; ++f) {
        auto px = c.GetPixels(CubemapFace(f));
        out.insert(out.end(), px.begin(), px.end());
    }
    return out;
}

TEST(CubemapGenerator, RendersTheMaterialAroundTheCameraAndTheSameSeedGivesTheSamePixels) {
    if (!CanDraw()) GTEST_SKIP() << "no off-screen drawing here";
    World w;
    w.Scenes().LoadJsonNow(std::string(R"({"objects":[)") + kRig + "]}", "T");
    w.Step();
    auto* gen = Find("Rig")->GetComponent<CubemapGenerator>();
    gen->inputMaterial = Sky(42);
    auto a = gen->generate();
    ASSERT_TRUE(a);
    EXPECT_EQ(gen->lastGeneratedCubemap, a);
    EXPECT_EQ(a->width(), 32);
    EXPECT_EQ(a->format(), TextureFormat::RGB24);
    EXPECT_FALSE(a->mipmap());
    EXPECT_EQ(a->name, "TestSky_cubemap");
    // Pixel 16, 16 lies at the middle of a 32-pixel face, so these look straight up and straight
    // down, away from the horizon where the two colours meet.
    Color up = a->GetPixel(CubemapFace::PositiveY, 16, 16), down = a->GetPixel(CubemapFace::NegativeY, 16, 16);
    EXPECT_GT(up.b, up.g) << "the sky's top is blue";
    EXPECT_GT(down.g, down.b) << "its ground is green";
    EXPECT_EQ(Find("Rig/Dome")->GetComponent<MeshRenderer>()->materials[0], gen->inputMaterial);

    // A second material with the same seed, not the same object, so equal pixels come from the
    // seed alone. Seed 43 afterwards changes nothing else.
    gen->inputMaterial = Sky(42);
    auto b = gen->generate();
    EXPECT_EQ(AllFaces(*a), AllFaces(*b));
    gen->inputMaterial = Sky(43);
    auto c = gen->generate();
    EXPECT_NE(AllFaces(*a), AllFaces(*c));
}

// Needs no CanDraw() check, because each generate() call here is expected to give up and return
// null.
TEST(CubemapGenerator, OverTheBudgetOrWithoutItsPartsIsOneLineAndNoCubemap) {
    World w;
    w.Scenes().LoadJsonNow(std::string(R"({"objects":[)") + kRig +
                               R"(,{"name":"Bare","components":[{"type":"CubemapGenerator"}]}]})",
                           "T");
    w.Step();
    auto* gen = Find("Rig")->GetComponent<CubemapGenerator>();
    gen->inputMaterial = Sky(1);
    // Six faces of 8192 x 8192 are about 403 million pixels, which generate() refuses with one
    // error instead of trying to allocate them.
    gen->size = Sizes::_8192;
    {
        LogCapture log;
        EXPECT_EQ(gen->generate(), nullptr);
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_EQ(log.Count("over the pixel budget"), 1);
    }
    EXPECT_EQ(gen->lastGeneratedCubemap, nullptr);
    auto* bare = Find("Bare")->GetComponent<CubemapGenerator>();
    {
        LogCapture log;
        // Bare lacks the material as well as the camera and renderer, but reports only the
        // material. Once that is set, the second call gets as far as the missing parts, so each
        // message appears exactly once.
        EXPECT_EQ(bare->generate(), nullptr);
        bare->inputMaterial = Sky(1);
        EXPECT_EQ(bare->generate(), nullptr);
        EXPECT_EQ(log.Count("has no input material"), 1);
        EXPECT_EQ(log.Count("needs its camera and its mesh renderer"), 1);
    }
}

// Puts the rig in front of the given objects, which are comma-separated JSON without outer
// brackets. Their "ref":1 resolves to the rig's id.
std::string HelperScene(const char* helpers) {
    return std::string(R"({"objects":[)") + kRig + "," + helpers + "]}";
}

TEST(CubemapGeneratorHelper, NewerHelperDestroysTheOlderAndTheRigIsMadeOnceAndReused) {
    if (!CanDraw()) GTEST_SKIP() << "no off-screen drawing here";
    World w;
    // Second starts inactive, so First becomes the instance without competition and the takeover
    // can be triggered later.
    w.Scenes().LoadJsonNow(HelperScene(R"({"name":"First","components":[{"type":"CubemapGeneratorHelper","cubmapGeneratorPrefab":{"ref":1}}]},
        {"name":"Second","active":false,"components":[{"type":"CubemapGeneratorHelper","cubmapGeneratorPrefab":{"ref":1}}]})"),
                           "T");
    w.Step();
    auto* first = Find("First")->GetComponent<CubemapGeneratorHelper>();
    EXPECT_EQ(CubemapGeneratorHelper::instance(), first);
    EXPECT_EQ(CubemapGeneratorHelper::singleton(), first);
    ASSERT_TRUE(first->generateCubemap(Sky(5), Sizes::_32));
    CubemapGenerator* rig = CubemapGeneratorHelper::SpawnedInstance();
    ASSERT_TRUE(rig);
    EXPECT_NE(rig, Find("Rig")->GetComponent<CubemapGenerator>()) << "a copy of the template";

    // Goes through all entities because Find() does not return inactive ones.
    for (Entity* e : AllEntities())
        if (e->name == "Second") e->SetActive(true);
    // Two frames leave time for the new helper to start and for the older component to be gone.
    w.Step();
    w.Step();
    auto* second = Find("Second")->GetComponent<CubemapGeneratorHelper>();
    EXPECT_EQ(CubemapGeneratorHelper::instance(), second);
    // Only the component is destroyed; the entity First is still found, otherwise this line would
    // dereference null.
    EXPECT_EQ(Find("First")->GetComponent<CubemapGeneratorHelper>(), nullptr) << "the older one is destroyed";
    auto cube = second->generateCubemap(Sky(6), Sizes::_64);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->width(), 64);
    // The rig outlives the helper that spawned it, and takes on the size of each request: 32
    // before, 64 now.
    EXPECT_EQ(CubemapGeneratorHelper::SpawnedInstance(), rig) << "the rig is reused";
}

TEST(CubemapGeneratorHelper, RigGoneWithItsSceneIsMadeAgain) {
    if (!CanDraw()) GTEST_SKIP() << "no off-screen drawing here";
    World w;
    const char* helper = R"({"name":"Helper","components":[{"type":"CubemapGeneratorHelper","cubmapGeneratorPrefab":{"ref":1}}]})";
    w.Scenes().LoadJsonNow(HelperScene(helper), "A");
    w.Step();
    ASSERT_TRUE(CubemapGeneratorHelper::instance()->generateCubemap(Sky(1), Sizes::_32));
    EXPECT_TRUE(CubemapGeneratorHelper::SpawnedInstance());
    // Loading B drops scene A together with the rig spawned in it. SpawnedInstance() must then
    // read as empty and not as a dangling pointer, so that the next request spawns a new one.
    w.Scenes().LoadJsonNow(HelperScene(helper), "B");
    w.Step();
    EXPECT_FALSE(CubemapGeneratorHelper::SpawnedInstance()) << "the rig went with its scene";
    LogCapture log;
    ASSERT_TRUE(CubemapGeneratorHelper::instance()->generateCubemap(Sky(1), Sizes::_32));
    EXPECT_TRUE(CubemapGeneratorHelper::SpawnedInstance());
    EXPECT_EQ(log.Errors(), 0);
}

TEST(ExmpleCubemapGeneratorClient, SetsANewSeedAndPutsA512CubemapIntoTheSkybox) {
    if (!CanDraw()) GTEST_SKIP() << "no off-screen drawing here";
    World w;
    w.Scenes().LoadJsonNow(HelperScene(R"({"name":"Helper","components":[{"type":"CubemapGeneratorHelper","cubmapGeneratorPrefab":{"ref":1}}]},
        {"name":"Client","components":[{"type":"ExmpleCubemapGeneratorClient"}]})"),
                           "T");
    w.Step();
    auto* client = Find("Client")->GetComponent<ExmpleCubemapGeneratorClient>();
    // Seed 0 is the starting point, so a seed other than 0 below shows that the client drew a new
    // one.
    client->inputMaterial = Sky(0);
    client->skyboxMaterial = std::make_shared<Material>("Skybox/Cubemap");
    client->generateNewCubemap();
    float seed = client->inputMaterial->GetProceduralFloat("$randomseed");
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, 10000);
    EXPECT_NE(seed, 0);
    // One rebuild comes from Sky() and one from generateNewCubemap(); without the second the
    // cubemap would show the old seed.
    EXPECT_EQ(client->inputMaterial->RebuildCount(), 2);
    auto cube = std::dynamic_pointer_cast<Cubemap>(client->skyboxMaterial->GetTexture("_Tex"));
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->width(), 512);
}

// Depends on the static helper instance being empty, so a helper from an earlier test's World must
// not linger. The skybox had no texture, so it must still have none.
TEST(ExmpleCubemapGeneratorClient, WithoutAHelperIsOneLineAndTheSkyboxKeepsItsTexture) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Client","components":[{"type":"ExmpleCubemapGeneratorClient"}]}]})", "T");
    w.Step();
    auto* client = Find("Client")->GetComponent<ExmpleCubemapGeneratorClient>();
    client->inputMaterial = Sky(0);
    client->skyboxMaterial = std::make_shared<Material>("Skybox/Cubemap");
    LogCapture log;
    client->generateNewCubemap();
    EXPECT_EQ(log.Count("no CubemapGeneratorHelper"), 1);
    EXPECT_EQ(client->skyboxMaterial->GetTexture("_Tex"), nullptr);
}

}  // namespace
