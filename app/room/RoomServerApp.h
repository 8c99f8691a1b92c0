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

// Every template of the content: the file stems of <content>/templates/*.json.
std::set<std::string, std::less<>> TemplateNames(const std::filesystem::path& contentDir);

// The templates a client may create over the room: those the app itself creates there. They
// are the values, in the scenes and templates of the content, of the fields that name a
// networked template (kNetworkedTemplateFields), kept only where such a template exists. A
// corner, a gate or any other template is not among them, whatever its file says.
struct NetworkedTemplateField {
    const char* component;
    const char* field;
};
extern const NetworkedTemplateField kNetworkedTemplateFields[3];
std::set<std::string, std::less<>> NetworkedTemplates(const std::filesystem::path& contentDir);

int RunRoomServer(int argc, char** argv);

}  // namespace room
