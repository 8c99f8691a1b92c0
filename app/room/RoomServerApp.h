#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <string>

// The vrpark-room program: the network room server with the park's template names.
namespace room {

// The content folder: `content` in the current directory, else beside the executable or in one
// of its parent folders (a build tree sits inside the source tree). It must hold templates/.
std::optional<std::filesystem::path> FindContentDir(const std::filesystem::path& executable,
                                                    const std::filesystem::path& currentDir);

// The names a client may create: the file stems of <content>/templates/*.json.
std::set<std::string, std::less<>> TemplateNames(const std::filesystem::path& contentDir);

int RunRoomServer(int argc, char** argv);

}  // namespace room
