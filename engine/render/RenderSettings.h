#pragma once
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
const std::vector<std::pair<std::string, FogMode>>& EnumNames(FogMode);
const std::vector<std::pair<std::string, AmbientMode>>& EnumNames(AmbientMode);

// The scene-wide look: fog, ambient light, skybox, halos and flares.
struct RenderSettings {
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;
    static inline AmbientMode ambientMode = AmbientMode::Skybox;
    static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    static inline Color ambientSkyColor{0.2f, 0.2f, 0.2f, 1};
    static inline Color ambientEquatorColor{0.2f, 0.2f, 0.2f, 1};
    static inline Color ambientGroundColor{0.2f, 0.2f, 0.2f, 1};
    static inline float ambientIntensity = 1;
    static inline std::shared_ptr<Material> skybox;
    static inline float haloStrength = 0.5f;
    static inline float flareStrength = 1;
    static inline float flareFadeSpeed = 3;
    static inline float reflectionIntensity = 1;

    // Back to the values of a new scene.
    static void Reset();
};

// Reads a scene's "render" block: {"fog": true, "fogMode": "Linear", "fogColor": [..],
// "fogDensity", "fogStartDistance", "fogEndDistance", "ambientMode", "ambientLight",
// "ambientSkyColor", "ambientEquatorColor", "ambientGroundColor", "ambientIntensity",
// "skybox": "materials/sky.mat.json", "haloStrength", "flareStrength", "flareFadeSpeed"}.
// Keys it leaves out keep their current values; bad values are logged and skipped.
void ApplyRenderSettings(const nlohmann::json& block);

// Named quality levels; changing level applies its preset.
struct QualitySettings {
    struct Level {
        std::string name;
        int pixelLightCount;
        int antiAliasing;
        int masterTextureLimit;
        float shadowDistance;
        int vSyncCount;
    };
    static inline int pixelLightCount = 2;
    static inline int antiAliasing = 0;
    static inline int masterTextureLimit = 0;
    static inline float shadowDistance = 40;
    static inline int vSyncCount = 1;

    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Out-of-range levels are refused with a log line.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static void IncreaseLevel(bool applyExpensiveChanges = false);
    static void DecreaseLevel(bool applyExpensiveChanges = false);
    static const std::vector<Level>& Levels();
};

}  // namespace engine
