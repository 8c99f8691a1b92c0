/*
 * Builds small scenes in a fresh World, runs them through LowPoly and checks the flat-shaded,
 * vertex-coloured meshes that come back. MeshObject and Colored set up the input; Has and
 * ExpectFlat read the result. A LowPolyResult carries codes and messages side by side, plus one
 * mesh from MakeMesh or Combine, or a list of meshes from MakeTerrain. In a flat mesh no vertex is
 * shared between triangles, so the expected vertex counts are three times the triangle counts.
 * Several tests rely on this to work out by hand what must fit under the vertex limit.
 */
#include "engine/render/LowPolyMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Terrain.h"

using namespace engine;

namespace {

std::shared_ptr<Material> Colored(Color c) {
    auto m = std::make_shared<Material>("Standard");
    m->SetColor("_Color", c);
    return m;
}

// Leaving out the material skips SetSharedMaterials, which is how the tests get a renderer with no
// colour to take. A null mesh still adds the filter, giving a filter that holds nothing.
// CreateEntity is not told which world to use, so each test declares its World before calling
// this.
Entity* MeshObject(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr,
                   Transform* parent = nullptr) {
    Entity* e = CreateEntity(name);
    if (parent) e->transform().SetParent(parent, false);
    e->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = e->AddComponent<MeshRenderer>();
    if (material) r->SetSharedMaterials({material});
    return e;
}

// A result can hold several codes, so this looks for one among them. Tests that allow no other
// code compare the whole vector instead.
bool Has(const LowPolyResult& r, LowPolyCode code) {
    for (int c : r.codes)
        if (c == int(code)) return true;
    return false;
}

// Each triangle's corners carry its face's normal, of unit length and across its edges.
void ExpectFlat(const Mesh& m) {
    const auto& v = m.vertices();
    const auto& n = m.normals();
    // The loop below indexes normals by vertex, so a size mismatch has to stop here. ASSERT
    // returns from this helper alone; the calling test carries on.
    ASSERT_EQ(n.size(), v.size());
    // Reads the vertices in threes without the index list, so it suits flat meshes only. Writing
    // the bound as i + 2 < size keeps an empty mesh from wrapping the unsigned arithmetic.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        EXPECT_NEAR(n[i].Magnitude(), 1, 1e-4f);
        // Exact equality is meant: the three corners should hold copies of one normal, not three
        // that were worked out separately.
        EXPECT_EQ(n[i], n[i + 1]);
        EXPECT_EQ(n[i], n[i + 2]);
        EXPECT_NEAR(Vector3::Dot(n[i], v[i + 1] - v[i]), 0, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(n[i], v[i + 2] - v[i]), 0, 1e-4f);
    }
}

TEST(LowPoly, CubeOf24VerticesBecomes36FlatVerticesInTheMaterialsColour) {
    LogCapture log;
    World w;
    const Color red(1, 0, 0, 1);
    Entity* cube = MeshObject("Cube", Mesh::CreatePrimitive(PrimitiveType::Cube), Colored(red));
    ASSERT_EQ(cube->GetComponent<MeshFilter>()->mesh->vertexCount(), 24);
    LowPolyMeshOptions keepAll;
    // A ratio of 1 asks for no simplification, so the counts can be exact: 6 faces of 2 triangles
    // make 12, and 12 times 3 corners make 36 vertices.
    keepAll.targetRatio = 1;
    LowPolyResult r = LowPoly::MakeMesh(cube->GetComponent<MeshRenderer>(), keepAll);
    ASSERT_TRUE(r.mesh);
    // A run with nothing to report still has one entry, 0, with its message beside it.
    EXPECT_EQ(r.codes, std::vector<int>{0});
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "'Cube': 12 of 12 triangles kept, 36 vertices");
    EXPECT_EQ(r.mesh->vertexCount(), 36);
    EXPECT_EQ(r.mesh->triangleCount(), 12);
    ASSERT_EQ(r.mesh->colors().size(), 36u);
    for (const Color& c : r.mesh->colors()) EXPECT_EQ(c, red);
    ExpectFlat(*r.mesh);
    // The cube's faces still face out.
    for (size_t i = 0; i < 36; i += 3) {
        // The cube is centred on the origin, so a triangle's centre doubles as its outward
        // direction. On the +x face the centre has x = 0.5 and the normal is (1, 0, 0), a dot
        // product of 0.5; an inward face would give -0.5.
        Vector3 centre = (r.mesh->vertices()[i] + r.mesh->vertices()[i + 1] + r.mesh->vertices()[i + 2]) / 3.0f;
        EXPECT_GT(Vector3::Dot(r.mesh->normals()[i], centre), 0);
    }
    // The source is left as it was.
    EXPECT_EQ(cube->GetComponent<MeshFilter>()->mesh->vertexCount(), 24);
}

TEST(LowPoly, SimplifyingASphereKeepsFewerTrianglesAndTheTexturesColour) {
    World w;
    auto tex = std::make_shared<Texture2D>(2, 2);
    // All four texels are the same green, so the expected colour does not depend on where the
    // texture is sampled.
    tex->SetPixels({Color(0, 1, 0, 1), Color(0, 1, 0, 1), Color(0, 1, 0, 1), Color(0, 1, 0, 1)});
    tex->Apply();
    auto mat = Colored(Color(0.5f, 0.5f, 0.5f, 1));
    mat->SetMainTexture(tex);
    Entity* ball = MeshObject("Ball", Mesh::CreatePrimitive(PrimitiveType::Sphere), mat);
    const int before = ball->GetComponent<MeshFilter>()->mesh->triangleCount();
    LowPolyMeshOptions opts;
    opts.targetRatio = 0.2f;
    opts.targetError = 0.2f;
    LowPolyResult r = LowPoly::MakeMesh(ball->GetComponent<MeshRenderer>(), opts);
    ASSERT_TRUE(r.mesh);
    // The ratio asks for a fifth of the triangles, but the test accepts anything under half. The
    // lower bound catches a ball that has collapsed to almost nothing.
    EXPECT_LT(r.mesh->triangleCount(), before / 2);
    EXPECT_GT(r.mesh->triangleCount(), 8);
    EXPECT_EQ(r.mesh->vertexCount(), r.mesh->triangleCount() * 3);
    // The texture is multiplied by the material's tint: green (0, 1, 0) times grey 0.5 gives (0,
    // 0.5, 0). Both factors are exact in floating point, so no tolerance is needed.
    for (const Color& c : r.mesh->colors()) EXPECT_EQ(c, Color(0, 0.5f, 0, 1));
    ExpectFlat(*r.mesh);
}

TEST(LowPoly, BadInputGivesItsCodeAndMessageAndNoMeshWhereNothingCanBeMade) {
    World w;
    auto emptyMesh = std::make_shared<Mesh>();
    // Each case builds its object when the loop calls make, not when the table is filled. The
    // first number in the options is the target ratio. NaN has its own case because it compares
    // false with everything, so a check such as ratio < 0 || ratio > 1 would let it through.
    struct Case {
        const char* name;
        std::function<Renderer*()> make;
        LowPolyMeshOptions options;
        LowPolyCode code;
        bool meshBack;
    } cases[] = {
        {"no renderer", [] { return static_cast<Renderer*>(nullptr); }, {}, LowPolyCode::NoRenderer, false},
        {"a filter without a mesh", [] { return MeshObject("Bare", nullptr)->GetComponent<MeshRenderer>(); }, {},
         LowPolyCode::NoMesh, false},
        {"a mesh without triangles",
         [&] { return MeshObject("Hollow", emptyMesh)->GetComponent<MeshRenderer>(); }, {}, LowPolyCode::NoTriangles,
         false},
        {"no material",
         [] { return MeshObject("Plain", Mesh::CreatePrimitive(PrimitiveType::Cube))->GetComponent<MeshRenderer>(); },
         {1, 0, false}, LowPolyCode::NoMaterialColor, true},
        {"a ratio of 0",
         [] { return MeshObject("Zero", Mesh::CreatePrimitive(PrimitiveType::Cube), Colored(Color::White()))
                  ->GetComponent<MeshRenderer>(); },
         {0, 0.05f, false}, LowPolyCode::OptionsOutOfRange, true},
        {"a ratio that is not a number",
         [] { return MeshObject("Nan", Mesh::CreatePrimitive(PrimitiveType::Cube), Colored(Color::White()))
                  ->GetComponent<MeshRenderer>(); },
         {std::nanf(""), 0.05f, false}, LowPolyCode::OptionsOutOfRange, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LowPolyResult r = LowPoly::MakeMesh(c.make(), c.options);
        EXPECT_TRUE(Has(r, c.code));
        // Codes and messages are read as pairs by index, so neither may be added without the
        // other.
        EXPECT_EQ(r.codes.size(), r.messages.size());
        // A missing renderer, mesh or triangles leaves nothing to build from. A missing material
        // or a bad ratio is reported, yet a mesh still comes back.
        EXPECT_EQ(bool(r.mesh), c.meshBack);
        if (r.mesh) {
            EXPECT_GT(r.mesh->triangleCount(), 0);
            // One check serves all the cases that return a mesh: two use a white material, and the
            // one without a material falls back to white.
            for (const Color& col : r.mesh->colors()) EXPECT_EQ(col, Color::White());
        }
    }
}

TEST(LowPoly, SkinnedMeshKeepsEachCornersBoneWeightsAndTheBindPoses) {
    World w;
    auto src = Mesh::CreatePrimitive(PrimitiveType::Cube);
    std::vector<BoneWeight> weights(size_t(src->vertexCount()));
    for (size_t i = 0; i < weights.size(); ++i) {
        // Ties the bone to the position: corners in the upper half follow bone 1, those in the
        // lower half bone 0. Flattening turns 24 vertices into 36 in a new order, so the weights
        // can be checked afterwards by height but not by index.
        weights[i].boneIndex0 = src->vertices()[i].y > 0 ? 1 : 0;
        weights[i].weight0 = 1;
    }
    src->SetBoneWeights(weights);
    src->bindposes = {Matrix4x4::Identity(), Matrix4x4::Translate({0, -0.5f, 0})};
    Entity* e = CreateEntity("Figure");
    auto* sk = e->AddComponent<SkinnedMeshRenderer>();
    sk->sharedMesh = src;
    LowPolyResult r = LowPoly::MakeMesh(sk, {1, 0.05f, false});
    ASSERT_TRUE(r.mesh);
    ASSERT_EQ(r.mesh->boneWeights().size(), 36u);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(r.mesh->boneWeights()[size_t(i)].boneIndex0, r.mesh->vertices()[size_t(i)].y > 0 ? 1 : 0);
    // The bone indices point into this list, so both poses must come across with the weights.
    EXPECT_EQ(r.mesh->bindposes.size(), 2u);
}

TEST(LowPoly, CombineStatusNamesEachReasonAGroupCannotBeCombined) {
    World w;
    struct Case {
        const char* name;
        std::function<Transform*()> make;
        MeshCombineStatus status;
        const char* text;
    } cases[] = {
        {"no parent", [] { return static_cast<Transform*>(nullptr); }, MeshCombineStatus::ParentIsNull, "ParentIsNull"},
        {"nothing under it", [] { return &CreateEntity("Empty")->transform(); }, MeshCombineStatus::NoMeshData,
         "NoMeshData"},
        {"a filter without a mesh",
         [] {
             Entity* p = CreateEntity("Holes");
             MeshObject("A", Mesh::CreatePrimitive(PrimitiveType::Cube), nullptr, &p->transform());
             MeshObject("B", nullptr, nullptr, &p->transform());
             return &p->transform();
         },
         MeshCombineStatus::SomeMeshesAreNull, "SomeMeshesAreNull"},
        {"too many vertices",
         [] {
             Entity* p = CreateEntity("Big");
             // Grid takes points per side, so this one has 256 × 256 = 65536 vertices, already one
             // more than the limit of 65535 before the cube adds its 24.
             MeshObject("Grid", Mesh::Grid(256, 256), nullptr, &p->transform());
             MeshObject("Cube", Mesh::CreatePrimitive(PrimitiveType::Cube), nullptr, &p->transform());
             return &p->transform();
         },
         MeshCombineStatus::VertexCountLimitExceeded, "VertexCountLimitExceeded"},
        {"a skinned mesh among them",
         [] {
             Entity* p = CreateEntity("Mixed");
             MeshObject("Cube", Mesh::CreatePrimitive(PrimitiveType::Cube), nullptr, &p->transform());
             Entity* s = CreateEntity("Skin");
             s->transform().SetParent(&p->transform(), false);
             s->AddComponent<SkinnedMeshRenderer>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
             return &p->transform();
         },
         MeshCombineStatus::SkinnedMeshesCannotCombine, "SkinnedMeshesCannotCombine"},
        {"an inactive child's missing mesh is not looked at",
         [] {
             Entity* p = CreateEntity("Fine");
             MeshObject("Cube", Mesh::CreatePrimitive(PrimitiveType::Cube), nullptr, &p->transform());
             // The same missing mesh gives SomeMeshesAreNull in the case above where the child is
             // active. Switching the child off takes it out of the group, so the status is OK.
             MeshObject("Off", nullptr, nullptr, &p->transform())->SetActive(false);
             return &p->transform();
         },
         MeshCombineStatus::OK, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* parent = c.make();
        MeshCombineStatus s = LowPoly::CanCombine(parent);
        EXPECT_EQ(s, c.status);
        EXPECT_EQ(StatusName(s), c.text);
        // Combine is called even where CanCombine has refused, null parent included: it must give
        // back a code and no mesh.
        LowPolyResult r = LowPoly::Combine(parent, {});
        EXPECT_EQ(bool(r.mesh), c.status == MeshCombineStatus::OK);
        if (c.status != MeshCombineStatus::OK) EXPECT_TRUE(Has(r, LowPolyCode::CannotCombine));
    }
}

TEST(LowPoly, ThreeCubesCombineIntoOneMeshBakedRelativeToTheParent) {
    World w;
    Entity* parent = CreateEntity("Group");
    // The parent is moved and turned so that a bake in world space would show: the centre would be
    // at x = 10 and the row of cubes would run along z.
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    const Color colors[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    const float xs[] = {-2, 0, 2};
    for (int i = 0; i < 3; ++i) {
        Entity* c = MeshObject("Cube", Mesh::CreatePrimitive(PrimitiveType::Cube), Colored(colors[i]), &parent->transform());
        c->transform().SetLocalPosition({xs[i], 0, 0});
    }
    // The last one is mirrored: its faces must still face out.
    parent->transform().Children()[2]->SetLocalScale({-1, 1, 1});
    ASSERT_EQ(LowPoly::CanCombine(&parent->transform()), MeshCombineStatus::OK);
    LowPolyResult r = LowPoly::Combine(&parent->transform(), {1, 0.05f, false});
    ASSERT_TRUE(r.mesh);
    EXPECT_EQ(r.codes, std::vector<int>{0});
    EXPECT_EQ(r.messages[0], "'Group': 3 meshes combined, 36 of 36 triangles kept, 108 vertices");
    EXPECT_EQ(r.mesh->vertexCount(), 108);
    EXPECT_EQ(r.mesh->triangleCount(), 36);
    // In the parent's space, whatever the parent's own place and turn.
    EXPECT_NEAR(r.mesh->bounds.center.x, 0, 1e-4f);
    EXPECT_NEAR(r.mesh->bounds.center.z, 0, 1e-4f);
    // The outer cubes sit at x = -2 and 2 and reach half a unit further, so the row spans -2.5 to
    // 2.5. Mirroring the last cube about its own centre leaves this unchanged.
    EXPECT_NEAR(r.mesh->bounds.extents.x, 2.5f, 1e-4f);
    EXPECT_NEAR(r.mesh->bounds.extents.y, 0.5f, 1e-4f);
    EXPECT_NEAR(r.mesh->bounds.extents.z, 0.5f, 1e-4f);
    const auto& v = r.mesh->vertices();
    const auto& n = r.mesh->normals();
    for (size_t i = 0; i < v.size(); i += 3) {
        Vector3 centre = (v[i] + v[i + 1] + v[i + 2]) / 3.0f;
        // Finds which cube a triangle came from. A centre at x = -1.5 gives -0.75, rounds to -1
        // and so belongs to the cube at -2, whose colour index is -1 + 1 = 0, red.
        float cubeX = std::round(centre.x / 2) * 2;
        EXPECT_EQ(r.mesh->colors()[i], colors[int(cubeX / 2) + 1]);
        // Measured from the triangle's own cube, not from the origin. A scale of -1 reverses the
        // winding, so normals taken from the unflipped corner order would point inwards on the
        // third cube and fail here.
        EXPECT_GT(Vector3::Dot(n[i], centre - Vector3(cubeX, 0, 0)), 0) << "face " << i / 3;
    }
}

TEST(LowPoly, TerrainChunksAreNamedAndFollowTheHeights) {
    World w;
    Entity* e = CreateEntity("Hills");
    auto* t = e->AddComponent<Terrain>();
    t->size = Vector3(8, 2, 8);
    // Heights are fractions of size.y, stored row by row along x. At x = 4 the fraction is 0.5,
    // which is a height of 1 on this terrain 2 units high.
    std::vector<float> h(9 * 9);
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 9; ++x) h[size_t(z * 9 + x)] = float(x) / 8.0f;  // a slope up along x
    ASSERT_TRUE(t->SetHeights(h, 9));
    t->SetSharedMaterials({Colored(Color(0.2f, 0.6f, 0.2f, 1))});
    LowPolyTerrainOptions opts;
    opts.chunksPerSide = 2;
    // Five samples span four cells. Each chunk is 4 units wide, so its samples fall 1 unit apart,
    // right on the 9 × 9 height points.
    opts.samplesPerChunk = 5;
    LowPolyResult r = LowPoly::MakeTerrain(t, opts);
    EXPECT_EQ(r.codes, std::vector<int>{0});
    EXPECT_EQ(r.messages[0], "Terrain 'Hills': 4 chunks, 128 triangles");
    ASSERT_EQ(r.meshes.size(), 4u);
    // Names give the x index first, then z, and x runs fastest in the list.
    const char* names[] = {"Hills_0_0", "Hills_1_0", "Hills_0_1", "Hills_1_1"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.meshes[i]->name, names[i]);
        // 4 × 4 cells of 2 triangles with 3 corners make 96 vertices, or 32 triangles a chunk and
        // 128 over the four chunks, as the message says.
        EXPECT_EQ(r.meshes[i]->vertexCount(), 4 * 4 * 2 * 3);
        for (const Vector3& p : r.meshes[i]->vertices()) EXPECT_NEAR(p.y, p.x / 8 * 2, 1e-4f);
        for (const Color& c : r.meshes[i]->colors()) EXPECT_EQ(c, Color(0.2f, 0.6f, 0.2f, 1));
        ExpectFlat(*r.meshes[i]);
    }
    // Chunk vertices stay in the terrain's space and do not restart at each chunk's corner: the
    // last chunk covers 4 to 8 on both axes, so its centre is at 6.
    EXPECT_NEAR(r.meshes[3]->bounds.center.x, 6, 1e-4f);
    EXPECT_NEAR(r.meshes[3]->bounds.center.z, 6, 1e-4f);

    LowPolyResult none = LowPoly::MakeTerrain(nullptr, opts);
    EXPECT_TRUE(none.meshes.empty());
    EXPECT_TRUE(Has(none, LowPolyCode::NoTerrain));
    // Both options are out of range in opposite directions. Zero chunks is raised to one, hence
    // the single mesh. A thousand samples would need 999 × 999 × 6 = 5,988,006 flat vertices, so
    // the count has to come down to 105 a side or fewer to fit.
    opts.chunksPerSide = 0;
    opts.samplesPerChunk = 1000;
    LowPolyResult clamped = LowPoly::MakeTerrain(t, opts);
    EXPECT_TRUE(Has(clamped, LowPolyCode::OptionsOutOfRange));
    ASSERT_EQ(clamped.meshes.size(), 1u);
    EXPECT_LE(clamped.meshes[0]->vertexCount(), LowPoly::kVertexLimit);
}

}  // namespace

namespace {

// The sources fit, but their flat copy would not: refused with its code rather than cut short.
TEST(LowPoly, CombineOverTheLimitOnceFlatGivesNoMeshAndSaysSo) {
    World w;
    Entity* p = CreateEntity("Fields");
    MeshObject("A", Mesh::Grid(100, 100), Colored(Color::White()), &p->transform());
    MeshObject("B", Mesh::Grid(100, 100), Colored(Color::White()), &p->transform());
    // CanCombine counts the source vertices, 2 × 100 × 100 = 20000, and so says OK. The flat size
    // is checked later, inside Combine.
    ASSERT_EQ(LowPoly::CanCombine(&p->transform()), MeshCombineStatus::OK);
    LowPolyResult r = LowPoly::Combine(&p->transform(), {1, 0.05f, false});
    EXPECT_FALSE(r.mesh);
    ASSERT_EQ(r.codes, std::vector<int>{int(LowPolyCode::VertexLimitExceeded)});
    // Each grid has 99 × 99 cells of 2 triangles, or 58806 flat vertices, and two of them make
    // 117612.
    EXPECT_EQ(r.messages[0], "'Fields' would need 117612 vertices, more than 65535");
    // Simplified enough, the same group fits.
    LowPolyResult fits = LowPoly::Combine(&p->transform(), {0.25f, 0.05f, false});
    ASSERT_TRUE(fits.mesh);
    EXPECT_LE(fits.mesh->vertexCount(), LowPoly::kVertexLimit);
}

}  // namespace
