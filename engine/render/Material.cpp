/*
 * Holds a material's named properties in four sorted tables (floats, colours, vectors, texture
 * slots) beside a keyword list, and builds materials from JSON. The setters write to their table,
 * and the getters fall back to a default without adding an entry. FromJson fills a material
 * through those same setters and gathers problems in one LoadContext, so one bad entry does not
 * stop the rest from loading. The initialiser at the end registers FromJson as the loader for
 * Material, which LoadAsset reaches through Assets.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

namespace {
// Inserts or overwrites with one lookup by string_view. The tables compare with std::less<>, so
// find needs no temporary std::string; one is built just when the name is new and the map must own
// its key.
template <class M, class V>
void Put(M& map, std::string_view name, V&& v) {
    auto it = map.find(name);
    if (it == map.end()) map.emplace(std::string(name), std::forward<V>(v));
    else it->second = std::forward<V>(v);
}
}  // namespace

void Material::SetFloat(std::string_view name, float v) { Put(floats_, name, v); }
float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetColor(std::string_view name, const Color& c) { Put(colors_, name, c); }
Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::Clear() : it->second;
}
void Material::SetVector(std::string_view name, const Vector4& v) { Put(vectors_, name, v); }
Vector4 Material::GetVector(std::string_view name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector4() : it->second;
}
// Replacing the texture of an existing slot keeps its offset and scale. A new slot starts at
// offset (0, 0) and scale (1, 1), which leaves UVs unchanged.
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    auto it = textures_.find(name);
    if (it == textures_.end()) textures_.emplace(std::string(name), TextureSlot{std::move(t), {0, 0}, {1, 1}});
    else it->second.texture = std::move(t);
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture;
}
// May be called before SetTexture: the slot is then created with a null texture, and a later
// SetTexture fills it in without losing this offset.
void Material::SetTextureOffset(std::string_view name, const Vector2& o) {
    auto it = textures_.find(name);
    if (it == textures_.end()) textures_.emplace(std::string(name), TextureSlot{nullptr, o, {1, 1}});
    else it->second.offset = o;
}
Vector2 Material::GetTextureOffset(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}
void Material::SetTextureScale(std::string_view name, const Vector2& s) {
    auto it = textures_.find(name);
    if (it == textures_.end()) textures_.emplace(std::string(name), TextureSlot{nullptr, {0, 0}, s});
    else it->second.scale = s;
}
Vector2 Material::GetTextureScale(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}
// A texture slot counts even while its texture is null, so setting just an offset or a scale makes
// this true.
bool Material::HasProperty(std::string_view name) const {
    return floats_.count(name) || colors_.count(name) || vectors_.count(name) || textures_.count(name);
}

// Replaces the tables instead of merging them, so properties that `other` lacks disappear here.
// The material's own name stays as it was.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    shader = other.shader;
    renderQueue = other.renderQueue;
    floats_ = other.floats_;
    colors_ = other.colors_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
    keywords_ = other.keywords_;
}

// The check keeps keywords_ free of duplicates, in the order they were first enabled.
void Material::EnableKeyword(std::string_view k) {
    if (!IsKeywordEnabled(k)) keywords_.emplace_back(k);
}
void Material::DisableKeyword(std::string_view k) { std::erase(keywords_, std::string(k)); }
bool Material::IsKeywordEnabled(std::string_view k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

// Built on the first call and shared from then on. The pointer is to a non-const Material, so a
// change made through it shows up for every holder.
const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>("Standard");
        d->name = "Default-Material";
        d->SetColor("_Color", Color::White());
        return d;
    }();
    return m;
}

void ForEachNamedValue(const nlohmann::json& j, const char* key, LoadContext& ctx,
                       const std::function<void(const std::string&, const nlohmann::json&)>& fn) {
    // A missing section is not an error; fn is just not called.
    if (!j.contains(key)) return;
    if (!j[key].is_object()) {
        ctx.field = key;
        ctx.Error("expected an object of named values");
        return;
    }
    for (auto it = j[key].begin(); it != j[key].end(); ++it) {
        // Gives errors raised inside fn a full path, such as "colors._Color".
        ctx.field = std::string(key) + "." + it.key();
        fn(it.key(), *it);
    }
}

// Returns null just when j is not an object. Other problems are reported through ctx, and the
// material comes back with whatever could be read.
std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) {
        Log::Errorf("{}: a material is a JSON object", where);
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    LoadContext ctx;
    ctx.file = where;
    ctx.object = "material";
    auto section = [&](const char* key, const auto& fn) { ForEachNamedValue(j, key, ctx, fn); };
    for (auto it = j.begin(); it != j.end(); ++it) {
        // "comment" is listed so that a file may carry a note without an error; nothing below
        // reads it. An unknown key is reported and loading goes on.
        static const char* const known[] = {"shader", "renderQueue", "colors", "floats", "vectors", "textures", "keywords", "comment"};
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; })) {
            ctx.field = it.key();
            ctx.Error("unknown material key");
        }
    }
    if (j.contains("shader")) {
        ctx.field = "shader";
        FieldTraits<std::string>::Load(m->shader, j["shader"], ctx);
    }
    if (j.contains("renderQueue")) {
        ctx.field = "renderQueue";
        FieldTraits<int>::Load(m->renderQueue, j["renderQueue"], ctx);
    }
    section("colors", [&](const std::string& k, const nlohmann::json& v) {
        Color c = Color::White();
        // Comparing the error count before and after Load tells whether this one entry failed. A
        // malformed colour is then left out of the table, not stored as the white starting value.
        int before = ctx.errors;
        FieldTraits<Color>::Load(c, v, ctx);
        if (ctx.errors == before) m->SetColor(k, c);
    });
    section("floats", [&](const std::string& k, const nlohmann::json& v) {
        if (v.is_number()) m->SetFloat(k, v.get<float>());
        else ctx.Error("expected a number");
    });
    section("vectors", [&](const std::string& k, const nlohmann::json& v) {
        Vector4 x;
        int before = ctx.errors;
        FieldTraits<Vector4>::Load(x, v, ctx);
        if (ctx.errors == before) m->SetVector(k, x);
    });
    section("textures", [&](const std::string& k, const nlohmann::json& v) {
        // An entry is either the path itself or an object that holds it under "texture". `path`
        // points at whichever applies, and is null when the object has no "texture".
        const nlohmann::json* path = &v;
        if (v.is_object()) {
            if (v.contains("offset")) {
                Vector2 o;
                FieldTraits<Vector2>::Load(o, v["offset"], ctx);
                m->SetTextureOffset(k, o);
            }
            if (v.contains("scale")) {
                Vector2 s(1, 1);
                FieldTraits<Vector2>::Load(s, v["scale"], ctx);
                m->SetTextureScale(k, s);
            }
            path = v.contains("texture") ? &v["texture"] : nullptr;
        }
        if (!path || path->is_null()) {
            // With {"offset": [0.5, 0]} the slot already exists by now and is left alone. A plain
            // null entry has no slot yet, so an empty one is made and HasProperty finds the name.
            if (!m->Textures().count(k)) m->SetTexture(k, nullptr);
            return;
        }
        if (!path->is_string()) {
            ctx.Error("expected a texture path");
            return;
        }
        auto t = Texture::LoadAsset(path->get<std::string>());
        if (!t) ctx.Error("no texture '" + path->get<std::string>() + "'");
        // Also runs when the load failed: the slot then holds null but keeps any offset and scale
        // set above.
        m->SetTexture(k, t);
    });
    if (j.contains("keywords") && j["keywords"].is_array())
        for (auto& k : j["keywords"])
            if (k.is_string()) m->EnableKeyword(k.get<std::string>());
    return m;
}

std::shared_ptr<Material> Material::LoadAsset(const std::string& path) { return Assets::Load<Material>(path); }

namespace {
// Runs during static initialisation, so the loader is in place without an explicit call. `full`
// and `rel` both go to ReadJson; `rel` is also the name FromJson puts in its messages.
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader(typeid(Material), [](const std::string& full, const std::string& rel) -> std::shared_ptr<Asset> {
        nlohmann::json j;
        if (!Assets::ReadJson(full, rel, j)) return nullptr;
        return Material::FromJson(j, rel);
    });
    return true;
}();
}  // namespace

}  // namespace engine
