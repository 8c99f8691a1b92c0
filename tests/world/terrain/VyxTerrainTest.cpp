// The planet: shells from the target, face writes per side, level meshes read off their vertex
// and index data, incremental rewrites, colliders by depth, and the two mended faults.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "world/terrain/VyxTerrain.h"
#include "world/terrain/VyxTerrainFace.h"
#include "world/terrain/VyxTerrainLevel.h"

using namespace engine;
using namespace park;

namespace {

class Planet : public ::testing::Test {
protected:
    // A terrain of radius 10 with its target at `target`; `extra` goes into the terrain component.
    VyxTerrain* Load(Vector3 target, const std::string& extra = "") {
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects": [
            {{"id": 2, "name": "Target", "position": [{}, {}, {}]}},
            {{"name": "Planet", "components": [{{"type": "VyxTerrain", "Target": {{"ref": 2}}, "Radius": 10{}}}]}}]}})",
                                           target.x, target.y, target.z, extra),
                               "Planet");
        return Find("Planet")->GetComponent<VyxTerrain>();
    }
    VyxTerrainLevel* Level(const char* face, int index) {
        Entity* e = Find(fmt::format("Planet/{}/Level {}", face, index));
        return e ? e->GetComponent<VyxTerrainLevel>() : nullptr;
    }
    World w;
};

}  // namespace

TEST(VyxTerrainMath, AxisTiesSizesAndCubeProjection) {
    struct Case {
        VyxVector3D v;
        int axis;
    } cases[] = {{{0, 2, 1}, 1}, {{1, 0, 3}, 2}, {{3, 1, 1}, 0}, {{2, 1, 2}, 0}, {{2, 2, 1}, 0}, {{1, 2, 2}, 0},
                 {{0, -5, 1}, 1}, {{0, 0, 0}, 0}};
    for (const Case& c : cases) EXPECT_EQ(VyxTerrain::CalculateAxis(c.v), c.axis) << c.v.x << c.v.y << c.v.z;
    EXPECT_EQ(VyxTerrain::GetSize(1, 0.5, 10), 5);     // on the surface: the full reach
    EXPECT_EQ(VyxTerrain::GetSize(-1, 0.5, 10), 5);
    EXPECT_EQ(VyxTerrain::GetSize(1.5, 0.5, 10), 0);   // a = 1
    EXPECT_EQ(VyxTerrain::GetSize(2, 0.5, 10), 0);
    EXPECT_EQ(VyxTerrain::GetSize(1.25, 0.5, 10), int64_t(std::ceil(5 * std::cos(0.0625 * M_PI / 2))));
    EXPECT_EQ(VyxTerrain::InvCube({2, -4, 1}), VyxVector3D(0.5, -1, 0.25));
    EXPECT_EQ(VyxTerrain::InvCube({}), VyxVector3D());
    EXPECT_EQ(VyxTerrain::Cube({0, 3, 4}), VyxVector3D(0, 0.6, 0.8));
}

TEST_F(Planet, DistancesGiveOneShellPerUsableEntry) {
    struct Case {
        const char* distances;
        std::vector<int64_t> details;
    } cases[] = {
        {"", {5}},
        {R"(, "Distances": [])", {5}},
        {R"(, "Distances": [4, 8, 2])", {5, 10, 20}},  // 8 is not below 4
        {R"(, "Distances": [0, -1, 0.5, 0.5, 0.25])", {5, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distances);
        VyxTerrain* t = Load({0, 10, 0}, c.distances);
        w.Step();
        std::vector<int64_t> details;
        for (auto* s : VyxTerrain::Shells()) details.push_back(s->Detail);
        EXPECT_EQ(details, c.details);
        // Shell 0 always covers the whole cube.
        EXPECT_EQ(VyxTerrain::Shells()[0]->Outer, VyxBoundsL(-5, -5, -5, 5, 5, 5));
        EXPECT_EQ(VyxTerrain::Shells()[0]->Limit, 10);
        EXPECT_NEAR(t->CalculateTarget().y, 1, 1e-9);
    }
    // At the surface above the face's centre the tangential extents equal the radial one.
    Load({0, 10, 0}, R"(, "Distances": [0.5])");
    w.Step();
    EXPECT_EQ(VyxTerrain::Shells()[0]->Inner, VyxBoundsL(-3, 2, -3, 3, 8, 3));
    EXPECT_EQ(VyxTerrain::Shells()[1]->Outer, VyxBoundsL(-6, 4, -6, 6, 16, 6));
    EXPECT_EQ(VyxTerrain::Shells()[1]->Limit, 12);
}

// A target far off the planet, or a radius that makes no sense, puts the target's cell past
// what the grid's integers hold: the shells stay boxes within a few cube sizes.
TEST_F(Planet, ATargetFarOffOrABadRadiusKeepsTheShellsWithinTheGrid) {
    struct Case {
        Vector3 target;
        const char* extra;
    } cases[] = {
        {{0, 1e30f, 0}, R"(, "Distances": [0.5, 0.25])"},
        {{3e38f, -3e38f, 1}, R"(, "Distances": [0.5])"},
        {{0, 10, 0}, R"(, "Radius": -1e30, "Distances": [0.5, 0.25])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        Load(c.target, c.extra);
        w.Step();
        ASSERT_FALSE(VyxTerrain::Shells().empty());
        for (auto* s : VyxTerrain::Shells()) {
            const int64_t reach = 2 * (4 * s->Detail + 4) + 4 * s->Detail;
            for (const VyxBoundsL* b : {&s->Inner, &s->Outer}) {
                EXPECT_LE(b->minX, b->maxX);
                EXPECT_LE(b->minY, b->maxY);
                EXPECT_LE(b->minZ, b->maxZ);
                for (int64_t v : {b->minX, b->minY, b->minZ, b->maxX, b->maxY, b->maxZ})
                    EXPECT_LE(std::abs(v), reach) << "detail " << s->Detail;
            }
        }
    }
}

TEST_F(Planet, NoTargetOrNoDetailMakesNoShells) {
    VyxTerrain* t = Load({0, 10, 0});
    w.Step();
    ASSERT_NE(Level("PositiveY", 0), nullptr);
    t->Target = nullptr;
    w.Step();
    EXPECT_TRUE(VyxTerrain::Shells().empty());
    w.Step();
    EXPECT_FALSE(Find("Planet/PositiveY/Level 0"));  // released: swept and pooled
    t->Detail = 0;
    w.Step();
    EXPECT_TRUE(VyxTerrain::Shells().empty());
}

TEST_F(Planet, EachSideWritesItsOuterRegionAndMirroredHole) {
    // A shell box that reaches every face plane, with an off-centre hole box in it.
    VyxTerrain::Shell shell;
    shell.Limit = 16;
    shell.Detail = 8;
    shell.Outer = {-8, -8, -8, 8, 8, 8};
    shell.Inner = {1, 2, 3, 4, 5, 8};
    struct Case {
        int side;
        VyxBoundsL bounds;
        VyxRectL outer, inner;
    } cases[] = {
        {0, {-8, -8, -8, -7, 8, 8}, {-8, -8, 8, 8}, {}},  // hole test x = -8: not inside [1, 4)
        {1, {-8, -8, -8, 8, -7, 8}, {-8, -8, 8, 8}, {}},
        {2, {-8, -8, -8, 8, 8, -7}, {-8, -8, 8, 8}, {}},
        {3, {7, -8, -8, 8, 8, 8}, {-8, -8, 8, 8}, {}},     // x = 7: not inside [1, 4)
        {4, {-8, 7, -8, 8, 8, 8}, {-8, -8, 8, 8}, {}},     // y = 7: not inside [2, 5)
        {5, {-8, -8, 7, 8, 8, 8}, {-8, -8, 8, 8}, {-4, 2, -1, 5}},  // z = 7 inside [3, 8): XY, SwapX
    };
    VyxTerrain* t = Load({0, 10, 0});
    w.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        VyxTerrainFace* f = Find("Planet/NegativeX")->GetComponent<VyxTerrainFace>();
        f->Write(c.bounds, shell, c.side, 7);
        EXPECT_EQ(VyxTerrainFace::ring.Outer, c.outer);
        EXPECT_EQ(VyxTerrainFace::ring.Inner, c.inner);
    }
    // Holes on the other sides, each through its own projection and mirroring.
    struct HoleCase {
        int side;
        VyxBoundsL inner;
        VyxRectL want;
    } holes[] = {
        {0, {-8, 1, 2, -5, 4, 6}, {-6, 1, -2, 4}},  // ZY, SwapX
        {1, {1, -8, 2, 4, -5, 6}, {-4, 2, -1, 6}},  // XZ, SwapX
        {2, {1, 2, -8, 4, 5, -5}, {1, 2, 4, 5}},    // XY
        {3, {5, 1, 2, 8, 4, 6}, {2, 1, 6, 4}},      // ZY
        {4, {1, 5, 2, 4, 8, 6}, {-4, -6, -1, -2}},  // XZ, SwapX and SwapY
    };
    for (const HoleCase& h : holes) {
        SCOPED_TRACE(h.side);
        shell.Inner = h.inner;
        VyxBoundsL slabs[6] = {{-8, -8, -8, -7, 8, 8}, {-8, -8, -8, 8, -7, 8}, {-8, -8, -8, 8, 8, -7},
                               {7, -8, -8, 8, 8, 8},   {-8, 7, -8, 8, 8, 8},   {-8, -8, 7, 8, 8, 8}};
        Find("Planet/NegativeX")->GetComponent<VyxTerrainFace>()->Write(slabs[h.side], shell, h.side, 7);
        EXPECT_EQ(VyxTerrainFace::ring.Inner, h.want);
    }
    // A shell that does not reach the plane writes nothing.
    shell.Outer = {-2, -2, -2, 2, 2, 2};
    VyxTerrainFace::ring.Outer = {};
    Find("Planet/NegativeX")->GetComponent<VyxTerrainFace>()->Write({7, -8, -8, 8, 8, 8}, shell, 3, 7);
    EXPECT_EQ(VyxTerrainFace::ring.Outer, VyxRectL());
    (void)t;
}

TEST_F(Planet, LevelZeroOfDetailFiveReadOffItsMesh) {
    Load({0, 30, 0});
    w.Step();
    VyxTerrainLevel* l = Level("PositiveY", 0);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Size(), 13);
    ASSERT_TRUE(l->Mesh());
    EXPECT_EQ(l->Mesh()->vertexCount(), 169);
    EXPECT_EQ(l->Mesh()->triangleCount(), 200);
    EXPECT_EQ(l->Mesh()->name, "Terrain");
    // Every vertex of the face's region sits on the sphere of radius 10, with outward normals.
    for (int64_t y = -5; y <= 5; ++y)
        for (int64_t x = -5; x <= 5; ++x) {
            int i = VyxTerrainLevel::Wrap(x, y, 13);
            EXPECT_NEAR(l->Positions()[size_t(i)].Magnitude(), 10, 1e-4);
            EXPECT_GT(Vector3::Dot(l->Normals()[size_t(i)], l->Positions()[size_t(i)]), 0);
        }
    // Face coordinates (x, y) on +Y are cube point (-x, 1, -y).
    Vector3 p = l->Positions()[size_t(VyxTerrainLevel::Wrap(5, 0, 13))];
    EXPECT_NEAR(p.x, -10 / std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(p.y, 10 / std::sqrt(2.0f), 1e-4);
    EXPECT_EQ(l->Coords1()[size_t(VyxTerrainLevel::Wrap(5, -5, 13))], Vector2(1, 0));
    EXPECT_EQ(l->Coords2()[size_t(VyxTerrainLevel::Wrap(5, -5, 13))], Vector2(0.5f, -0.5f));
    EXPECT_EQ(VyxTerrainLevel::Wrap(-1, 0, 13), 12);
    EXPECT_EQ(VyxTerrainLevel::Wrap(-1, -1, 13), 12 + 12 * 13);
    // The first triangle winds so that its front faces out of the planet.
    const auto& idx = l->Mesh()->Indices(0);
    const auto& v = l->Mesh()->vertices();
    Vector3 n = Vector3::Cross(v[idx[1]] - v[idx[0]], v[idx[2]] - v[idx[0]]);
    EXPECT_GT(Vector3::Dot(n, v[idx[0]]), 0);
}

TEST(VyxTerrainLevelIndices, EdgesBorderingTheCoarserLevelSnapToItsVertices) {
    // A shell-1 region starting at x = -4 inside a face of detail 10: the left column snaps.
    const int64_t size = 15;
    VyxTerrainLevel::WriteIndices({-4, 4, 8, 16}, {}, 10, size);
    const auto& idx = VyxTerrainLevel::Indices();
    auto cell = [&](int64_t x, int64_t y) {
        size_t at = size_t(((y - 4) * 12 + (x + 4)) * 6);
        return std::vector<uint32_t>(idx.begin() + long(at), idx.begin() + long(at) + 6);
    };
    auto W = [&](int64_t x, int64_t y) { return uint32_t(VyxTerrainLevel::Wrap(x, y, size)); };
    // cell (-4, 5): LL = (-4, 4), UL = (-4, 6)
    EXPECT_EQ(cell(-4, 5)[0], W(-4, 4));
    EXPECT_EQ(cell(-4, 5)[1], W(-4, 6));
    // cell (-4, 4): LL = UL = (-4, 4), on the bottom edge too
    EXPECT_EQ(cell(-4, 4)[0], W(-4, 4));
    EXPECT_EQ(cell(-4, 4)[1], W(-4, 4));
    // an inner cell is left alone
    EXPECT_EQ(cell(0, 8), (std::vector<uint32_t>{W(0, 8), W(0, 9), W(1, 8), W(1, 9), W(1, 8), W(0, 9)}));
    // the top edge y + 1 = 16 < detail - 1 is not; it is the face's border at 10? no: 16 > 9, left alone
    EXPECT_EQ(idx.size(), size_t(12 * 12 * 6));
    EXPECT_GE(VyxTerrainLevel::Indices().capacity(), 1024u);
    // A hole takes its cells out.
    VyxTerrainLevel::WriteIndices({-4, -4, 4, 4}, {-2, -2, 2, 2}, 10, size);
    EXPECT_EQ(VyxTerrainLevel::Indices().size(), size_t((64 - 16) * 6));
}

TEST_F(Planet, ParentNormalsAreCopiedOntoTheSeams) {
    Load({0, 10, 0}, R"(, "Distances": [0.5])");
    w.Step();
    VyxTerrainLevel* parent = Level("PositiveY", 0);
    VyxTerrainLevel* child = Level("PositiveY", 1);
    ASSERT_TRUE(parent && child);
    EXPECT_EQ(child->OuterRegion(), VyxRectL(-6, -6, 6, 6));
    for (int64_t y = -6; y <= 6; ++y) {
        Vector3 want = parent->Normals()[size_t(VyxTerrainLevel::Wrap(-3, int64_t(std::trunc(y * 0.5)), parent->Size()))];
        EXPECT_EQ(child->Normals()[size_t(VyxTerrainLevel::Wrap(-6, y, child->Size()))], want) << y;
    }
}

// A finer level written while its coarser one is unchanged copies its seams from that one, not
// from no level or from a level two shells up (the wrong grid).
TEST_F(Planet, AnUnchangedCoarserLevelStillLendsItsSeamNormals) {
    Load({0, 10, 0}, R"(, "Distances": [0.5, 0.25])");
    w.Step();
    VyxTerrainLevel* l1 = Level("PositiveY", 1);
    VyxTerrainLevel* l2 = Level("PositiveY", 2);
    ASSERT_TRUE(l1 && l2);
    // Only level 2 is rewritten next frame: its regions are cleared; levels 0 and 1 are unchanged.
    l2->Dirty();
    Vector3 scribble(0, 0, -1);
    VyxRectL o = l2->OuterRegion();
    w.Step();
    o = l2->OuterRegion();
    for (int64_t y = o.minY; y <= o.maxY; ++y) {
        size_t i = size_t(VyxTerrainLevel::Wrap(o.minX, y, l2->Size()));
        Vector3 want = l1->Normals()[size_t(VyxTerrainLevel::Wrap(int64_t(std::trunc(o.minX * 0.5)),
                                                                  int64_t(std::trunc(y * 0.5)), l1->Size()))];
        EXPECT_EQ(l2->Normals()[i], want) << y;
        EXPECT_NE(l2->Normals()[i], scribble);
    }
}

TEST_F(Planet, AOneCellMoveRecomputesOnlyTheNewRow) {
    VyxTerrain* t = Load({0, 10, 0}, R"(, "Distances": [0.5])");
    w.Step();
    VyxTerrainLevel* l1 = Level("PositiveY", 1);
    ASSERT_TRUE(l1);
    VyxRectL before = l1->OuterRegion();
    // One cell of shell 0 along -z (face +Y has y = -z): the box moves by two cells of shell 1.
    Find("Target")->transform().SetPosition({0, 10, -10.0f / 5});
    VyxTerrainLevel::HeightCalls() = 0;
    w.Step();
    VyxRectL after = l1->OuterRegion();
    EXPECT_EQ(after.minY, before.minY + 2);
    // Level 1: the two new rows and the old grown region's last row (half-open), 15 wide, and its
    // last column on the 12 rows left. Level 0 only had its hole moved: its last row and column.
    // The other faces did not change at all.
    EXPECT_EQ(VyxTerrainLevel::HeightCalls(), (3 * 15 + 12) + (13 + 12));
    (void)t;
}

TEST_F(Planet, CollidersByDepth) {
    struct Case {
        int maxDepth;
        const char* level0;  // the mesh +Y's level 0 collides through; "" none
        const char* level1;
    } cases[] = {
        {0, "", ""},
        {2, "Terrain", "Terrain (Capped)"},  // level 0 through its render mesh, with the hole
        {1, "Terrain (Capped)", ""},         // the deepest colliding level fills its hole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxDepth);
        Load({0, 10, 0}, fmt::format(R"(, "Distances": [0.5, 0.25], "MaxColliderDepth": {})", c.maxDepth));
        w.Step();
        auto collider = [&](const char* face, int i) { return Level(face, i)->GetComponent<MeshCollider>(); };
        auto meshName = [&](const char* face, int i) {
            MeshCollider* mc = collider(face, i);
            return mc && mc->sharedMesh ? mc->sharedMesh->name : std::string();
        };
        EXPECT_EQ(meshName("PositiveY", 0), c.level0);
        EXPECT_EQ(meshName("PositiveY", 1), c.level1);
        EXPECT_EQ(collider("PositiveY", 2), nullptr);
        // a face without a hole collides through its render mesh whenever level 0 collides
        EXPECT_EQ(collider("NegativeX", 0) != nullptr, c.maxDepth > 0);
        if (c.maxDepth > 0) EXPECT_EQ(collider("NegativeX", 0)->sharedMesh, Level("NegativeX", 0)->Mesh());
        if (c.maxDepth == 2) {
            EXPECT_EQ(collider("PositiveY", 0)->sharedMesh, Level("PositiveY", 0)->Mesh());
            // capped: every cell of the region, no hole
            EXPECT_EQ(collider("PositiveY", 1)->sharedMesh->triangleCount(), 12 * 12 * 2);
            EXPECT_LT(Level("PositiveY", 1)->Mesh()->triangleCount(), 12 * 12 * 2);
        }
    }
}

// A level that collided through its render mesh keeps no collider once it is written deeper than
// the collision depth, nor once it is released: its mesh goes on to other levels.
TEST_F(Planet, ALevelWithoutCollisionOfItsOwnHasNoCollider) {
    VyxTerrain* t = Load({0, 10, 0}, R"(, "Distances": [0.5], "MaxColliderDepth": 2)");
    w.Step();
    VyxTerrainLevel* l1 = Level("PositiveY", 1);
    ASSERT_TRUE(l1->GetComponent<MeshCollider>());  // no hole: its render mesh
    EXPECT_EQ(l1->GetComponent<MeshCollider>()->sharedMesh, l1->Mesh());
    t->MaxColliderDepth = 1;
    t->DirtyMeshes();
    w.Step();
    EXPECT_EQ(l1->GetComponent<MeshCollider>(), nullptr);
    t->MaxColliderDepth = 2;
    t->DirtyMeshes();
    w.Step();
    ASSERT_TRUE(l1->GetComponent<MeshCollider>());
    Find("Target")->transform().SetPosition({0, 40, 0});  // far: shell 1 no longer reaches the face
    w.Step();
    w.Step();
    EXPECT_FALSE(l1->entity().ActiveSelf());
    EXPECT_EQ(l1->GetComponent<MeshCollider>(), nullptr);
    EXPECT_FALSE(l1->Mesh());
}

TEST_F(Planet, ALevelTooLargeForA32BitCountIsOneLineAndStaysAsItWas) {
    Load({0, 10, 0});
    w.Step();
    VyxTerrainLevel* l = Level("PositiveY", 0);
    VyxTerrain::Ring ring = VyxTerrainFace::ring;
    ring.Limit = 50000;
    ring.Outer = {-2, -2, 2, 2};
    LogCapture log;
    l->Write(ring);
    l->Write(ring);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("Planet/PositiveY/Level 0"));
    EXPECT_EQ(l->Size(), 13);
    EXPECT_EQ(l->Mesh()->vertexCount(), 169);
}

TEST_F(Planet, SurfaceQueries) {
    VyxTerrain* t = Load({0, 10, 0});
    t->OnCalculateHeight.Add([](VyxVector3D, float& h) { h += 1; });
    EXPECT_FLOAT_EQ(t->GetLocalHeight(VyxVector3D(0, 5, 0)), 11);
    EXPECT_EQ(t->GetLocalPoint(VyxVector3D()), VyxVector3D());
    VyxVector3D p = t->GetLocalPoint(VyxVector3D(0, 0, 0.5));
    EXPECT_NEAR(p.z, 11, 1e-9);
    Vector3 wp = t->GetWorldPoint({0, 3, 0}, 2);
    EXPECT_NEAR(wp.y, 13, 1e-4);
    EXPECT_NEAR(t->GetWorldHeight({4, 0, 0}), 11, 1e-4);
    EXPECT_EQ(t->GetWorldNormal({0, 5, 0}), Vector3(0, -1, 0));
    Vector3 n = t->GetLocalNormal(VyxVector3D(0, 1, 0), VyxVector3D(0.01, 0, 0), VyxVector3D(0, 0, 0.01));
    EXPECT_NEAR(std::fabs(n.y), 1, 1e-3);
    Bounds b = t->GetBounds();
    EXPECT_EQ(b.Size(), Vector3(20, 20, 20));
}
