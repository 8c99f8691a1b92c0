/*
 * Ties lights, projectors, flares and world text to the world's RenderSystem, and supplies the
 * name tables for their enums. A component hands the system its own pointer when enabled and
 * withdraws it when disabled, so the two calls must stay paired or the system would keep a stale
 * entry. Flare assets take another path: a loader registered during static initialisation parses
 * their JSON, and Flare::LoadAsset asks Assets for the result.
 */
#include "engine/render/Light.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Register.h"
#include "engine/render/RenderSystem.h"

namespace engine {

REGISTER(Light);
REGISTER(Projector);
REGISTER(LensFlare);
REGISTER(TextMesh);

// The argument only selects the overload by its type; its value is ignored. The table is built on
// the first call and lives until the program ends, so callers may keep the reference.
const std::vector<std::pair<std::string, LightType>>& EnumNames(LightType) {
    static const std::vector<std::pair<std::string, LightType>> v{
        {"Spot", LightType::Spot}, {"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Area", LightType::Area}};
    return v;
}
const std::vector<std::pair<std::string, LightShadows>>& EnumNames(LightShadows) {
    static const std::vector<std::pair<std::string, LightShadows>> v{
        {"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}};
    return v;
}
const std::vector<std::pair<std::string, LightRenderMode>>& EnumNames(LightRenderMode) {
    static const std::vector<std::pair<std::string, LightRenderMode>> v{{"Auto", LightRenderMode::Auto},
                                                                        {"ForcePixel", LightRenderMode::ForcePixel},
                                                                        {"ForceVertex", LightRenderMode::ForceVertex}};
    return v;
}
const std::vector<std::pair<std::string, TextAnchor>>& EnumNames(TextAnchor) {
    static const std::vector<std::pair<std::string, TextAnchor>> v{
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
    return v;
}
const std::vector<std::pair<std::string, TextAlignment>>& EnumNames(TextAlignment) {
    static const std::vector<std::pair<std::string, TextAlignment>> v{
        {"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}};
    return v;
}
const std::vector<std::pair<std::string, FontStyle>>& EnumNames(FontStyle) {
    static const std::vector<std::pair<std::string, FontStyle>> v{{"Normal", FontStyle::Normal},
                                                                  {"Bold", FontStyle::Bold},
                                                                  {"Italic", FontStyle::Italic},
                                                                  {"BoldAndItalic", FontStyle::BoldAndItalic}};
    return v;
}

void Light::OnEnable() { entity().world().Get<RenderSystem>().AddLight(this); }
void Light::OnDisable() {
    // Enabling needs a render system and uses Get; disabling uses Find and does nothing when the
    // world has none.
    if (auto* rs = entity().world().Find<RenderSystem>()) rs->RemoveLight(this);
}

void Projector::OnEnable() { entity().world().Get<RenderSystem>().AddProjector(this); }
void Projector::OnDisable() {
    if (auto* rs = entity().world().Find<RenderSystem>()) rs->RemoveProjector(this);
}
void LensFlare::OnEnable() { entity().world().Get<RenderSystem>().AddFlare(this); }
void LensFlare::OnDisable() {
    if (auto* rs = entity().world().Find<RenderSystem>()) rs->RemoveFlare(this);
}
void TextMesh::OnEnable() { entity().world().Get<RenderSystem>().AddText(this); }
void TextMesh::OnDisable() {
    if (auto* rs = entity().world().Find<RenderSystem>()) rs->RemoveText(this);
}

std::vector<Light*> Light::GetLights(LightType type, int layer) {
    std::vector<Light*> out;
    // A layer outside 0 to 31 matches lights of any mask, and is tested first so that the shift
    // never sees such a count. Layer 8 tests bit 256; the default mask of -1 has every bit set.
    for (Light* l : FindObjectsOfType<Light>())
        if (l->IsActiveAndEnabled() && l->type == type && (layer < 0 || layer > 31 || (l->cullingMask & (1 << layer))))
            out.push_back(l);
    return out;
}

std::shared_ptr<Flare> Flare::LoadAsset(const std::string& path) { return Assets::Load<Flare>(path); }

namespace {
// The constant exists for its initialiser, which registers the loader as a side effect; nothing
// reads its value.
[[maybe_unused]] const bool registered = [] {
    Assets::RegisterLoader(typeid(Flare), [](const std::string& full, const std::string& rel) -> std::shared_ptr<Asset> {
        std::ifstream in(full);
        std::stringstream ss;
        ss << in.rdbuf();
        // With exceptions off, bad JSON comes back as a discarded value. A file that cannot be
        // opened leaves empty text and ends in the same error.
        nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            Log::Errorf("{}: a flare file is a JSON object", rel);
            return nullptr;
        }
        auto f = std::make_shared<Flare>();
        // A missing or non-array "elements" is accepted and leaves the count at 0.
        if (j.contains("elements") && j["elements"].is_array()) f->elementCount = int(j["elements"].size());
        return f;
    });
    return true;
}();
}  // namespace

}  // namespace engine
