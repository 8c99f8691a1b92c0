/*
 * Decides which addresses may be opened, reports the platform, and works out where the app keeps
 * its files. An address passes through Refusal first; an accepted one is recorded, and is handed
 * to a child process only when external opening is on. Child process ids are kept until Reap
 * collects them, either in passing at the next spawn or by blocking in WaitForOpeners. The address
 * record, opener settings, child list and data path share one function-local static, while the
 * platform override has its own.
 */
#include "engine/services/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"

extern char** environ;

namespace engine::Application {
namespace {

struct State {
    std::vector<std::string> opened;
    bool external = false;
    std::string opener = "xdg-open";
    std::vector<pid_t> children;
    std::string dataPath;
};
State& S() {
    static State s;
    return s;
}

// Log lines show an address as typed, with anything unprintable escaped.
std::string Printable(std::string_view s) {
    // Bytes from 0x80 up pass through unchanged, so UTF-8 text stays readable; a newline comes out
    // as the four characters \x0a.
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else out.push_back(char(c));
    }
    return out;
}

// Empty when the address may be opened, otherwise why not.
std::string Refusal(std::string_view url) {
    if (url.empty()) return "it is empty";
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return "it contains control characters";
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "it has no scheme";
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//" || rest.size() == 2 || rest[2] == '/') return "it has no host";
        return {};
    }
    if (scheme == "mailto") {
        if (rest.empty()) return "it has no recipient";
        return {};
    }
    // A host and port without a scheme ends up here too: "localhost:80" reads as the scheme
    // "localhost".
    return "the scheme '" + scheme + "' is not allowed";
}

// With wait false, waitpid returns 0 for a child that is still running and its id is kept for a
// later call. Any other result, an error included, drops the id. The index advances only when an
// id is kept, because erasing moves the next one into the same slot.
void Reap(bool wait) {
    auto& kids = S().children;
    for (size_t i = 0; i < kids.size();) {
        int status = 0;
        pid_t r = waitpid(kids[i], &status, wait ? 0 : WNOHANG);
        if (r == 0) {
            ++i;
            continue;
        }
        kids.erase(kids.begin() + i);
    }
}

void Spawn(const std::string& url) {
    // Collects openers that have already finished, so exited children do not pile up as zombies
    // over a long run.
    Reap(false);
    const std::string& program = S().opener;
    // An argument vector, so nothing in the address is ever read by a shell.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH for the program and returns the error number itself rather than
    // setting errno, which is why rc goes to strerror.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Errorf("Could not start {} to open {}: {}", program, Printable(url), std::strerror(rc));
        return;
    }
    S().children.push_back(pid);
}

}  // namespace

bool OpenURL(std::string_view url) {
    std::string why = Refusal(url);
    if (!why.empty()) {
        Log::Errorf("OpenURL refused '{}': {}; only http, https and mailto addresses are opened", Printable(url),
                    why);
        return false;
    }
    std::string u(url);
    // Recorded before any spawn, so the address stays in the list, and the call still returns
    // true, when the opener cannot be started.
    S().opened.push_back(u);
    if (S().external) {
        Log::Infof("OpenURL {}", u);
        Spawn(u);
    } else {
        Log::Infof("OpenURL {} (recorded; not handed to the desktop)", u);
    }
    return true;
}

const std::vector<std::string>& OpenedUrls() { return S().opened; }
void ClearOpenedUrls() { S().opened.clear(); }
void SetOpenExternally(bool on) { S().external = on; }
bool OpenExternally() { return S().external; }
// An empty name brings back the default opener.
void SetUrlOpener(std::string program) { S().opener = program.empty() ? "xdg-open" : std::move(program); }
void WaitForOpeners() { Reap(true); }

void Quit() { World::Current().Quit(); }

namespace {
std::optional<RuntimePlatform>& PlatformOverride() {
    static std::optional<RuntimePlatform> p;
    return p;
}
}  // namespace

void SetPlatform(RuntimePlatform p) { PlatformOverride() = p; }
void ResetPlatform() { PlatformOverride().reset(); }

RuntimePlatform Platform() {
    // The override wins over the compiled-in platform, and IsMobilePlatform follows it because it
    // asks Platform().
    if (PlatformOverride()) return *PlatformOverride();
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

bool IsMobilePlatform() {
    RuntimePlatform p = Platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer || p == RuntimePlatform::WP8Player ||
           p == RuntimePlatform::BlackBerryPlayer;
}

namespace {
struct PlatformEntry {
    RuntimePlatform platform;
    const char* name;
};
// AllPlatforms, ParsePlatform and PlatformName all read this table, so a new enum value needs a
// row here; without one its name is "?" and it cannot be parsed.
constexpr PlatformEntry kPlatforms[] = {
    {RuntimePlatform::LinuxPlayer, "LinuxPlayer"},   {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
    {RuntimePlatform::OSXPlayer, "OSXPlayer"},       {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::IPhonePlayer, "IPhonePlayer"}, {RuntimePlatform::WebGL, "WebGL"},
    {RuntimePlatform::WP8Player, "WP8Player"},       {RuntimePlatform::BlackBerryPlayer, "BlackBerryPlayer"},
};
}  // namespace

const std::vector<RuntimePlatform>& AllPlatforms() {
    static const std::vector<RuntimePlatform> all = [] {
        std::vector<RuntimePlatform> v;
        for (const PlatformEntry& e : kPlatforms) v.push_back(e.platform);
        return v;
    }();
    return all;
}

bool ParsePlatform(std::string_view name, RuntimePlatform& out) {
    for (const PlatformEntry& e : kPlatforms)
        if (name == e.name) {
            out = e.platform;
            return true;
        }
    return false;
}

const char* PlatformName(RuntimePlatform p) {
    for (const PlatformEntry& e : kPlatforms)
        if (e.platform == p) return e.name;
    return "?";
}

const std::string& persistentDataPath() {
    State& s = S();
    // Worked out once and then cached, so later changes to the environment have no effect. Setting
    // an empty path makes the next call work it out again.
    if (s.dataPath.empty()) {
        namespace fs = std::filesystem;
        // The same folder the stored settings default to.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        fs::path p = ".";
        // Only an absolute XDG_DATA_HOME counts; a relative one falls through to HOME, and with
        // neither usable the path is the current directory.
        if (xdg && xdg[0] == '/') p = fs::path(xdg) / "vrpark";
        else if (home && *home) p = fs::path(home) / ".local" / "share" / "vrpark";
        s.dataPath = p.string();
    }
    return s.dataPath;
}

void SetPersistentDataPath(std::string path) { S().dataPath = std::move(path); }

}  // namespace engine::Application
