/*
 * Keeps texture pixels in main memory and loads textures from Netpbm, PNG and JSON files.
 * Constructors set the format and then call Reserve, which checks format, size and pixel budget;
 * storage is allocated only if it agrees, so a refused texture has size 0 and valid_ false. Pixel
 * methods test that state first and do nothing, or return clear or empty results, on an invalid
 * texture. Loading runs through Assets: the loader for the base type reads the file, and those for
 * the derived types ask for that same object and cast it.
 */
#include "engine/render/Texture.h"

#include "engine/render/PixelImage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

// Besides naming formats for loading, this table decides what IsKnownFormat accepts: a format left
// out of it is refused by Reserve.
const std::vector<std::pair<std::string, TextureFormat>>& EnumNames(TextureFormat) {
    static const std::vector<std::pair<std::string, TextureFormat>> v{
        {"Alpha8", TextureFormat::Alpha8},   {"RGB24", TextureFormat::RGB24},         {"RGBA32", TextureFormat::RGBA32},
        {"ARGB32", TextureFormat::ARGB32},   {"R8", TextureFormat::R8},               {"RGBAHalf", TextureFormat::RGBAHalf},
        {"RGBAFloat", TextureFormat::RGBAFloat}};
    return v;
}
const std::vector<std::pair<std::string, TextureWrapMode>>& EnumNames(TextureWrapMode) {
    static const std::vector<std::pair<std::string, TextureWrapMode>> v{
        {"Repeat", TextureWrapMode::Repeat}, {"Clamp", TextureWrapMode::Clamp}, {"Mirror", TextureWrapMode::Mirror}};
    return v;
}
const std::vector<std::pair<std::string, FilterMode>>& EnumNames(FilterMode) {
    static const std::vector<std::pair<std::string, FilterMode>> v{
        {"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}, {"Trilinear", FilterMode::Trilinear}};
    return v;
}

namespace {
// Counted in pixels, not bytes, and applied to one texture at a time. The default is 67,108,864,
// which 8192 x 8192 meets exactly.
int64_t g_budget = int64_t(64) * 1024 * 1024;

// Maps any coordinate into 0..size-1. With size 4, Repeat turns -1 into 3 and 4 into 0; Clamp
// turns them into 0 and 3.
int Wrapped(int v, int size, TextureWrapMode mode) {
    if (size <= 0) return 0;
    switch (mode) {
    case TextureWrapMode::Clamp: return std::clamp(v, 0, size - 1);
    case TextureWrapMode::Mirror: {
        int period = size * 2;
        // In C++ the remainder of a negative number is negative or zero, so the period is added
        // and the remainder taken again. With size 4 the period is 8: -1 becomes 7 and mirrors to
        // 0, while 5 mirrors to 2.
        int m = ((v % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    default: return ((v % size) + size) % size;
    }
}
}  // namespace

bool Texture::IsKnownFormat(TextureFormat f) {
    for (const auto& [name, known] : EnumNames(TextureFormat{}))
        if (known == f) return true;
    return false;
}

// Zero or less becomes a budget of 0, which refuses every new texture. Textures already made are
// not rechecked.
void Texture::SetPixelBudget(int64_t pixels) { g_budget = pixels > 0 ? pixels : 0; }
int64_t Texture::PixelBudget() { return g_budget; }

// Must run after format_ is set and before pixels are allocated. It does no allocating itself; it
// only decides whether the caller may.
bool Texture::Reserve(int64_t w, int64_t h, int64_t d, int64_t faces, const char* kind) {
    // The old state is dropped first, so a refusal on any path below leaves the texture invalid
    // with size 0.
    valid_ = false;
    width_ = height_ = 0;
    if (!IsKnownFormat(format_)) {
        Log::Errorf("A {} in format {} cannot be made: the engine has no such format", kind, int(format_));
        return false;
    }
    if (w <= 0 || h <= 0 || d <= 0) {
        Log::Errorf("A {} of size {}x{}x{} cannot be made: sizes must be positive", kind, w, h, d);
        return false;
    }
    // sizes come in as ints, so the product cannot overflow 128 bits
    __int128 total = static_cast<__int128>(w) * h * d * faces;
    // All faces and depth slices count together: a cubemap with sides of 4096 needs 100,663,296
    // pixels and is over the default budget, while one of 2048 needs 25,165,824 and fits.
    if (total > g_budget) {
        Log::Errorf("A {} of {}x{}x{} pixels is over the pixel budget of {} and was not made", kind, w, h, d * faces,
                    g_budget);
        return false;
    }
    width_ = int(w);
    height_ = int(h);
    valid_ = true;
    return true;
}

// Resets only the shared state; the derived classes call this and then free their own pixels.
void Texture::Destroy() {
    valid_ = false;
    width_ = height_ = 0;
}

// --- Texture2D -------------------------------------------------------------------------------

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmap) {
    format_ = format;
    mipmap_ = mipmap;
    if (Reserve(width, height, 1, 1, "texture")) pixels_.assign(size_t(width) * height, Blank());
}

int Texture2D::Wrap(int v, int size) const { return Wrapped(v, size, wrapMode); }

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (!valid_) return;
    // Coordinates inside the texture skip the wrapping; those outside land on the pixel that
    // wrapMode picks.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        x = Wrap(x, width_);
        y = Wrap(y, height_);
    }
    pixels_[size_t(y) * width_ + x] = Stored(Color32(c));
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!valid_ || pixels_.empty()) return Color::Clear();
    return pixels_[size_t(Wrap(y, height_)) * width_ + Wrap(x, width_)];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!valid_ || pixels_.empty()) return Color::Clear();
    // Pixel centres lie at half coordinates, hence the shift. At width 4, u = 0.5 gives fx = 1.5,
    // an even mix of pixels 1 and 2.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    // floor is needed because a plain cast rounds towards zero. At u = 0, fx is -0.5 and must give
    // x0 = -1 with tx = 0.5; GetPixel then wraps the -1 according to wrapMode.
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (const Color32& c : pixels_) out.push_back(c);
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (!valid_) return;
    // The list must cover the whole texture; on a mismatch nothing is written.
    if (colors.size() != pixels_.size()) {
        Log::Errorf("SetPixels on '{}': {} colours given for {} pixels", name, colors.size(), pixels_.size());
        return;
    }
    for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = Stored(Color32(colors[i]));
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (!valid_) return;
    if (colors.size() != pixels_.size()) {
        Log::Errorf("SetPixels32 on '{}': {} colours given for {} pixels", name, colors.size(), pixels_.size());
        return;
    }
    for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = Stored(colors[i]);
}

void Texture2D::Apply(bool, bool makeNoLongerReadable) {
    if (!valid_) return;
    // The first argument is ignored. What changes is the count, and isReadable if asked; pixels_
    // stays in memory.
    ++applyCount_;
    if (makeNoLongerReadable) isReadable = false;
}

bool Texture2D::Resize(int width, int height) {
    // Cleared before Reserve so that a refused size does not leave old pixels behind in a texture
    // of size 0. The old image is not carried over on success either.
    pixels_.clear();
    if (!Reserve(width, height, 1, 1, "texture")) return false;
    pixels_.assign(size_t(width) * height, Blank());
    return true;
}

void Texture2D::Destroy() {
    Texture::Destroy();
    pixels_.clear();
    // clear alone keeps the capacity; this asks for the memory to be given back.
    pixels_.shrink_to_fit();
}

const std::shared_ptr<Texture2D>& Texture2D::WhiteTexture() {
    static const std::shared_ptr<Texture2D> t = [] {
        // One object is shared by all callers, so drawing into it would change it for everyone.
        // The 16 colours below must match 4 x 4, or SetPixels would refuse them.
        auto w = std::make_shared<Texture2D>(4, 4);
        std::vector<Color> c(16, Color::White());
        w->SetPixels(c);
        w->name = "white";
        return w;
    }();
    return t;
}

// --- Texture3D -------------------------------------------------------------------------------

Texture3D::Texture3D(int width, int height, int depth, TextureFormat format, bool mipmap) {
    format_ = format;
    mipmap_ = mipmap;
    if (Reserve(width, height, depth, 1, "3-D texture")) {
        depth_ = depth;
        pixels_.assign(size_t(width) * height * depth, Blank());
    }
}

void Texture3D::SetPixel(int x, int y, int z, const Color& c) {
    if (!valid_) return;
    x = Wrapped(x, width_, wrapMode);
    y = Wrapped(y, height_, wrapMode);
    z = Wrapped(z, depth_, wrapMode);
    // Slices follow one another along z, each stored row by row. In a 4 x 3 x 2 texture, (1, 2, 1)
    // is at (1 * 3 + 2) * 4 + 1 = 21.
    pixels_[(size_t(z) * height_ + y) * width_ + x] = Stored(Color32(c));
}

Color Texture3D::GetPixel(int x, int y, int z) const {
    if (!valid_ || pixels_.empty()) return Color::Clear();
    x = Wrapped(x, width_, wrapMode);
    y = Wrapped(y, height_, wrapMode);
    z = Wrapped(z, depth_, wrapMode);
    return pixels_[(size_t(z) * height_ + y) * width_ + x];
}

std::vector<Color> Texture3D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (const Color32& c : pixels_) out.push_back(c);
    return out;
}

void Texture3D::SetPixels(const std::vector<Color>& colors) {
    if (!valid_) return;
    if (colors.size() != pixels_.size()) {
        Log::Errorf("SetPixels on '{}': {} colours given for {} voxels", name, colors.size(), pixels_.size());
        return;
    }
    for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = Stored(Color32(colors[i]));
}

void Texture3D::Apply(bool, bool makeNoLongerReadable) {
    if (!valid_) return;
    ++applyCount_;
    if (makeNoLongerReadable) isReadable = false;
}

void Texture3D::Destroy() {
    Texture::Destroy();
    // The base class does not know about depth, so it is reset here along with the width and
    // height.
    depth_ = 0;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

// --- Cubemap ---------------------------------------------------------------------------------

Cubemap::Cubemap(int size, TextureFormat format, bool mipmap) {
    format_ = format;
    mipmap_ = mipmap;
    // The six faces share one array, one after another, and all six count against the budget.
    if (Reserve(size, size, 1, 6, "cubemap")) pixels_.assign(size_t(size) * size * 6, Blank());
}

// Cubemap coordinates are not wrapped: a pixel outside its face is ignored on writing and read as
// clear.
bool Cubemap::InFace(CubemapFace f, int x, int y) const {
    return valid_ && int(f) >= 0 && int(f) < 6 && x >= 0 && y >= 0 && x < width_ && y < height_;
}

void Cubemap::SetPixel(CubemapFace face, int x, int y, const Color& c) {
    if (!InFace(face, x, y)) return;
    // With sides of 4, pixel (1, 3) of face 2 is at (2 * 4 + 3) * 4 + 1 = 45.
    pixels_[(size_t(face) * height_ + y) * width_ + x] = Stored(Color32(c));
}

Color Cubemap::GetPixel(CubemapFace face, int x, int y) const {
    if (!InFace(face, x, y)) return Color::Clear();
    return pixels_[(size_t(face) * height_ + y) * width_ + x];
}

std::vector<Color> Cubemap::GetPixels(CubemapFace face) const {
    std::vector<Color> out;
    // A valid cubemap has a pixel (0, 0) on every face, so this checks both the face number and
    // the texture's state.
    if (!InFace(face, 0, 0)) return out;
    size_t n = size_t(width_) * height_;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(pixels_[size_t(face) * n + i]);
    return out;
}

void Cubemap::SetPixels(const std::vector<Color>& colors, CubemapFace face) {
    if (!InFace(face, 0, 0)) return;
    size_t n = size_t(width_) * height_;
    if (colors.size() != n) {
        Log::Errorf("SetPixels on the cubemap '{}': {} colours given for a face of {} pixels", name, colors.size(), n);
        return;
    }
    for (size_t i = 0; i < n; ++i) pixels_[size_t(face) * n + i] = Stored(Color32(colors[i]));
}

void Cubemap::Apply(bool, bool makeNoLongerReadable) {
    if (!valid_) return;
    ++applyCount_;
    if (makeNoLongerReadable) isReadable = false;
}

void Cubemap::Destroy() {
    Texture::Destroy();
    pixels_.clear();
    pixels_.shrink_to_fit();
}

// --- RenderTexture ---------------------------------------------------------------------------

RenderTexture::RenderTexture(int width, int height, int depth, TextureFormat format) : depthBits(depth) {
    format_ = format;
    // Only the size and format are checked; no pixel array is filled here.
    Reserve(width, height, 1, 1, "render texture");
}

bool RenderTexture::Create() {
    // Fails only when Reserve refused the texture. Release leaves size and validity alone, so
    // Create can be called again after it.
    created_ = valid_;
    return created_;
}
void RenderTexture::Release() { created_ = false; }

// --- loading ---------------------------------------------------------------------------------

namespace {
template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out, LoadContext& ctx) {
    // A missing key leaves `out` at the caller's default. The check is also needed because
    // operator[] on a const JSON object must not be given an absent key.
    if (!j.contains(key)) return;
    ctx.field = key;
    FieldTraits<E>::Load(out, j[key], ctx);
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and char may be signed, hence the
    // cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
    // Only the end of s is lowered, so the suffix has to be passed in lower case.
    return s.size() >= suffix.size() && Lower(s.substr(s.size() - suffix.size())) == suffix;
}

// Netpbm: P2/P5 grey, P3/P6 colour, 8-bit or 16-bit samples.
std::shared_ptr<Texture> ReadNetpbm(const std::string& file, const std::string& rel) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    in >> magic;
    // The magic word fixes the format: P2 and P5 are grey, P5 and P6 hold binary samples.
    bool grey = magic == "P2" || magic == "P5";
    bool binary = magic == "P5" || magic == "P6";
    if (!in || !(grey || magic == "P3" || magic == "P6")) {
        Log::Errorf("{}: not a PPM or PGM image", rel);
        return nullptr;
    }
    // Reads one decimal number, skipping white space and whole lines that start with '#'. It
    // serves the header and the samples of the text formats alike.
    auto number = [&](int64_t& v) {
        for (;;) {
            in >> std::ws;
            if (in.peek() == '#') {
                std::string line;
                std::getline(in, line);
                continue;
            }
            break;
        }
        return bool(in >> v);
    };
    int64_t w = 0, h = 0, maxv = 0;
    if (!number(w) || !number(h) || !number(maxv) || maxv <= 0 || maxv > 65535) {
        Log::Errorf("{}: the image header is damaged", rel);
        return nullptr;
    }
    // Capped before narrowing to int, so that a huge size in the header cannot wrap round to a
    // small one that would pass.
    auto tex = std::make_shared<Texture2D>(int(std::min<int64_t>(w, 1 << 30)), int(std::min<int64_t>(h, 1 << 30)),
                                           grey ? TextureFormat::R8 : TextureFormat::RGB24);
    // Reserve has already logged the reason. Stopping here also avoids allocating px for an image
    // over the budget.
    if (!tex->IsValid()) return nullptr;
    in.get();  // the single whitespace before binary data
    int channels = grey ? 1 : 3;
    std::vector<Color32> px(size_t(w) * h);
    for (int64_t row = 0; row < h; ++row) {
        for (int64_t x = 0; x < w; ++x) {
            int s[3] = {0, 0, 0};
            for (int c = 0; c < channels; ++c) {
                int64_t v = 0;
                if (binary) {
                    // Samples take two bytes, high byte first, once maxv is above 255. At the end
                    // of the file get() sets the stream's fail state, which the check below picks
                    // up.
                    int hi = in.get();
                    v = hi;
                    if (maxv > 255) v = (hi << 8) | in.get();
                } else if (!number(v)) {
                    v = -1;
                }
                if (!in || v < 0) {
                    Log::Errorf("{}: the image data ends early", rel);
                    return nullptr;
                }
                // Scales to 0..255, rounding down: with maxv 15, a sample of 7 becomes 7 * 255 /
                // 15 = 119. Samples above maxv are cut to it first.
                s[c] = int(std::min<int64_t>(v, maxv) * 255 / maxv);
            }
            if (grey) s[1] = s[2] = s[0];
            // files are stored top row first; textures are bottom row first
            px[size_t(h - 1 - row) * w + x] = Color32(uint8_t(s[0]), uint8_t(s[1]), uint8_t(s[2]), 255);
        }
    }
    tex->SetPixels32(px);
    return tex;
}

// PNG pixels are not decoded (no image library on the engine's list); the size comes from IHDR.
std::shared_ptr<Texture> ReadPngSize(const std::string& file, const std::string& rel) {
    // Reads the size from the first 24 bytes, has the texture check it against the budget, and
    // only then lets PixelImage decode the file.
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), 24);
    static const unsigned char sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (in.gcount() < 24 || !std::equal(sig, sig + 8, head) || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR") {
        Log::Errorf("{}: not a PNG image", rel);
        return nullptr;
    }
    // Joins four bytes, high byte first: 0, 0, 1, 0 makes 256. Width starts at byte 16 and height
    // at byte 20, after the signature, the chunk length and the chunk name.
    auto be = [&](int o) { return (int64_t(head[o]) << 24) | (head[o + 1] << 16) | (head[o + 2] << 8) | head[o + 3]; };
    auto tex = std::make_shared<Texture2D>(int(std::min<int64_t>(be(16), 1 << 30)), int(std::min<int64_t>(be(20), 1 << 30)));
    if (!tex->IsValid()) return nullptr;  // over the budget: refused before decoding
    PixelImage img;
    std::string why;
    // The file is opened a second time here, so the decoded size is compared with the one from the
    // header; SetPixels32 needs a list of exactly that length.
    if (!PixelImage::ReadPng(file, img, why) || img.width != tex->width() || img.height != tex->height()) {
        Log::Errorf("{}: the PNG image cannot be decoded ({})", rel, why.empty() ? "its size changed" : why);
        return nullptr;
    }
    tex->SetPixels32(img.pixels);
    tex->Apply();
    return tex;
}

std::shared_ptr<Texture> LoadTextureFile(const std::string& full, const std::string& rel) {
    // The ending only selects the reader; for these three, the magic word in the file decides
    // between grey and colour.
    if (EndsWith(rel, ".ppm") || EndsWith(rel, ".pgm") || EndsWith(rel, ".pnm")) return ReadNetpbm(full, rel);
    if (EndsWith(rel, ".png")) return ReadPngSize(full, rel);
    if (EndsWith(rel, ".json")) {
        nlohmann::json j;
        if (!Assets::ReadJson(full, rel, j)) return nullptr;
        return Texture::FromJson(j, rel);
    }
    Log::Errorf("{}: unknown texture file kind", rel);
    return nullptr;
}

template <class T>
void RegisterTextureLoader(const char* kind) {
    // The lambda keeps the bare pointer `kind`, so callers must pass text that lives as long as
    // the loader, such as a literal.
    Assets::RegisterLoader(typeid(T), [kind](const std::string& full, const std::string& rel) -> std::shared_ptr<Asset> {
        if constexpr (std::is_same_v<T, Texture>) {
            return LoadTextureFile(full, rel);
        } else {
            // One object per file, whichever kind asks: a camera's render texture and the
            // material that shows it must be the same texture.
            std::shared_ptr<Texture> t = std::dynamic_pointer_cast<Texture>(Assets::LoadAny(typeid(Texture), rel));
            if (!t) return nullptr;
            auto typed = std::dynamic_pointer_cast<T>(t);
            // Asking for a Texture2D from a file that describes a cubemap ends here, with a log
            // line and a null result.
            if (!typed) Log::Errorf("{}: the texture is not a {}", rel, kind);
            return typed;
        }
    });
}

// The initialiser does the work: the loaders are registered during static initialisation, and the
// constant itself is not read.
[[maybe_unused]] const bool registered = [] {
    RegisterTextureLoader<Texture>("texture");
    RegisterTextureLoader<Texture2D>("2-D texture");
    RegisterTextureLoader<Texture3D>("3-D texture");
    RegisterTextureLoader<Cubemap>("cubemap");
    RegisterTextureLoader<RenderTexture>("render texture");
    return true;
}();
}  // namespace

std::shared_ptr<Texture> Texture::FromJson(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) {
        Log::Errorf("{}: a texture is a JSON object", where);
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = where;
    // A missing key gives the default silently; a value of the wrong type gives it with an error.
    auto num = [&](const char* key, int64_t def) -> int64_t {
        if (!j.contains(key)) return def;
        if (!j[key].is_number()) {
            ctx.field = key;
            ctx.Error("expected a number");
            return def;
        }
        double v = j[key].get<double>();
        // A size of -1 is refused later by Reserve, so a non-finite number yields no texture.
        if (!std::isfinite(v)) return -1;
        // Clamped while still a double, because converting an out-of-range double to an integer is
        // undefined. Fractions are cut off: 3.9 becomes 3, and 0.5 becomes 0, which is refused as
        // a size.
        return int64_t(std::clamp(v, -1.0, 4.0e12));
    };
    std::string kind = j.contains("kind") && j["kind"].is_string() ? j["kind"].get<std::string>() : "2D";
    int64_t w = num("width", 1), h = num("height", 1), d = num("depth", 1);
    // "size" overrides both "width" and "height".
    if (j.contains("size")) w = h = num("size", 1);
    Color fill = Color::White();
    if (j.contains("fill")) {
        ctx.field = "fill";
        FieldTraits<Color>::Load(fill, j["fill"], ctx);
    }
    TextureFormat format = TextureFormat::RGBA32;
    ReadEnum(j, "format", format, ctx);
    // Narrows to int without wrapping: 4.0e12 becomes 2^30, and negative sizes stay at -1 so that
    // Reserve rejects them.
    auto clampInt = [](int64_t v) { return int(std::clamp<int64_t>(v, -1, int64_t(1) << 30)); };
    std::shared_ptr<Texture> out;
    if (kind == "2D") {
        auto t = std::make_shared<Texture2D>(clampInt(w), clampInt(h), format);
        // Checked before the fill list is built, since that list is as large as the texture.
        if (!t->IsValid()) return nullptr;
        t->SetPixels(std::vector<Color>(size_t(t->width()) * t->height(), fill));
        if (j.contains("linear")) {
            ctx.field = "linear";
            FieldTraits<bool>::Load(t->linear, j["linear"], ctx);
        }
        out = t;
    } else if (kind == "3D") {
        auto t = std::make_shared<Texture3D>(clampInt(w), clampInt(h), clampInt(d), format);
        if (!t->IsValid()) return nullptr;
        t->SetPixels(std::vector<Color>(size_t(t->width()) * t->height() * t->depth(), fill));
        out = t;
    } else if (kind == "Cube") {
        // Faces are square, so only the width counts and "height" has no effect.
        auto t = std::make_shared<Cubemap>(clampInt(w), format);
        if (!t->IsValid()) return nullptr;
        for (int f = 0; f < 6; ++f)
            t->SetPixels(std::vector<Color>(size_t(t->width()) * t->height(), fill), CubemapFace(f));
        out = t;
    } else if (kind == "Render") {
        // The depth buffer gets 24 bits whatever the JSON says, and "fill" is not applied to this
        // kind.
        auto t = std::make_shared<RenderTexture>(clampInt(w), clampInt(h), 24, format);
        if (!t->IsValid()) return nullptr;
        out = t;
    } else {
        Log::Errorf("{}: unknown texture kind '{}' (2D, 3D, Cube or Render)", where, kind);
        return nullptr;
    }
    // These settings apply to every kind, so they are read once the object exists; without the
    // keys it keeps its own defaults.
    ReadEnum(j, "wrap", out->wrapMode, ctx);
    ReadEnum(j, "filter", out->filterMode, ctx);
    if (j.contains("aniso")) out->anisoLevel = int(num("aniso", 1));
    return out;
}

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& path) { return Assets::Load<Texture>(path); }
std::shared_ptr<Texture2D> Texture2D::LoadAsset(const std::string& path) { return Assets::Load<Texture2D>(path); }
std::shared_ptr<Texture3D> Texture3D::LoadAsset(const std::string& path) { return Assets::Load<Texture3D>(path); }
std::shared_ptr<Cubemap> Cubemap::LoadAsset(const std::string& path) { return Assets::Load<Cubemap>(path); }
std::shared_ptr<RenderTexture> RenderTexture::LoadAsset(const std::string& path) {
    return Assets::Load<RenderTexture>(path);
}

}  // namespace engine
