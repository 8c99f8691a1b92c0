// The space scenes' generated data: a hand-made field of 40000 stars rebatched as the wave does
// every frame, the aurora's default curtain texture, the default star-surface noise, and a planet
// frame whose levels the spawner fills.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/scene/Scene.h"
#include "world/terrain/VyxAurora.h"
#include "world/terrain/VyxStars.h"
#include "world/terrain/VyxTerrainSpawner.h"

using namespace engine;
using namespace park;

namespace {
// The scene is loaded and the field sized once, ahead of the loop, so an iteration times
// UpdateMeshesAndModels alone.
void BM_Rebatch40000Stars(benchmark::State& state) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Field", "components": [{"type": "VyxCustomStarfield"}]}]})",
                           "Stars");
    auto* f = Find("Field")->GetComponent<VyxCustomStarfield>();
    f->Stars.resize(40000);
    for (auto _ : state) {
        f->UpdateMeshesAndModels();
        // Passing the vertex pointer to DoNotOptimize gives the rebuilt mesh a visible use, so the
        // optimiser cannot discard the work as dead.
        benchmark::DoNotOptimize(f->Models[2]->Mesh->vertices().data());
    }
}
BENCHMARK(BM_Rebatch40000Stars)->Unit(benchmark::kMillisecond);

// The generator keeps the settings the scene gives it, which is none beyond its type, so the
// figure stands for its defaults. UpdateTextures runs again on the same component in each
// iteration.
void BM_AuroraMainTexture256x64(benchmark::State& state) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "A", "components": [{"type": "VyxAuroraMainTex"}]}]})", "Sky");
    auto* g = Find("A")->GetComponent<VyxAuroraMainTex>();
    for (auto _ : state) {
        g->UpdateTextures();
        benchmark::DoNotOptimize(g->generatedTexture->RawPixels().data());
    }
}
BENCHMARK(BM_AuroraMainTexture256x64)->Unit(benchmark::kMicrosecond);

void BM_StarSurfaceNoise64(benchmark::State& state) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "S", "components": [{"type": "VyxStarSurfaceNoiseGen"}]}]})",
                           "Sun");
    auto* g = Find("S")->GetComponent<VyxStarSurfaceNoiseGen>();
    // The result of Generate goes straight to DoNotOptimize, so whatever it returns is also
    // released within the timed loop.
    for (auto _ : state) benchmark::DoNotOptimize(g->Generate());
}
BENCHMARK(BM_StarSurfaceNoise64)->Unit(benchmark::kMillisecond);

// Every level of a detail-20 planet rewritten, the spawner drawing each vertex of shell 0.
void BM_PlanetRewriteWithSpawner(benchmark::State& state) {
    World w;
    // Refs link the pieces: the terrain's Target is object 2, and the spawner's prefab is the
    // VyxTerrainObject with id 5, whose object is inactive. Target stands 12 units from the
    // origin, against a Radius of 10.
    w.Scenes().LoadJsonNow(R"({"objects": [
        {"id": 2, "name": "Target", "position": [0, 12, 0]},
        {"name": "Planet", "components": [
            {"type": "VyxTerrain", "Target": {"ref": 2}, "Radius": 10, "Detail": 20},
            {"type": "VyxTerrainSpawner", "SpawnProbability": 0.05, "HeightMin": 0, "HeightMax": 100,
             "Prefabs": [{"ref": 5}]}]},
        {"name": "Rock", "active": false, "components": [{"type": "VyxTerrainObject", "id": 5, "Pool": true}]}]})",
                           "Planet");
    auto* s = Find("Planet")->GetComponent<VyxTerrainSpawner>();
    for (auto _ : state) {
        // The off and on switch comes before each step and inside the timing, so every iteration
        // pays for a restart of the spawner and not just for a settled frame.
        s->SetEnabled(false);
        s->SetEnabled(true);
        w.Step();
        benchmark::DoNotOptimize(s->CloneCount());
    }
}
BENCHMARK(BM_PlanetRewriteWithSpawner)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
