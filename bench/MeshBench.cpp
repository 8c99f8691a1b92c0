// Building a terrain-sized grid mesh with normals.
#include <benchmark/benchmark.h>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {
void BM_Grid129x129WithNormals(benchmark::State& state) {
    for (auto _ : state) {
        auto m = Mesh::Grid(129, 129);
        benchmark::DoNotOptimize(m->normals().data());
    }
}
BENCHMARK(BM_Grid129x129WithNormals)->Unit(benchmark::kMicrosecond);

// The same grid built by hand through the setters, as a height-map behaviour would.
void BM_Grid129x129ThroughSetters(benchmark::State& state) {
    const int n = 129;
    std::vector<Vector3> v;
    std::vector<int> t;
    // Row by row, so the vertex at (x, z) has index z * n + x, which the triangles below rely on.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) v.emplace_back(float(x), std::sin(x * 0.1f) * std::cos(z * 0.1f), float(z));
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            // b lies one row beyond a. For x = 2, z = 1: a = 131 and b = 260, giving triangles
            // 131, 260, 132 and 132, 260, 261, which wind the same way.
            int a = z * n + x, b = a + n;
            t.insert(t.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    // The arrays are ready beforehand, so the time covers a fresh Mesh, its setters and both
    // recalculations.
    for (auto _ : state) {
        Mesh m;
        m.SetVertices(v);
        m.SetTriangles(t);
        m.RecalculateNormals();
        m.RecalculateBounds();
        benchmark::DoNotOptimize(m.normals().data());
    }
}
BENCHMARK(BM_Grid129x129ThroughSetters)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
