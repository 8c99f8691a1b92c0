// One frame of the park hub with the offline player walking and gazing: the whole engine and
// every behaviour of the scene, without drawing. The headset's frame budget is a few
// milliseconds, and the park is the busiest scene the user stands in most of the time.
//
// The park is the copy kept in bench/park, so that corners added to the app later do not move
// the figure. The argument is a content multiplier: the park's scenery (ground, panels,
// corners) copied that many times in all, the copies 150 m apart and away from the walk.
// Objects the user is nowhere near must cost close to nothing, so the summary line compares
// the 16-copy frame with the 1-copy frame measured in the same run.
//
// Targets: the 1-copy frame at most 0.15 ms (median); the 16-copy frame within 1.25x of it.
// VRPARK_BENCH_CONTENT names another content folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"

#include "bench/ParkScenery.h"

namespace {
using namespace engine;

int CountEntities(const Transform& t) {
    int n = 1;
    for (const Transform* c : t.Children()) n += CountEntities(*c);
    return n;
}

// Per-frame medians of every repetition so far, by multiplier, for the summary line.
std::map<int, std::vector<double>>& FrameTimes() {
    static std::map<int, std::vector<double>> times;
    return times;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ParkFrameWalkingAndGazing(benchmark::State& state) {
    const int copies = int(state.range(0));
    BenchDir dir;
    if (!dir.OpenOfflineSettings()) {
        state.SkipWithError("cannot open a settings file in the temp folder");
        return;
    }
    LogCapture quiet(getenv("VRPARK_BENCH_LOG") != nullptr);  // the frames' log lines are not what is measured
    if (!Content::Open(ParkContentDir())) {
        state.SkipWithError("the content folder cannot be opened");
        return;
    }
    auto world = std::make_unique<World>();
    World& w = *world;
    InputSystem& input = w.Get<InputSystem>();
    float t = 0;
    if (!SettledPark(w, copies, t)) {
        state.SkipWithError("the park scene cannot be loaded");
        return;
    }
    if (!FindWithTag("Player")) {
        state.SkipWithError("the park made no player");
        return;
    }
    int objects = 0;
    for (const auto& s : w.Scenes().Loaded())
        for (Entity* e : s->Roots()) objects += CountEntities(e->transform());
    input.SetButton("Fire1", true);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        input.SetHeadRotation(HeadAt(t));
        w.Step();
        t += 1.0f / 60;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0) FrameTimes()[copies].push_back(seconds / double(state.iterations()));
    state.counters["objects"] = objects;
    state.counters["renderers"] = double(w.Get<RenderSystem>().Renderers().size());
    state.counters["errors"] = quiet.Errors();
    world.reset();
    Content::Close();
    Settings::Close();
}
BENCHMARK(BM_ParkFrameWalkingAndGazing)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->ArgName("copies")
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& times = FrameTimes();
    if (times.count(1)) {
        double one = Median(times[1]);
        std::printf("park frame, 1 copy: %.1f us (goal at most 150 us)\n", one * 1e6);
        for (auto& [copies, v] : times)
            if (copies != 1)
                std::printf("park frame, %d copies / 1 copy: %.3fx (goal within 1.25x at 16)\n", copies,
                            Median(v) / one);
    }
    return 0;
}
