/*
 * Holds the behaviour behind two sets of process-wide static values: the scene's look and the
 * quality preset. Scene JSON enters through the "render" section registered at the bottom, which
 * hands the block to ApplyRenderSettings; that function loads field by field through FieldTraits
 * and writes straight into the RenderSettings statics. Quality works separately: a level index
 * picks a row of a fixed table, and the row is copied into the QualitySettings statics. Neither
 * half reads the other, so resetting the scene's look leaves the quality level alone.
 */
#include "engine/scene/SceneLoader.h"
#include "engine/render/RenderSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"
#include <algorithm>

namespace engine {

// The argument's value is ignored; its type picks the overload. The strings are the spellings of
// the enum's values, so renaming one changes which text stands for it.
const std::vector<std::pair<std::string, FogMode>>& EnumNames(FogMode) {
    static const std::vector<std::pair<std::string, FogMode>> v{
        {"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential}, {"ExponentialSquared", FogMode::ExponentialSquared}};
    return v;
}
const std::vector<std::pair<std::string, AmbientMode>>& EnumNames(AmbientMode) {
    static const std::vector<std::pair<std::string, AmbientMode>> v{{"Skybox", AmbientMode::Skybox},
                                                                    {"Trilight", AmbientMode::Trilight},
                                                                    {"Flat", AmbientMode::Flat},
                                                                    {"Custom", AmbientMode::Custom}};
    return v;
}

// Repeats the initializers in the header, so a default changed in one place must be changed in the
// other too. Resetting the skybox drops this reference to the material; other holders keep theirs.
void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
    ambientMode = AmbientMode::Skybox;
    ambientLight = ambientSkyColor = ambientEquatorColor = ambientGroundColor = {0.2f, 0.2f, 0.2f, 1};
    ambientIntensity = 1;
    skybox.reset();
    haloStrength = 0.5f;
    flareStrength = 1;
    flareFadeSpeed = 3;
    reflectionIntensity = 1;
}

void ApplyRenderSettings(const nlohmann::json& block) {
    LoadContext ctx;
    ctx.file = "render settings";
    if (!block.is_object()) {
        ctx.Error("the \"render\" block is a JSON object");
        return;
    }
    // Loads into a copy and commits it only if the error count did not move, so a value that fails
    // halfway, such as a colour with one bad component, leaves the old setting whole. A missing
    // key returns before anything is touched.
    auto read = [&](const char* key, auto& value) {
        if (!block.contains(key)) return;
        ctx.field = key;
        auto copy = value;
        int before = ctx.errors;
        FieldTraits<std::remove_reference_t<decltype(value)>>::Load(copy, block[key], ctx);
        if (ctx.errors == before) value = copy;
    };
    using RS = RenderSettings;
    read("fog", RS::fog);
    read("fogMode", RS::fogMode);
    read("fogColor", RS::fogColor);
    read("fogDensity", RS::fogDensity);
    read("fogStartDistance", RS::fogStartDistance);
    read("fogEndDistance", RS::fogEndDistance);
    read("ambientMode", RS::ambientMode);
    read("ambientLight", RS::ambientLight);
    read("ambientSkyColor", RS::ambientSkyColor);
    read("ambientEquatorColor", RS::ambientEquatorColor);
    read("ambientGroundColor", RS::ambientGroundColor);
    read("ambientIntensity", RS::ambientIntensity);
    read("skybox", RS::skybox);
    read("haloStrength", RS::haloStrength);
    read("flareStrength", RS::flareStrength);
    read("flareFadeSpeed", RS::flareFadeSpeed);
    read("reflectionIntensity", RS::reflectionIntensity);
    // Must list the same keys as the read calls above, or a setting that was just applied would
    // also be reported as unknown. "comment" is accepted but never read, which leaves room for
    // notes in the block.
    static const char* const known[] = {"fog", "fogMode", "fogColor", "fogDensity", "fogStartDistance", "fogEndDistance",
                                        "ambientMode", "ambientLight", "ambientSkyColor", "ambientEquatorColor",
                                        "ambientGroundColor", "ambientIntensity", "skybox", "haloStrength",
                                        "flareStrength", "flareFadeSpeed", "reflectionIntensity", "comment"};
    for (auto it = block.begin(); it != block.end(); ++it)
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; })) {
            ctx.field = it.key();
            ctx.Error("unknown render setting");
        }
}

// --- quality ---------------------------------------------------------------------------------

namespace {
// Index into Levels(). SetQualityLevel is its one writer and checks the range first, so the index
// stays valid.
int g_level = 3;
}

// Columns follow Level's fields: name, pixel lights, anti-aliasing, texture limit, shadow
// distance, vsync. "Beautiful" is thus 3 lights, anti-aliasing 2, limit 0, distance 90 and vsync
// 1. Rows run from cheapest to richest, which gives IncreaseLevel and DecreaseLevel their meaning.
const std::vector<QualitySettings::Level>& QualitySettings::Levels() {
    static const std::vector<Level> levels{
        {"Fastest", 0, 0, 1, 15, 0}, {"Fast", 0, 0, 0, 20, 0},      {"Simple", 1, 0, 0, 40, 1},
        {"Good", 2, 0, 0, 70, 1},    {"Beautiful", 3, 2, 0, 90, 1}, {"Fantastic", 4, 4, 0, 150, 1}};
    return levels;
}

// Built once from Levels(), so a name's position is also the index SetQualityLevel takes.
const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (auto& l : Levels()) v.push_back(l.name);
        return v;
    }();
    return n;
}

int QualitySettings::GetQualityLevel() { return g_level; }

// The unnamed flag has no effect: the whole preset is applied either way, overwriting values set
// by hand since the last change. A refused index leaves both level and values as they were.
void QualitySettings::SetQualityLevel(int index, bool) {
    if (index < 0 || index >= int(Levels().size())) {
        Log::Errorf("Quality level {} does not exist (0-{})", index, Levels().size() - 1);
        return;
    }
    g_level = index;
    const Level& l = Levels()[size_t(index)];
    pixelLightCount = l.pixelLightCount;
    antiAliasing = l.antiAliasing;
    masterTextureLimit = l.masterTextureLimit;
    shadowDistance = l.shadowDistance;
    vSyncCount = l.vSyncCount;
}

// At the top level this does nothing and logs nothing: with six levels, 5 + 1 < 6 fails before
// SetQualityLevel is reached.
void QualitySettings::IncreaseLevel(bool e) {
    if (g_level + 1 < int(Levels().size())) SetQualityLevel(g_level + 1, e);
}
void QualitySettings::DecreaseLevel(bool e) {
    if (g_level > 0) SetQualityLevel(g_level - 1, e);
}

}  // namespace engine

namespace engine {
namespace {
// A scene file's "render" block sets the render settings when the scene loads.
[[maybe_unused]] const bool renderSection = [] {
    // The bool exists so that this call runs during static initialization. The second function
    // restores the defaults, which matters because ApplyRenderSettings leaves omitted keys at
    // their current values.
    SceneLoader::RegisterSection(
        "render", [](const nlohmann::json& block, Scene&, LoadContext&) { ApplyRenderSettings(block); },
        [] { RenderSettings::Reset(); });
    return true;
}();
}  // namespace
}  // namespace engine
