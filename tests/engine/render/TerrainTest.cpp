/*
 * Loads terrains from scene JSON and checks their height sampling, ground mesh, error reports,
 * noise fill and visibility to a camera. Heights are stored normalized from 0 to 1, row by row
 * along x, and are scaled by the terrain's size; world sampling also adds the entity's position.
 * Most tests go through Load, which puts one terrain at (10, 1, -4), so a flat ground there reads
 * a world height of 1, not 0.
 */
#include "engine/render/Terrain.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Splices one component's JSON into a scene with a single entity. The returned pointer belongs to
// that scene, so it is valid only while w keeps the scene loaded.
Terrain* Load(World& w, const std::string& terrain) {
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Ground","position":[10,1,-4],"components":[)" + terrain + "]}]}",
                           "T");
    return Find("Ground")->GetComponent<Terrain>();
}

TEST(Terrain, HeightsFromSceneDataAreSampledBetweenTheirPoints) {
    World w;
    // 3 x 3: a ridge along z at x = 1 (height 1), the sides at 0.
    Terrain* t = Load(w, R"({"type":"Terrain","heightmapResolution":3,"size":[4,2,4],
        "heights":[0,1,0, 0,1,0, 0,1,0]})");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Resolution(), 3);
    EXPECT_FLOAT_EQ(t->GetHeightNormalized(1, 2), 1);
    EXPECT_FLOAT_EQ(t->GetInterpolatedHeight(0.5f, 0.3f), 2);
    // A quarter of the way across x falls midway between sample 0 (height 0) and sample 1 (height
    // 1): 0.5 times the size's y of 2 gives 1.
    EXPECT_FLOAT_EQ(t->GetInterpolatedHeight(0.25f, 0.9f), 1);
    // World: the terrain's corner stands at (10, 1, -4).
    EXPECT_FLOAT_EQ(t->SampleHeight({12, 50, -2}), 3);
    // The corner sample is 0, so only the entity's y of 1 is left. At x 12 above, 2 of 4 units
    // across is the ridge: 2 + 1 = 3, and the query's own y of 50 plays no part.
    EXPECT_FLOAT_EQ(t->SampleHeight({10, 0, -4}), 1);
    // Beyond the edges the nearest edge is read.
    EXPECT_FLOAT_EQ(t->SampleHeight({-100, 0, 100}), 1);
    auto mesh = t->GroundMesh();
    // 3 x 3 samples give 9 vertices and 2 x 2 cells of two triangles each.
    EXPECT_EQ(mesh->vertexCount(), 9);
    EXPECT_EQ(mesh->triangleCount(), 8);
    EXPECT_NEAR(mesh->bounds.Size().y, 2, 1e-5f);
    // Vertex 4 is the middle of the grid, on the ridge, where the slopes on both sides balance and
    // the normal points up.
    EXPECT_EQ(mesh->normals()[4].y > 0.9f, true);
}

TEST(Terrain, BadHeightDataIsOneLineAndFlatGround) {
    struct Case {
        const char* name;
        const char* component;
        const char* line;
        int resolution;
    } cases[] = {
        {"too few heights", R"({"type":"Terrain","heightmapResolution":3,"heights":[0,1,0,1]})",
         "Terrain 'Ground': 4 heights for a 3 x 3 heightmap; the ground is left flat", 3},
        {"a resolution of 1", R"({"type":"Terrain","heightmapResolution":1})",
         "Terrain 'Ground': a heightmap of 1 samples a side cannot be made; 2 is used", 2},
        {"a huge resolution", R"({"type":"Terrain","heightmapResolution":100000})",
         "Terrain 'Ground': a heightmap of 100000 samples a side cannot be made; 1025 is used", 1025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before the load, since the error lines are logged while the scene loads.
        LogCapture log;
        World w;
        Terrain* t = Load(w, c.component);
        EXPECT_EQ(log.Count(c.line, LogLevel::Error), 1);
        // Together with the count above, this rules out any second error next to the expected
        // line.
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_EQ(t->Resolution(), c.resolution);
        EXPECT_EQ(t->SampleHeight({11, 0, -3}), 1);
        EXPECT_EQ(t->GroundMesh()->vertexCount(), c.resolution * c.resolution);
    }
}

TEST(Terrain, NoiseFillIsTheSameEachRunWithinRangeAndHeightsAreClamped) {
    World w;
    Terrain* a = Load(w, R"({"type":"Terrain","heightmapResolution":17,"noiseScale":3})");
    std::vector<float> first;
    // Each starts at the opposite end of the range, so the samples pull them to the true minimum
    // and maximum.
    float lo = 1, hi = 0;
    for (int z = 0; z < 17; ++z)
        for (int x = 0; x < 17; ++x) {
            float h = a->GetHeightNormalized(x, z);
            first.push_back(h);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 1);
    EXPECT_GT(hi - lo, 0.05f) << "noise makes hills";
    World w2;
    Terrain* b = Load(w2, R"({"type":"Terrain","heightmapResolution":17,"noiseScale":3})");
    // The samples were pushed z row by z row, so index i is x = i % 17 and z = i / 17. The match
    // must be exact, not just near.
    for (int i = 0; i < 17 * 17; ++i) ASSERT_EQ(b->GetHeightNormalized(i % 17, i / 17), first[size_t(i)]);

    LogCapture log;
    // Three heights cannot fill a 2 x 2 map, so the call is refused and the old resolution of 17
    // stays.
    EXPECT_FALSE(b->SetHeights({0, 1, 0}, 2));
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(b->Resolution(), 17);
    // Out-of-range heights are clamped, not refused: -3 becomes 0 and 7 becomes 1. The call also
    // changes the resolution from 17 to 2, which the mesh must follow.
    EXPECT_TRUE(b->SetHeights({-3, 7, 0.5f, 0}, 2));
    EXPECT_EQ(b->GetHeightNormalized(0, 0), 0);
    EXPECT_EQ(b->GetHeightNormalized(1, 0), 1);
    EXPECT_EQ(b->GroundMesh()->vertexCount(), 4);
    // A copy made afterwards has the new heights, not the noise.
    Entity* copy = Instantiate(b->entity());
    Terrain* c = copy->GetComponent<Terrain>();
    EXPECT_EQ(c->Resolution(), 2);
    EXPECT_EQ(c->GetHeightNormalized(1, 0), 1);
    EXPECT_EQ(c->GetHeightNormalized(0, 1), 0.5f);
}

TEST(Terrain, IsDrawnLikeOtherRenderersWhereACameraSeesIt) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[
      {"name":"Eye","position":[2,5,-6],"rotation":[30,0,0],"components":[{"type":"Camera"}]},
      {"name":"Ground","components":[{"type":"Terrain","size":[4,1,4],"noiseScale":2}]},
      {"name":"Far","position":[0,0,-100],"components":[{"type":"Terrain","size":[4,1,4]}]}]})",
                           "T");
    auto& rs = w.Get<RenderSystem>();
    Camera* cam = Find("Eye")->GetComponent<Camera>();
    auto seen = rs.VisibleRenderers(*cam);
    // An ASSERT, because the next line reads seen[0]. Far lies behind the camera, which looks
    // along +z and down at Ground.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]->entity().name, "Ground");
}

}  // namespace
