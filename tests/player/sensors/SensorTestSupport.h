#pragma once
// Shared by the sensor tests: the fixture content, scene set-up and a probe instruction.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneSteps.h"

namespace sensortest {
using namespace engine;

inline std::string FixtureDir() { return std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/sensors"; }
inline void OpenFixtures() { Content::Open(FixtureDir()); }

// Every "Execute" a probe received, as its label, in order.
std::vector<std::string>& Executed();

// An instruction that only records that it ran.
class ExecuteProbe : public Behaviour {
public:
    std::string label;
    void Execute() { Executed().push_back(label); }
    REFLECT(ExecuteProbe) { c.FIELD(label).OP(Execute); }
};

// Loads a scene from JSON text and runs one frame, so that every Start has run.
inline Scene* LoadAndStart(World& w, std::string_view json, std::string_view name = "Test") {
    Executed().clear();
    return testsupport::LoadAndStart(w, json, name);
}

using testsupport::On;

}  // namespace sensortest
