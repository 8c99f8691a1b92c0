// The mixer clock runs every frame for every playing source, so it must stay a small part of
// a frame even in a busy scene.
//
// Target: BM_MixerClock/256 under 0.1 ms per frame (the frame_us counter under 100).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
using namespace engine;

std::shared_ptr<AudioClip> Tone(float freq, float seconds, int rate) {
    int n = int(seconds * rate);
    auto c = AudioClip::Create("tone", n, 1, rate);
    std::vector<float> d(n);
    for (int i = 0; i < n; ++i) d[i] = 0.5f * std::sin(6.2831853f * freq * float(i) / float(rate));
    c->SetData(d, 0);
    return c;
}

// `count` looping sources at varied pitches, a quarter of them 3-D, some with one-shots.
void Populate(World& w, int count) {
    CreateEntity("Ears")->AddComponent<AudioListener>();
    auto a = Tone(440, 1.0f, 44100), b = Tone(220, 0.7f, 22050), shot = Tone(880, 30.0f, 11025);
    for (int i = 0; i < count; ++i) {
        Entity* e = CreateEntity("Source");
        e->transform().SetPosition(Vector3(float(i % 16), 0, float(i / 16)));
        auto* s = e->AddComponent<AudioSource>();
        s->clip = i % 2 ? a : b;
        s->loop = true;
        s->pitch = 0.5f + 0.01f * float(i % 100);
        s->spatialBlend = i % 4 == 0 ? 1.0f : 0.0f;
        s->Play();
        if (i % 8 == 0) s->PlayOneShot(shot, 0.5f);
    }
    (void)w;
}

void BM_MixerClock(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    Populate(w, int(state.range(0)));
    AudioSystem& audio = w.Get<AudioSystem>();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) audio.Advance(1.0f / 60);
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    if (audio.PlayingCount() != state.range(0)) state.SkipWithError("a source stopped");
    state.counters["frame_us"] = us / double(std::max<int64_t>(1, state.iterations()));
    state.SetLabel("target: frame_us < 100 at 256");
}
BENCHMARK(BM_MixerClock)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The output samples are rebuilt on demand: what one spectrum read of the whole mix costs.
void BM_ListenerOutput1024(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    Populate(w, int(state.range(0)));
    AudioSystem& audio = w.Get<AudioSystem>();
    for (int i = 0; i < 10; ++i) audio.Advance(1.0f / 60);
    std::vector<float> out(1024);
    for (auto _ : state) {
        AudioListener::GetOutputData(out, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ListenerOutput1024)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
