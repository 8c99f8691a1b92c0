#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Assets.h"

namespace engine {

enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, R8 = 63, RGBAHalf = 17, RGBAFloat = 20 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class CubemapFace { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

const std::vector<std::pair<std::string, TextureFormat>>& EnumNames(TextureFormat);
const std::vector<std::pair<std::string, TextureWrapMode>>& EnumNames(TextureWrapMode);
const std::vector<std::pair<std::string, FilterMode>>& EnumNames(FilterMode);

// Pixel data a renderer would upload. Pixels are kept as 8-bit RGBA whatever the format says.
class Texture : public Asset {
public:
    ~Texture() override = default;
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    int anisoLevel = 1;
    float mipMapBias = 0;
    bool mipmap() const { return mipmap_; }
    // False for a texture that was refused (bad size, over the pixel budget) or destroyed.
    bool IsValid() const { return valid_; }
    // Releases the pixels; the texture reads as empty from then on.
    virtual void Destroy();
    // Counts Apply calls: the point where a renderer would upload the pixels.
    int ApplyCount() const { return applyCount_; }
    bool isReadable = true;

    // Formats without an alpha channel (RGB24, R8) read alpha 1, whatever was written.
    static bool HasAlpha(TextureFormat f) { return f != TextureFormat::RGB24 && f != TextureFormat::R8; }
    // One of the formats the engine has; textures in any other are refused.
    static bool IsKnownFormat(TextureFormat f);

    // Largest pixel count one texture may have (width * height * depth * faces); 64 Mpixel by default.
    static void SetPixelBudget(int64_t pixels);
    static int64_t PixelBudget();

    // A texture from an asset file: .tex.json ({"width", "height", "fill", "format", "wrap",
    // "filter", "kind": "2D"|"3D"|"Cube", "depth"}), .ppm/.pgm (binary or text), .png (size only).
    static std::shared_ptr<Texture> LoadAsset(const std::string& path);
    static std::shared_ptr<Texture> FromJson(const nlohmann::json& j, const std::string& where);

protected:
    // Checks the size against the budget; false (with a log line) when refused.
    bool Reserve(int64_t w, int64_t h, int64_t d, int64_t faces, const char* kind);
    // A pixel as this texture's format keeps it.
    Color32 Stored(Color32 c) const {
        if (!HasAlpha(format_)) c.a = 255;
        return c;
    }
    Color32 Blank() const { return Stored(Color32(205, 205, 205, 205)); }
    int width_ = 0, height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool mipmap_ = false;
    bool valid_ = false;
    int applyCount_ = 0;
};

class Texture2D : public Texture {
public:
    Texture2D() = default;
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmap = false);
    // Colour space: true for data (noise, masks) that must not be read as sRGB.
    bool linear = false;

    void SetPixel(int x, int y, const Color& c);
    // Outside the texture the wrap mode decides which pixel is read.
    Color GetPixel(int x, int y) const;
    Color GetPixelBilinear(float u, float v) const;
    std::vector<Color> GetPixels() const;
    // Needs width * height colours, row by row from the bottom; other counts are refused.
    void SetPixels(const std::vector<Color>& colors);
    std::vector<Color32> GetPixels32() const { return pixels_; }
    void SetPixels32(const std::vector<Color32>& colors);
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Reallocates to the new size (pixels cleared); false when refused.
    bool Resize(int width, int height);
    void Destroy() override;
    const std::vector<Color32>& RawPixels() const { return pixels_; }

    static std::shared_ptr<Texture2D> LoadAsset(const std::string& path);
    static const std::shared_ptr<Texture2D>& WhiteTexture();

private:
    int Wrap(int v, int size) const;
    std::vector<Color32> pixels_;
};

class Texture3D : public Texture {
public:
    Texture3D() = default;
    Texture3D(int width, int height, int depth, TextureFormat format = TextureFormat::RGBA32, bool mipmap = false);
    int depth() const { return depth_; }
    void SetPixel(int x, int y, int z, const Color& c);
    Color GetPixel(int x, int y, int z) const;
    std::vector<Color> GetPixels() const;
    void SetPixels(const std::vector<Color>& colors);
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    void Destroy() override;
    static std::shared_ptr<Texture3D> LoadAsset(const std::string& path);

private:
    int depth_ = 0;
    std::vector<Color32> pixels_;
};

class Cubemap : public Texture {
public:
    Cubemap() = default;
    Cubemap(int size, TextureFormat format = TextureFormat::RGBA32, bool mipmap = false);
    void SetPixel(CubemapFace face, int x, int y, const Color& c);
    Color GetPixel(CubemapFace face, int x, int y) const;
    std::vector<Color> GetPixels(CubemapFace face) const;
    void SetPixels(const std::vector<Color>& colors, CubemapFace face);
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    void Destroy() override;
    static std::shared_ptr<Cubemap> LoadAsset(const std::string& path);

private:
    bool InFace(CubemapFace f, int x, int y) const;
    std::vector<Color32> pixels_;  // six faces in order
};

// A target a camera would draw into; only its description is kept.
class RenderTexture : public Texture {
public:
    RenderTexture() = default;
    RenderTexture(int width, int height, int depthBits, TextureFormat format = TextureFormat::ARGB32);
    int depthBits = 24;
    int antiAliasing = 1;
    bool IsCreated() const { return created_; }
    bool Create();
    void Release();
    static std::shared_ptr<RenderTexture> LoadAsset(const std::string& path);

private:
    bool created_ = false;
};

}  // namespace engine
