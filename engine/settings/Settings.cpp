#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {
// Saves the store once at the end of a frame in which some behaviour asked for it.
class FrameSave : public Subsystem {
public:
    bool asked = false;
    int Order() const override { return 1000; }  // after every other end-of-frame step
    void EndOfFrame() override {
        if (!asked) return;
        asked = false;
        Settings::Save();
    }
};
}  // namespace
}  // namespace engine

namespace engine::Settings {

void SaveAtEndOfFrame() {
    World* w = World::CurrentOrNull();
    if (!w) {
        Save();
        return;
    }
    w->Get<FrameSave>().asked = true;
}

SettingsStore& Store() {
    // The store saves and may log from its destructor at exit, so the log must be created
    // first and therefore destroyed after it.
    [[maybe_unused]] static const bool logFirst = Log::Console();
    static SettingsStore store;
    return store;
}

bool Open(const std::string& path) { return Store().Open(path.empty() ? DefaultPath() : path); }
void Close() { Store().Close(); }
int GetInt(std::string_view key, int def) { return Store().GetInt(key, def); }
float GetFloat(std::string_view key, float def) { return Store().GetFloat(key, def); }
std::string GetString(std::string_view key, std::string_view def) { return Store().GetString(key, def); }
void SetInt(std::string_view key, int v) { Store().SetInt(key, v); }
void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
bool HasKey(std::string_view key) { return Store().HasKey(key); }
void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void DeleteAll() { Store().DeleteAll(); }
bool Save() { return Store().Save(); }

std::string DefaultPath() {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is invalid and is ignored, as the convention asks.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "vrpark" / "settings.db").string();
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : nullptr;
    }
    if (!home) return "settings.db";
    return (fs::path(home) / ".local" / "share" / "vrpark" / "settings.db").string();
}

}  // namespace engine::Settings
