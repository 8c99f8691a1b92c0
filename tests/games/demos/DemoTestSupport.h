#pragma once
// Shared by the demo tests: a receiver that counts the messages it hears, and scene set-up.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneSteps.h"

namespace demotest {
using namespace engine;

// Every message a probe heard, by name, since the last load.
std::map<std::string, int>& Heard();

class GazeProbe : public Behaviour {
public:
    void Ping() { ++Heard()["Ping"]; }
    void Pong() { ++Heard()["Pong"]; }
    void Hide() {
        ++Heard()["Hide"];
        entity().SetActive(false);
    }
    void Vanish() {
        ++Heard()["Vanish"];
        Destroy(&entity());
    }
    void VanishNow() {
        ++Heard()["VanishNow"];
        DestroyImmediate(&entity());
    }
    void jumpAndSpin() { ++Heard()["jumpAndSpin"]; }
    void disableC() { ++Heard()["disableC"]; }
    void enableC() { ++Heard()["enableC"]; }
    void FlippedDown() { ++Heard()["FlippedDown"]; }
    void FlippedUp() { ++Heard()["FlippedUp"]; }
    REFLECT(GazeProbe) {
        c.OP(Ping).OP(Pong).OP(Hide).OP(Vanish).OP(VanishNow).OP(jumpAndSpin).OP(disableC).OP(enableC)
            .OP(FlippedDown).OP(FlippedUp);
    }
};

// Loads a scene from JSON text and runs one frame, so that every Start has run.
inline Scene* LoadAndStart(World& w, std::string_view json) {
    Heard().clear();
    return testsupport::LoadAndStart(w, json, "Demo");
}

// Active or not, by path from a root or by name.
inline Entity* Any(std::string_view path) {
    for (Entity* e : AllEntities())
        if (e->Path() == path || e->name == path) return e;
    return nullptr;
}

using testsupport::On;

}  // namespace demotest
