// Raycasts against many static boxes, and the contact bookkeeping of bodies moving through triggers.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {
struct Lcg {
    uint32_t s = 12345;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1 << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// 2,000 unit boxes scattered over 200 x 200 m, up to 10 m high; 10,000 rays of up to 50 m.
void BM_Raycast10kAgainst2kStaticBoxes(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    Lcg rng;
    for (int i = 0; i < 2000; ++i) {
        Entity* e = w.CreateEntity("Box");
        e->transform().SetPosition({rng.Range(-100, 100), rng.Range(0, 10), rng.Range(-100, 100)});
        e->transform().SetRotation(Quaternion::Euler(0, rng.Range(0, 360), 0));
        e->AddComponent<BoxCollider>();
    }
    w.Step();
    struct R {
        Vector3 o, d;
    };
    std::vector<R> rays(10000);
    for (R& r : rays) {
        r.o = {rng.Range(-100, 100), rng.Range(0, 10), rng.Range(-100, 100)};
        r.d = Vector3(rng.Range(-1, 1), rng.Range(-0.2f, 0.2f), rng.Range(-1, 1)).Normalized();
    }
    PhysicsWorld& pw = w.Get<PhysicsWorld>();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const R& r : rays) {
            RaycastHit h;
            hits += pw.Raycast(r.o, r.d, h, 50, Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays_per_second"] = benchmark::Counter(double(state.iterations()) * rays.size(), benchmark::Counter::kIsRate);
    state.counters["hit_fraction"] = double(hits) / (double(state.iterations()) * rays.size());
}
BENCHMARK(BM_Raycast10kAgainst2kStaticBoxes)->Unit(benchmark::kMillisecond);

// 1,000 kinematic spheres moved each step across a 20 x 10 grid of 200 trigger boxes: the
// whole fixed step (transform push, Bullet step, contact events) per iteration.
void BM_FixedStep1kBodiesThrough200Triggers(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    for (int i = 0; i < 200; ++i) {
        Entity* e = w.CreateEntity("Zone");
        e->transform().SetPosition({float(i % 20) * 5.0f, 0, float(i / 20) * 5.0f});
        auto* b = e->AddComponent<BoxCollider>();
        b->size = {2, 2, 2};
        b->isTrigger = true;
    }
    std::vector<Transform*> movers;
    for (int i = 0; i < 1000; ++i) {
        Entity* e = w.CreateEntity("Mover");
        e->transform().SetPosition({float(i % 100) * 1.0f, 0, float(i / 100) * 5.0f});
        e->AddComponent<SphereCollider>()->radius = 0.3f;
        e->AddComponent<Rigidbody>()->isKinematic = true;
        movers.push_back(&e->transform());
    }
    w.Step();
    PhysicsWorld& pw = w.Get<PhysicsWorld>();
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        for (size_t i = 0; i < movers.size(); ++i) {
            Vector3 p = movers[i]->Position();
            p.x = std::fmod(float(i % 100) + t * 3.0f, 100.0f);
            movers[i]->SetPosition(p);
        }
        pw.FixedStep();
    }
    state.counters["contact_pairs"] = pw.ContactPairCount();
}
BENCHMARK(BM_FixedStep1kBodiesThrough200Triggers)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
