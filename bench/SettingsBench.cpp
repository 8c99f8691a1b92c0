// Saving settings happens on the main loop (a behaviour stores the player's position, say),
// so a save of a few changed keys must stay far below a frame.
//
// Target: BM_SaveThreeChangedFloats median under 50 microseconds, on a real file.
#include "engine/settings/Settings.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

class BenchDir {
public:
    BenchDir() {
        std::string tmpl = (fs::temp_directory_path() / "settings-bench-XXXXXX").string();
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

// A store with `others` unrelated keys beside the three that change, as a played-in profile has.
bool OpenStore(engine::SettingsStore& store, const BenchDir& dir, int others) {
    if (!dir.Ok() || !store.Open(dir.File())) return false;
    for (int i = 0; i < others; ++i) store.SetString(fmt::format("option.{:03}", i), "value");
    store.SetFloat("player.x", 0);
    store.SetFloat("player.y", 0);
    store.SetFloat("player.z", 0);
    return store.Save();
}

void BM_SaveThreeChangedFloats(benchmark::State& state) {
    BenchDir dir;
    engine::SettingsStore store;
    if (!OpenStore(store, dir, int(state.range(0)))) {
        state.SkipWithError("cannot open a settings file in the temp folder");
        return;
    }
    float v = 0;
    for (auto _ : state) {
        v += 1;
        store.SetFloat("player.x", v);
        store.SetFloat("player.y", v * 0.5f);
        store.SetFloat("player.z", -v);
        if (!store.Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetLabel("target: median < 50 us");
}
BENCHMARK(BM_SaveThreeChangedFloats)
    ->Arg(0)
    ->Arg(300)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// What a behaviour that saves every frame costs when nothing moved: no write at all.
void BM_SaveNothingChanged(benchmark::State& state) {
    BenchDir dir;
    engine::SettingsStore store;
    if (!OpenStore(store, dir, int(state.range(0)))) {
        state.SkipWithError("cannot open a settings file in the temp folder");
        return;
    }
    for (auto _ : state) {
        store.SetFloat("player.x", 0);  // the value it already holds
        benchmark::DoNotOptimize(store.Save());
    }
}
BENCHMARK(BM_SaveNothingChanged)->Arg(0)->Arg(300)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
