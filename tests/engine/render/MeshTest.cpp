/*
 * These tests fix the rules a mesh keeps about its own data: indices must fit the vertices,
 * per-vertex arrays must match the vertex count, and front faces wind clockwise so that their
 * normals point outward. Vertices go in first, since triangles, normals and bone weights are
 * checked against their count, and replacing them drops what no longer fits. The same rules are
 * then tried on built-in primitives, on a large grid and on meshes read from JSON, where some
 * errors refuse the whole mesh and others just one part of it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

using namespace engine;

TEST(Mesh, BoundsAndSmoothNormalsOfATent) {
    Mesh m;
    // two faces meeting at a ridge along Z, clockwise from above
    m.SetVertices({{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 2}, {0, 1, 2}, {1, 0, 2}});
    // The first face takes corners 0, 3 and 4: its edges (0, 0, 2) and (1, 1, 2) have the cross
    // product (-2, 2, 0), which points up and to the left. The two faces on the right give (2, 2,
    // 0).
    ASSERT_TRUE(m.SetTriangles({0, 3, 4, 0, 4, 1, 1, 4, 2, 2, 4, 5}));
    m.RecalculateNormals();
    EXPECT_EQ(m.bounds.center, Vector3(0, 0.5f, 1));
    // No call asks for the bounds; setting the data has to keep them current.
    EXPECT_EQ(m.bounds.Size(), Vector3(2, 1, 2));
    const auto& n = m.normals();
    ASSERT_EQ(n.size(), 6u);
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(n[0].x, -s, 1e-5f);  // an eave belongs to one face
    EXPECT_NEAR(n[0].y, s, 1e-5f);
    // Vertex 1 lies in one face of each slope, so (-2, 2, 0) and (2, 2, 0) add up to (0, 4, 0),
    // straight up once normalised.
    EXPECT_NEAR(n[1].x, 0, 1e-5f);  // the ridge averages both
    EXPECT_NEAR(n[1].y, 1, 1e-5f);
    EXPECT_NEAR(n[5].x, s, 1e-5f);
    EXPECT_EQ(m.triangleCount(), 4);
    EXPECT_EQ(m.vertexCount(), 6);
}

TEST(Mesh, SettersCopyAndRefuseBadData) {
    LogCapture log;
    Mesh m;
    std::vector<Vector3> v{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.SetVertices(v);
    // The mesh must hold its own copy, so a change to the caller's vector cannot reach it.
    v[0] = {9, 9, 9};
    EXPECT_EQ(m.vertices()[0], Vector3(0, 0, 0));
    struct Case {
        std::vector<int> tris;
        const char* message;
    } cases[] = {{{0, 1}, "not a whole number of triangles"}, {{0, 1, 3}, "out of range"}, {{0, -1, 2}, "negative"}};
    // With three vertices the valid indices are 0 to 2, so the 3 in the second case is just one
    // past the end.
    for (const Case& c : cases) {
        EXPECT_FALSE(m.SetTriangles(c.tris)) << c.message;
        EXPECT_EQ(log.Count(c.message), 1) << c.message;
    }
    // A refused call stores nothing, not even the indices that were valid.
    EXPECT_EQ(m.triangleCount(), 0);
    // One normal for three vertices does not match, so the array stays empty.
    m.SetNormals({{0, 1, 0}});
    EXPECT_TRUE(m.normals().empty());
    // Submesh 3 does not exist. Setting triangles does not create submeshes, which is why the
    // count is raised before submesh 1 is filled.
    EXPECT_FALSE(m.SetTriangles({0, 1, 2}, 3));
    m.SetSubMeshCount(2);
    EXPECT_TRUE(m.SetTriangles({0, 1, 2}, 1));
    // Without an argument the triangles of all submeshes come back joined; here submesh 0 adds
    // nothing.
    EXPECT_EQ(m.GetTriangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(m.GetTriangles(0).empty());
    uint64_t version = m.Version();
    m.SetVertices({{0, 0, 0}});  // the triangles no longer fit
    // The version must grow when the data changes, so that a holder of an older number can tell
    // its copy is stale.
    EXPECT_GT(m.Version(), version);
    EXPECT_EQ(m.triangleCount(), 0);
}

TEST(Mesh, PrimitivesFaceOutwardWithUnitSizes) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    } cases[] = {{PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                 {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cylinder, {1, 2, 1}},
                 {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Quad, {1, 1, 0}}};
    for (const Case& c : cases) {
        auto m = Mesh::CreatePrimitive(c.type);
        SCOPED_TRACE(m->name);
        Vector3 size = m->bounds.Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        // every face's winding agrees with the stored normals
        const auto& v = m->vertices();
        const auto& n = m->normals();
        auto t = m->GetTriangles();
        int wrong = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            // The cross product of two edges points out of the front side; its length is twice the
            // triangle's area.
            Vector3 f = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // A triangle with almost no area has no usable direction, so it is left out of the
            // check.
            if (f.SqrMagnitude() < 1e-12f) continue;
            // Only the sign matters, so the sum of the three corner normals does as well as their
            // average.
            if (Vector3::Dot(f, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    // Pointer comparison: loading by name must give the same cached mesh as Primitive, not an
    // equal one built again. The next line asks the same of the slash form of the name.
    EXPECT_EQ(Mesh::LoadAsset("primitive:Sphere"), Mesh::Primitive(PrimitiveType::Sphere));
    EXPECT_EQ(Assets::Load<Mesh>("primitive/Cube"), Mesh::Primitive(PrimitiveType::Cube));
    LogCapture log;
    EXPECT_EQ(Mesh::LoadAsset("primitive:Donut"), nullptr);
    EXPECT_EQ(log.Count("No primitive mesh named 'Donut'"), 1);
}

TEST(Mesh, FromJsonWithSubMeshesAndErrors) {
    LogCapture log;
    // Vertices are given as one flat list and uv as nested pairs; both layouts are accepted.
    auto m = Mesh::FromJson(nlohmann::json::parse(R"({"vertices": [0,0,0, 0,1,0, 1,0,0, 1,1,0],
        "uv": [[0,0],[0,1],[1,0],[1,1]], "submeshes": [[0,1,2], [2,1,3]]})"), "meshes/q.mesh.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->subMeshCount(), 2);
    EXPECT_EQ(m->GetIndexCount(1), 3);
    EXPECT_EQ(m->normals().size(), 4u);  // made when not given
    EXPECT_EQ(m->uv().size(), 4u);
    EXPECT_EQ(log.Errors(), 0);
    // A vertex of two numbers refuses the whole mesh, with a single line that names the file.
    EXPECT_EQ(Mesh::FromJson(nlohmann::json::parse(R"({"vertices": [[0, 0]]})"), "meshes/bad.mesh.json"), nullptr);
    EXPECT_EQ(log.Count("meshes/bad.mesh.json"), 1);
}

TEST(Mesh, GridOf129HasSmoothUpNormals) {
    auto g = Mesh::Grid(129, 129);
    EXPECT_EQ(g->vertexCount(), 129 * 129);
    // 129 points on a side make 128 cells, each of two triangles: 32768 in all. The size of 128
    // below means a spacing of one unit.
    EXPECT_EQ(g->triangleCount(), 128 * 128 * 2);
    EXPECT_EQ(g->bounds.Size(), Vector3(128, 0, 128));
    // ASSERT stops at the first bad normal instead of reporting up to 16641 of them.
    for (const Vector3& n : g->normals()) ASSERT_NEAR(n.y, 1.0f, 1e-6f);
}

// Each row of boneWeights lists pairs of bone and weight for one vertex, four pairs at most. One
// bad row discards the weights of the whole mesh.
TEST(Mesh, BoneWeightsAndBindPosesFromJson) {
    LogCapture log;
    struct Case {
        const char* weights;
        size_t expectWeights;
        bool logged;
    } cases[] = {
        {R"([[0, 1], [1, 0.5, 0, 0.5], [2, 1]])", 3, false},
        {R"([[0, 1], [1], [2, 1]])", 0, true},                       // a bone without its weight
        {R"([[0, 1], [1, 1], [0, 0.2, 1, 0.2, 2, 0.2, 3, 0.2, 4, 0.2]])", 0, true},  // five pairs
        {R"([[0, 1], [-1, 1], [2, 1]])", 0, true},                   // a negative bone
        {R"([[0, 1], [1, 1]])", 0, true},                            // not one a vertex
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weights);
        // The capture outlives the cases, so an error from one would otherwise count in the next.
        log.Clear();
        std::string text = std::string(R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "triangles": [0, 1, 2], "boneWeights": )") +
                           c.weights + R"(, "bindposes": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,0,1]]})";
        auto m = Mesh::FromJson(nlohmann::json::parse(text), "meshes/skin.mesh.json");
        ASSERT_NE(m, nullptr);  // the mesh loads either way
        EXPECT_EQ(m->boneWeights().size(), c.expectWeights);
        EXPECT_EQ(log.Errors() > 0, c.logged);
        ASSERT_EQ(m->bindposes.size(), 1u);
        // The translation sits in the last four of the sixteen numbers, 0, 2, 0, 1, so the matrix
        // is listed column by column.
        EXPECT_FLOAT_EQ(m->bindposes[0].GetPosition().y, 2);
    }
    auto m = Mesh::FromJson(nlohmann::json::parse(R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "boneWeights": [[0, 1], [1, 0.5, 0, 0.5], [2, 1]]})"), "m");
    // The row [1, 0.5, 0, 0.5] reads as bone 1, then bone 0, and the pairs keep that order.
    EXPECT_EQ(m->boneWeights()[1].boneIndex1, 0);
    EXPECT_FLOAT_EQ(m->boneWeights()[1].weight0, 0.5f);
    // New vertices of another count drop the weights that no longer fit.
    m->SetVertices({{0, 0, 0}, {1, 1, 1}});
    EXPECT_TRUE(m->boneWeights().empty());
}

// Seen from outside, a side face of the cube shows its texture upright: v rises with height and
// u to the viewer's right.
TEST(Mesh, CubeSideFacesShowTexturesUpright) {
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    const Vector3 sides[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : sides) {
        SCOPED_TRACE(n.ToString());
        // For the +Z side this gives (-1, 0, 0): someone in front of that face, looking back along
        // -Z, has -X on the right.
        Vector3 right = Vector3::Cross(n, Vector3::Up());
        int found = 0;
        for (size_t i = 0; i < cube->vertices().size(); ++i) {
            // Cube corners are not shared between faces, so the normal alone tells which side a
            // vertex belongs to.
            if (Vector3::Dot(cube->normals()[i], n) < 0.99f) continue;
            const Vector3& p = cube->vertices()[i];
            const Vector2& uv = cube->uv()[i];
            // Positions run from -0.5 to 0.5, so adding 0.5 maps them onto the texture's 0 to 1.
            EXPECT_NEAR(uv.y, p.y + 0.5f, 1e-5);
            EXPECT_NEAR(uv.x, Vector3::Dot(p, right) + 0.5f, 1e-5);
            ++found;
        }
        // Guards against a loop that skipped every vertex and so checked nothing.
        EXPECT_EQ(found, 4);
    }
}
