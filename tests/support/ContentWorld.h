#pragma once
// Test fixtures over the app's own content folder: one world, loaded from inline scene text and
// stepped at the virtual clock's 60 frames a second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneSteps.h"

namespace testsupport {

// The content folder open for the test; the test makes its own worlds.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Content::Open(std::string(VRPARK_SOURCE_DIR) + "/content"); }
    void TearDown() override { engine::Content::Close(); }
};

// One world at a time, made by Load, which also runs its first frame.
class ContentWorldTest : public ContentTest {
protected:
    void TearDown() override {
        w.reset();
        ContentTest::TearDown();
    }
    void Load(const std::string& json) {
        w = std::make_unique<engine::World>();
        LoadAndStart(*w, json, "Test");
    }
    void Steps(int n) { Frames(*w, n); }
    engine::InputSystem& In() { return w->Get<engine::InputSystem>(); }
    std::unique_ptr<engine::World> w;
};

// Runs frames until the world's game time reaches `seconds`.
inline void RunTo(engine::World& world, float seconds) {
    while (world.time.time < seconds - 1e-4f) world.Step();
}

}  // namespace testsupport
