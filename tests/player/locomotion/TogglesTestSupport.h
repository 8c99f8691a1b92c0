#pragma once
// A small stage for the head-movement, toggle, timer and camera tests: one world, a scene from
// JSON text, the built-in input map, and frames of a chosen length.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"

namespace toggletest {
using namespace engine;

struct Stage {
    World w;
    Scene* scene = nullptr;

    explicit Stage(std::string_view json) {
        In().SetMap(InputMap::Default());
        scene = w.Scenes().LoadJsonNow(json, "Stage");
        if (!scene) throw std::runtime_error("the stage's scene did not load");
    }
    InputSystem& In() { return w.Get<InputSystem>(); }
    void Step(int frames = 1, float frameTime = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            w.MakeCurrent();
            w.Step(frameTime);
        }
    }
    // By name, active or not.
    Entity& Get(std::string_view name) {
        w.MakeCurrent();
        for (Entity* e : AllEntities())
            if (e->name == name) return *e;
        throw std::runtime_error("no object named " + std::string(name));
    }
    template <class T>
    T& Part(std::string_view name) {
        T* t = Get(name).GetComponent<T>();
        if (!t) throw std::runtime_error(std::string(name) + " has no such component");
        return *t;
    }
    Behaviour& ByType(std::string_view name, std::string_view type) {
        auto* b = dynamic_cast<Behaviour*>(Get(name).GetComponent(type));
        if (!b) throw std::runtime_error(std::string(name) + " has no " + std::string(type));
        return *b;
    }
};

// The position saver lives in another folder; a stand-in with its name serves when this program
// does not link it.
struct PosSaveStandIn : Behaviour {
    REFLECT(PosSaveStandIn) {}
};
inline void EnsurePosSave() {
    static bool done = [] {
        if (!Registry::Find("PosSave")) RegisterClass<PosSaveStandIn>("PosSave");
        return true;
    }();
    (void)done;
}

// A one-state controller with the given parameters ({"name": "grounded", "type": "Bool"}, ...),
// put under `path` so that scene data can name it.
inline void PutController(const std::string& path, const std::string& parameters) {
    auto j = nlohmann::json::parse(R"({"parameters":)" + parameters +
                                   R"(,"layers":[{"name":"Base Layer","defaultState":"Idle","states":[{"name":"Idle"}]}]})");
    auto c = RuntimeAnimatorController::FromJson(j, path);
    engine::Assets::Put(typeid(RuntimeAnimatorController), path, c);
}

}  // namespace toggletest
