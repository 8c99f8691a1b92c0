/*
 * Paints a sky texture from named numbers and colours and makes it the material's main texture.
 * Setters only store inputs; the picture changes when RebuildTexturesImmediately runs MakeSky. The
 * noise comes from hashing grid coordinates with a seed and keeps no state, so equal inputs and
 * size give the same picture. FromJson fills in the inputs without painting, and the asset loader
 * at the end calls it, names the material and then paints.
 */
#include "engine/render/ProceduralMaterial.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

namespace {

// Scrambles the bits so that near inputs give unrelated results. Each step can be undone (shifted
// xor, odd multiplier), so two different inputs never give the same output.
uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

uint32_t Hash(int x, int y, uint32_t seed) {
    // y is mixed with the seed before x joins, so swapping x and y gives another value. Negative
    // coordinates wrap to unsigned, which is well defined.
    return Mix(uint32_t(x) * 0x9e3779b1u ^ Mix(uint32_t(y) * 0x85ebca77u ^ seed));
}

// Keeps 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
float Unit(uint32_t h) { return float(h >> 8) / float(1u << 24); }

// Value noise on a grid of unit cells.
float Noise(float x, float y, uint32_t seed) {
    // floor, not a plain cast, which would round towards zero: -0.25 belongs to cell -1 with
    // fraction 0.75.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int ix, int iy) { return Unit(Hash(ix, iy, seed)); };
    // The smooth curve is flat at both ends of a cell, so no creases show along the grid lines;
    // 0.25 becomes about 0.16.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = Mathf::Lerp(at(x0, y0), at(x0 + 1, y0), sx);
    float b = Mathf::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return Mathf::Lerp(a, b, sy);
}

// Adds four layers of noise, each twice as fine and half as strong as the one before. Their
// weights sum to 0.9375, and dividing by that brings the result back to the range 0 to 1. Each
// layer has its own seed so that the layers do not repeat one pattern.
float Fbm(float x, float y, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < 4; ++o) {
        sum += Noise(x, y, seed + uint32_t(o) * 0x632be5abu) * amp;
        norm += amp;
        x *= 2;
        y *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace

void ProceduralMaterial::SetProceduralFloat(std::string_view name, float v) {
    // Looking up first means a string is built only for a new name.
    auto it = inputs_.find(name);
    if (it != inputs_.end()) it->second = v;
    else inputs_.emplace(std::string(name), v);
}

float ProceduralMaterial::GetProceduralFloat(std::string_view name) const {
    auto it = inputs_.find(name);
    // An unset number reads as 0, which MakeSky takes as no clouds, no stars and no sunset.
    return it == inputs_.end() ? 0.0f : it->second;
}

void ProceduralMaterial::SetProceduralColor(std::string_view name, const Color& c) {
    auto it = colorInputs_.find(name);
    if (it != colorInputs_.end()) it->second = c;
    else colorInputs_.emplace(std::string(name), c);
}

Color ProceduralMaterial::GetProceduralColor(std::string_view name) const {
    auto it = colorInputs_.find(name);
    // An unset colour reads as transparent black, the same as one set to that value;
    // HasProceduralProperty can tell them apart.
    return it == colorInputs_.end() ? Color(0, 0, 0, 0) : it->second;
}

bool ProceduralMaterial::HasProceduralProperty(std::string_view name) const {
    return inputs_.count(name) || colorInputs_.count(name);
}

void ProceduralMaterial::RebuildTexturesImmediately() {
    // The field may hold a value that did not pass through FromJson's range check, so it is
    // limited again. The texture is twice as wide as high: 360 degrees round by 180 degrees up.
    int size = std::clamp(textureSize, 4, 1024);
    // The same texture object is repainted while the size holds, so others that share it get the
    // new picture; a new size makes a new object.
    if (!texture_ || texture_->width() != size * 2 || texture_->height() != size) {
        texture_ = std::make_shared<Texture2D>(size * 2, size, TextureFormat::RGB24);
        texture_->wrapMode = TextureWrapMode::Clamp;
    }
    // Leaves before the main texture and the rebuild count change.
    if (!texture_->IsValid()) return;
    texture_->name = name + " (generated)";
    if (generator != "sky")
        Log::Errorf("ProceduralMaterial '{}': no generator '{}'; the sky one is used", name, generator);
    MakeSky(*texture_);
    texture_->Apply(false);
    SetMainTexture(texture_);
    ++rebuilds_;
}

void ProceduralMaterial::MakeSky(Texture2D& tex) const {
    auto colorOr = [&](const char* key, Color fallback) {
        // Tests for presence rather than the value, so a colour deliberately set to black is not
        // replaced by the fallback.
        return colorInputs_.count(std::string_view(key)) ? GetProceduralColor(key) : fallback;
    };
    const Color top = colorOr("$top", Color(0.12f, 0.28f, 0.65f, 1));
    const Color horizon = colorOr("$horizon", Color(0.75f, 0.8f, 0.9f, 1));
    const Color ground = colorOr("$ground", Color(0.22f, 0.2f, 0.18f, 1));
    const Color cloud = colorOr("$cloudColor", Color(1, 1, 1, 1));
    const float clouds = Mathf::Clamp01(GetProceduralFloat("$clouds"));
    const float stars = Mathf::Clamp01(GetProceduralFloat("$stars"));
    const float sunset = Mathf::Clamp01(GetProceduralFloat("$sunset"));
    // The seed's bits, so that every distinct seed gives its own sky.
    float seedValue = GetProceduralFloat("$randomseed");
    uint32_t seed = 0;
    // A cast to an integer would give 0.2 and 0.7 the same seed.
    std::memcpy(&seed, &seedValue, sizeof seed);
    seed = Mix(seed ^ 0x5bd1e995u);
    // A warm band at the horizon whose hue the seed chooses.
    const float hue = Unit(Mix(seed + 17));
    const Color warm = Color::Lerp(Color(1, 0.45f, 0.2f, 1), Color(0.9f, 0.3f, 0.6f, 1), hue);

    const int w = tex.width(), h = tex.height();
    std::vector<Color32> px(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        // Taken at the texel's centre: with 4 rows the values are -0.75, -0.25, 0.25 and 0.75, row
        // 0 being the lowest.
        float lat = (float(y) + 0.5f) / float(h) * 2 - 1;  // -1 down, 1 up
        for (int x = 0; x < w; ++x) {
            Color c;
            if (lat >= 0) {
                // A power below 1 leaves the horizon colour quickly: a quarter of the way up, the
                // mix is already about 0.44 towards the top colour.
                c = Color::Lerp(horizon, top, std::pow(lat, 0.6f));
                // The band is full at the horizon and gone at a quarter of the way up.
                float band = std::max(0.0f, 1 - lat * 4);
                c = Color::Lerp(c, warm, band * sunset);
                // The clouds are laid on the dome seen from below (the zenith in the middle, the
                // horizon on the unit circle), so they meet round the zenith instead of pinching
                // into streaks where all the texture's columns meet; no star is a texel so high
                // that its narrow texel would draw it as a spike to the zenith. The first and the
                // last columns both hold the meridian where the dome closes: the texture is
                // clamped, so they meet there with no edge.
                float r = 1 - lat, lon = float(x) / float(std::max(1, w - 1)) * 2 * Mathf::PI;
                float n = Fbm(r * std::cos(lon) * 3 + 5.5f, r * std::sin(lon) * 3 + 5.5f, seed);
                // More clouds lower the noise level at which cover begins: at 0.5, noise of 0.5
                // gives none, 0.625 half and 0.75 full. The last factor thins clouds out near the
                // horizon, up to a sixth of the way up.
                float cover = Mathf::Clamp01((n - (1 - clouds)) * 4) * std::min(1.0f, lat * 6);
                c = Color::Lerp(c, cloud, clouds > 0 ? cover : 0);
                // The remainder folds the last column onto column 0, so a star on the seam shows
                // on both sides. Even stars = 1 lights only about 2 in 100 texels.
                if (stars > 0 && lat > 0.15f && lat < 0.7f && Unit(Hash(x % std::max(1, w - 1), y, seed ^ 0xa5a5a5a5u)) < stars * 0.02f)
                    c = Color::Lerp(c, Color::White(), 0.9f);
            } else {
                // Starts from the same horizon colour as the upper half, so the two halves meet
                // without a step.
                c = Color::Lerp(horizon, ground, std::pow(-lat, 0.4f));
            }
            // Input colours may carry other alphas; the sky is kept opaque.
            c.a = 1;
            px[size_t(y) * w + x] = Color32(c);
        }
    }
    tex.SetPixels32(px);
}

// A value of the wrong type or range is reported and its default kept, so one bad field does not
// lose the material. Null comes back only if the JSON is not an object or the plain material part
// fails.
std::shared_ptr<ProceduralMaterial> ProceduralMaterial::FromJson(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) {
        Log::Errorf("{}: a procedural material is a JSON object", where);
        return nullptr;
    }
    nlohmann::json plain = j;
    // These keys belong to this class, so they are removed before the plain material reader sees
    // the object.
    for (const char* k : {"generator", "textureSize", "inputs", "colorInputs"}) plain.erase(k);
    auto base = Material::FromJson(plain, where);
    if (!base) return nullptr;
    auto m = std::make_shared<ProceduralMaterial>();
    m->CopyPropertiesFromMaterial(*base);
    m->renderQueue = base->renderQueue;
    LoadContext ctx;
    ctx.file = where;
    ctx.object = "procedural material";
    if (j.contains("generator")) {
        if (j["generator"].is_string()) m->generator = j["generator"].get<std::string>();
        else {
            ctx.field = "generator";
            ctx.Error("expected a string");
        }
    }
    if (j.contains("textureSize")) {
        // The type is tested before the value is read, and the range in a wide type: 4294967300
        // cut down to 32 bits would pass as 4.
        if (j["textureSize"].is_number_integer() && j["textureSize"].get<long long>() >= 4 &&
            j["textureSize"].get<long long>() <= 1024)
            m->textureSize = j["textureSize"].get<int>();
        else {
            ctx.field = "textureSize";
            ctx.Error("expected a whole number from 4 to 1024");
        }
    }
    auto section = [&](const char* key, const auto& fn) { ForEachNamedValue(j, key, ctx, fn); };
    section("inputs", [&](const std::string& k, const nlohmann::json& v) {
        if (v.is_number()) m->SetProceduralFloat(k, v.get<float>());
        else ctx.Error("expected a number");
    });
    section("colorInputs", [&](const std::string& k, const nlohmann::json& v) {
        Color c = Color::White();
        int before = ctx.errors;
        FieldTraits<Color>::Load(c, v, ctx);
        // The colour is stored only if loading it added no error, so a half-read one is not used.
        if (ctx.errors == before) m->SetProceduralColor(k, c);
    });
    return m;
}

std::shared_ptr<ProceduralMaterial> ProceduralMaterial::LoadAsset(const std::string& path) {
    return Assets::Load<ProceduralMaterial>(path);
}

namespace {
// Initialising this constant registers the loader during start-up, with no call needed from
// elsewhere.
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader(typeid(ProceduralMaterial),
                           [](const std::string& full, const std::string& rel) -> std::shared_ptr<Asset> {
                               nlohmann::json j;
                               if (!Assets::ReadJson(full, rel, j)) return nullptr;
                               auto m = ProceduralMaterial::FromJson(j, rel);
                               if (!m) return nullptr;
                               // Named as the store names assets (the file's stem), before the first build names its texture.
                               m->name = std::filesystem::path(rel).stem().string();
                               m->RebuildTexturesImmediately();
                               return m;
                           });
    return true;
}();
}  // namespace

}  // namespace engine
