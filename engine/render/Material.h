#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"
#include "engine/scene/Assets.h"

namespace engine {

// A shader name and its named properties. Copies are deep for the property tables and share
// the textures, as a renderer's per-object copy should.
class Material : public Asset {
public:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };

    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string shader = "Standard";
    int renderQueue = -1;  // -1: the shader's own queue

    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;  // 0 when missing
    void SetInt(std::string_view name, int v) { SetFloat(name, float(v)); }
    int GetInt(std::string_view name) const { return int(GetFloat(name)); }
    void SetColor(std::string_view name, const Color& c);
    Color GetColor(std::string_view name) const;  // clear (all zero) when missing
    void SetVector(std::string_view name, const Vector4& v);
    Vector4 GetVector(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& o);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& s);
    Vector2 GetTextureScale(std::string_view name) const;
    // Any kind of property by that name.
    bool HasProperty(std::string_view name) const;

    // "_Color", "_MainTex" and its offset and scale.
    Color color() const { return GetColor("_Color"); }
    void SetColorMain(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // Copies the properties of another material (the shader too).
    void CopyPropertiesFromMaterial(const Material& other);
    void EnableKeyword(std::string_view k);
    void DisableKeyword(std::string_view k);
    bool IsKeywordEnabled(std::string_view k) const;

    const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }
    const std::map<std::string, Vector4, std::less<>>& Vectors() const { return vectors_; }
    const std::map<std::string, TextureSlot, std::less<>>& Textures() const { return textures_; }

    // {"shader": "...", "colors": {"_Color": [1,1,1,1]}, "floats": {...}, "vectors": {...},
    //  "textures": {"_MainTex": "textures/x.tex.json" or {"texture": ..., "offset": [..], "scale": [..]}}}
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j, const std::string& where);
    static std::shared_ptr<Material> LoadAsset(const std::string& path);
    // The material renderers use when they have none.
    static const std::shared_ptr<Material>& Default();

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::vector<std::string> keywords_;
};

class LoadContext;
// Calls fn for each entry of the object j[key] of a material file (its named colours, floats,
// inputs, ...), with the entry named in ctx for errors; j[key] not an object is one error.
void ForEachNamedValue(const nlohmann::json& j, const char* key, LoadContext& ctx,
                       const std::function<void(const std::string&, const nlohmann::json&)>& fn);

}  // namespace engine
