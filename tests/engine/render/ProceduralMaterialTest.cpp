/*
 * These tests check a material that paints its own sky texture from named inputs such as a seed,
 * cloud amount and colours. Setting an input just stores it; the pixels change when
 * RebuildTexturesImmediately runs, so each test sets its inputs first and then rebuilds. The
 * result must depend on the inputs alone, wrap round without a visible seam, and keep the top of
 * the dome nearly one colour. The last test reads the same inputs from JSON, where a bad value
 * costs a log line and not the material.
 */
#include "engine/render/ProceduralMaterial.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Random.h"

using namespace engine;

namespace {

// Builds a small sky with everything but the seed fixed, so two results can differ through the
// seed alone. It has already rebuilt once on return, which counts in RebuildCount.
std::shared_ptr<ProceduralMaterial> Sky(float seed) {
    auto m = std::make_shared<ProceduralMaterial>();
    m->textureSize = 16;
    m->SetProceduralFloat("$randomseed", seed);
    m->SetProceduralFloat("$clouds", 0.6f);
    m->SetProceduralFloat("$stars", 0.5f);
    m->SetProceduralFloat("$sunset", 1);
    m->RebuildTexturesImmediately();
    return m;
}

TEST(ProceduralMaterial, SameInputsGiveTheSamePixelsWhateverTheGlobalRandomNumbers) {
    auto a = Sky(1234.5f);
    // Draws from the global generator between the two builds; a sky that used it would now come
    // out different.
    Random::Range(0.0f, 1.0f);
    auto b = Sky(1234.5f);
    ASSERT_TRUE(a->GeneratedTexture() && b->GeneratedTexture());
    EXPECT_EQ(a->GeneratedTexture()->GetPixels32(), b->GeneratedTexture()->GetPixels32());
    // A seed changed by just 0.1 must matter, so the fraction may not be cut off.
    auto c = Sky(1234.6f);
    EXPECT_NE(a->GeneratedTexture()->GetPixels32(), c->GeneratedTexture()->GetPixels32());
    EXPECT_EQ(a->mainTexture(), a->GeneratedTexture());
    // textureSize is the height; the width is twice that.
    EXPECT_EQ(a->GeneratedTexture()->width(), 32);
    EXPECT_EQ(a->GeneratedTexture()->height(), 16);
}

TEST(ProceduralMaterial, AnInputChangesThePixelsOnlyWhenRebuilt) {
    auto m = Sky(1);
    // auto makes this a copy of the pixels, so the later rebuild cannot change it.
    auto before = m->GeneratedTexture()->GetPixels32();
    m->SetProceduralFloat("$randomseed", 2);
    EXPECT_EQ(m->GeneratedTexture()->GetPixels32(), before);
    EXPECT_EQ(m->GetProceduralFloat("$randomseed"), 2);
    m->RebuildTexturesImmediately();
    EXPECT_NE(m->GeneratedTexture()->GetPixels32(), before);
    // One rebuild inside Sky and one here; setting the input added none.
    EXPECT_EQ(m->RebuildCount(), 2);
    m->SetProceduralFloat("$randomseed", 1);
    m->RebuildTexturesImmediately();
    EXPECT_EQ(m->GeneratedTexture()->GetPixels32(), before) << "back to the first seed, back to its sky";
}

TEST(ProceduralMaterial, SkyIsTheTopColourAboveAndTheGroundBelow) {
    auto m = std::make_shared<ProceduralMaterial>();
    m->textureSize = 32;
    m->SetProceduralColor("$top", Color(0, 0, 1, 1));
    m->SetProceduralColor("$ground", Color(0, 1, 0, 1));
    m->RebuildTexturesImmediately();
    auto& t = *m->GeneratedTexture();
    // Row 0 is the bottom of the texture, so the last row looks straight up and the first straight
    // down.
    Color up = t.GetPixel(10, t.height() - 1), down = t.GetPixel(10, 0);
    EXPECT_GT(up.b, 0.9f);
    // The ground is pure green, so a low green value shows that it does not bleed into the zenith.
    EXPECT_LT(up.g, 0.2f);
    EXPECT_GT(down.g, 0.9f);
}

// The difference of two colours is that of their worst channel, alpha left out: (1, 0, 0) against
// (0.9, 0.3, 0) gives 0.3.
float Step(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// The largest jump in colour between neighbouring columns of the rows from y0 up, the last
// column and the first included: they meet where the dome closes.
float LargestStepAcross(const Texture2D& t, int y0) {
    float worst = 0;
    // The remainder wraps the column after the last back to 0, which brings the seam into the
    // check.
    for (int y = y0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) worst = std::max(worst, Step(t.GetPixel(x, y), t.GetPixel((x + 1) % t.width(), y)));
    return worst;
}

TEST(ProceduralMaterial, TheSkyMeetsItselfRoundTheZenithAndWhereTheDomeCloses) {
    auto m = std::make_shared<ProceduralMaterial>();
    m->textureSize = 64;
    m->SetProceduralFloat("$randomseed", 3);
    m->SetProceduralFloat("$clouds", 0.55f);
    m->SetProceduralFloat("$stars", 0.4f);
    m->SetProceduralFloat("$sunset", 0.8f);
    m->RebuildTexturesImmediately();
    const Texture2D& t = *m->GeneratedTexture();
    const int h = t.height();
    float seam = 0;
    // Starts at half height, so just the sky half of the texture is compared.
    for (int y = h / 2; y < h; ++y) seam = std::max(seam, Step(t.GetPixel(t.width() - 1, y), t.GetPixel(0, y)));
    EXPECT_LT(seam, 0.02f) << "the first and last columns both hold the meridian where the dome closes";
    // The top row is one point of the dome, and so nearly one colour; the rows just below it too.
    EXPECT_LT(LargestStepAcross(t, h - 1), 0.05f);
    // Three rows below the top the ring round the zenith is wider, so neighbours may differ more
    // and the limit is looser.
    EXPECT_LT(LargestStepAcross(t, h - 4), 0.1f);
}

TEST(ProceduralMaterial, FileKeysAndBadValuesAreLinesNotFailures) {
    LogCapture log;
    auto j = nlohmann::json::parse(R"({"shader":"Unlit/Texture","floats":{"_Cull":0},"generator":"sky",
        "textureSize":8,"inputs":{"$randomseed":7,"$clouds":"many"},"colorInputs":{"$top":[1,0,0],"$glow":"#00ff0080","$bad":[1,"x",0]}})");
    // The ordinary material keys, shader and floats, are read along with the generator's own.
    auto m = ProceduralMaterial::FromJson(j, "t.procmat.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader, "Unlit/Texture");
    EXPECT_EQ(m->GetFloat("_Cull"), 0);
    EXPECT_EQ(m->textureSize, 8);
    EXPECT_EQ(m->GetProceduralFloat("$randomseed"), 7);
    // A refused input is left unset, not stored as zero, so HasProceduralProperty can tell the
    // difference.
    EXPECT_FALSE(m->HasProceduralProperty("$clouds"));
    EXPECT_EQ(m->GetProceduralColor("$top"), Color(1, 0, 0, 1));
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_EQ(m->GetProceduralColor("$glow"), Color(0, 1, 0, 128 / 255.0f));
    EXPECT_FALSE(m->HasProceduralProperty("$bad"));
    EXPECT_EQ(log.Count("$bad"), 1);
    EXPECT_EQ(log.Count("$clouds"), 1);
    auto big = nlohmann::json::parse(R"({"textureSize":100000})");
    // An oversized texture is reported once and the material still loads.
    EXPECT_TRUE(ProceduralMaterial::FromJson(big, "big.procmat.json"));
    EXPECT_EQ(log.Count("textureSize"), 1);
}

}  // namespace
