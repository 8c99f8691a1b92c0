// Drawing the park: one stereo frame of the park hub recorded and submitted to the off-screen
// OpenGL ES device, against the same frame's update with nothing drawn, in one run. The
// headset draws every frame twice (one view per eye), so the draw path must not cost a
// multiple of the frame's update.
//
// Counters: update_us, draw_us and its record_us part (mean CPU time of the frame's thread),
// draw_per_update and record_per_update (their ratios to the update), drawCalls and triangles of
// the last frame. draw_us includes the GL driver's work, which on Mesa's software rasterizer is
// the rasterizing itself; record_us is the engine's own side of drawing (culling, sorting,
// batching, building the frame).
//
// BM_ParkDrawCalls/copies:N draws the park kept in bench/park with its scenery copied N times
// in all (as the park frame benchmark does) and reports the draw calls of the view, the items
// recorded and the static batches; the 16-copy run also reports calls_vs_one_copy. Static
// meshes sharing a material are batched, so the target is calls_vs_one_copy at most 2.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/Graphics.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"

#include "bench/ParkScenery.h"

namespace {
using namespace engine;

// CPU time of this thread: the rasterizer's own threads are not the frame's record and submit.
double ThreadMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

void BM_ParkStereoFrameDrawVsUpdate(benchmark::State& state) {
    const char* content = getenv("VRPARK_BENCH_CONTENT");
    ParkDrawing park;
    if (!park.Open(state, content ? std::string(content) : std::string(VRPARK_SOURCE_DIR) + "/content", 1)) return;
    World& w = park.world();
    GraphicsDevice* device = &park.device();
    InputSystem& input = w.Get<InputSystem>();
    float t = park.t();
    StereoView::enabled = true;
    FrameRecorder recorder;
    RenderFrame frame;
    double update = 0, draw = 0, record = 0;
    int64_t n = 0;
    for (auto _ : state) {
        input.SetHeadRotation(HeadAt(t));
        t += 1.0f / 60;
        double a = ThreadMicros();
        w.Step();
        double b = ThreadMicros();
        recorder.Record(w, 1280, 720, frame);
        double r = ThreadMicros();
        device->Draw(frame);
        double c = ThreadMicros();
        update += b - a;
        draw += c - b;
        record += r - b;
        ++n;
    }
    if (n) {
        state.counters["update_us"] = update / double(n);
        state.counters["draw_us"] = draw / double(n);
        state.counters["record_us"] = record / double(n);
        state.counters["draw_per_update"] = update > 0 ? draw / update : 0;
        state.counters["record_per_update"] = update > 0 ? record / update : 0;
    }
    state.counters["drawCalls"] = device->Stats().drawCalls;
    state.counters["triangles"] = device->Stats().triangles;
}
BENCHMARK(BM_ParkStereoFrameDrawVsUpdate)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Draw calls of the last run by number of copies, for the 16-copy run's ratio.
std::map<int, int>& CallsByCopies() {
    static std::map<int, int> calls;
    return calls;
}

void BM_ParkDrawCalls(benchmark::State& state) {
    const int copies = int(state.range(0));
    ParkDrawing park;
    if (!park.Open(state, ParkContentDir(), copies)) return;
    World& w = park.world();
    GraphicsDevice* device = &park.device();
    FrameRecorder recorder;
    RenderFrame frame;
    size_t items = 0;
    for (auto _ : state) {
        recorder.Record(w, 1280, 720, frame);
        device->Draw(frame);
    }
    for (const CameraPass& p : frame.passes) items += p.opaque.size() + p.transparent.size();
    int calls = device->Stats().drawCalls;
    CallsByCopies()[copies] = calls;
    state.counters["drawCalls"] = calls;
    state.counters["triangles"] = device->Stats().triangles;
    state.counters["items"] = double(items);
    state.counters["batches"] = double(recorder.StaticBatches().size());
    if (copies > 1 && CallsByCopies().count(1) && CallsByCopies()[1] > 0)
        state.counters["calls_vs_one_copy"] = double(calls) / double(CallsByCopies()[1]);
}
BENCHMARK(BM_ParkDrawCalls)->Arg(1)->Arg(16)->ArgName("copies")->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
