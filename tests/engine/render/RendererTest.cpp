/*
 * Checks that a renderer's world bounds and a transform's change stamp follow edits made anywhere
 * in the parent chain, and that a render pass copes when one of its own callbacks destroys an
 * object. The table tests build a fresh World for each row, so entities looked up by name cannot
 * carry over from the row before. In the pass test, Remover components write to one static list,
 * which is cleared before each row and compared after a single Step.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// World bounds are kept between frames: every change that moves what is drawn must still
// show, whichever way it reaches the renderer.
TEST(Renderer, KeptWorldBoundsFollowEveryMoveAboveAndEveryNewMesh) {
    struct Case {
        const char* name;
        void (*change)(Entity& root, Entity& box);
        // World-space values expected after the change. When the parent turns by 90 degrees about
        // z, the box's local (0, 1, 0) becomes (-1, 0, 0), and Mid's own (0, 1, 0) brings it to
        // (-1, 1, 0); a quarter turn leaves a cube's extents as they were.
        Vector3 center, extents;
    } cases[] = {
        {"the grandparent moves", [](Entity& root, Entity&) { root.transform().SetPosition({10, 0, 0}); },
         {10, 2, 0}, {0.5f, 0.5f, 0.5f}},
        {"the grandparent scales", [](Entity& root, Entity&) { root.transform().SetLocalScale({2, 2, 2}); },
         {0, 4, 0}, {1, 1, 1}},
        {"the parent turns", [](Entity&, Entity& box) { box.transform().Parent()->SetLocalEulerAngles({0, 0, 90}); },
         {-1, 1, 0}, {0.5f, 0.5f, 0.5f}},
        {"moved twice before a read",
         [](Entity& root, Entity& box) {
             // Local y 2 on top of Mid's 1 gives world y 3. Nothing reads the bounds between the
             // two edits, so the second one reaches a transform that is already dirty.
             box.transform().SetLocalPosition({0, 2, 0});  // the box is dirty now
             root.transform().SetPosition({0, 0, 5});      // and its grandparent moves
         },
         {0, 3, 5}, {0.5f, 0.5f, 0.5f}},
        {"a new parent", [](Entity& root, Entity& box) {
             Entity* other = CreateEntity("Other");
             other->transform().SetPosition({0, -3, 0});
             (void)root;
             // With false the box keeps its local (0, 1, 0), so under a parent at y -3 it lands at
             // -2 instead of staying in place.
             box.transform().SetParent(&other->transform(), false);
         },
         {0, -2, 0}, {0.5f, 0.5f, 0.5f}},
        {"a bigger mesh", [](Entity&, Entity& box) {
             auto big = Mesh::CreatePrimitive(PrimitiveType::Cube);
             // Bounds takes a full size, so 4 a side means extents of 2. No transform is touched
             // here: the mesh swap alone must refresh the kept bounds.
             big->bounds = Bounds({0, 0, 0}, {4, 4, 4});
             box.GetComponent<MeshFilter>()->mesh = big;
         },
         {0, 2, 0}, {2, 2, 2}},
        {"the filter goes", [](Entity&, Entity& box) { DestroyImmediate(box.GetComponent<MeshFilter>()); },
         {0, 2, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Entity* root = CreateEntity("Root");
        Entity* mid = CreateEntity("Mid");
        mid->transform().SetParent(&root->transform(), false);
        mid->transform().SetLocalPosition({0, 1, 0});
        Entity* box = CreateEntity("Box");
        box->transform().SetParent(&mid->transform(), false);
        box->transform().SetLocalPosition({0, 1, 0});
        box->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
        auto* r = box->AddComponent<MeshRenderer>();
        // This read must come before the change. Without it the reads below would be the first
        // computation and would pass even if nothing were ever refreshed.
        ExpectNear(r->WorldBounds().center, {0, 2, 0});  // kept from here on
        c.change(*root, *box);
        ExpectNear(r->WorldBounds().center, c.center);
        // With the filter gone there is no mesh to measure, so that row expects a box of zero size
        // at the entity's position.
        ExpectNear(r->WorldBounds().extents, c.extents);
    }
}

TEST(Transform, ChangeStampMovesWithEveryChangeAboveAndStaysOtherwise) {
    World w;
    Entity* a = CreateEntity("A");
    Entity* b = CreateEntity("B");
    Entity* c = CreateEntity("C");
    b->transform().SetParent(&a->transform(), false);
    c->transform().SetParent(&b->transform(), false);
    uint64_t s0 = c->transform().ChangeStamp();
    EXPECT_EQ(c->transform().ChangeStamp(), s0);  // reading changes nothing
    b->transform().SetLocalPosition({1, 0, 0});
    uint64_t s1 = c->transform().ChangeStamp();
    EXPECT_NE(s1, s0);
    c->transform().SetLocalPosition({0, 1, 0});  // dirty below, then a change above
    // C is still dirty from the line above, so a walk that stops at dirty children must not hide
    // this change from its stamp.
    a->transform().SetLocalEulerAngles({0, 45, 0});
    uint64_t s2 = c->transform().ChangeStamp();
    EXPECT_NE(s2, s1);
    a->transform().SetLocalScale({2, 2, 2});  // the root alone, twice, read once
    a->transform().SetLocalScale({3, 3, 3});
    EXPECT_NE(c->transform().ChangeStamp(), s2);
    EXPECT_NE(a->transform().ChangeStamp(), b->transform().ChangeStamp());
}

// Takes another object away from inside the render pass, as a callback may.
struct Remover : Behaviour {
    std::string victim;
    // Static, so the record outlives components destroyed during the pass; every Remover appends
    // to it in call order.
    static inline std::vector<std::string> seen;
    void OnWillRenderObject(Camera&) {
        seen.push_back(entity().name);
        if (Entity* v = Find(victim)) DestroyImmediate(v);
    }
    void OnBecameVisible() { seen.push_back(entity().name + " visible"); }
    REFLECT(Remover) { c.FIELD(victim); }
};
REGISTER(Remover);

TEST(RenderSystem, ARendererTakenAwayByACallbackIsNotReachedLaterInThePass) {
    struct Case {
        const char* name;
        const char* victim;  // taken away by the first renderer's callback
        // The undisturbed row shows the order: OnWillRenderObject runs for both renderers before
        // OnBecameVisible runs for either. Losing B or the camera during A's callback drops both
        // of B's entries but keeps A's.
        std::vector<std::string> seen;
    } cases[] = {
        {"a later renderer", "B", {"A", "A visible"}},
        {"the camera", "Cam", {"A", "A visible"}},  // the pass of that camera ends
        {"nothing", "", {"A", "B", "A visible", "B visible"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Remover::seen.clear();
        Entity* cam = CreateEntity("Cam");
        cam->AddComponent<Camera>();
        for (const char* n : {"A", "B"}) {
            Entity* e = CreateEntity(n);
            e->transform().SetPosition({0, 0, 5});
            e->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
            e->AddComponent<MeshRenderer>();
            // The comparison goes through std::string because comparing two char pointers would
            // compare addresses, not text.
            if (std::string(n) == "A") e->AddComponent<Remover>()->victim = c.victim;
            else e->AddComponent<Remover>();
        }
        w.Step();
        EXPECT_EQ(Remover::seen, c.seen);
    }
}

}  // namespace
