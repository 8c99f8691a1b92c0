// One frame of the park hub with the offline player walking and gazing: the whole engine and
// every behaviour of the scene, without drawing. The headset's frame budget is a few
// milliseconds, and the park is the busiest scene the user stands in most of the time.
//
// Target: BM_ParkFrameWalkingAndGazing median under 0.25 ms per frame.
// The content folder is the app's own; VRPARK_BENCH_CONTENT names another one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;

class BenchDir {
public:
    BenchDir() {
        std::string tmpl = (fs::temp_directory_path() / "park-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    std::string File() const { return (path_ / "settings.db").string(); }
    bool Ok() const { return !path_.empty(); }

private:
    fs::path path_;
};

std::string ContentDir() {
    if (const char* c = getenv("VRPARK_BENCH_CONTENT")) return c;
    return std::string(VRPARK_SOURCE_DIR) + "/content";
}

// The head sweeps left and right while slowly turning, a few degrees down the path: the body
// walks a wide circle, turns after the head, and the gaze crosses waypoints and panels.
Quaternion HeadAt(float t) {
    float yaw = 10 * t + 40 * std::sin(0.5f * t);
    float pitch = 6 + 4 * std::sin(0.3f * t);
    return Quaternion::Euler(pitch, yaw, 0);
}

void BM_ParkFrameWalkingAndGazing(benchmark::State& state) {
    BenchDir dir;
    if (!dir.Ok() || !Settings::Open(dir.File())) {
        state.SkipWithError("cannot open a settings file in the temp folder");
        return;
    }
    Settings::SetInt("OnlineMode", 0);
    Settings::SetString("PlayerName", "QAV");
    Settings::Save();
    LogCapture quiet;  // the frames' log lines are not what is measured
    if (!Content::Open(ContentDir())) {
        state.SkipWithError("the content folder cannot be opened");
        return;
    }
    auto world = std::make_unique<World>();
    World& w = *world;
    InputSystem& input = w.Get<InputSystem>();
    if (!w.Scenes().LoadNow("ParcPrincipal")) {
        state.SkipWithError("the park scene cannot be loaded");
        return;
    }
    float t = 0;
    for (int i = 0; i < 120; ++i) {  // settle: starts, first loads, the player on the ground
        input.SetHeadRotation(HeadAt(t));
        w.Step();
        t += 1.0f / 60;
    }
    if (!FindWithTag("Player")) {
        state.SkipWithError("the park made no player");
        return;
    }
    input.SetButton("Fire1", true);
    for (auto _ : state) {
        input.SetHeadRotation(HeadAt(t));
        w.Step();
        t += 1.0f / 60;
    }
    state.counters["errors"] = quiet.Errors();
    world.reset();
    Content::Close();
    Settings::Close();
}
BENCHMARK(BM_ParkFrameWalkingAndGazing)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
