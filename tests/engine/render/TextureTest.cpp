/*
 * Checks textures made in code, read from JSON and loaded from files: pixel access, size limits,
 * formats and the sharing of loaded assets. Bad input is expected to leave an invalid texture or a
 * null pointer plus a log line, so many tests pair a validity check with a count from LogCapture.
 * The pixel budget and the opened content folder are static state, so tests that change them set
 * them again or close them at the end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Content.h"

using namespace engine;

TEST(Texture, PixelsWrapAndRoundTrip) {
    Texture2D t(4, 2);
    std::vector<Color> px(8, Color::Black());
    // Pixels are stored row by row, so width * y + x = 4 * 1 + 3 = 7 is pixel (3, 1).
    px[4 * 1 + 3] = Color::Green();
    t.SetPixels(px);
    t.SetPixel(0, 0, Color::Red());
    // The single write came after the bulk one, so red has replaced the black at this corner.
    EXPECT_EQ(t.GetPixel(0, 0), Color::Red());
    EXPECT_EQ(t.GetPixel(3, 1), Color::Green());
    EXPECT_EQ(t.GetPixel(-1, -1), Color::Green());  // repeat
    t.wrapMode = TextureWrapMode::Clamp;
    // Clamping pulls -5 back to 0 on both axes, where repeating turned -1 into the last column and
    // row.
    EXPECT_EQ(t.GetPixel(-5, -5), Color::Red());
    EXPECT_EQ(t.GetPixels().size(), 8u);
    t.Apply();
    EXPECT_EQ(t.ApplyCount(), 1);
    LogCapture log;
    t.SetPixels(std::vector<Color>(3));
    EXPECT_EQ(log.Count("3 colours given for 8 pixels"), 1);
    t.Destroy();
    EXPECT_FALSE(t.IsValid());
    // A destroyed texture can still be read; it answers with the clear colour instead of touching
    // freed pixels.
    EXPECT_EQ(t.GetPixel(0, 0), Color::Clear());
}

TEST(Texture, AbsurdAndBadSizesAreRefusedWithALogLine) {
    LogCapture log;
    // The product is 10,000,000,000 pixels, more than 32 bits can hold, so the budget check
    // depends on a wider type. The cube below, with 8,000,000,000, needs the same.
    Texture2D huge(100000, 100000);
    EXPECT_FALSE(huge.IsValid());
    EXPECT_TRUE(huge.RawPixels().empty());
    EXPECT_EQ(log.Count("over the pixel budget"), 1);
    Texture3D cube(2000, 2000, 2000);
    EXPECT_FALSE(cube.IsValid());
    Texture2D zero(0, 5);
    EXPECT_FALSE(zero.IsValid());
    Texture::SetPixelBudget(100);
    Cubemap c(5);  // 150 pixels over six faces
    EXPECT_FALSE(c.IsValid());
    // The budget is shared by all textures, so the limit of 100 would otherwise also refuse the
    // cubemap made next and reach into later tests.
    Texture::SetPixelBudget(int64_t(64) * 1024 * 1024);
    Cubemap ok(5);
    ok.SetPixel(CubemapFace::NegativeY, 1, 2, Color::Blue());
    EXPECT_EQ(ok.GetPixel(CubemapFace::NegativeY, 1, 2), Color::Blue());
    // A face nobody has written still holds the starting fill of 205 in each channel, which shows
    // that the write went to its own face only.
    EXPECT_EQ(ok.GetPixel(CubemapFace::PositiveY, 1, 2).b, Color32(205, 205, 205, 205).ToColor().b);
    // One error each for the huge, the 3D, the zero-width and the over-budget cube texture.
    EXPECT_EQ(log.Errors(), 4);
    EXPECT_EQ(Texture::FromJson(nlohmann::json::parse(R"({"width": 1e12, "height": 1e12})"), "t.tex.json"), nullptr);
    EXPECT_EQ(log.Errors(), 5);
}

TEST(Texture, FromJsonKinds) {
    auto t3 = std::dynamic_pointer_cast<Texture3D>(
        Texture::FromJson(nlohmann::json::parse(R"({"kind": "3D", "width": 2, "height": 3, "depth": 4, "fill": [0, 0, 1]})"), "v"));
    // The cast gives null for any other kind, so this also checks which class the JSON produced.
    ASSERT_TRUE(t3);
    EXPECT_EQ(t3->depth(), 4);
    EXPECT_EQ(t3->GetPixel(1, 2, 3), Color::Blue());
    auto cm = std::dynamic_pointer_cast<Cubemap>(
        Texture::FromJson(nlohmann::json::parse(R"({"kind": "Cube", "size": 8, "filter": "Point"})"), "c"));
    ASSERT_TRUE(cm);
    EXPECT_EQ(cm->filterMode, FilterMode::Point);
    // Without a "fill" a JSON texture starts white, unlike one made in code, which starts at 205.
    EXPECT_EQ(cm->GetPixel(CubemapFace::PositiveZ, 7, 7), Color::White());
}

TEST(Texture, CodeMadeTexturesAreFoundByTheirPath) {
    auto t = std::make_shared<Texture2D>(2, 2);
    Assets::Put(typeid(Texture), "made/dot.tex.json", t);
    EXPECT_EQ(Texture::LoadAsset("made/dot.tex.json"), t);
    // The name drops the folder and only the last extension.
    EXPECT_EQ(t->name, "dot.tex");
}

TEST(Texture, PngFilesGiveTheirPixels) {
    LogCapture log;
    ASSERT_TRUE(Content::Open(VRPARK_SOURCE_DIR "/tests/fixtures/render"));
    auto t = Texture2D::LoadAsset("RedBlue.png");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->width(), 2);
    ASSERT_EQ(t->height(), 1);
    EXPECT_TRUE(t->GetPixels32()[0] == Color32(255, 0, 0));
    EXPECT_TRUE(t->GetPixels32()[1] == Color32(0, 0, 255));
    // A PNG whose data is cut short: refused with a line, never a texture of made-up pixels.
    EXPECT_EQ(Texture2D::LoadAsset("Broken.png"), nullptr);
    EXPECT_EQ(log.Count("Broken.png: the PNG image cannot be decoded"), 1);
    // The opened folder is process-wide, so it is closed before another test opens its own.
    Content::Close();
}

// A camera's render texture and the material that shows it name one file: they must get one
// object, whichever kind of texture each asks for.
TEST(Texture, OneFileIsOneTextureWhicheverKindAsks) {
    LogCapture log;
    ASSERT_TRUE(Content::Open(VRPARK_SOURCE_DIR "/tests/fixtures/render"));
    auto asTarget = RenderTexture::LoadAsset("Screen.tex.json");
    auto asAny = Texture::LoadAsset("Screen.tex.json");
    ASSERT_NE(asTarget, nullptr);
    // Comparing shared pointers compares addresses, so this proves one object and not merely equal
    // pixels.
    EXPECT_EQ(std::static_pointer_cast<Texture>(asTarget), asAny);
    auto plain = Texture2D::LoadAsset("Grey.tex.json");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::static_pointer_cast<Texture>(plain), Texture::LoadAsset("Grey.tex.json"));
    // The wrong kind is refused, the file's texture stays.
    EXPECT_EQ(Cubemap::LoadAsset("Grey.tex.json"), nullptr);
    EXPECT_EQ(log.Count("Grey.tex.json: the texture is not a cubemap"), 1);
    EXPECT_EQ(std::static_pointer_cast<Texture>(plain), Texture::LoadAsset("Grey.tex.json"));
    Content::Close();
}

TEST(Texture, FormatsWithoutAlphaReadAlphaOneWhateverIsWritten) {
    struct Case {
        TextureFormat format;
        // 0.2 * 255 = 51, so this alpha fits a byte exactly and the read can be compared without
        // rounding loss.
        float alpha;  // read back after writing alpha 0.2
    } cases[] = {{TextureFormat::RGB24, 1}, {TextureFormat::R8, 1}, {TextureFormat::ARGB32, 51 / 255.0f},
                 {TextureFormat::RGBA32, 51 / 255.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        Texture2D t(2, 2, c.format);
        // New pixels start at byte 205 in each channel; a format without alpha has nowhere to keep
        // that and reads 1.
        float blank = Texture::HasAlpha(c.format) ? 205 / 255.0f : 1;
        EXPECT_FLOAT_EQ(t.GetPixel(1, 1).a, blank);
        t.SetPixel(0, 0, Color(1, 0, 0, 0.2f));
        EXPECT_FLOAT_EQ(t.GetPixel(0, 0).a, c.alpha);
        t.SetPixels(std::vector<Color>(4, Color(0, 1, 0, 0.2f)));
        EXPECT_FLOAT_EQ(t.GetPixels()[3].a, c.alpha);
        // Byte 51 is the same 0.2 as above. Each way of writing is tried, since each must apply
        // the alpha rule.
        t.SetPixels32(std::vector<Color32>(4, Color32(0, 0, 9, 51)));
        EXPECT_FLOAT_EQ(t.GetPixel(1, 0).a, c.alpha);
        Texture3D v(2, 2, 2, c.format);
        v.SetPixels(std::vector<Color>(8, Color(0.5f, 0.5f, 0, 0.2f)));
        EXPECT_FLOAT_EQ(v.GetPixel(1, 1, 1).a, c.alpha);
        Cubemap cube(2, c.format);
        cube.SetPixel(CubemapFace::PositiveZ, 1, 1, Color(0, 0, 1, 0.2f));
        EXPECT_FLOAT_EQ(cube.GetPixel(CubemapFace::PositiveZ, 1, 1).a, c.alpha);
    }
}

TEST(Texture, AFormatTheEngineLacksIsOneLineAndNoTexture) {
    LogCapture log;
    // The cast makes an enum value that the engine does not know; the constructor must refuse it
    // before any pixels are allocated.
    Texture2D t(4, 4, TextureFormat(7));
    EXPECT_FALSE(t.IsValid());
    EXPECT_TRUE(t.RawPixels().empty());
    EXPECT_EQ(log.Count("the engine has no such format"), 1);
    Texture3D v(2, 2, 2, TextureFormat(99));
    EXPECT_FALSE(v.IsValid());
    EXPECT_EQ(log.Errors(), 2);
    EXPECT_TRUE(Texture::IsKnownFormat(TextureFormat::RGB24));
    EXPECT_FALSE(Texture::IsKnownFormat(TextureFormat(7)));
}

TEST(Texture, LinearFlagFromJsonAndByDefaultOff) {
    auto lin = std::dynamic_pointer_cast<Texture2D>(
        Texture::FromJson(nlohmann::json::parse(R"({"width": 2, "height": 2, "linear": true})"), "l.tex.json"));
    ASSERT_TRUE(lin);
    EXPECT_TRUE(lin->linear);
    auto srgb = std::dynamic_pointer_cast<Texture2D>(
        Texture::FromJson(nlohmann::json::parse(R"({"width": 2, "height": 2})"), "s.tex.json"));
    ASSERT_TRUE(srgb);
    EXPECT_FALSE(srgb->linear);
}
