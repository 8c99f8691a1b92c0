/*
 * Tests components that turn meshes and terrain into flat, vertex-coloured low-poly copies, and
 * one that logs mesh sizes. The converters do their work on the first step, so a test loads the
 * scene, sets materials in code and then steps. The counter logs as soon as it is enabled, which
 * during loading is before any conversion; switching it off and on again reads the new mesh. Much
 * of the checking goes through captured log lines, where the level matters as well as the text.
 */
#include "world/decoration/LowPolyTools.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace park;

namespace {

std::shared_ptr<Material> VertexColors() { return std::make_shared<Material>("Custom/VertexColor"); }

// Does not step, so fields can still be set before the converters run.
void Load(World& w, const std::string& objects) { w.Scenes().LoadJsonNow(R"({"objects":[)" + objects + "]}", "T"); }

const char* kCube = R"({"type":"MeshFilter","mesh":"primitive:Cube"},{"type":"MeshRenderer"})";

TEST(ListMeshVertCount, LogsTheTreesVerticesAndIndicesEachTimeItIsEnabled) {
    LogCapture log;
    World w;
    Load(w, std::string(R"({"name":"Cube","components":[)") + kCube + R"(,{"type":"ListMeshVertCount"}]},
      {"name":"Group","components":[{"type":"ListMeshVertCount"}],"children":[
        {"name":"A","components":[)" + kCube + R"(]},
        {"name":"B","active":false,"components":[)" + kCube + R"(]},
        {"name":"Hole","components":[{"type":"MeshFilter"}]}]},
      {"name":"Nothing","components":[{"type":"ListMeshVertCount"}]})");
    // "Triangles" counts indices, not faces: a cube has 12 triangles, so 36. Nothing has been
    // stepped yet, so the line comes from loading alone.
    EXPECT_EQ(log.Count("Cube Vertices 24  Triangles 36", LogLevel::Info), 1);
    // Two cubes give 2 x 24 and 2 x 36; Hole has a filter without a mesh and adds nothing.
    EXPECT_EQ(log.Count("Group Vertices 48  Triangles 72", LogLevel::Info), 1) << "inactive children count too";
    EXPECT_EQ(log.Count("Nothing Vertices 0  Triangles 0"), 1);
    auto* counter = Find("Cube")->GetComponent<ListMeshVertCount>();
    counter->SetEnabled(false);
    // Stepping while disabled must not log again.
    w.Step();
    EXPECT_EQ(log.Count("Cube Vertices 24  Triangles 36"), 1);
    counter->SetEnabled(true);
    EXPECT_EQ(log.Count("Cube Vertices 24  Triangles 36"), 2);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(Runtime_LowPolyMesh, TurnsTheCubeIntoItsFlatColouredCopyAndLogsTheMessagesAsPlainLines) {
    LogCapture log;
    World w;
    Load(w, std::string(R"({"name":"Cube","components":[)") + kCube +
                R"(,{"type":"Runtime_LowPolyMesh","lowPolyOptions":{"targetRatio":1}},{"type":"ListMeshVertCount"}]})");
    Entity* cube = Find("Cube");
    auto mat = VertexColors();
    // Must be set before the step below, which builds the copy and puts this material on the
    // renderer.
    cube->GetComponent<Runtime_LowPolyMesh>()->vertexColorMaterial = mat;
    w.Step();
    auto mesh = cube->GetComponent<MeshFilter>()->mesh;
    ASSERT_TRUE(mesh);
    // In the flat copy no triangle shares a corner with another, so 12 triangles need 36 vertices,
    // with one colour for each.
    EXPECT_EQ(mesh->vertexCount(), 36);
    EXPECT_EQ(mesh->colors().size(), 36u);
    EXPECT_EQ(log.Count("'Cube': 12 of 12 triangles kept, 36 vertices", LogLevel::Info), 1);
    auto* r = cube->GetComponent<MeshRenderer>();
    // The cube's own material list is replaced by the single vertex colour material, not added to.
    ASSERT_EQ(r->SharedMaterials().size(), 1u);
    EXPECT_EQ(r->SharedMaterial(), mat);
    // The counter, enabled again, reads the new mesh.
    auto* counter = cube->GetComponent<ListMeshVertCount>();
    counter->SetEnabled(false);
    counter->SetEnabled(true);
    EXPECT_EQ(log.Count("Cube Vertices 36  Triangles 36"), 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(Runtime_LowPolyMesh, WithoutAMeshItDoesNothingAndASkinnedOneGetsItsCopy) {
    LogCapture log;
    World w;
    Load(w, R"({"name":"Empty","components":[{"type":"Runtime_LowPolyMesh"}]},
      {"name":"NoMesh","components":[{"type":"MeshFilter"},{"type":"MeshRenderer"},{"type":"Runtime_LowPolyMesh"}]},
      {"name":"Skin","components":[{"type":"SkinnedMeshRenderer","sharedMesh":"primitive:Cube"},
        {"type":"Runtime_LowPolyMesh","lowPolyOptions":{"targetRatio":2}}]})");
    w.Step();
    // The component adds no filter or renderer of its own when it finds no mesh to convert.
    EXPECT_EQ(Find("Empty")->Components().size(), 2u);
    EXPECT_FALSE(Find("NoMesh")->GetComponent<MeshFilter>()->mesh);
    auto* sk = Find("Skin")->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(sk->sharedMesh);
    EXPECT_EQ(sk->sharedMesh->vertexCount(), 36);
    // A ratio that is out of range is reported and then treated as 1, which is why all 12
    // triangles are kept below.
    EXPECT_EQ(log.Count("targetRatio 2 is out of (0, 1]; 1 is used", LogLevel::Info), 1);
    EXPECT_EQ(log.Count("'Skin' has no material to colour from; white is used", LogLevel::Info), 1);
    EXPECT_EQ(log.Count("'Skin': 12 of 12 triangles kept", LogLevel::Info), 1);
    ASSERT_EQ(sk->SharedMaterials().size(), 1u);
    // All three lines come from Skin: the ratio, the missing material and the summary.
    EXPECT_EQ(log.Lines().size(), 3u) << "the two without a mesh say nothing";
}

TEST(Runtime_MeshCombine, ThreeCubesShowAsOneMeshOnThisObjectAndABadGroupLogsItsStatus) {
    LogCapture log;
    World w;
    // Group stands at x = 5 so that a result in world space would differ from one relative to the
    // group.
    Load(w, std::string(R"({"id":1,"name":"Group","position":[5,0,0],"children":[
        {"name":"A","position":[-2,0,0],"components":[)") + kCube + R"(]},
        {"name":"B","components":[)" + kCube + R"(]},
        {"name":"C","position":[2,0,0],"components":[)" + kCube + R"(]}]},
      {"id":2,"name":"Skinned","children":[{"name":"S","components":[{"type":"SkinnedMeshRenderer","sharedMesh":"primitive:Cube"}]}]},
      {"id":3,"name":"Holes","children":[{"name":"H","components":[{"type":"MeshFilter"}]}]},
      {"name":"Combined","components":[{"type":"Runtime_MeshCombine","meshfilterCollection":{"ref":1},
        "lowPolyOptions":{"targetRatio":1}},{"type":"ListMeshVertCount"}]},
      {"name":"FromSkin","components":[{"type":"Runtime_MeshCombine","meshfilterCollection":{"ref":2}}]},
      {"name":"FromHoles","components":[{"type":"Runtime_MeshCombine","meshfilterCollection":{"ref":3}}]},
      {"name":"FromNothing","components":[{"type":"Runtime_MeshCombine"}]},
      {"name":"BadRatio","components":[{"type":"Runtime_MeshCombine","meshfilterCollection":{"ref":1},
        "lowPolyOptions":{"targetRatio":-1}}]})");
    auto mat = VertexColors();
    Find("Combined")->GetComponent<Runtime_MeshCombine>()->vertexColorMaterial = mat;
    w.Step();
    Entity* combined = Find("Combined");
    auto* f = combined->GetComponent<MeshFilter>();
    ASSERT_TRUE(f && f->mesh);
    // Three cubes of 12 triangles, with 3 vertices for each triangle, make 108.
    EXPECT_EQ(f->mesh->vertexCount(), 108);
    // The unit cubes sit at -2, 0 and 2, so the combined mesh reaches from -2.5 to 2.5.
    EXPECT_NEAR(f->mesh->bounds.extents.x, 2.5f, 1e-4f);
    EXPECT_NEAR(f->mesh->bounds.center.x, 0, 1e-4f) << "relative to the group, not to the world";
    // The scene gives Combined neither a filter nor a renderer, so both are added by the
    // combining.
    ASSERT_TRUE(combined->GetComponent<MeshRenderer>());
    EXPECT_EQ(combined->GetComponent<MeshRenderer>()->SharedMaterial(), mat);
    EXPECT_EQ(log.Count("SkinnedMeshesCannotCombine", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("SomeMeshesAreNull", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("ParentIsNull", LogLevel::Error), 1);
    // A failed combine must leave its object without an empty filter.
    EXPECT_FALSE(Find("FromSkin")->GetComponent<MeshFilter>());
    // Only messages whose code is not 0 are warned about; the summary is not logged.
    EXPECT_EQ(log.Count("targetRatio -1 is out of (0, 1]", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("meshes combined"), 0);
    // One error for each of the three bad groups; the bad ratio is just a warning.
    EXPECT_EQ(log.Errors(), 3);
    // Enabled at load, the counter logged before the combine: nothing yet.
    EXPECT_EQ(log.Count("Combined Vertices 0  Triangles 0"), 1);
}

TEST(Runtime_LowPolyTerrain, ChunksBecomeChildrenAtItsOriginAndAMissingTerrainDoesNothing) {
    LogCapture log;
    World w;
    Load(w, R"({"id":1,"name":"Hills","components":[{"type":"Terrain","heightmapResolution":9,"size":[8,2,8],"noiseScale":2}]},
      {"name":"LowHills","position":[20,0,0],"components":[{"type":"Runtime_LowPolyTerrain","targetTerrain":{"ref":1},
        "lowPolyOptions":{"chunksPerSide":2,"samplesPerChunk":5}},{"type":"ListMeshVertCount"}]},
      {"name":"NoTerrain","components":[{"type":"Runtime_LowPolyTerrain"}]})");
    w.Step();
    Entity* low = Find("LowHills");
    // This has to hold before the loop below, which reads four children by index.
    ASSERT_EQ(low->transform().Children().size(), 4u);
    // The first number runs fastest, so the second row of chunks starts at Hills_0_1.
    const char* names[] = {"Hills_0_0", "Hills_1_0", "Hills_0_1", "Hills_1_1"};
    for (size_t i = 0; i < 4; ++i) {
        Entity& chunk = low->transform().Children()[i]->entity();
        EXPECT_EQ(chunk.name, names[i]);
        // The chunks share their parent's origin, so the transforms do not tell them apart.
        EXPECT_EQ(chunk.transform().LocalPosition(), Vector3());
        ASSERT_TRUE(chunk.GetComponent<MeshFilter>());
        // 5 samples along a side make 4 x 4 cells, with 2 triangles each: 32 triangles, or 96
        // vertices when none are shared.
        EXPECT_EQ(chunk.GetComponent<MeshFilter>()->mesh->vertexCount(), 96);
        ASSERT_TRUE(chunk.GetComponent<MeshRenderer>());
        EXPECT_TRUE(chunk.GetComponent<MeshRenderer>()->IsActiveAndEnabled());
    }
    // 4 chunks of 32 triangles make 128. These messages arrive as warnings, while
    // Runtime_LowPolyMesh logs its own as plain information.
    EXPECT_EQ(log.Count("Terrain 'Hills': 4 chunks, 128 triangles", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("'Hills' has no material to colour from; white is used", LogLevel::Warning), 1);
    EXPECT_TRUE(Find("NoTerrain")->transform().Children().empty());
    EXPECT_EQ(log.Errors(), 0);
    auto* counter = low->GetComponent<ListMeshVertCount>();
    counter->SetEnabled(false);
    counter->SetEnabled(true);
    // The counter sums the new children: 4 x 96 vertices, and as many indices, because each vertex
    // is used once.
    EXPECT_EQ(log.Count("LowHills Vertices 384  Triangles 384"), 1);
}

}  // namespace
