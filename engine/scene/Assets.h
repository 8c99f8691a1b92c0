#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/AnimationCurve.h"

namespace engine {

// Base of shared assets loaded from content/assets: `path` is the asset's path there.
class Asset {
public:
    virtual ~Asset() = default;
    std::string path;
    std::string name;  // file stem, or the name given when made in code
};

// Caches assets by type and path. A path without extension finds the file of that stem that the
// kind's loader reads; no asset gives null, logged once per path. Loaders get the full file path of an indexed asset.
namespace Assets {
using Loader = std::function<std::shared_ptr<Asset>(const std::string& fullPath, const std::string& relPath)>;
// `extensions` (".wav", lower case) are the files the loader reads when an asset is asked for
// by its path without extension; empty: any file of that stem.
void RegisterLoader(std::type_index type, Loader loader, std::vector<std::string> extensions = {});
std::shared_ptr<Asset> LoadAny(std::type_index type, std::string_view relPath);
template <class A>
std::shared_ptr<A> Load(std::string_view relPath) {
    return std::static_pointer_cast<A>(LoadAny(typeid(A), relPath));
}
// Reads a JSON asset file for a loader; false (with a line naming `relPath`) when it cannot be
// read or is not valid JSON.
bool ReadJson(const std::string& fullPath, const std::string& relPath, nlohmann::json& out);
// Puts an asset made in code under a path, so that scene data can name it.
void Put(std::type_index type, std::string_view relPath, std::shared_ptr<Asset> asset);
void Clear();
}  // namespace Assets

// A text file from assets, read whole.
class TextAsset : public Asset {
public:
    std::string text;
    static std::shared_ptr<TextAsset> LoadAsset(const std::string& path) { return Assets::Load<TextAsset>(path); }
};

// A curve from a JSON asset in the same form as a curve field.
class CurveAsset : public Asset {
public:
    AnimationCurve curve;
    static std::shared_ptr<CurveAsset> LoadAsset(const std::string& path) { return Assets::Load<CurveAsset>(path); }
};

}  // namespace engine
