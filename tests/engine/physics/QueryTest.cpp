/*
 * Runs the physics queries (rays, lines, swept shapes, overlaps, closest points) against small
 * JSON scenes and checks what they hit and how far away. The expected distances follow from the
 * shapes: a unit box centred at z = 5 has its near face at 4.5. Queries work straight after Load,
 * without a step, but a collider moved through its transform is found in its new place only after
 * Physics::SyncTransforms or a world step. Find and the Physics calls take no World, so each test
 * keeps its own World alive while it queries.
 */
#include <gtest/gtest.h>

#include "PhysicsTestBehaviours.h"
#include "engine/core/Log.h"
#include "engine/reflect/SetField.h"
#include "engine/render/Mesh.h"

using namespace engine;
using namespace phystest;

namespace {
// Boxes along +Z at z = 5 (layer 0), a trigger at z = 3, one at z = 8 on "Ignore Raycast"
// and one at z = 10 on layer 9.
const char* kLane = R"({"objects": [
    {"name": "Near", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
    {"name": "Trigger", "position": [0, 0, 3], "components": [{"type": "SphereCollider", "isTrigger": true}]},
    {"name": "Hidden", "layer": 2, "position": [0, 0, 8], "components": [{"type": "BoxCollider"}]},
    {"name": "Far", "layer": 9, "position": [0, 0, 10], "components": [{"type": "CapsuleCollider", "direction": 0}]}]})";
}  // namespace

// Sends the same ray down the lane with different masks and trigger settings, so only those decide
// which object comes first.
TEST(Queries, RaycastMasksAndTriggers) {
    World w;
    Load(w, kLane);
    struct Case {
        const char* what;
        int mask;
        QueryTriggerInteraction q;
        // Goes into Physics::queriesHitTriggers, which matters only for UseGlobal; Ignore and
        // Collide override it.
        bool globalTriggers;
        const char* first;  // null: no hit
        // Measured to the near surface: the sphere at 3 gives 2.5, and the capsule at 10, lying
        // along x, gives 9.5.
        float distance;
    } cases[] = {
        {"default hits the trigger first", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, "Trigger", 2.5f},
        {"ignore skips triggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, "Near", 4.5f},
        {"global off skips triggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, "Near", 4.5f},
        {"collide overrides the global", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false, "Trigger", 2.5f},
        {"only layer 9", 1 << 9, QueryTriggerInteraction::UseGlobal, true, "Far", 9.5f},
        {"layer 2 only when asked", 1 << 2, QueryTriggerInteraction::UseGlobal, true, "Hidden", 7.5f},
        {"nothing on layer 4", 1 << 4, QueryTriggerInteraction::UseGlobal, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This setting is static and carries over from case to case, so every case sets it. It
        // goes back to true after the loop because the RaycastAll below expects to meet the
        // trigger.
        Physics::queriesHitTriggers = c.globalTriggers;
        RaycastHit hit;
        bool got = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, kInfinity, c.mask, c.q);
        ASSERT_EQ(got, c.first != nullptr);
        // On a miss there is no collider to look at, so the checks below would read a null
        // pointer.
        if (!got) continue;
        EXPECT_EQ(hit.collider->entity().name, c.first);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
        EXPECT_EQ(hit.transform, &hit.collider->transform());
    }
    Physics::queriesHitTriggers = true;
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 3u);  // the layer-2 box is left out by default
    // Hits come sorted from near to far: Trigger, Near, Far.
    EXPECT_EQ(all[0].collider->entity().name, "Trigger");
    EXPECT_EQ(all[2].collider->entity().name, "Far");
    // The nearest surface is at 2.5, just past this limit.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 2.4f));
    // A ray does not hit a collider it starts in. Mask 1 is layer 0 alone, and the trigger sphere
    // lies behind the start.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), 1.0f, 1));  // starts inside Near
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 6}, 1, QueryTriggerInteraction::Ignore));
}

// Checks hits on turned and stretched boxes and on mesh triangles, including swapping a mesh while
// the collider is in use.
TEST(Queries, RotatedScaledShapesAndMeshes) {
    World w;
    Load(w, R"({"objects": [
        {"name": "Slab", "position": [0, 0, 10], "rotation": [0, 45, 0], "scale": [2, 1, 1], "components": [{"type": "BoxCollider"}]},
        {"name": "Floor", "position": [0, -2, 0], "components": [{"type": "MeshCollider", "sharedMesh": "primitive:Plane"}]}]})");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    // the hit lies on a face of the unit box in the slab's own space, and the normal is that face's
    Vector3 local = Find("Slab")->transform().InverseTransformPoint(hit.point);
    // The ray meets the face at local z = -0.5, with local x at 0.25 after dividing by the scale
    // of 2, so the larger of the two is 0.5.
    EXPECT_NEAR(std::max(std::fabs(local.x), std::fabs(local.z)), 0.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(local.y), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(hit.normal, Find("Slab")->transform().Forward()), -1.0f, 1e-4f);
    // The face is 0.5 from the centre but turned 45 degrees, so along the ray it lies 0.5 / cos 45
    // = 0.707 before z = 10, at about 9.293.
    EXPECT_NEAR(hit.distance, 10 - 0.5f / std::cos(45 * Mathf::Deg2Rad), 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Ray({1, 5, 1}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.collider->entity().name, "Floor");
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    // Mesh triangles are one-sided: the ray that hit from above finds nothing from below.
    EXPECT_FALSE(Physics::Raycast(Ray({1, -5, 1}, {0, 1, 0})));  // the back of the plane
    // the mesh is swapped for nothing, then for a cube
    auto* mc = Find("Floor")->GetComponent<MeshCollider>();
    LogCapture log;
    // The swap counts for the very next query, with no step between. A mesh without triangles is
    // reported once and stops nothing.
    mc->SetSharedMesh(std::make_shared<Mesh>());
    EXPECT_EQ(log.Count("empty mesh"), 1);
    EXPECT_FALSE(Physics::Raycast(Ray({1, 5, 1}, {0, -1, 0})));
    mc->SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
    // This ray runs through the middle because the cube reaches only 0.5 to each side, so x = 1
    // would miss it. Its top is at -2 + 0.5 = -1.5, which is 6.5 below the start.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
}

TEST(Queries, OverlapSphereCastsAndClosestPoint) {
    World w;
    Load(w, kLane);
    // The sphere covers z from 3.4 to 4.6, so it reaches both the trigger's edge at 3.5 and the
    // box's face at 4.5.
    auto found = Physics::OverlapSphere({0, 0, 4}, 0.6f);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->entity().name);
    // Sorted so that the test does not depend on the order in which overlaps are returned.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Trigger"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 4}, 0.6f, Physics::AllLayers, QueryTriggerInteraction::Ignore).size() == 1);
    EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 1).empty());

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, kInfinity, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->entity().name, "Near");
    // The distance is how far the sphere's centre travels, 4.5 - 0.5, while the point lies on the
    // box's face.
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
    ASSERT_TRUE(Physics::CapsuleCast({-3, 0, 0}, {3, 0, 0}, 0.25f, {0, 0, 1}, hit, kInfinity, 1 << 9));
    EXPECT_EQ(hit.collider->entity().name, "Far");
    // The capsule lies across the path, so its radius alone shortens the way to the surface at
    // 9.5.
    EXPECT_NEAR(hit.distance, 9.5f - 0.25f, 0.01f);

    Collider* near = Find("Near")->GetComponent<Collider>();
    // A point outside is pulled to the surface, here the top at y = 0.5; a point inside, as on the
    // next line, comes back unchanged.
    EXPECT_EQ(near->ClosestPoint({0, 3, 5}), Vector3(0, 0.5f, 5));
    EXPECT_EQ(near->ClosestPoint({0.1f, 0, 5}), Vector3(0.1f, 0, 5));
    Bounds b = Find("Far")->GetComponent<Collider>()->WorldBounds();
    // Direction 0 lays the capsule along x, so its full height of 2 shows in x and its diameter of
    // 1 in y.
    EXPECT_NEAR(b.Size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.Size().y, 1.0f, 1e-4f);
}

// Queries see transform changes at set moments, not at once. Code that moves a collider and
// queries in the same frame has to call SyncTransforms in between.
TEST(Queries, MovedByTransformSeenAfterSyncOrNextFrame) {
    World w;
    Load(w, kLane);
    auto hitsNear = [] {
        RaycastHit hit;
        return Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, kInfinity, 1, QueryTriggerInteraction::Ignore) &&
               hit.collider->entity().name == "Near";
    };
    EXPECT_TRUE(hitsNear());
    Find("Near")->transform().SetPosition({0, 10, 5});
    EXPECT_TRUE(hitsNear()) << "the same frame still sees the old place";
    Physics::SyncTransforms();
    EXPECT_FALSE(hitsNear());
    Find("Near")->transform().SetPosition({0, 0, 5});
    w.Step();
    EXPECT_TRUE(hitsNear());
}

// Bodies that keep moving are found where they are after every step, however far they went
// from where they were when the query tree was last built, and one added late is found too.
TEST(Queries, MovingBodiesAreFoundWhereTheyAreStepAfterStep) {
    World w;
    Load(w, R"({"objects": [
        {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "Crate", "position": [0, 0, 20], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]}]})");
    auto* ball = Find("Ball")->GetComponent<Rigidbody>();
    auto* crate = Find("Crate")->GetComponent<Rigidbody>();
    // Looks straight down from y = 10 and returns the name of whatever is at that spot, or an
    // empty string when the ray hits nothing.
    auto nameAt = [](float x, float z) -> std::string {
        RaycastHit hit;
        if (!Physics::Raycast(Ray({x, 10, z}, {0, -1, 0}), hit, 20)) return "";
        return hit.collider->entity().name;
    };
    for (int i = 1; i <= 100; ++i) {
        // the two cross: the ball walks +x away, the crate comes the other way
        ball->MovePosition({0.5f * i, 0, 0});
        // Crate starts at x = 0, so its first step jumps to 49.5 and the later ones move it 0.5
        // each. The two pass at x = 25 in step 50, but 20 apart in z.
        crate->MovePosition({50 - 0.5f * i, 0, 20});
        w.Step(0.02f);
        ASSERT_EQ(nameAt(0.5f * i, 0), "Ball") << "step " << i;
        ASSERT_EQ(nameAt(50 - 0.5f * i, 20), "Crate") << "step " << i;
        // Looks 1 m behind the ball's centre, where its radius of 0.5 no longer reaches, so a
        // stale pose left in the tree would show up here.
        ASSERT_EQ(nameAt(0.5f * (i - 2), 0), "") << "step " << i;
        if (i == 50) {
            // Added after this step's checks, so it is first looked for in step 51. It is never
            // moved and has to stay findable while the others travel on.
            Entity* late = Instantiate(*Find("Ball"), Vector3(0, 0, -10), Quaternion::Identity());
            late->name = "Late";
        }
        if (i > 50) ASSERT_EQ(nameAt(0, -10), "Late") << "step " << i;
    }
}

// The step re-reads only colliders whose transform or fields changed; a change made above the
// collider (a parent moved or scaled) or to its fields alone must be seen all the same.
TEST(Queries, ChangesAboveAColliderAndToItsFieldsAreSynced) {
    struct Case {
        const char* what;
        // A plain function pointer works because the lambdas capture nothing; they reach their
        // objects through Find in the current world.
        void (*change)();
        float distance;  // along +Z from the origin, on layer 0, triggers ignored; < 0: no hit
    } cases[] = {
        {"nothing changed", [] {}, 4.5f},
        {"the parent moved", [] { Find("Mount")->transform().SetPosition({0, 0, 2}); }, 6.5f},
        {"the grandparent moved twice before a step",
         [] {
             Find("Base")->transform().SetPosition({0, 0, 1});
             Find("Base")->transform().SetPosition({0, 0, 3});
         },
         7.5f},
        {"the parent scaled", [] { Find("Mount")->transform().SetLocalScale({1, 1, 3}); }, 13.5f},
        {"the parent turned away", [] { Find("Mount")->transform().SetRotation(Quaternion::Euler(90, 0, 0)); }, -1},
        {"the box's own size", [] { Find("Base/Mount/Box")->GetComponent<BoxCollider>()->SetSize({1, 1, 3}); }, 3.5f},
        {"the box's centre", [] { Find("Base/Mount/Box")->GetComponent<BoxCollider>()->SetCenter({0, 0, 1}); }, 5.5f},
        {"the box made a trigger", [] { Find("Base/Mount/Box")->GetComponent<Collider>()->SetTrigger(true); }, -1},
        {"the box made a trigger by name", [] { SetField(*Find("Base/Mount/Box")->GetComponent<Collider>(), "isTrigger", Value(true)); }, -1},
        {"the box moved and its pose read before the step",
         [] {
             // Reading the stamp and position before the step must not use up the pending change:
             // the box still has to be found at 8 - 0.5.
             Transform& t = Find("Base/Mount/Box")->transform();
             t.SetPosition({0, 0, 8});
             (void)t.ChangeStamp();
             (void)t.Position();
         },
         7.5f},
        {"another box moved, then destroyed", [] {
             Entity* other = Find("Other");
             // At z = 1 this box would be hit at 0.5, so 4.5 shows that its pending move went away
             // with it.
             other->transform().SetPosition({0, 0, 1});
             DestroyImmediate(other);
         },
         4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case keeps one change from leaking into the next.
        World w;
        Load(w, R"({"objects": [{"name": "Base", "children": [{"name": "Mount", "children": [
            {"name": "Box", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]}]}]},
            {"name": "Other", "position": [0, 9, 0], "components": [{"type": "BoxCollider"}]}]})");
        // The colliders have been through two steps before the change, so the step after it has to
        // notice the change itself rather than read a new collider.
        w.Step();
        w.Step();
        c.change();
        w.Step();
        RaycastHit hit;
        bool got = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, kInfinity, 1, QueryTriggerInteraction::Ignore);
        ASSERT_EQ(got, c.distance >= 0);
        if (got) EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }
}

// Bad shapes, rays and layers have to leave a message or be turned down, and the world has to keep
// stepping afterwards.
TEST(Queries, BadInputIsLoggedNotFatal) {
    World w;
    // Must exist before Load, since the messages about the shapes come while the scene loads.
    LogCapture log;
    Load(w, R"({"objects": [
        {"name": "Flat", "components": [{"type": "BoxCollider", "size": [1, 0, 1]}]},
        {"name": "Dot", "position": [0, 0, 5], "components": [{"type": "SphereCollider", "radius": 0}]},
        {"name": "NoMesh", "components": [{"type": "MeshCollider"}]}]})");
    EXPECT_EQ(log.Count("very thin box"), 1);
    EXPECT_EQ(log.Count("radius of 0"), 1);
    EXPECT_EQ(log.Count("has no mesh"), 1);
    EXPECT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0})));  // the flat box still stops rays
    // A ray with NaN in it is reported and counts as a miss; the zero direction below is a miss
    // too.
    EXPECT_FALSE(Physics::Raycast(Ray({NAN, 0, 0}, {0, 0, 1})));
    EXPECT_EQ(log.Count("not finite"), 1);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0})));
    Physics::IgnoreLayerCollision(3, 40);
    EXPECT_EQ(log.Count("between 0 and 31"), 1);
    // Layers run from 0 to 31, so 77 is refused and the entity stays on layer 0.
    Find("Flat")->SetLayer(77);
    EXPECT_EQ(Find("Flat")->Layer(), 0);
    w.Step();
}
