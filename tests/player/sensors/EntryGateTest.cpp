// The volumes that load a scene or quit act on a body that walks in, never on one that is inside
// as it appears: a start at a stored position inside one must not load or quit at once.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"
#include "player/sensors/TriggerComponents.h"
#include "tests/player/sensors/SensorTestSupport.h"

using namespace engine;
using namespace park;
using namespace sensortest;

namespace {

// Quitting shows as a quit request, and loading shows first as a busy scene manager and then as a
// changed active scene. Checking all three covers the four volume types at any stage of the load.
// It relies on the scene from LoadAndStart being named "Test".
bool Acted(World& w) { return w.QuitRequested() || w.Scenes().Busy() || w.Scenes().ActiveScene()->Name() != "Test"; }

// Gives the first entity with that name, or null when there is none. The test relies on the null
// to tell whether "Late" was spawned.
Entity* Named(std::string_view name) {
    for (Entity* e : AllEntities())
        if (e->name == name) return e;
    return nullptr;
}

void Frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.Step();
}

TEST(EntryGate, LoadAndQuitVolumesLetBeABodyInsideAsItAppears) {
    enum class Start { BodyInsideAtLoad, BodySpawnedInsideLater, VolumeAroundTheBody, BodyWalksIn };
    struct Case {
        const char* what;
        Start start;
        bool actsAtOnce;
    } starts[] = {
        {"inside as the scene loads", Start::BodyInsideAtLoad, false},
        {"spawned inside later", Start::BodySpawnedInsideLater, false},
        {"the volume switched on around it", Start::VolumeAroundTheBody, false},
        {"walks in", Start::BodyWalksIn, true},
    };
    for (const char* type : {"EasyOnTriggerExit", "ProximityExitCS", "EasyOnTriggerLoadLevel", "ProximityLoadLevelCS"}) {
        for (const Case& c : starts) {
            SCOPED_TRACE(fmt::format("{}, {}", type, c.what));
            OpenFixtures();
            World w;
            LogCapture log;
            bool volumeOn = c.start != Start::VolumeAroundTheBody;
            // The volume is 2 units high around the origin, so it spans y from -1 to 1. A ball at
            // height 0 starts inside it and one at 20 starts well clear.
            bool bodyAt0 = c.start == Start::BodyInsideAtLoad || c.start == Start::VolumeAroundTheBody;
            LoadAndStart(w, fmt::format(R"({{"objects":[
                {{"name":"Volume","active":{},"components":[{{"type":"BoxCollider","size":[2,2,2]}},{{"type":"{}"}}]}},
                {{"name":"Ball","position":[0,{},0],"components":[{{"type":"SphereCollider","radius":0.25}},
                  {{"type":"Rigidbody","isKinematic":true,"useGravity":false}}]}}]}})",
                                        volumeOn, type, bodyAt0 ? 0 : 20));
            Frames(w, 3);
            if (c.start == Start::BodySpawnedInsideLater) {
                Entity* b = CreateEntity("Late");
                b->AddComponent<SphereCollider>()->SetRadius(0.25f);
                b->AddComponent<Rigidbody>()->isKinematic = true;
            } else if (c.start == Start::VolumeAroundTheBody) {
                Named("Volume")->SetActive(true);
            } else if (c.start == Start::BodyWalksIn) {
                // The ball's centre is at 0.9 and its radius is 0.25, so it reaches from 0.65 to
                // 1.15 and overlaps the top of the box.
                Named("Ball")->transform().SetPosition({0, 0.9f, 0});
            }
            Frames(w, 3);
            EXPECT_EQ(Acted(w), c.actsAtOnce);
            if (c.actsAtOnce) {
                // The scene may already be replaced here, so the second entry is not tried. The
                // content is closed before the next round opens it again.
                Content::Close();
                continue;
            }
            // Out, then in again: that entry counts.
            Entity* body = Named("Late") ? Named("Late") : Named("Ball");
            // Leaving must not act either, even for the types with "Exit" in their names. Only the
            // move back to 0.5 may.
            body->transform().SetPosition({0, 20, 0});
            Frames(w, 3);
            EXPECT_FALSE(Acted(w));
            body->transform().SetPosition({0, 0.5f, 0});
            Frames(w, 3);
            EXPECT_TRUE(Acted(w));
            EXPECT_EQ(log.Errors(), 0);
            Content::Close();
        }
    }
}

}  // namespace
