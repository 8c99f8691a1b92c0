#pragma once
// The park as the benchmarks run it: an offline start on a settings file of their own, the
// walking player's head sweep, and copies of the park's scenery for a content multiplier.
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Graphics.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"

namespace {

using namespace engine;

// A temporary folder for a run's settings file, removed with everything in it.
class BenchDir {
public:
    BenchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "park-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    // Opens the settings there for an offline start as "QAV"; false when it cannot.
    bool OpenOfflineSettings() const {
        if (path_.empty() || !Settings::Open((path_ / "settings.db").string())) return false;
        Settings::SetInt("OnlineMode", 0);
        Settings::SetString("PlayerName", "QAV");
        Settings::Save();
        return true;
    }

private:
    std::filesystem::path path_;
};

// The park kept in bench/park, so that corners added to the app later do not move the figures;
// VRPARK_BENCH_CONTENT names another content folder.
inline std::string ParkContentDir() {
    if (const char* c = getenv("VRPARK_BENCH_CONTENT")) return c;
    return std::string(VRPARK_SOURCE_DIR) + "/bench/park";
}

// The head sweeps left and right while slowly turning, a few degrees down the path: the body
// walks a wide circle, turns after the head, and the gaze crosses waypoints and panels.
inline Quaternion HeadAt(float t) {
    float yaw = 10 * t + 40 * std::sin(0.5f * t);
    float pitch = 6 + 4 * std::sin(0.3f * t);
    return Quaternion::Euler(pitch, yaw, 0);
}

// The park's one-of-a-kind roots (light, spawns, network, start-up, managers, loaders, and the
// player the start-up has already spawned when the scene is loaded) are not scenery: copies of
// them would be a second player or a second room.
inline bool IsScenery(const Entity& e) {
    static const std::set<std::string> singles = {"Sky Light", "SpawnOffline", "OnlineSpawn", "PhotonController",
                                                  "GameStart", "MoneyDisplay", "Loaders", "QAV"};
    return !singles.count(e.name) && e.tag != "Player";
}

// Copy k (1..) sits on a 4 by 4 grid of 150 m cells whose corner cell holds the walk.
inline Vector3 CopyOffset(int k) { return {150.0f * float(k % 4), 0, 150.0f * float(k / 4)}; }

inline int AddSceneryCopies(Scene& park, int copies) {
    std::vector<Entity*> scenery;
    for (Entity* e : park.Roots())
        if (IsScenery(*e)) scenery.push_back(e);
    int made = 0;
    for (int k = 1; k < copies; ++k)
        for (Entity* e : scenery) {
            Transform& t = e->transform();
            if (Instantiate(*e, t.Position() + CopyOffset(k), t.Rotation())) ++made;
        }
    return made;
}

// Loads the park, adds its scenery copies and runs two seconds of frames (starts, first loads,
// the player on the ground) with the head sweeping; `t` is then the sweep's time. Null when the
// park cannot be loaded.
inline Scene* SettledPark(World& w, int copies, float& t) {
    Scene* park = w.Scenes().LoadNow("ParcPrincipal");
    if (!park) return nullptr;
    AddSceneryCopies(*park, copies);
    InputSystem& input = w.Get<InputSystem>();
    t = 0;
    for (int i = 0; i < 120; ++i, t += 1.0f / 60) {
        input.SetHeadRotation(HeadAt(t));
        w.Step();
    }
    return park;
}

// A drawing run: settings of its own, the log kept quiet, the off-screen device and the park
// settled in a world; everything it opened is closed when it goes, early return or not.
class ParkDrawing {
public:
    ParkDrawing() = default;
    ~ParkDrawing() {
        StereoView::Reset();
        world_.reset();
        Content::Close();
        Settings::Close();
        Graphics::Shutdown();
    }
    ParkDrawing(const ParkDrawing&) = delete;
    ParkDrawing& operator=(const ParkDrawing&) = delete;

    // False, with the run skipped and the reason given, when something cannot be opened.
    bool Open(benchmark::State& state, const std::string& contentDir, int copies) {
        if (!dir_.OpenOfflineSettings()) return Skip(state, "cannot open a settings file in the temp folder");
        device_ = Graphics::Offscreen();
        if (!device_) return Skip(state, "no off-screen drawing on this machine");
        if (!Content::Open(contentDir)) return Skip(state, "the content folder cannot be opened");
        world_ = std::make_unique<World>();
        if (!SettledPark(*world_, copies, t_)) return Skip(state, "the park scene cannot be loaded");
        StereoView::Reset();
        return true;
    }

    World& world() const { return *world_; }
    GraphicsDevice& device() const { return *device_; }
    // The head sweep's time once settled.
    float t() const { return t_; }

private:
    static bool Skip(benchmark::State& state, const char* why) {
        state.SkipWithError(why);
        return false;
    }

    BenchDir dir_;
    LogCapture quiet_;
    GraphicsDevice* device_ = nullptr;
    std::unique_ptr<World> world_;
    float t_ = 0;
};

}  // namespace
