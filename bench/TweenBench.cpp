// 1,000 running tweens must advance in well under 0.2 ms per frame.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Tween.h"

using namespace engine;

namespace {
// A mix of the kinds the park runs: moves (world and local), rotations, scales and values.
void StartTweens(World& w, int count, std::vector<float>& sink) {
    // The cycles of 5 eases, 4 kinds and 3 parentings share no factor, so 60 tweens in a row cover
    // every combination. For example i = 9 is parented (9 % 3 = 0), takes easeInOutElastic (9 % 5
    // = 4) and rotates (9 % 4 = 1).
    static const char* const eases[] = {"linear", "easeInOutQuad", "easeOutBounce", "spring", "easeInOutElastic"};
    // Sized once, before any tween starts: the value tweens keep raw pointers to elements, so the
    // vector must not grow or be reassigned while they run.
    sink.assign(count, 0);
    Entity* parent = w.CreateEntity("Parent");
    for (int i = 0; i < count; ++i) {
        Entity* e = w.CreateEntity("T" + std::to_string(i));
        if (i % 3 == 0) e->transform().SetParent(&parent->transform());
        const char* ease = eases[i % 5];
        switch (i % 4) {
        case 0:
            Tween::MoveTo(*e, {{"position", Vector3(float(i), 2, 3)}, {"time", 2.f}, {"easetype", ease},
                               {"looptype", "pingPong"}, {"islocal", i % 3 == 0}});
            break;
        case 1:
            Tween::RotateBy(*e, {{"y", 1}, {"time", 3.f}, {"easetype", ease}, {"looptype", "loop"}});
            break;
        case 2:
            Tween::ScaleTo(*e, {{"scale", Vector3(2, 2, 2)}, {"time", 1.5f}, {"easetype", ease}, {"looptype", "pingPong"}});
            break;
        default: {
            float* out = &sink[i];
            Tween::ValueTo(*e, 0.f, 1.f, 2.5f, [out](float v) { *out = v; }).Loop(LoopType::PingPong);
            break;
        }
        }
    }
}

void BM_AdvanceTweens(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    std::vector<float> sink;
    StartTweens(w, int(state.range(0)), sink);
    w.Step();  // every tween has started
    TweenSystem& tweens = w.Get<TweenSystem>();
    for (auto _ : state) {
        // Calls the tween system directly, which leaves the rest of the frame out of the figure.
        tweens.PostUpdate();
        benchmark::ClobberMemory();
    }
    // Every tween loops, so the count should hold. If some ended, the loop would have timed less
    // work than the label claims, and the run is reported as an error.
    if (Tween::Count() != state.range(0)) state.SkipWithError("tweens ended early");
    state.counters["tweens"] = double(Tween::Count());
}
BENCHMARK(BM_AdvanceTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The whole frame around them, for scale.
void BM_FrameWithTweens(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    std::vector<float> sink;
    StartTweens(w, int(state.range(0)), sink);
    // There is no warm-up step here, so the first frame, in which the tweens start, is part of the
    // timing.
    for (auto _ : state) w.Step();
}
BENCHMARK(BM_FrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
