#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The app's content folder: build list, tags and layers, templates and assets. Names from the
// scene data are looked up in the indexes built here, never turned into file paths.
namespace Content {
// Reads build.json and project.json and indexes templates/ and assets/. False (with a log
// line) when the folder or its build list cannot be read.
bool Open(const std::string& dir);
void Close();
bool IsOpen();
const std::string& Root();

struct BuildEntry {
    std::string name;  // scene name: the file stem
    std::string path;  // full path of the scene file
};
const std::vector<BuildEntry>& BuildList();
int BuildIndexOf(std::string_view sceneName);
// Full path of a scene by name: build list first, then any file under scenes/.
std::optional<std::string> ScenePath(std::string_view sceneName);
// Full path of a template file by name, or nothing.
std::optional<std::string> TemplatePath(std::string_view name);
std::vector<std::string> TemplateNames();
// Full path of an asset by its path under assets/ ("audio/click.wav"), or nothing.
std::optional<std::string> AssetPath(std::string_view relative);
std::vector<std::string> AssetPaths(std::string_view prefix = {});
// The assets whose path without its last extension is `stem` ("audio/imp_joy-3" gives
// "audio/imp_joy-3.wav"), in path order.
std::vector<std::string> AssetsOfStem(std::string_view stem);

// Tags and layer names from project.json (with the built-in ones).
const std::vector<std::string>& Tags();
bool IsTag(std::string_view tag);
std::string LayerName(int layer);
int NameToLayer(std::string_view name);  // -1 when unknown
// Registers extra content read from a second folder (tests' fixtures).
void AddSceneFolder(const std::string& dir);
}  // namespace Content

}  // namespace engine
