// Raycasts against many static boxes, the contact bookkeeping of bodies moving through triggers,
// the character controller's walk on the park's ground, and loading and unloading many colliders.
//
// Targets: BM_ControllerWalkStepOnParkGround under 10 us per step; BM_LoadAndUnload32kColliders
// under one second.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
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
        b->SetSize({2, 2, 2});
        b->SetTrigger(true);
    }
    std::vector<Transform*> movers;
    for (int i = 0; i < 1000; ++i) {
        Entity* e = w.CreateEntity("Mover");
        e->transform().SetPosition({float(i % 100) * 1.0f, 0, float(i / 100) * 5.0f});
        e->AddComponent<SphereCollider>()->SetRadius(0.3f);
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

// The park's ground and plaza boxes as ParcPrincipal has them, and the player's body controller
// walking a circle on the plaza at walking speed: one SimpleMove per iteration.
void BM_ControllerWalkStepOnParkGround(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    Entity* ground = w.CreateEntity("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->transform().SetLocalScale({100, 1, 100});
    ground->AddComponent<BoxCollider>();
    Entity* plaza = w.CreateEntity("Plaza");
    plaza->transform().SetPosition({0, -0.45f, -6});
    plaza->transform().SetLocalScale({18, 1, 12});
    plaza->AddComponent<BoxCollider>();
    Entity* body = w.CreateEntity("Body");
    body->transform().SetPosition({0, 0.2f, -8});
    auto* cc = body->AddComponent<CharacterController>();
    cc->center = {0, 0.9f, 0};
    cc->height = 1.8f;
    cc->radius = 0.3f;
    cc->stepOffset = 0.3f;
    for (int i = 0; i < 30; ++i) {  // settle on the plaza
        cc->SimpleMove({});
        w.Step();
    }
    float a = 0;
    int grounded = 0, steps = 0;
    for (auto _ : state) {
        a += 0.01f;
        grounded += cc->SimpleMove(Vector3(std::cos(a), 0, std::sin(a)) * 3.0f);
        ++steps;
    }
    state.counters["grounded_fraction"] = steps ? double(grounded) / steps : 0;
    state.counters["feet_y"] = body->transform().Position().y;
}
BENCHMARK(BM_ControllerWalkStepOnParkGround)->Unit(benchmark::kMicrosecond);

// 32,000 unit boxes spread over a 320 x 200 m grid, created, one frame, destroyed, one frame:
// under one root destroyed at once (0), or as 32,000 objects of their own destroyed one by one
// (1). A scene of that size comes and goes within a second.
void BM_LoadAndUnload32kColliders(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    const bool apart = state.range(0) != 0;
    std::vector<Entity*> made;
    for (auto _ : state) {
        made.clear();
        Entity* root = apart ? nullptr : w.CreateEntity("Scenery");
        for (int i = 0; i < 32000; ++i) {
            Entity* e = w.CreateEntity("Box");
            if (root) e->transform().SetParent(&root->transform(), false);
            e->transform().SetLocalPosition({float(i % 160) * 2.0f, 0, float(i / 160) * 1.0f});
            e->AddComponent<BoxCollider>();
            made.push_back(e);
        }
        w.Step();
        if (root) w.Destroy(root);
        else
            for (Entity* e : made) w.Destroy(e);
        w.Step();
        benchmark::DoNotOptimize(w.Get<PhysicsWorld>().ColliderCount());
    }
}
BENCHMARK(BM_LoadAndUnload32kColliders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// 4,000 unit boxes in one place, none of them moving: one frame.
void BM_Frame4kCollidersInOnePlace(benchmark::State& state) {
    Log::SetConsole(false);
    World w;
    for (int i = 0; i < 4000; ++i) {
        Entity* e = w.CreateEntity("Box");
        e->transform().SetPosition({float(i % 3) * 0.1f, 0, 0});
        e->AddComponent<BoxCollider>()->SetTrigger(state.range(0) != 0);
    }
    w.Step();
    for (auto _ : state) w.Step();
}
BENCHMARK(BM_Frame4kCollidersInOnePlace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
