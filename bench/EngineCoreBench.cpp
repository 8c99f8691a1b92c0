// The engine core's speed goals:
//  - dispatching Update to 10,000 behaviours on 2,000 objects costs at most 1.5x a bare loop of
//    virtual calls over the same behaviours (the "ratio" counter, both measured in the same run);
//  - an object whose behaviours have no per-frame hook costs nothing per frame;
//  - loading and instantiating a 5,000-object scene file runs at 200,000 objects a second or more;
//  - cloning a 100-object template runs at 20,000 clones a second or more.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Templates.h"

using namespace engine;

namespace {

// Two behaviour classes, so that neither loop can guess the one target of its calls.
struct BenchTicker : Behaviour {
    float value = 0;
    float step = 1;
    virtual void Tick() = 0;
    REFLECT(BenchTicker) { c.FIELD(value).FIELD(step); }
};
REGISTER(BenchTicker);

struct BenchSpinner : BenchTicker {
    void Update() { value += step; }
    void Tick() override { value += step; }
    REFLECT(BenchSpinner) { c.Base<BenchTicker>(); }
};
REGISTER(BenchSpinner);

struct BenchCounter : BenchTicker {
    void Update() { value -= step; }
    void Tick() override { value -= step; }
    REFLECT(BenchCounter) { c.Base<BenchTicker>(); }
};
REGISTER(BenchCounter);

// Fields and lifecycle, but nothing per frame.
struct BenchInert : Behaviour {
    int level = 0;
    std::string note;
    void Awake() { ++level; }
    REFLECT(BenchInert) { c.FIELD(level).FIELD(note); }
};
REGISTER(BenchInert);

constexpr int kObjects = 2000;
constexpr int kPerObject = 5;

// A world of 2,000 objects with 5 updating behaviours each, started.
struct UpdateWorld {
    World w;
    std::vector<BenchTicker*> all;
    UpdateWorld() {
        for (int i = 0; i < kObjects; ++i) {
            Entity* e = w.CreateEntity("Obj" + std::to_string(i));
            for (int k = 0; k < kPerObject; ++k) {
                BenchTicker* t = (i + k) % 2 ? static_cast<BenchTicker*>(e->AddComponent<BenchSpinner>())
                                             : static_cast<BenchTicker*>(e->AddComponent<BenchCounter>());
                all.push_back(t);
            }
        }
        w.Step();  // runs Start, so every behaviour is on the update list
    }
    void BareLoop() {
        for (BenchTicker* t : all) t->Tick();
        benchmark::ClobberMemory();
    }
};

void BM_UpdateDispatch_10000Behaviours(benchmark::State& state) {
    UpdateWorld u;
    for (auto _ : state) u.w.Step();
    state.counters["behaviours"] = double(u.all.size());
    state.counters["per_behaviour_ns"] =
        benchmark::Counter(double(u.all.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch_10000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_BareVirtualLoop_10000Behaviours(benchmark::State& state) {
    UpdateWorld u;
    for (auto _ : state) u.BareLoop();
    state.counters["per_behaviour_ns"] =
        benchmark::Counter(double(u.all.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareVirtualLoop_10000Behaviours)->Unit(benchmark::kMicrosecond);

// Both in the same run, alternating, so the machine's state is the same for each.
void BM_DispatchOverBareLoopRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    UpdateWorld u;
    double dispatch = 0, bare = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        u.w.Step();
        auto t1 = Clock::now();
        u.BareLoop();
        auto t2 = Clock::now();
        dispatch += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    double n = double(state.iterations());
    state.counters["dispatch_us"] = dispatch / n;
    state.counters["bare_us"] = bare / n;
    state.counters["ratio"] = bare > 0 ? dispatch / bare : 0;
    state.SetLabel("goal: ratio <= 1.5");
}
BENCHMARK(BM_DispatchOverBareLoopRatio)->Unit(benchmark::kMicrosecond);

// A frame of an empty world against one with 10,000 objects whose behaviours have no per-frame hook.
void BM_StepWithHooklessObjects(benchmark::State& state) {
    int objects = int(state.range(0));
    World w;
    for (int i = 0; i < objects; ++i) w.CreateEntity("Still" + std::to_string(i))->AddComponent<BenchInert>();
    w.Step();
    for (auto _ : state) w.Step();
    state.counters["objects"] = objects;
}
BENCHMARK(BM_StepWithHooklessObjects)->Arg(0)->Arg(10000)->Unit(benchmark::kNanosecond);

void BM_HooklessObjectsExtraCostPerFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    World empty;
    World full;
    for (int i = 0; i < 10000; ++i) full.CreateEntity("Still" + std::to_string(i))->AddComponent<BenchInert>();
    empty.Step();
    full.Step();
    double a = 0, b = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        empty.Step();
        auto t1 = Clock::now();
        full.Step();
        auto t2 = Clock::now();
        a += std::chrono::duration<double, std::nano>(t1 - t0).count();
        b += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double n = double(state.iterations());
    state.counters["empty_ns"] = a / n;
    state.counters["with_10000_ns"] = b / n;
    state.counters["extra_ns"] = (b - a) / n;
    state.SetLabel("goal: extra_ns about 0");
}
BENCHMARK(BM_HooklessObjectsExtraCostPerFrame);

// 1,000 roots with 4 children each, every object with a behaviour and a pose.
std::string SceneText(int roots, int children) {
    std::string s = "{\"objects\": [\n";
    int id = 1;
    for (int r = 0; r < roots; ++r) {
        s += r ? ",\n" : "";
        s += "{\"name\": \"Root" + std::to_string(r) + "\", \"position\": [" + std::to_string(r) +
             ", 0, 1], \"rotation\": [0, 45, 0], \"components\": [{\"type\": \"BenchSpinner\", \"id\": " +
             std::to_string(id++) + ", \"step\": 0.5}], \"children\": [";
        for (int c = 0; c < children; ++c) {
            s += c ? ", " : "";
            s += "{\"name\": \"Child" + std::to_string(c) +
                 "\", \"position\": [0, 1, 0], \"scale\": [2, 2, 2], \"components\": [{\"type\": \"BenchInert\", "
                 "\"level\": 3, \"note\": \"leaf\"}]}";
        }
        s += "]}";
    }
    return s + "\n]}\n";
}

void BM_LoadScene_5000Objects(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("vrpark-bench-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << SceneText(1000, 4);
    World w;
    LogCapture quiet;
    for (auto _ : state) {
        Scene* s = w.Scenes().LoadFileNow(file.string(), LoadMode::Additive);
        state.PauseTiming();
        if (!s || s->RootCount() != 1000) state.SkipWithError("the scene did not load");
        w.Scenes().UnloadNow(s);
        w.Step();  // frees the unloaded objects, as the end of a frame does
        state.ResumeTiming();
    }
    fs::remove(file);
    // A log line per object would be measured too; there should be none.
    state.counters["log_lines"] = double(quiet.Lines().size());
    state.counters["objects_per_second"] = benchmark::Counter(5000.0 * double(state.iterations()),
                                                              benchmark::Counter::kIsRate);
    state.SetLabel("goal: >= 200000 objects/s");
}
BENCHMARK(BM_LoadScene_5000Objects)->Unit(benchmark::kMillisecond);

// The JSON parse alone, to tell the parser's share of a load from the loader's.
void BM_ParseSceneText_5000Objects(benchmark::State& state) {
    std::string text = SceneText(1000, 4);
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.counters["objects_per_second"] = benchmark::Counter(5000.0 * double(state.iterations()),
                                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseSceneText_5000Objects)->Unit(benchmark::kMillisecond);

// A template of 100 objects: a root, 9 branches of 10 leaves... 1 + 9 + 90.
std::string TemplateText() {
    std::string s = "{\"name\": \"Crate\", \"components\": [{\"type\": \"BenchSpinner\"}], \"children\": [";
    for (int b = 0; b < 9; ++b) {
        s += b ? ", " : "";
        s += "{\"name\": \"Branch" + std::to_string(b) + "\", \"position\": [1, 0, 0], \"children\": [";
        for (int l = 0; l < 10; ++l) {
            s += l ? ", " : "";
            s += "{\"name\": \"Leaf\", \"components\": [{\"type\": \"BenchInert\", \"level\": 2}]}";
        }
        s += "]}";
    }
    return s + "]}";
}

void BM_CloneTemplate_100Objects(benchmark::State& state) {
    World w;
    w.Scenes().CreateScene("Bench");
    LogCapture quiet;
    if (!w.Get<TemplateStore>().AddFromJson("Crate", TemplateText())) {
        state.SkipWithError("the template did not load");
        return;
    }
    std::vector<Entity*> made;
    for (auto _ : state) {
        made.push_back(Templates::Instantiate("Crate", Vector3(1, 2, 3), Quaternion::Identity()));
        if (made.size() == 256) {
            state.PauseTiming();
            for (Entity* e : made) w.DestroyImmediate(e);
            made.clear();
            w.Step();  // the end of a frame frees what was destroyed, as in a running app
            state.ResumeTiming();
        }
    }
    state.counters["log_lines"] = double(quiet.Lines().size());
    state.counters["clones_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("goal: >= 20000 clones/s");
}
BENCHMARK(BM_CloneTemplate_100Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
