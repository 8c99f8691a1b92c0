/*
 * Sweeps an upright capsule through small scenes and checks where it first touches something. A
 * table gives one shape per case with the expected distance and normal worked out by hand; the
 * loop builds a new world for it, syncs the poses, sweeps, and compares the answer with the table
 * and with a capsule cast through the public physics call. A second test starts the capsule inside
 * a block, where the sweep need only give a finite answer and the push-out must clear the surface.
 */
#include <gtest/gtest.h>

#include "PhysicsTestBehaviours.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace phystest;

namespace {
// One shape at a time in front of an upright capsule (radius 0.5, half height 0.5) swept by a move.
struct Case {
    // Printed through SCOPED_TRACE when a check of the case fails.
    const char* what;
    // JSON members without the enclosing braces; the test puts them after the "name" of the object
    // and closes the object itself.
    const char* shape;  // the components and pose of "Thing"
    Vector3 from, move;
    bool hit;
    // How far the capsule's centre travels along the move before it touches. Not compared when hit
    // is false.
    float distance;
    Vector3 normal;
};

const Case kCases[] = {
    {"down onto a wide box", R"("position": [0, 0, 0], "scale": [4, 1, 4], "components": [{"type": "BoxCollider"}])",
     {0, 3, 0}, {0, -3, 0}, true, 1.5f, {0, 1, 0}},
    {"sideways into the edge of a turned box",
     R"("position": [0, 0, 0], "rotation": [0, 45, 0], "components": [{"type": "BoxCollider"}])", {-3, 0, 0},
     {4, 0, 0}, true, 3 - 0.70710678f - 0.5f, {-1, 0, 0}},
    {"sideways into an edge across its side",
     R"("position": [0, 0, 0], "rotation": [0, 0, 45], "components": [{"type": "BoxCollider"}])", {-3, 0.2f, 0},
     {4, 0, 0}, true, 3 - 0.70710678f - 0.5f, {-1, 0, 0}},
    {"down onto the corner of a box stood on its diagonal",
     R"("position": [0, 0, 0], "rotation": [35.26439, 0, 45], "components": [{"type": "BoxCollider"}])", {0, 4, 0},
     {0, -4, 0}, true, 4 - 1 - 0.8660254f, {0, 1, 0}},
    {"into a sphere", R"("position": [0, 0, 5], "components": [{"type": "SphereCollider", "radius": 1}])", {0, 0, 0},
     {0, 0, 10}, true, 3.5f, {0, 0, -1}},
    {"into a lying capsule",
     R"("position": [0, 0, 5], "components": [{"type": "CapsuleCollider", "direction": 0, "radius": 0.25, "height": 3}])",
     {0, 0, 0}, {0, 0, 10}, true, 4.25f, {0, 0, -1}},
    {"down onto an upright capsule's cap",
     R"("position": [0, 0, 0], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2}])", {0, 5, 0},
     {0, -5, 0}, true, 3.0f, {0, 1, 0}},
    {"past a sphere by a hair", R"("position": [1.51, 0, 5], "components": [{"type": "SphereCollider", "radius": 1}])",
     {0, 0, 0}, {0, 0, 10}, false, 0, {}},
    {"short of a box", R"("position": [0, 0, 5], "components": [{"type": "BoxCollider"}])", {0, 0, 0}, {0, 0, 3.9f},
     false, 0, {}},
    {"away from a box behind", R"("position": [0, 0, -2], "components": [{"type": "BoxCollider"}])", {0, 0, 0},
     {0, 0, 3}, false, 0, {}},
    {"leaving a box it touches", R"("position": [0, 0, -1], "components": [{"type": "BoxCollider"}])", {0, 0, 0},
     {0, 0, 1}, false, 0, {}},
    {"along a floor it rests on", R"("position": [0, -1.5, 0], "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}])",
     {0, 0, 0}, {3, 0, 0}, false, 0, {}},
    {"a trigger is passed through",
     R"("position": [0, 0, 5], "components": [{"type": "BoxCollider", "isTrigger": true}])", {0, 0, 0}, {0, 0, 10},
     false, 0, {}},
    {"a part of a body", R"("position": [0, 0, 5], "components": [{"type": "Rigidbody", "isKinematic": true},
     {"type": "SphereCollider", "center": [0, 0, 1], "radius": 1}])", {0, 0, 0}, {0, 0, 10}, true, 4.5f, {0, 0, -1}},
    {"a triangle mesh goes through Bullet",
     R"("position": [0, 0, 5], "components": [{"type": "MeshCollider", "sharedMesh": "primitive:Cube"}])", {0, 0, 0},
     {0, 0, 10}, true, 4.0f, {0, 0, -1}},
};
}  // namespace

// The closed-form sweeps answer what the geometry says, and what Bullet's own capsule cast says.
TEST(CapsuleSweep, MeetsBoxesSpheresCapsulesAndMeshes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        World w;
        Load(w, std::string(R"({"objects": [{"name": "Thing", )") + c.shape + "}]}");
        PhysicsWorld& pw = w.Get<PhysicsWorld>();
        // The world is never stepped here, so the loaded poses are handed to the physics side
        // explicitly before the query.
        pw.SyncTransforms();
        PhysicsWorld::SweepHit h = pw.SweepCapsule(nullptr, 0.5f, 0.5f, c.from, c.move);
        ASSERT_EQ(h.hit, c.hit);
        RaycastHit bullet;
        // The cast takes the two ends of the capsule's axis, 0.5 below and above the centre, where
        // the sweep takes the centre and a half height. Triggers are ignored so that both queries
        // answer the same question.
        bool bulletHit = Physics::CapsuleCast(c.from - Vector3(0, 0.5f, 0), c.from + Vector3(0, 0.5f, 0), 0.5f,
                                              c.move.Normalized(), bullet, c.move.Magnitude(), Physics::AllLayers,
                                              QueryTriggerInteraction::Ignore);
        // For a miss only the flag of the sweep is checked; the cast's answer is not compared, and
        // there is no distance or normal to look at.
        if (!c.hit) continue;
        EXPECT_EQ(h.collider, Find("Thing")->GetComponent<Collider>());
        EXPECT_NEAR(h.distance, c.distance, 1e-3f);
        // Two unit vectors have a dot product of 1 only when they point the same way, so this
        // checks the direction in one number.
        EXPECT_NEAR(Vector3::Dot(h.normal, c.normal), 1.0f, 1e-3f);
        // the contact point is on the capsule's surface at the hit
        Vector3 centre = c.from + c.move.Normalized() * h.distance;
        // The axis point nearest to the contact: the contact's height, held within 0.5 of the
        // centre. From there the surface is one radius away, on the side as well as on the round
        // caps.
        Vector3 onAxis = centre + Vector3(0, Mathf::Clamp(h.point.y - centre.y, -0.5f, 0.5f), 0);
        EXPECT_NEAR(Vector3::Distance(h.point, onAxis), 0.5f, 1e-3f);
        ASSERT_TRUE(bulletHit);
        EXPECT_NEAR(bullet.distance, h.distance, 0.05f);  // Bullet's shapes carry a margin
    }
}

TEST(CapsuleSweep, ACoreInsideAShapeFallsBackToBulletWithoutCrashing) {
    World w;
    Load(w, R"({"objects": [{"name": "Block", "scale": [4, 4, 4], "components": [{"type": "BoxCollider"}]}]})");
    PhysicsWorld& pw = w.Get<PhysicsWorld>();
    pw.SyncTransforms();
    // The block spans -2 to 2, so the capsule's whole axis starts inside it. Hit or no hit are
    // both accepted; a hit must not carry an infinite or NaN distance.
    PhysicsWorld::SweepHit h = pw.SweepCapsule(nullptr, 0.5f, 0.5f, {0, 0, 0}, {0, 0, 1});
    if (h.hit) EXPECT_TRUE(std::isfinite(h.distance));
    // pushed out of the block, the capsule stands clear of it
    Vector3 out = pw.Depenetrate(nullptr, 0.5f, 0.5f, {1.9f, 0, 0});
    // The face is at x = 2 and the radius is 0.5, so clear means 2.5; the bound leaves 0.1 of
    // slack. The start at 1.9 has the axis just inside the face.
    EXPECT_GT(out.x, 2.4f);
}
