#pragma once
// Scene set-up and stepping shared by the tests that make their own worlds.
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"

namespace testsupport {

// Loads a scene from JSON text and runs one frame, so that every Start has run.
inline engine::Scene* LoadAndStart(engine::World& w, std::string_view json, std::string_view name) {
    engine::Scene* s = w.Scenes().LoadJsonNow(json, name);
    w.Step();
    return s;
}

// Runs n frames at the world's own frame time, or at dt.
inline void Frames(engine::World& w, int n) {
    for (int i = 0; i < n; ++i) w.Step();
}
inline void Frames(engine::World& w, int n, float dt) {
    for (int i = 0; i < n; ++i) w.Step(dt);
}

// The component on the active entity at path, or null.
template <class T>
T* On(std::string_view path) {
    engine::Entity* e = engine::Find(path);
    return e ? e->GetComponent<T>() : nullptr;
}

}  // namespace testsupport
