// The demo controls: scene stepping with wrap-around, zoom limits, auto-destruction and debris spin.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "world/terrain/VyxDemo.h"

using namespace engine;
using namespace park;

namespace {
// VRPARK_SOURCE_DIR has to come from the build as a string. The fixture's scenes are First, Middle
// and Last, in that order.
std::string Fixture() { return std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/space"; }
}  // namespace

TEST(VyxGui, StepsThroughTheBuildAndWrapsAtBothEnds) {
    Content::Open(Fixture());
    World w;
    struct Case {
        const char* from;
        void (VyxGui::*click)();
        const char* to;
    } cases[] = {
        {"First", &VyxGui::ClickPrev, "Last"},  // below 0: the last scene
        {"First", &VyxGui::ClickNext, "Middle"},
        {"Middle", &VyxGui::ClickPrev, "First"},
        {"Last", &VyxGui::ClickNext, "First"},  // past the end: scene 0
        {"Middle", &VyxGui::ClickReload, "Middle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        w.Scenes().LoadNow(c.from);
        EXPECT_EQ(VyxGui::GetLevelCount(), 3);
        (Find("Panel")->GetComponent<VyxGui>()->*c.click)();
        // The click asks for a scene; the change is checked after the next step.
        w.Step();
        EXPECT_EQ(w.Scenes().ActiveScene()->Name(), c.to);
    }
    LogCapture log;
    VyxGui::LoadLevel(3);  // outside the build: one line, no load
    w.Step();
    EXPECT_EQ(log.Errors(), 1);
    // The last case above left Middle active, and a refused index must not disturb it.
    EXPECT_EQ(w.Scenes().ActiveScene()->Name(), "Middle");
}

TEST(VyxDemo, ZoomClampsToItsLimitsAndMovesThereSmoothly) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 60}, {"type": "VyxMouseZoom", "ZoomMin": 70, "ZoomMax": 90}]}]})",
                           "Zoom");
    auto* zoom = Find("Cam")->GetComponent<VyxMouseZoom>();
    auto* cam = Find("Cam")->GetComponent<Camera>();
    w.Step();
    // The camera starts at 60, under ZoomMin, so the target is raised to 70 at once while the
    // field of view has covered just part of the way after one step.
    EXPECT_FLOAT_EQ(zoom->Zoom, 70);
    EXPECT_GT(cam->fieldOfView, 60);
    EXPECT_LT(cam->fieldOfView, 70);
    for (int i = 0; i < 120; ++i) w.Step();
    EXPECT_NEAR(cam->fieldOfView, 70, 1e-3);
}

TEST(VyxDemo, MouseControlsWithoutACameraDoNothing) {
    World w;
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Rig", "components": [
        {"type": "VyxMouseZoom"}, {"type": "VyxMouseSpawn", "Require": 0}]}]})",
                           "NoCamera");
    for (int i = 0; i < 3; ++i) w.Step();
    EXPECT_EQ(log.Errors(), 0);
    // Zero is the value that remains when there was no field of view to follow.
    EXPECT_EQ(Find("Rig")->GetComponent<VyxMouseZoom>()->currentZoom, 0);
}

TEST(VyxDemo, AutoDestroyAndDebrisSpin) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [
        {"name": "Now", "components": [{"type": "VyxAutoDestroy", "Seconds": 0}]},
        {"name": "Later", "components": [{"type": "VyxAutoDestroy", "Seconds": 0.05}]},
        {"name": "Rock", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false},
          {"type": "VyxDebris"}, {"type": "VyxDebrisVelocity", "MaxLinearSpeed": 2, "MaxAngularSpeed": 3}]}]})",
                           "Debris");
    // With 0.05 seconds to live, Later has to outlast the first step and be gone after the fourth.
    w.Step();
    EXPECT_FALSE(Find("Now"));  // in its first frame
    EXPECT_TRUE(Find("Later"));
    w.Step();
    w.Step();
    w.Step();
    EXPECT_FALSE(Find("Later"));
    auto* body = Find("Rock")->GetComponent<Rigidbody>();
    // The speeds are random, so one spawn would say little about the limits; twenty draws test
    // them better.
    for (int i = 0; i < 20; ++i) {
        Find("Rock")->GetComponent<VyxDebris>()->Spawn();  // each spawn draws again
        Vector3 v = body->velocity(), a = body->angularVelocity();
        // The linear limit applies to the length of the vector, the angular one to its separate
        // axes, which run from 0 to 3. A spin of (3, 3, 3) is thus allowed although its length is
        // about 5.2.
        EXPECT_LE(v.Magnitude(), 2 + 1e-4);
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_GE(a.z, 0);
        EXPECT_LE(std::max({a.x, a.y, a.z}), 3 + 1e-4);
    }
}
