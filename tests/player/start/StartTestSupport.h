#pragma once
// What the start tests share: the fixture content, clean settings, and stand-ins for the
// player parts of other folders when this program does not link them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Templates.h"
#include "engine/settings/Settings.h"

namespace starttest {
using namespace engine;

struct WalkerStandIn : Behaviour {
    REFLECT(WalkerStandIn) {}
};
struct HeadPitchStandIn : Behaviour {
    REFLECT(HeadPitchStandIn) {}
};
struct MoneyStandIn : Behaviour {
    bool isControllable = true;
    REFLECT(MoneyStandIn) { c.FIELD(isControllable); }
};

inline void RegisterStandIns() {
    static bool done = [] {
        if (!Registry::Find("VRAutowalk2")) RegisterClass<WalkerStandIn>("VRAutowalk2");
        if (!Registry::Find("gvrHeadRotationX")) RegisterClass<HeadPitchStandIn>("gvrHeadRotationX");
        if (!Registry::Find("PlayerControllerMoney")) RegisterClass<MoneyStandIn>("PlayerControllerMoney");
        return true;
    }();
    (void)done;
}

inline void OpenFixtures() {
    RegisterStandIns();
    Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/start");
    Settings::DeleteAll();
}

// A behaviour of `e` by class name, as a Behaviour (null when there is none).
inline Behaviour* Part(Entity& e, std::string_view type) { return dynamic_cast<Behaviour*>(e.GetComponent(type)); }

// A bool field of a behaviour found by class name, read back through the registry.
inline bool BoolField(Entity& e, std::string_view type, std::string_view field) {
    Component* c = e.GetComponent(type);
    if (!c) throw std::runtime_error("no " + std::string(type) + " on " + e.Path());
    nlohmann::json j;
    c->Type().FindField(field)->access->Save(dynamic_cast<void*>(c), j);
    return j.get<bool>();
}

// One running app in the process: its own world on the fixture content.
struct App {
    World w;
    App() { w.Get<TemplateStore>(); }
    Scene* Load(const std::string& scene) {
        w.MakeCurrent();
        return w.Scenes().LoadNow(scene);
    }
    void Step(int n = 1, float frameTime = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            w.MakeCurrent();
            w.Step(frameTime);
        }
    }
    Network& Net() { return w.Get<Network>(); }
    // Every object named `name` in this world, active or not.
    std::vector<Entity*> All(const std::string& name) {
        w.MakeCurrent();
        std::vector<Entity*> out;
        for (Entity* e : AllEntities())
            if (e->name == name) out.push_back(e);
        return out;
    }
};

inline void StepAll(std::initializer_list<App*> apps, int frames) {
    for (int i = 0; i < frames; ++i)
        for (App* a : apps) a->Step();
}

}  // namespace starttest
