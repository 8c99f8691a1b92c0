/*
 * Runs the room server as a command-line program. RunRoomServer parses the options, settles on a
 * content folder and has NetworkedTemplates read that folder's scene and template files for the
 * names clients may create. The names become the server's accept rule before the server is built,
 * so content changed later has no effect on a running server. The main loop then services the
 * network until a signal handler sets a shared atomic flag, and the server is stopped after the
 * loop, outside the handler.
 */
#include "app/room/RoomServerApp.h"

#include <CLI/CLI.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/RoomServer.h"
#include "engine/scene/Assets.h"

namespace room {

namespace fs = std::filesystem;
using engine::Log::Errorf;
using engine::Log::Infof;

namespace {
// Written by the signal handler and read by the main loop. Nothing resets it, so one process can
// serve only one run.
std::atomic<bool> gStop{false};

// A signal can interrupt any code, even a log call holding a lock, so the handler does no more
// than an atomic store and leaves the shutdown to the main loop.
extern "C" void OnStopSignal(int) { gStop.store(true); }

// With the error_code overload a missing or unreadable path counts as "no" instead of throwing,
// which lets FindContentDir probe folders freely.
bool IsContentDir(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "templates", ec);
}

// The link names the real file even when the program was started through PATH or a symlink. Where
// it cannot be read, argv0 is resolved against the current directory.
fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    return fs::absolute(argv0, ec);
}
}  // namespace

std::optional<fs::path> FindContentDir(const fs::path& executable, const fs::path& currentDir) {
    if (IsContentDir(currentDir / "content")) return currentDir / "content";
    // For /src/build/bin/room this tries /src/build/bin/content, /src/build/content, /src/content
    // and /content, and the nearest one wins. A relative path ends the loop when its parent
    // becomes empty.
    for (fs::path dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (IsContentDir(dir / "content")) return dir / "content";
        // The parent of a root is the root itself, so without this break the loop would never end.
        if (dir == dir.root_path()) break;
    }
    return std::nullopt;
}

std::set<std::string, std::less<>> TemplateNames(const fs::path& contentDir) {
    std::set<std::string, std::less<>> names;
    std::error_code ec;
    // If the folder cannot be opened, the iterator equals the end iterator and the result is an
    // empty set.
    for (const fs::directory_entry& e : fs::directory_iterator(contentDir / "templates", ec)) {
        if (e.is_regular_file(ec) && e.path().extension() == ".json") names.insert(e.path().stem().string());
    }
    return names;
}

// The player templates a user can choose ("PlayerName" is written only from these), and the
// balloon the master moves. A class that creates other objects over the room adds its field.
const NetworkedTemplateField kNetworkedTemplateFields[3] = {
    {"PlayerSelectorManager", "defautPlayer"},
    {"PlayerSelector", "playerName"},
    {"OnJoinedInstantiateQAVBalloon", "BallonPrefabName"},
};

namespace {
// Walks an object tree of scene data without recursion, so no nesting can exhaust the stack.
void CollectNetworkedNames(const nlohmann::json& root, std::set<std::string, std::less<>>& out) {
    // The pointers refer into root, which must stay unchanged during the walk. Nodes are visited
    // last pushed first, which does not matter because the names go into a set.
    std::vector<const nlohmann::json*> todo{&root};
    while (!todo.empty()) {
        const nlohmann::json& node = *todo.back();
        todo.pop_back();
        if (node.is_array()) {
            for (const auto& item : node) todo.push_back(&item);
            continue;
        }
        if (!node.is_object()) continue;
        if (auto type = node.find("type"); type != node.end() && type->is_string())
            for (const NetworkedTemplateField& f : kNetworkedTemplateFields)
                if (*type == f.component)
                    if (auto v = node.find(f.field); v != node.end() && v->is_string() && !v->get_ref<const std::string&>().empty())
                        out.insert(v->get<std::string>());
        // Only these three keys are followed, so a component stored under another key is not seen.
        // Their values are pushed whole, and the array branch above unpacks them.
        for (const char* key : {"objects", "children", "components"})
            if (auto it = node.find(key); it != node.end()) todo.push_back(&*it);
    }
}
}  // namespace

std::set<std::string, std::less<>> NetworkedTemplates(const fs::path& contentDir) {
    std::set<std::string, std::less<>> named;
    for (const char* folder : {"scenes", "templates"}) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (const fs::directory_entry& e : fs::directory_iterator(contentDir / folder, ec))
            if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path());
        // Directory order is unspecified. Sorting makes every run read the files in the same
        // order.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            nlohmann::json data;
            std::string rel = (fs::path(folder) / file.filename()).string();
            // A file that cannot be read adds no names, and the remaining files still count.
            if (engine::Assets::ReadJson(file.string(), rel, data)) CollectNetworkedNames(data, named);
        }
    }
    auto templates = TemplateNames(contentDir);
    std::set<std::string, std::less<>> allowed;
    for (const std::string& name : named) {
        if (templates.count(name))
            allowed.insert(name);
        else
            engine::Log::Warningf("the content names the networked template {:?}, which is not in templates/", name);
    }
    return allowed;
}

int RunRoomServer(int argc, char** argv) {
    CLI::App app{"vrpark room server: players of one room see each other's objects"};
    int port = 0;
    std::string bind = "127.0.0.1";
    std::string content;
    app.add_option("--port", port, "UDP port to listen on (0 picks a free one)")->required()->check(CLI::Range(0, 65535));
    app.add_option("--bind", bind, "address to listen on")->capture_default_str();
    app.add_option("--content", content, "content folder whose scenes name what clients may create");
    engine::net::RoomServerOptions options;
    app.add_option("--max-per-address", options.maxPeersPerAddress, "connections taken from one IPv4 address")
        ->capture_default_str()
        ->check(CLI::Range(1, 4095));
    // On a bad option or --help this macro prints the message and returns from RunRoomServer with
    // CLI11's exit code.
    CLI11_PARSE(app, argc, argv);

    fs::path contentDir;
    if (!content.empty()) {
        contentDir = content;
        if (!IsContentDir(contentDir)) {
            Errorf("no templates folder in {}", contentDir.string());
            return 1;
        }
    } else {
        std::error_code ec;
        auto found = FindContentDir(ExecutablePath(argv[0]), fs::current_path(ec));
        if (!found) {
            Errorf("no content folder found beside the executable or in the current folder; use --content DIR");
            return 1;
        }
        contentDir = *found;
    }
    auto names = NetworkedTemplates(contentDir);
    if (names.empty())
        engine::Log::Warningf("no networked templates in {}: every create will be refused", contentDir.string());

    options.acceptTemplate = engine::net::AcceptTemplates(names);
    engine::net::RoomServer server(options);
    // The range check on --port keeps the value within 0 to 65535, so the cast loses nothing.
    if (!server.Start(bind, uint16_t(port))) return 1;

    // The handlers go in only after Start has succeeded. Until then the two signals keep the
    // action the process began with.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    Infof("listening on {}:{}; clients may create {} from {}", bind, server.Port(), list.empty() ? "nothing" : list,
          contentDir.string());
    while (!gStop.load()) server.Service(50);
    // The flag is looked at between Service calls, so Stop runs once the current call has
    // returned.
    server.Stop();
    Infof("stopped");
    return 0;
}

}  // namespace room
