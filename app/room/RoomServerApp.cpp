#include "app/room/RoomServerApp.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/net/RoomServer.h"

namespace room {

namespace fs = std::filesystem;
using engine::Log::Errorf;
using engine::Log::Infof;

namespace {
std::atomic<bool> gStop{false};

extern "C" void OnStopSignal(int) { gStop.store(true); }

bool IsContentDir(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "templates", ec);
}

fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    return fs::absolute(argv0, ec);
}
}  // namespace

std::optional<fs::path> FindContentDir(const fs::path& executable, const fs::path& currentDir) {
    if (IsContentDir(currentDir / "content")) return currentDir / "content";
    for (fs::path dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (IsContentDir(dir / "content")) return dir / "content";
        if (dir == dir.root_path()) break;
    }
    return std::nullopt;
}

std::set<std::string, std::less<>> TemplateNames(const fs::path& contentDir) {
    std::set<std::string, std::less<>> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(contentDir / "templates", ec)) {
        if (e.is_regular_file(ec) && e.path().extension() == ".json") names.insert(e.path().stem().string());
    }
    return names;
}

int RunRoomServer(int argc, char** argv) {
    CLI::App app{"vrpark room server: players of one room see each other's objects"};
    int port = 0;
    std::string bind = "127.0.0.1";
    std::string content;
    app.add_option("--port", port, "UDP port to listen on (0 picks a free one)")->required()->check(CLI::Range(0, 65535));
    app.add_option("--bind", bind, "address to listen on")->capture_default_str();
    app.add_option("--content", content, "content folder whose templates/ names what clients may create");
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
    auto names = TemplateNames(contentDir);
    if (names.empty()) engine::Log::Warningf("no templates in {}: every create will be refused", contentDir.string());

    engine::net::RoomServerOptions options;
    options.acceptTemplate = engine::net::AcceptTemplates(names);
    engine::net::RoomServer server(options);
    if (!server.Start(bind, uint16_t(port))) return 1;

    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    Infof("listening on {}:{} with {} templates from {}", bind, server.Port(), names.size(), contentDir.string());
    while (!gStop.load()) server.Service(50);
    server.Stop();
    Infof("stopped");
    return 0;
}

}  // namespace room
