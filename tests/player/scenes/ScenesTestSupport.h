/*
 * Gives the scene tests a base fixture with a World of its own, opened on the "start" content, and
 * helpers to load a JSON scene as the active one, name it and step frames.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Templates.h"
#include "engine/settings/Settings.h"

namespace scenestest {
using namespace engine;

inline std::string Fixtures(const char* dir) { return std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/" + dir; }

class SceneFlow : public ::testing::Test {
protected:
    void SetUp() override {
        Content::Open(Fixtures("start"));
        // Stored settings outlive a World, so keys left by another test are wiped first.
        Settings::DeleteAll();
    }
    // A scene of the test's own, made the active one.
    Scene* Load(std::string_view json, std::string_view name = "Here") { return w.Scenes().LoadJsonNow(json, name); }
    std::string Active() { return w.Scenes().ActiveScene() ? w.Scenes().ActiveScene()->Name() : ""; }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) w.Step();
    }
    World w;
};

}  // namespace scenestest
