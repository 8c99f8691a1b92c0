// The aurora's generated textures: the curtain band's rows, its seeded noise, single columns and
// rows, the fade ramp, reuse of an unchanged texture, the hand-over to the aurora's material and
// the bad settings.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "world/terrain/VyxAurora.h"

using namespace engine;
using namespace park;

namespace {

// Load does not step the world, so a test can still change components before their start; the
// textures are expected after the first step. Both generator pointers belong to the loaded scene
// and are null until Load has run.
class Aurora : public ::testing::Test {
protected:
    // The aurora and both generators on one object; `aurora` false leaves the aurora out.
    void Load(bool aurora = true) {
        w.Scenes().LoadJsonNow(aurora ? R"({"objects": [{"name": "Aurora", "components": [
                {"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "VyxAurora", "Segments": 8},
                {"type": "VyxAuroraMainTex"}, {"type": "VyxAuroraFadeNear"}]}]})"
                                      : R"({"objects": [{"name": "Aurora", "components": [
                {"type": "VyxAuroraMainTex"}, {"type": "VyxAuroraFadeNear"}]}]})",
                               "Sky");
        main = Find("Aurora")->GetComponent<VyxAuroraMainTex>();
        fade = Find("Aurora")->GetComponent<VyxAuroraFadeNear>();
    }
    // Regenerates before reading, so the pixels reflect the settings as they are at the call.
    // Without a texture the result is an empty vector, not a failure.
    static std::vector<Color> Pixels(VyxAuroraMainTex& g) {
        g.UpdateTextures();
        return g.generatedTexture ? g.generatedTexture->GetPixels() : std::vector<Color>{};
    }
    World w;
    VyxAuroraMainTex* main = nullptr;
    VyxAuroraFadeNear* fade = nullptr;
};

// One step of an 8-bit channel, about 0.0039, plus a little for float rounding. Sums of two stored
// channels get twice that.
constexpr float kByte = 1.0f / 255 + 1e-6f;

}  // namespace

TEST_F(Aurora, TheBandIsTransparentAtBothEdgesAndBrightJustAboveTheMiddle) {
    Load();
    w.Step();
    auto t = main->GeneratedTexture();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Aurora MainTex (Generated)");
    EXPECT_EQ(t->width(), 256);
    EXPECT_EQ(t->height(), 64);
    EXPECT_EQ(t->wrapMode, TextureWrapMode::Repeat);
    EXPECT_FALSE(t->linear);
    // Steps of 17 take in both outer columns, since 15 * 17 = 255.
    for (int x = 0; x < 256; x += 17)
        for (int y : {0, 63}) EXPECT_EQ(Color32(t->GetPixel(x, y)), Color32(0, 0, 0, 0)) << x << ", " << y;
    // Row 16: c close to 1, so colour and alpha add up to the noise, which at u = 0 is point 1.
    float n = VyxAuroraMainTex::noisePoints[1];
    Color p = t->GetPixel(0, 16);
    EXPECT_NEAR(p.g + p.a, n, 2 * kByte);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.b, 0);
    // The split of colour and alpha follows the middle ease: d = Exponential((1 - v)^4).
    float v = 16.0f / 63, d = 1 - std::pow(2.0f, -10 * std::pow(1 - v, 4.0f));
    // Here v is about 0.254 and (1 - v)^4 about 0.31, so d is 1 - 2^-3.1, about 0.88. Green
    // therefore holds some 88 percent of the noise and alpha the remaining 12.
    EXPECT_NEAR(p.g, d * n, 2 * kByte);
    for (float q : VyxAuroraMainTex::noisePoints) {
        EXPECT_GE(q, 0.5f);
        EXPECT_LE(q, 1.0f);
    }
}

TEST_F(Aurora, NoiseIsSeededAndWithoutStrengthTheCurtainHasNoSidewaysChange) {
    Load();
    w.Step();
    // Puts the shared random stream in a known state. The generator draws from the same stream, so
    // it must restore the state afterwards or other users would see their sequence shift.
    Random::InitState(5);
    RandomState outside = Random::GetState();
    auto first = Pixels(*main);
    EXPECT_EQ(Random::GetState().s0, outside.s0);  // the generator's own draws were put back
    // Same seed, same picture: this would fail if the noise carried on from wherever the shared
    // stream stood.
    EXPECT_EQ(Pixels(*main), first);
    main->NoiseSeed = 1;
    EXPECT_NE(Pixels(*main), first);
    main->NoiseStrength = 0;
    auto flat = Pixels(*main);
    // Compares along a row with its first pixel. Rows may still differ from one another, as the
    // vertical shape of the band does not depend on the noise.
    for (int y = 0; y < 64; ++y)
        for (int x = 1; x < 256; ++x) ASSERT_EQ(flat[size_t(y * 256 + x)], flat[size_t(y * 256)]) << x << ", " << y;
}

// A coordinate is the index over size minus one, as in 16 / 63 above, which would divide by zero
// for a size of one. Zero is used instead, so the small pictures must match the first column or
// row of the full one: pixel 16 of the 1 x 64 case equals index 16 * 256 there. The one-row cases
// come out fully transparent, because row 0 is the edge of the band.
TEST_F(Aurora, ASingleColumnOrRowSitsAtCoordinateZero) {
    Load();
    w.Step();
    auto wide = Pixels(*main);
    struct Case {
        int width, height;
    } cases[] = {{1, 64}, {256, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        main->Width = c.width;
        main->Height = c.height;
        auto px = Pixels(*main);
        ASSERT_EQ(px.size(), size_t(c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // u = 0 in a single column, v = 0 in a single row
                int wx = c.width == 1 ? 0 : x, wy = c.height == 1 ? 0 : y;
                EXPECT_EQ(px[size_t(y * c.width + x)], wide[size_t(wy * 256 + wx)]);
            }
    }
    fade->Width = 1;
    fade->UpdateTextures();
    EXPECT_EQ(fade->generatedTexture->GetPixel(0, 0), Color(0, 0, 0, 0));
}

TEST_F(Aurora, TheFadeRampRisesFromZeroToOne) {
    Load();
    w.Step();
    auto t = fade->GeneratedTexture();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Aurora Fade Near (Generated)");
    EXPECT_EQ(t->height(), 1);
    EXPECT_EQ(t->wrapMode, TextureWrapMode::Clamp);
    EXPECT_EQ(t->GetPixel(0, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(t->GetPixel(255, 0), Color(1, 1, 1, 1));
    // Neighbours may be equal, since 8-bit steps can repeat where the ramp is flat; falling back
    // is what fails.
    for (int x = 1; x < 256; ++x) EXPECT_GE(t->GetPixel(x, 0).r, t->GetPixel(x - 1, 0).r);
}

TEST_F(Aurora, AnUnchangedSizeAndFormatReuseTheTextureAndAChangeReplacesIt) {
    Load();
    w.Step();
    auto* aurora = Find("Aurora")->GetComponent<VyxAurora>();
    std::shared_ptr<Texture2D> t = main->generatedTexture;
    main->MiddleColor = Color(1, 0, 0, 1);
    main->UpdateTextures();
    EXPECT_EQ(main->generatedTexture, t);
    EXPECT_GT(t->GetPixel(0, 16).r, 0);
    // One upload from the first step and one from the repaint, both into the same texture object.
    EXPECT_EQ(t->ApplyCount(), 2);
    main->Width = 128;
    main->UpdateTextures();
    EXPECT_NE(main->generatedTexture, t);
    // The test's own shared pointer keeps the old object readable, so it can be seen that the
    // generator destroyed the texture on replacing it.
    EXPECT_FALSE(t->IsValid());
    EXPECT_EQ(aurora->MainTex, main->generatedTexture);  // handed over at once
    std::shared_ptr<Texture2D> f = fade->generatedTexture;
    // The size stays the same here; a new format alone is enough for a new texture.
    fade->Format = TextureFormat::RGBA32;
    fade->UpdateTextures();
    EXPECT_NE(fade->generatedTexture, f);
    EXPECT_EQ(aurora->FadeNearTex, fade->generatedTexture);
}

TEST_F(Aurora, TheTexturesReachTheAurorasMaterialAndGoWithTheirGenerators) {
    Load();
    auto* aurora = Find("Aurora")->GetComponent<VyxAurora>();
    // Given before the first step, so the material is there when the generators hand their
    // textures over.
    aurora->Material = std::make_shared<Material>("Vyx/Aurora");
    // Enabled before the first start: nothing yet.
    main->SetEnabled(false);
    main->SetEnabled(true);
    EXPECT_FALSE(main->generatedTexture);
    w.Step();
    EXPECT_TRUE(main->startCalled);
    EXPECT_EQ(aurora->Material->GetTexture("_MainTex"), main->generatedTexture);
    EXPECT_EQ(aurora->Material->GetTexture("_FadeNearTex"), fade->generatedTexture);
    EXPECT_EQ(aurora->MainTex, main->generatedTexture);
    // The curtain: a ring of 8 quads seen from both sides.
    auto* filter = Find("Aurora")->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter->mesh);
    // Eight quads in a ring need nine columns, the seam being doubled: 9 * 2 = 18 vertices. Two
    // triangles a quad on two sides make 8 * 2 * 2 = 32.
    EXPECT_EQ(filter->mesh->vertexCount(), 18);
    EXPECT_EQ(filter->mesh->triangleCount(), 32);
    // Holds the texture past its generator; after DestroyImmediate the pointer main must not be
    // used again.
    std::shared_ptr<Texture2D> t = main->generatedTexture;
    DestroyImmediate(main);
    EXPECT_FALSE(t->IsValid());
}

TEST_F(Aurora, WithoutAnAuroraTheTextureIsMadeAndKept) {
    Load(false);
    LogCapture log;
    w.Step();
    ASSERT_TRUE(main->generatedTexture);
    EXPECT_TRUE(main->generatedTexture->IsValid());
    EXPECT_TRUE(fade->generatedTexture);
    // Enabled again after start, with the texture there: kept, not made again.
    std::shared_ptr<Texture2D> t = main->generatedTexture;
    main->SetEnabled(false);
    main->SetEnabled(true);
    EXPECT_EQ(main->generatedTexture, t);
    // An absent aurora is an accepted setup, so the missing hand-over logs nothing.
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Aurora, BadSettingsMakeNoTexture) {
    Load();
    w.Step();
    LogCapture log;
    // Sizes below one and an empty noise table end quietly, while an unknown format and an
    // oversized picture log one line each. The last case asks for 10^10 pixels, more than a 32-bit
    // int can hold, so the budget check needs a wider product.
    struct Case {
        const char* name;
        int width, height, points;
        TextureFormat format;
        int errors;
    } cases[] = {
        {"no width", 0, 64, 10, TextureFormat::ARGB32, 0},
        {"no height", 256, -1, 10, TextureFormat::ARGB32, 0},
        {"no noise points", 256, 64, 0, TextureFormat::ARGB32, 0},
        {"a format the engine lacks", 256, 64, 10, TextureFormat(7), 1},
        {"over the pixel budget", 100000, 100000, 10, TextureFormat::ARGB32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the texture left from the first step, so an empty pointer afterwards means that
        // this call made none.
        main->generatedTexture.reset();
        main->Width = c.width;
        main->Height = c.height;
        main->NoisePoints = c.points;
        main->Format = c.format;
        // The capture runs across the cases, so the errors of one case are the difference.
        int before = log.Errors();
        main->UpdateTextures();
        EXPECT_FALSE(main->generatedTexture);
        EXPECT_EQ(log.Errors() - before, c.errors);
    }
    EXPECT_EQ(log.Count("the engine has no texture format 7"), 1);
}
