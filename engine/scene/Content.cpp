/*
 * Indexes a content folder once and answers lookups by name from memory. Open fills one shared
 * State: first scenes, templates and assets from the disk, then tags and layers from project.json,
 * and last the build list, whose names are matched against the scenes already indexed. The lookups
 * read that State without searching the folders again, so files added later are not seen until the
 * next Open. Tags and layers also work with nothing open, as their readers fill in the defaults on
 * demand.
 */
#include "engine/scene/Content.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine::Content {
namespace {
// The maps use std::less<> so that a string_view can be looked up without building a string. Being
// sorted, they also give names and paths out in a stable order.
struct State {
    bool open = false;
    std::string root;
    std::vector<BuildEntry> build;
    std::map<std::string, std::string, std::less<>> scenes;     // stem -> path
    std::map<std::string, std::string, std::less<>> templates;  // stem -> path
    std::map<std::string, std::string, std::less<>> assets;     // relative -> path
    std::map<std::string, std::vector<std::string>, std::less<>> assetStems;  // relative without extension -> relatives
    std::vector<std::string> tags;
    std::string layers[32];
};
State& S() {
    static State s;
    return s;
}

// Layers not named here, such as 3, stay empty, which NameToLayer reads as unnamed.
void Defaults(State& s) {
    s.tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    for (auto& l : s.layers) l.clear();
    s.layers[0] = "Default";
    s.layers[1] = "TransparentFX";
    s.layers[2] = "Ignore Raycast";
    s.layers[4] = "Water";
    s.layers[5] = "UI";
}

// Walks subfolders too but keeps only the stem, so "scenes/intro/Menu.json" is found as "Menu". A
// missing folder simply adds nothing.
void IndexStems(const fs::path& dir, std::map<std::string, std::string, std::less<>>& out, const char* what) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::string stem = it->path().stem().string();
        // emplace keeps the entry already there, so the first file wins. Meeting the same path
        // again, as when a folder is added twice, is not reported.
        auto [pos, fresh] = out.emplace(stem, it->path().string());
        if (!fresh && pos->second != it->path().string())
            Log::Errorf("Two {} files are named '{}': {} and {}; the first is used", what, stem, pos->second,
                        it->path().string());
    }
}

// A file that cannot be opened gives false without a log line, while bad JSON is logged here; the
// caller decides whether absence matters.
bool ReadJson(const fs::path& p, nlohmann::json& out) {
    std::ifstream in(p);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = nlohmann::json::parse(ss.str());
        return true;
    } catch (const nlohmann::json::exception& e) {
        Log::Errorf("{}: {}", p.string(), e.what());
        return false;
    }
}
// Only the last extension goes: "body_walk.anim.json" is found as "body_walk.anim". Two files of
// one stem make a lookup by stem ambiguous, so they are reported when the content is indexed.
void IndexAssetStems(State& s) {
    for (auto& [rel, full] : s.assets) {
        fs::path p(rel);
        if (!p.has_extension()) continue;
        // Folders stay in the key, unlike for scenes: "audio/click.wav" is listed under
        // "audio/click". s.assets is sorted, so each list comes out in path order.
        s.assetStems[p.replace_extension().generic_string()].push_back(rel);
    }
    for (auto& [stem, files] : s.assetStems)
        if (files.size() > 1) {
            std::string list;
            for (auto& f : files) list += (list.empty() ? "" : ", ") + f;
            Log::Warningf("assets: two files of one stem '{}' ({}); a lookup without extension takes the first its loader reads",
                          stem, list);
        }
}
}  // namespace

bool Open(const std::string& dir) {
    State& s = S();
    // The old content is dropped before the new folder is checked, so a failed Open does not leave
    // the previous one in place.
    s = State{};
    // Must come before project.json is read, since its tags are added to the built-in ones and
    // compared with them.
    Defaults(s);
    std::error_code ec;
    fs::path root = fs::absolute(dir, ec);
    if (!fs::is_directory(root, ec)) {
        Log::Errorf("The content folder '{}' does not exist", dir);
        return false;
    }
    s.root = root.string();
    IndexStems(root / "scenes", s.scenes, "scene");
    IndexStems(root / "templates", s.templates, "template");
    fs::path assets = root / "assets";
    if (fs::is_directory(assets, ec))
        for (auto it = fs::recursive_directory_iterator(assets, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file())
                s.assets.emplace(fs::relative(it->path(), assets).generic_string(), it->path().string());
    IndexAssetStems(s);

    nlohmann::json project;
    // project.json is optional; without it the defaults stand.
    if (fs::exists(root / "project.json") && ReadJson(root / "project.json", project)) {
        if (project.contains("tags") && project["tags"].is_array())
            for (auto& t : project["tags"])
                if (t.is_string() && !IsTag(t.get<std::string>())) s.tags.push_back(t.get<std::string>());
        if (project.contains("layers") && project["layers"].is_object())
            for (auto it = project["layers"].begin(); it != project["layers"].end(); ++it) {
                // A key that is not a number makes stoi throw and leaves n at -1, so the range
                // check below rejects it just as it does "40".
                int n = -1;
                try {
                    n = std::stoi(it.key());
                } catch (...) {
                }
                if (n < 0 || n > 31 || !it.value().is_string()) {
                    Log::Errorf("project.json: layer '{}' must be a number from 0 to 31 with a name", it.key());
                    continue;
                }
                // This may rename a built-in layer as well as name a free one.
                s.layers[n] = it.value().get<std::string>();
            }
    }

    nlohmann::json build;
    if (!ReadJson(root / "build.json", build) || !build.contains("scenes") || !build["scenes"].is_array()) {
        // The doubled braces are fmt's escape for single ones.
        Log::Errorf("{}: expected {{\"scenes\": [names...]}}", (root / "build.json").string());
        s.open = true;  // scenes can still be loaded by name
        return false;
    }
    for (auto& n : build["scenes"]) {
        if (!n.is_string()) continue;
        std::string name = n.get<std::string>();
        auto it = s.scenes.find(name);
        // A name without a scene is skipped and takes no index: from A, a missing name and B, B
        // gets build index 1, not 2.
        if (it == s.scenes.end()) {
            Log::Errorf("build.json names the scene '{}', but scenes/ has no {}.json", name, name);
            continue;
        }
        s.build.push_back({name, it->second});
    }
    s.open = true;
    return true;
}

// Empties the State in place, so references from Root and BuildList now show empty values.
void Close() { S() = State{}; }
bool IsOpen() { return S().open; }
const std::string& Root() { return S().root; }
const std::vector<BuildEntry>& BuildList() { return S().build; }

// A scene listed twice gives its first index.
int BuildIndexOf(std::string_view sceneName) {
    auto& b = S().build;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].name == sceneName) return int(i);
    return -1;
}

std::optional<std::string> ScenePath(std::string_view sceneName) {
    int i = BuildIndexOf(sceneName);
    if (i >= 0) return S().build[i].path;
    auto it = S().scenes.find(sceneName);
    if (it == S().scenes.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> TemplatePath(std::string_view name) {
    auto it = S().templates.find(name);
    if (it == S().templates.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> TemplateNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : S().templates) out.push_back(k);
    return out;
}

// The match is exact, including case, extension and forward slashes; finding a file without its
// extension goes through AssetsOfStem.
std::optional<std::string> AssetPath(std::string_view relative) {
    auto it = S().assets.find(relative);
    if (it == S().assets.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> AssetsOfStem(std::string_view stem) {
    auto it = S().assetStems.find(stem);
    if (it == S().assetStems.end()) return {};
    return it->second;
}

// The prefix is compared as plain text, not by folder: "audio/c" matches "audio/click.wav", and an
// empty prefix matches every asset.
std::vector<std::string> AssetPaths(std::string_view prefix) {
    std::vector<std::string> out;
    for (auto& [k, v] : S().assets)
        if (k.compare(0, prefix.size(), prefix) == 0) out.push_back(k);
    return out;
}

const std::vector<std::string>& Tags() {
    // Defaults always sets some tags, so an empty list means it has not run since the start or the
    // last Close.
    if (S().tags.empty()) Defaults(S());
    return S().tags;
}
bool IsTag(std::string_view tag) {
    auto& t = Tags();
    return std::find(t.begin(), t.end(), tag) != t.end();
}
std::string LayerName(int layer) {
    // Out-of-range numbers give the same empty string as an unnamed layer, so callers cannot tell
    // the two apart.
    if (layer < 0 || layer > 31) return "";
    if (S().tags.empty()) Defaults(S());
    return S().layers[layer];
}
int NameToLayer(std::string_view name) {
    if (S().tags.empty()) Defaults(S());
    // The lowest matching layer wins. Unnamed layers are passed over, so an empty name gives -1
    // instead of the first free layer.
    for (int i = 0; i < 32; ++i)
        if (!S().layers[i].empty() && S().layers[i] == name) return i;
    return -1;
}

// Adds to what is already indexed, and on a name clash the earlier file stays. It has to come
// after Open, which would wipe it; the build list and the assets are not touched.
void AddSceneFolder(const std::string& dir) {
    if (S().tags.empty()) Defaults(S());
    IndexStems(dir, S().scenes, "scene");
    IndexStems(fs::path(dir) / "templates", S().templates, "template");
    S().open = true;
}

}  // namespace engine::Content
