/*
 * Turns a type and a path into one shared asset, loading it on the first request and answering
 * later ones from a cache. LoadAny looks in the cache, finds the type's loader, has Resolve turn
 * the path into a real file through the Content index, then runs the loader and stores the result,
 * failures included. Loaders and cache live in one shared State, so a loader must be registered
 * before the first request for its type. Put writes to the same cache, bypassing files and
 * loaders.
 */
#include "engine/scene/Assets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Content.h"

namespace engine::Assets {
namespace {
struct KindLoader {
    Loader load;
    std::vector<std::string> extensions;
};
struct State {
    std::map<std::type_index, KindLoader> loaders;
    // A null entry is a remembered failure, not an empty slot.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
};
// Built on first use, because loaders register during static initialisation, before any fixed
// order between source files can be relied on.
State& S() {
    static State s;
    return s;
}

std::string ReadAll(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    // Tells only whether the file opened, so an empty file is a success with empty text.
    ok = bool(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

[[maybe_unused]] const bool builtins = [] {
    RegisterLoader(typeid(TextAsset), [](const std::string& full, const std::string&) -> std::shared_ptr<Asset> {
        bool ok = false;
        auto a = std::make_shared<TextAsset>();
        a->text = ReadAll(full, ok);
        return ok ? a : nullptr;
    });
    RegisterLoader(typeid(CurveAsset), [](const std::string& full, const std::string& rel) -> std::shared_ptr<Asset> {
        nlohmann::json j;
        if (!ReadJson(full, rel, j)) return nullptr;
        auto a = std::make_shared<CurveAsset>();
        LoadContext ctx;
        ctx.file = rel;
        FieldTraits<AnimationCurve>::Load(a->curve, j, ctx);
        return a;
    });
    return true;
}();
}  // namespace

bool ReadJson(const std::string& fullPath, const std::string& relPath, nlohmann::json& out) {
    bool ok = false;
    std::string text = ReadAll(fullPath, ok);
    if (!ok) {
        Log::Errorf("{}: the file could not be read", relPath);
        return false;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which is checked next.
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        Log::Errorf("{}: not valid JSON", relPath);
        return false;
    }
    return true;
}

// Registering a type again replaces its loader, but assets already cached stay.
void RegisterLoader(std::type_index type, Loader loader, std::vector<std::string> extensions) {
    S().loaders[type] = KindLoader{std::move(loader), std::move(extensions)};
}

namespace {
std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The file a path names: itself, else the first file of that stem the kind reads.
std::optional<std::string> Resolve(const KindLoader& kind, std::string_view relPath) {
    if (auto full = Content::AssetPath(relPath)) return full;
    for (const std::string& rel : Content::AssetsOfStem(relPath)) {
        std::string ext = Lower(std::filesystem::path(rel).extension().string());
        // For "audio/click" with both click.json and click.wav present, a kind that lists only
        // ".wav" skips the first and takes the second.
        if (kind.extensions.empty() ||
            std::find(kind.extensions.begin(), kind.extensions.end(), ext) != kind.extensions.end())
            return Content::AssetPath(rel);
    }
    return std::nullopt;
}
}  // namespace

std::shared_ptr<Asset> LoadAny(std::type_index type, std::string_view relPath) {
    State& s = S();
    auto key = std::make_pair(type, std::string(relPath));
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(type);
    // Not cached, unlike the failures below, so the request can succeed once a loader is
    // registered.
    if (loader == s.loaders.end()) {
        Log::Errorf("No loader for the asset '{}' of this kind", relPath);
        return nullptr;
    }
    auto full = Resolve(loader->second, relPath);
    if (!full) {
        Log::Errorf("Missing asset '{}'", relPath);
        s.cache.emplace(std::move(key), nullptr);  // said once; later requests read null quietly
        return nullptr;
    }
    std::shared_ptr<Asset> a;
    try {
        // A standard exception from a loader is logged and then treated like a null result, so it
        // does not reach the caller.
        a = loader->second.load(*full, std::string(relPath));
    } catch (const std::exception& e) {
        Log::Errorf("Could not load the asset '{}': {}", relPath, e.what());
    }
    if (!a) {
        Log::Errorf("Could not load the asset '{}'", relPath);
        s.cache.emplace(std::move(key), nullptr);
        return nullptr;
    }
    a->path = std::string(relPath);
    if (a->name.empty()) a->name = std::filesystem::path(std::string(relPath)).stem().string();
    s.cache.emplace(std::move(key), a);
    return a;
}

// Overwrites whatever the cache holds there, even a remembered failure. Holders of the old asset
// keep it; a null asset is ignored.
void Put(std::type_index type, std::string_view relPath, std::shared_ptr<Asset> asset) {
    if (!asset) return;
    std::string path(relPath);  // relPath may be the asset's own path, about to be replaced
    if (asset->name.empty()) asset->name = std::filesystem::path(path).stem().string();
    asset->path = path;
    S().cache[std::make_pair(type, path)] = std::move(asset);
}

// Forgets failures as well, so missing files are looked up again. Loaders stay registered, and
// assets still held elsewhere live on.
void Clear() { S().cache.clear(); }

}  // namespace engine::Assets
