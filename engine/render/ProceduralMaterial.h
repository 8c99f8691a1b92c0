#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

// A material whose main texture is made from named inputs ("$randomseed", "$clouds", ...).
// Setting an input changes nothing drawn until the textures are rebuilt; the same inputs always
// give the same pixels, whatever the process-wide random numbers are doing.
class ProceduralMaterial : public Material {
public:
    // "sky": a latitude-longitude sky (gradient, seeded clouds and stars) for a sphere's UVs.
    std::string generator = "sky";
    int textureSize = 64;  // the picture is 2 * size by size

    void SetProceduralFloat(std::string_view name, float v);
    float GetProceduralFloat(std::string_view name) const;  // 0 when missing
    void SetProceduralColor(std::string_view name, const Color& c);
    Color GetProceduralColor(std::string_view name) const;  // clear when missing
    bool HasProceduralProperty(std::string_view name) const;

    // Makes "_MainTex" from the inputs now, into the same texture each time.
    void RebuildTexturesImmediately();
    int RebuildCount() const { return rebuilds_; }
    std::shared_ptr<Texture2D> GeneratedTexture() const { return texture_; }

    // A material file's keys plus {"generator": "sky", "textureSize": 64,
    // "inputs": {"$randomseed": 0, ...}, "colorInputs": {"$top": [r, g, b, a], ...}}.
    // The textures are built once on load.
    static std::shared_ptr<ProceduralMaterial> FromJson(const nlohmann::json& j, const std::string& where);
    static std::shared_ptr<ProceduralMaterial> LoadAsset(const std::string& path);

private:
    void MakeSky(Texture2D& tex) const;
    std::map<std::string, float, std::less<>> inputs_;
    std::map<std::string, Color, std::less<>> colorInputs_;
    std::shared_ptr<Texture2D> texture_;
    int rebuilds_ = 0;
};

}  // namespace engine
