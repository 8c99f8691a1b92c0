// Baking the walkable ground of a dungeon-sized hall and finding paths across it.
//
// Targets: BM_BakeHall under 50 ms (the bake runs in the frame the first agent needs it);
// BM_FindPathAcrossHall under 100 us per path.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// A 20 x 30 floor with 24 pillars in four rows.
void BuildHall(World& w) {
    Entity* floor = w.CreateEntity("Floor");
    floor->transform().SetLocalScale({2, 1, 3});
    floor->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Plane);
    floor->AddComponent<NavMeshSource>();
    for (int i = 0; i < 24; ++i) {
        Entity* p = w.CreateEntity("Pillar");
        p->transform().SetPosition({-7.5f + 3 * float(i % 6), 1, -9 + 6 * float(i / 6)});
        p->transform().SetLocalScale({1, 2, 1});
        p->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
        p->AddComponent<NavMeshSource>()->walkable = false;
    }
}

void BM_BakeHall(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    BuildHall(w);
    NavMeshSystem& nav = w.Get<NavMeshSystem>();
    for (auto _ : state) {
        nav.Invalidate();
        benchmark::DoNotOptimize(nav.EnsureBuilt());
    }
    state.counters["polygons"] = nav.PolygonCount();
}
BENCHMARK(BM_BakeHall)->Unit(benchmark::kMillisecond);

void BM_FindPathAcrossHall(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    BuildHall(w);
    NavMeshSystem& nav = w.Get<NavMeshSystem>();
    nav.EnsureBuilt();
    std::vector<Vector3> corners;
    bool partial = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nav.FindPath({-9, 0, -14}, {9, 0, 14}, corners, partial));
    }
    state.counters["corners"] = double(corners.size());
}
BENCHMARK(BM_FindPathAcrossHall)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
