// Every animator runs its state machine and samples its clips each frame, so a crowd of them
// must stay a small part of a frame.
//
// Target: BM_Animators/1000 under 0.5 ms per frame (the frame_us counter under 500), with 10
// parameters and 5 states each, game code setting two parameters by name every frame.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
using namespace engine;

// Five looping clips: each moves the root along one axis and turns a child.
void PutClips() {
    for (int i = 0; i < 5; ++i) {
        auto c = std::make_shared<AnimationClip>();
        c->name = "s" + std::to_string(i);
        c->wrapMode = WrapMode::Loop;
        // The curve ends at the value it starts from, so the loop closes without a jump; clip s2,
        // for example, goes 0, 3, 0 along z.
        AnimationCurve move({Keyframe(0, 0), Keyframe(0.5f, float(i + 1)), Keyframe(1, 0)});
        c->SetCurve("", i % 2 ? "position.x" : "position.z", move);
        c->SetCurve("Head", "rotation.y", AnimationCurve::Linear(0, 0, 1, 90.0f * float(i + 1)));
        // The key has to match the clip path that Controller() writes into state i.
        Assets::Put(typeid(AnimationClip), "bench/s" + std::to_string(i) + ".anim.json", c);
    }
}

std::shared_ptr<RuntimeAnimatorController> Controller() {
    using nlohmann::json;
    json params = json::array();
    for (const char* f : {"Speed", "Turn", "Lean", "Blend"}) params.push_back({{"name", f}, {"type", "Float"}});
    for (const char* n : {"Mode", "Combo"}) params.push_back({{"name", n}, {"type", "Int"}});
    for (const char* b : {"Grounded", "Crouch"}) params.push_back({{"name", b}, {"type", "Bool"}, {"default", true}});
    for (const char* t : {"Jump", "Wave"}) params.push_back({{"name", t}, {"type", "Trigger"}});
    json states = json::array();
    // The states form a ring through (i + 1) % 5, so S4 leads back to S0. The Speed thresholds run
    // from 0 to 0.8, inside the 0 to 1 swing that BM_Animators drives, so the ring can keep
    // moving. Nothing here sets Mode or Jump, so the transitions on them just add conditions to
    // test.
    for (int i = 0; i < 5; ++i) {
        std::string next = "S" + std::to_string((i + 1) % 5);
        json transitions = json::array({
            {{"to", next},
             {"conditions", json::array({{{"parameter", "Speed"}, {"mode", "Greater"}, {"threshold", 0.2 * i}},
                                         {{"parameter", "Grounded"}, {"mode", "If"}}})},
             {"hasExitTime", true}, {"exitTime", 0.9}, {"duration", 0.2}},
            {{"to", "S0"}, {"conditions", json::array({{{"parameter", "Mode"}, {"mode", "Equals"}, {"threshold", 9}}})},
             {"duration", 0.1}},
        });
        states.push_back({{"name", "S" + std::to_string(i)},
                          {"clip", "bench/s" + std::to_string(i) + ".anim.json"},
                          {"speedParameter", "Blend"},
                          {"transitions", transitions}});
    }
    json any = json::array({{{"to", "S3"}, {"conditions", json::array({{{"parameter", "Jump"}, {"mode", "If"}}})},
                             {"duration", 0.1}}});
    json doc = {{"parameters", params},
                {"layers", json::array({{{"name", "Base Layer"}, {"states", states}, {"anyState", any}}})}};
    return RuntimeAnimatorController::FromJson(doc, "bench");
}

// Builds n animators that share one controller. The clips are stored before the controller that
// names them is built, and the world steps once before parameters are set and states played. The
// vector holds plain pointers, usable only while w keeps their entities.
struct Crowd {
    World w;
    std::vector<Animator*> animators;
    explicit Crowd(int n) {
        PutClips();
        auto controller = Controller();
        for (int i = 0; i < n; ++i) {
            Entity* e = CreateEntity("Npc");
            Entity* head = CreateEntity("Head");
            // The child's name is the path "Head" that the rotation curves use.
            head->transform().SetParent(&e->transform(), false);
            auto* a = e->AddComponent<Animator>();
            a->runtimeAnimatorController = controller;
            animators.push_back(a);
        }
        w.Step();  // binds every animator
        // 5 and 7 share no factor, so 35 animators in a row each get a different pair of state and
        // start offset: number 12 starts S2 at 5/7. Blend is the speed parameter of the states,
        // hence the 1.
        for (size_t i = 0; i < animators.size(); ++i) {
            animators[i]->SetFloat("Blend", 1);
            animators[i]->Play("S" + std::to_string(i % 5), 0, float(i % 7) / 7.0f);
        }
    }
};

void BM_Animators(benchmark::State& state) {
    Log::SetConsole(false);
    Crowd crowd(int(state.range(0)));
    AnimationSystem& sys = crowd.w.Get<AnimationSystem>();
    float t = 0;
    // Started after the crowd is built, so frame_us covers just the loop: the two setters by name
    // per animator and PostUpdate, averaged over the iterations.
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        t += 1.0f / 60;
        for (Animator* a : crowd.animators) {
            // Stays between 0 and 1; one full swing takes about 377 frames, 2 pi seconds at 60 a
            // second.
            a->SetFloat("Speed", 0.5f + 0.5f * std::sin(t));
            a->SetBool("Grounded", true);
        }
        sys.PostUpdate();
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    state.counters["frame_us"] = us / double(std::max<int64_t>(1, state.iterations()));
    state.SetLabel("target: frame_us < 500 at 1000");
}
BENCHMARK(BM_Animators)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
