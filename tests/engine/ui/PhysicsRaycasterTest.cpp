/*
 * Checks that colliders and canvas graphics under one screen point come back in a single sorted
 * list, and that the mouse reaches a collider through the same event system. Both tests load the
 * same scene. The first calls RaycastAll directly and compares the names in order, while the
 * second plays a click and reads the event log.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

// A camera at the origin looking down +z, a world canvas 5 m ahead, crates behind it, and an
// overlay button over the middle of the screen's left half.
const char* kScene = R"({"objects":[
    {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"},{"type":"PhysicsRaycaster"}]},
    {"name":"Sign","position":[0,0,5],"scale":[0.01,0.01,0.01],"components":[
        {"type":"RectTransform","sizeDelta":[100,100]},{"type":"Canvas","renderMode":"WorldSpace"},
        {"type":"GraphicRaycaster"},{"type":"Image"}]},
    {"name":"Crate","position":[0,0,8],"components":[{"type":"BoxCollider"},{"type":"EventLog"}]},
    {"name":"Hidden","position":[0,0,12],"layer":5,"components":[{"type":"BoxCollider"}]},
    {"name":"Overlay","components":[{"type":"Canvas"},{"type":"GraphicRaycaster"}],"children":[
        {"name":"Left","components":[{"type":"RectTransform","anchoredPosition":[-320,0],"sizeDelta":[100,100]},
            {"type":"Image"}]}]},
    {"name":"ES","components":[{"type":"EventSystem"},{"type":"StandaloneInputModule"}]}]})";

std::vector<std::string> Names(const std::vector<RaycastResult>& r) {
    std::vector<std::string> out;
    for (auto& x : r) out.push_back(x.entity->name);
    return out;
}

TEST(PhysicsRaycaster, CollidersSeenByTheCameraSortBehindNearerGraphicsAndOverlaysFirst) {
    World w;
    w.Scenes().LoadJsonNow(kScene, "P");
    w.Step();
    Physics::SyncTransforms();
    PointerEventData data(EventSystem::Current());
    std::vector<RaycastResult> results;

    data.position = {640, 360};
    EventSystem::Current()->RaycastAll(data, results);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"Sign", "Crate", "Hidden"}));
    ASSERT_EQ(results.size(), 3u);
    // The crate's box is one unit deep around z 8, so the ray meets its near face at 7.5, and the
    // normal there points back at the camera.
    EXPECT_NEAR(results[1].worldPosition.z, 7.5f, 1e-3f);
    EXPECT_NEAR(results[1].worldNormal.z, -1, 1e-3f);

    Find("Cam")->GetComponent<PhysicsRaycaster>()->eventMask = ~(1 << 5);  // not the UI layer
    EventSystem::Current()->RaycastAll(data, results);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"Sign", "Crate"}));

    data.position = {320, 360};  // the overlay covers the crate there, whatever the distance
    // Puts the crate under pixel x 320. At distance 8 the view's half height is 8 * 0.577 = 4.62
    // and its half width 4.62 * 1280 / 720 = 8.21; half of that to the left is x = -4.11.
    Find("Crate")->transform().SetPosition({-8 * 0.5773503f * 1280 / 720 * 0.5f, 0, 8});
    // The ray is cast against the physics scene, so the crate's new position has to be synced
    // before the next RaycastAll.
    Physics::SyncTransforms();
    EventSystem::Current()->RaycastAll(data, results);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front().entity->name, "Left");
    EXPECT_EQ(Names(results).back(), "Crate");
}

TEST(PhysicsRaycaster, TheMouseOverAColliderSendsItEnterAndClick) {
    World w;
    w.Scenes().LoadJsonNow(kScene, "P");
    // The sign is nearer than the crate at the screen's centre and would otherwise be the first
    // hit.
    Find("Sign")->SetActive(false);
    w.Step();
    Events().clear();
    Click(w, 640, 360);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Crate:down", "Crate:enter", "Crate:up", "Crate:click"}));
}

}  // namespace
