// Star fields: batches of at most 16250 quads a mesh, surplus models back to their pool, the
// sine wave over a hand-made field, the seeded static field, and the star-surface noise.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "world/terrain/VyxStars.h"

using namespace engine;
using namespace park;

namespace {

// A field whose quad count is set from the test, counting its begin and end calls.
class CountedQuads : public VyxQuads {
public:
    // Quads is what the next BeginQuads reports. The two counters only grow, so a test compares
    // them with a value read before the call.
    int Quads = 0, begun = 0, ended = 0;
    int BeginQuads() override {
        ++begun;
        return Quads;
    }
    // Stars sit one unit apart on x, so the position tells which index was asked for.
    Star StarAt(int index) const override { return {Vector3(float(index), 0, 0), 1, Color::White(), 0}; }
    void EndQuads() override { ++ended; }
    std::string ShaderName() const override { return "Test/Quads"; }
    REFLECT(CountedQuads) { c.Base<VyxQuads>(); }
};
// Registration lets the scene JSON create this component by its type name, as the tests below do.
REGISTER(CountedQuads);

// A quad has four vertices. A missing model or mesh yields -1, which can't match an expected count
// and so shows up in the comparison.
std::vector<int> QuadsPerModel(const VyxQuads& q) {
    std::vector<int> out;
    for (const auto& m : q.Models) out.push_back(m && m->Mesh ? m->Mesh->vertexCount() / 4 : -1);
    return out;
}

}  // namespace

// The rows run in order on one field, and each starts from the models the previous row left. 40000
// quads fill two meshes of 16250 and leave 7500 for a third. Dropping to 10000 frees two models,
// and 16251 takes one of them back for a single quad. Reordering the rows would change the
// expected pool differences.
TEST(VyxQuads, FortyThousandQuadsMakeThreeMeshesAndTenThousandGiveTwoModelsBack) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Field", "components": [{"type": "CountedQuads"}]}]})", "Stars");
    auto* q = Find("Field")->GetComponent<CountedQuads>();
    struct Case {
        int quads;
        std::vector<int> perModel;
        int pooledMore;  // models that went back to the pool in this step (negative: taken from it)
    } cases[] = {
        {40000, {16250, 16250, 7500}, 0},
        {10000, {10000}, 2},
        {16250, {16250}, 0},
        {16251, {16250, 1}, -1},
        {0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quads);
        // The pool is static, so only the change during this update is compared, not its absolute
        // size. The first row expects no change, which means its three models are new and not
        // borrowed.
        int pooled = VyxModel::ModelPool().Count();
        int ended = q->ended;
        q->Quads = c.quads;
        q->UpdateMeshesAndModels();
        EXPECT_TRUE(q->updateMeshesAndModelsCalled);
        EXPECT_EQ(QuadsPerModel(*q), c.perModel);
        EXPECT_EQ(VyxModel::ModelPool().Count() - pooled, c.pooledMore);
        EXPECT_EQ(q->ended, ended + 1);  // also for no quads at all
        for (size_t i = 0; i < q->Models.size(); ++i) {
            // A model taken from the pool must be switched on again and given this field's parent
            // and material, because it may have served another field before.
            VyxModel* m = q->Models[i].Get();
            EXPECT_TRUE(m->entity().ActiveInHierarchy());
            EXPECT_EQ(m->transform().Parent(), &q->transform());
            EXPECT_EQ(m->GetComponent<MeshRenderer>()->SharedMaterial(), q->Material);
            EXPECT_EQ(m->Mesh->triangleCount(), c.perModel[i] * 2);
        }
    }
    EXPECT_EQ(q->Material->shader, "Test/Quads");
}

TEST(VyxQuads, PooledModelsServeTheNextField) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "A", "components": [{"type": "CountedQuads"}]},
                                           {"name": "B", "components": [{"type": "CountedQuads"}]}]})",
                           "Stars");
    auto* a = Find("A")->GetComponent<CountedQuads>();
    auto* b = Find("B")->GetComponent<CountedQuads>();
    a->Quads = 20000;
    a->UpdateMeshesAndModels();
    // 20000 quads split into 16250 and 3750, so a second model exists. The pointer stays usable
    // after the shrink because a pooled model is switched off, not destroyed.
    VyxModel* second = a->Models[1].Get();
    a->Quads = 1;
    a->UpdateMeshesAndModels();
    EXPECT_FALSE(second->entity().ActiveSelf());
    b->Quads = 3;
    b->UpdateMeshesAndModels();
    EXPECT_EQ(b->Models[0].Get(), second);
    EXPECT_TRUE(second->entity().ActiveInHierarchy());
    EXPECT_EQ(second->transform().Parent(), &b->transform());
    // The reused mesh held 3750 quads for the other field. It must now hold 3 * 4 = 12 vertices,
    // with nothing left from before.
    EXPECT_EQ(second->Mesh->vertexCount(), 12);
}

// The wave component overwrites the stars of the field it refers to. The angle advances by 5
// degrees a second before the stars are placed, and each star lies 5 degrees further along the
// wave. Leaving out that first advance, star 2 would be at z = 2 with height sin(40°), about
// 0.643.
TEST(VyxSineStarfield, StarsLieAlongTheForwardAxisWithHeightsAlongTheWave) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Field", "components": [
        {"type": "VyxCustomStarfield", "id": 1, "Stars": [{}, {}, {}, {}, {"Radius": 3, "Color": [1, 0, 0, 1]}]},
        {"type": "VyxSineStarfield", "Starfield": {"ref": 1}, "Angle": 30}]}]})",
                           "Stars");
    w.Step();
    auto* field = Find("Field")->GetComponent<VyxCustomStarfield>();
    auto* wave = Find("Field")->GetComponent<VyxSineStarfield>();
    // The expected heights use the angle after the step. Placing the stars before advancing it
    // would leave them one frame behind.
    float angle = 30 + 5 * Time::DeltaTime();
    EXPECT_NEAR(wave->Angle, angle, 1e-5);
    ASSERT_EQ(field->Stars.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        const VyxPointStar& s = field->Stars[k];
        EXPECT_NEAR(s.Position.x, 0, 1e-6);
        EXPECT_NEAR(s.Position.y, std::sin((angle + 5 * float(k)) * Mathf::PI / 180), 1e-5) << k;
        EXPECT_NEAR(s.Position.z, float(k), 1e-6);
        // The fifth star was loaded red with radius 3, so this also shows that the wave replaces
        // radius and color, not just positions.
        EXPECT_FLOAT_EQ(s.Radius, 0.05f);
        EXPECT_EQ(s.Color, Color(1, 1, 1, 1));
    }
    // The meshes follow every frame: the first star's quad is centred on it.
    const Mesh& m = *field->Models[0]->Mesh;
    EXPECT_EQ(m.vertexCount(), 20);
    // Vertices 0 and 2 are opposite corners of the quad, so their midpoint is its centre. Their x
    // distance is the full width, twice the radius: 0.1.
    Vector3 centre = (m.vertices()[0] + m.vertices()[2]) * 0.5f;
    EXPECT_NEAR(Vector3::Distance(centre, field->Stars[0].Position), 0, 1e-5);
    EXPECT_NEAR(m.vertices()[2].x - m.vertices()[0].x, 0.1f, 1e-5);
    // Without a field the wave still runs, and says nothing.
    LogCapture log;
    wave->Starfield = nullptr;
    w.Step();
    EXPECT_NEAR(wave->Angle, angle + 5 * Time::DeltaTime(), 1e-4);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(VyxStaticStarfield, TheSameSeedGivesTheSameSkyOnItsSphere) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [
        {"name": "A", "components": [{"type": "VyxStaticStarfield", "Count": 300, "Seed": 4, "Radius": 50}]},
        {"name": "B", "components": [{"type": "VyxStaticStarfield", "Count": 300, "Seed": 4, "Radius": 50}]}]})",
                           "Stars");
    w.Step();
    const Mesh& a = *Find("A")->GetComponent<VyxStaticStarfield>()->Models[0]->Mesh;
    const Mesh& b = *Find("B")->GetComponent<VyxStaticStarfield>()->Models[0]->Mesh;
    EXPECT_EQ(a.vertexCount(), 1200);
    // The vertices are compared exactly. Both fields are built in the same scene, so the draws of
    // one must not shift those of the other.
    EXPECT_EQ(a.vertices(), b.vertices());
    Vector3 centre = (a.vertices()[0] + a.vertices()[2]) * 0.5f;
    EXPECT_NEAR(centre.Magnitude(), 50, 1e-3);
}

// Green repeats red, shifted by the offsets and wrapped at the texture's edges. With size 4 and
// offsets -1, -6 and -2147483647, texel (0, 0, 0) takes its green from the red of (3, 2, 1). With
// size 1 each texel is its own source.
TEST(VyxStarSurfaceNoiseGen, GreenIsTheRedOfTheOffsetTexelForAnyOffsetSign) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Sun", "components": [{"type": "VyxStarSurfaceNoiseGen"}]}]})",
                           "Sun");
    auto* g = Find("Sun")->GetComponent<VyxStarSurfaceNoiseGen>();
    struct Case {
        int size, ox, oy, oz;
    } cases[] = {{1, 23, 29, 31}, {4, 23, 29, 31}, {4, -1, -6, -2147483647}, {5, 0, 0, 0}, {3, 2147483647, -7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " " << c.ox << " " << c.oy << " " << c.oz);
        g->Size = c.size;
        g->OffsetX = c.ox;
        g->OffsetY = c.oy;
        g->OffsetZ = c.oz;
        std::shared_ptr<Texture3D> t = g->Generate();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->format(), TextureFormat::RGB24);
        EXPECT_EQ(t->depth(), c.size);
        EXPECT_EQ(t->ApplyCount(), 1);
        const int64_t S = c.size;
        // The C++ remainder keeps the sign of the dividend: -6 % 4 is -2. Adding the size and
        // taking the remainder again gives 2, a valid index.
        auto wrap = [S](int64_t v) { return int(((v % S) + S) % S); };
        for (int z = 0; z < c.size; ++z)
            for (int y = 0; y < c.size; ++y)
                for (int x = 0; x < c.size; ++x) {
                    Color p = t->GetPixel(x, y, z);
                    // The sum is formed in 64 bits because x + 2147483647 overflows an int from x
                    // = 1 on.
                    Color src = t->GetPixel(wrap(x + int64_t(c.ox)), wrap(y + int64_t(c.oy)), wrap(z + int64_t(c.oz)));
                    EXPECT_EQ(p.g, src.r);
                    EXPECT_EQ(p.b, 0);
                    EXPECT_EQ(p.a, 1);  // the alpha channel is not stored
                }
    }
    g->Size = 16;
    // At size 16 there are 4096 texels, so two separate draws agreeing by chance is not a
    // practical concern.
    EXPECT_NE(g->Generate()->GetPixels(), g->Generate()->GetPixels());  // unseeded: a new texture each call
}

TEST(VyxStarSurfaceNoiseGen, SizesBelowOneOrOverTheBudgetAreOneLineAndNoTexture) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Sun", "components": [{"type": "VyxStarSurfaceNoiseGen"}]}]})",
                           "Sun");
    auto* g = Find("Sun")->GetComponent<VyxStarSurfaceNoiseGen>();
    LogCapture log;
    // 2000 cubed is 8 billion texels, and the cube of 2147483647 does not even fit in 64 bits. A
    // refusal must therefore come before any allocation of that size.
    for (int size : {0, -3, 2000, 2147483647}) {
        SCOPED_TRACE(size);
        int before = log.Errors();
        g->Size = size;
        EXPECT_EQ(g->Generate(), nullptr);
        EXPECT_EQ(log.Errors() - before, 1);
    }
}

TEST(VyxStarSurface, RegenerateShowsANewNoiseAndLetsTheOldOneGo) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Sun", "components": [
        {"type": "MeshFilter"}, {"type": "MeshRenderer"},
        {"type": "VyxStarSurfaceNoiseGen", "Size": 8}, {"type": "VyxStarSurface"}]}]})",
                           "Sun");
    auto* s = Find("Sun")->GetComponent<VyxStarSurface>();
    // The material has to be in place before the first step, since that step hands it to the
    // renderer and sets the noise texture on it.
    s->Material = std::make_shared<Material>("Vyx/Star Surface");
    w.Step();
    EXPECT_EQ(s->Generations, 1);
    // Holding this pointer keeps the old texture object alive after the swap. Its validity can
    // then still be asked, and its address can't be reused by the new texture, which would spoil
    // the inequality check.
    std::shared_ptr<Texture3D> first = s->NoiseTex;
    ASSERT_TRUE(first);
    auto* r = Find("Sun")->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->SharedMaterial(), s->Material);
    EXPECT_EQ(s->Material->GetTexture("_NoiseTex"), first);
    s->Regenerate();
    EXPECT_EQ(s->Generations, 2);
    EXPECT_NE(s->NoiseTex, first);
    EXPECT_FALSE(first->IsValid());
    EXPECT_EQ(s->Material->GetTexture("_NoiseTex"), s->NoiseTex);
    // A generator that makes nothing keeps the texture shown.
    LogCapture log;
    Find("Sun")->GetComponent<VyxStarSurfaceNoiseGen>()->Size = 0;
    std::shared_ptr<Texture3D> kept = s->NoiseTex;
    s->Regenerate();
    EXPECT_EQ(s->NoiseTex, kept);
    EXPECT_TRUE(kept->IsValid());
    // The one error is the generator refusing size 0. The surface adds no second line of its own.
    EXPECT_EQ(log.Errors(), 1);
}
