// The spawner on the planet: which vertices get objects, one object per vertex as regions slide,
// disable and enable, rewrites that keep placed objects, the pool, the untouched global draw, and
// objects standing on the radial of a turned and scaled planet.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "world/terrain/VyxHelper.h"
#include "world/terrain/VyxTerrainFace.h"
#include "world/terrain/VyxTerrainSpawner.h"

using namespace engine;
using namespace park;

namespace {

// Loads a small planet with a terrain and a spawner, steps the world, and reads the placed objects
// back from the spawner's face records. Each record ties a terrain level to the vertex region
// handled and to the clones standing there. Stepping matters: it writes the levels, lets the
// spawner place objects and lets destroyed ones disappear. Most cases compare a snapshot taken
// before a change with one taken after it. The fixture supplies the scene and the snapshot, while
// the tests at the end that need another planet build their own world.
class Spawner : public ::testing::Test {
protected:
    // A planet of radius 10 (shell 0 of detail 5) and two inactive templates, Rock (5) and Tree (6).
    VyxTerrainSpawner* Load(const std::string& spawner, const std::string& terrain = "", Vector3 target = {0, 10.5f, 0}) {
        // Doubled braces are literal braces for the formatter. The extra text is appended after
        // the default fields, so a test that passes "Prefabs" or "HeightMin" again repeats the key
        // and relies on the later value being used.
        w.Scenes().LoadJsonNow(
            fmt::format(R"({{"objects": [
            {{"id": 2, "name": "Target", "position": [{}, {}, {}]}},
            {{"name": "Planet", "components": [
                {{"type": "VyxTerrain", "Target": {{"ref": 2}}, "Radius": 10{}}},
                {{"type": "VyxTerrainSpawner", "HeightMin": 0, "HeightMax": 100, "Prefabs": [{{"ref": 5}}]{}}}]}},
            {{"name": "Rock", "active": false, "scale": [2, 2, 2], "components": [{{"type": "VyxTerrainObject", "id": 5, "ScaleMin": 1, "ScaleMax": 1.5}}]}},
            {{"name": "Tree", "active": false, "components": [{{"type": "VyxTerrainObject", "id": 6, "Pool": true}}]}}]}})",
                        target.x, target.y, target.z, terrain, spawner),
            "Planet");
        return Find("Planet")->GetComponent<VyxTerrainSpawner>();
    }
    // Every placed object by its record and vertex.
    static std::map<std::tuple<const void*, int64_t, int64_t>, VyxTerrainObject*> Placed(const VyxTerrainSpawner& s) {
        std::map<std::tuple<const void*, int64_t, int64_t>, VyxTerrainObject*> out;
        for (const auto& f : s.faces)
            for (const auto& c : f->Clones) {
                // Insertion fails when the key already exists, so a second object on the same
                // vertex of the same level is reported here and not silently dropped from the map.
                auto [it, fresh] = out.emplace(std::make_tuple(f->Level.Get(), c->X, c->Y), c.Get());
                EXPECT_TRUE(fresh) << "two objects on vertex " << c->X << ", " << c->Y;
            }
        return out;
    }
    // A region counts cells, and a row of n cells has n + 1 vertices. A 10 by 10 region therefore
    // has 11 * 11 = 121.
    static int64_t Vertices(const VyxRectL& r) { return (r.SizeX() + 1) * (r.SizeY() + 1); }
    World w;
};

}  // namespace

// With probability 1 each vertex must get an object, so a zero in the other rows comes from the
// one setting they change. The surface is at height 10: a band starting at 10.01 misses it, and
// one ending at 10 does too, because the upper limit is exclusive. One distance gives shells 0 and
// 1, so depth 2 has no level to use.
TEST_F(Spawner, WhichVerticesGetObjects) {
    struct Case {
        const char* name;
        std::string spawner, terrain;
        int expected;  // -1: every vertex of every record's region
    } cases[] = {
        {"probability 0", R"(, "SpawnProbability": 0)", "", 0},
        {"probability 1", R"(, "SpawnProbability": 1)", "", -1},
        {"depth 2 of two shells", R"(, "SpawnProbability": 1, "Depth": 2)", R"(, "Distances": [0.5])", 0},
        {"band above the surface", R"(, "SpawnProbability": 1, "HeightMin": 10.01)", "", 0},
        {"band ends at the surface", R"(, "SpawnProbability": 1, "HeightMin": 5, "HeightMax": 10)", "", 0},
        {"no templates", R"(, "SpawnProbability": 1, "Prefabs": [])", "", 0},
        {"an empty template slot", R"(, "SpawnProbability": 1, "Prefabs": [null])", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VyxTerrainSpawner* s = Load(c.spawner, c.terrain);
        w.Step();
        int64_t all = 0;
        for (const auto& f : s->faces) all += Vertices(f->Rect);
        EXPECT_EQ(s->CloneCount(), c.expected < 0 ? all : c.expected);
        if (c.expected < 0) {
            EXPECT_EQ(s->faces.size(), 6u);  // shell 0 touches every face
            EXPECT_EQ(all, 6 * 11 * 11);      // the level's mesh has its max row and column
            // Called only for its check that no vertex carries two objects; the returned map is
            // not needed.
            Placed(*s);
        }
    }
}

TEST_F(Spawner, ObjectsStandOnTheSurfaceUnderTheirLevelWithTheirTemplatesScale) {
    VyxTerrainSpawner* s = Load(R"(, "SpawnProbability": 0.3, "Prefabs": [{"ref": 5}, {"ref": 6}])");
    w.Step();
    ASSERT_GT(s->CloneCount(), 20);
    std::set<const VyxTerrainObject*> templates;
    for (const auto& f : s->faces)
        for (const auto& c : f->Clones) {
            EXPECT_EQ(c->transform().Parent(), &f->Level->transform());
            EXPECT_TRUE(c->entity().ActiveInHierarchy());
            // The planet is at the origin, so an object's distance from it is its height.
            EXPECT_NEAR(c->transform().Position().Magnitude(), 10, 1e-4);
            templates.insert(c->Prefab.Get());
            // The random factor multiplies the template's own scale. Rock has scale 2 and a range
            // of 1 to 1.5, so its clones lie between 2 and 3; dividing by the template's scale
            // recovers the factor.
            float k = c->transform().LocalScale().x / c->Prefab->transform().LocalScale().x;
            EXPECT_GE(k, c->ScaleMin - 1e-6f);
            EXPECT_LE(k, c->ScaleMax + 1e-6f);
        }
    EXPECT_EQ(templates.size(), 2u);
}

// With probability 1 the right result is known for each vertex, so any gap or replacement shows. A
// vertex that stays in its level's region must keep its object, one that enters must get a new
// one, and one that leaves must lose its own.
TEST_F(Spawner, ASlidingRegionKeepsTheObjectsThatStayAndDrawsOnlyTheNewVertices) {
    const std::string finer = R"(, "Distances": [0.5])";
    VyxTerrainSpawner* s = Load(R"(, "SpawnProbability": 1, "Depth": 1)", finer, {0, 10.5f, 0});
    w.Step();
    auto before = Placed(*s);
    std::map<const VyxTerrainObject*, Vector3> where;
    // By handle too: the objects of the vertices that leave are freed by the step that moves.
    std::map<const VyxTerrainObject*, Ref<VyxTerrainObject>> handles;
    for (auto& [key, c] : before) {
        where[c] = c->transform().Position();
        handles.emplace(c, Ref<VyxTerrainObject>(c));
    }
    std::map<const void*, VyxRectL> oldRects;
    for (const auto& f : s->faces) oldRects[f->Level.Get()] = f->Rect;
    ASSERT_FALSE(before.empty());
    // One cell of shell 0 along x: shell 1's region moves by two of its columns.
    Find("Target")->transform().SetPosition({2.1f, 10.5f, 0});
    w.Step();
    // From here on, the earlier snapshot may hold pointers to freed objects. They are only
    // compared or used as map keys, never dereferenced.
    auto after = Placed(*s);
    int kept = 0, fresh = 0, moved = 0;
    for (const auto& f : s->faces) {
        // The clone count must match the new region exactly: a smaller count means skipped
        // vertices, a larger one means leftovers from the old region.
        EXPECT_EQ(int64_t(f->Clones.size()), Vertices(f->Rect));
        if (oldRects.count(f->Level.Get()) && !(oldRects[f->Level.Get()] == f->Rect)) ++moved;
    }
    EXPECT_GT(moved, 0);
    for (auto& [key, c] : after) {
        // The key contains the level, so the same coordinates on another level count as a new
        // vertex.
        auto it = before.find(key);
        if (it == before.end()) {
            ++fresh;
            continue;
        }
        ++kept;
        EXPECT_EQ(it->second, c);  // the same object, where it stood
        EXPECT_EQ(where[c], c->transform().Position());
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(fresh, 0);
    // The objects of the vertices that left are gone.
    w.Step();
    // The handle tells whether the object still exists without touching its memory, which the raw
    // pointer could not do.
    for (auto& [key, c] : before)
        if (!after.count(key)) EXPECT_FALSE(handles.at(c)) << std::get<1>(key) << ", " << std::get<2>(key);
}

TEST_F(Spawner, DisablingRemovesEverythingAndEnablingBringsTheSamePatternBack) {
    VyxTerrainSpawner* s = Load(R"(, "SpawnProbability": 0.4, "Seed": 3)");
    w.Step();
    std::map<std::tuple<const void*, int64_t, int64_t>, Vector3> first;
    for (auto& [key, c] : Placed(*s)) first[key] = c->transform().Position();
    ASSERT_FALSE(first.empty());
    s->SetEnabled(false);
    // Both checks come before the next step: the spawner's records must be emptied by the
    // disabling itself, even though the objects may take until the following step to vanish.
    EXPECT_EQ(s->CloneCount(), 0);
    EXPECT_TRUE(s->faces.empty());
    w.Step();
    // Rock and Tree carry the same component, so a count of 0 relies on the search skipping
    // inactive objects.
    EXPECT_EQ(FindObjectsOfType<VyxTerrainObject>().size(), 0u);
    s->SetEnabled(true);
    w.Step();
    std::map<std::tuple<const void*, int64_t, int64_t>, Vector3> again;
    for (auto& [key, c] : Placed(*s)) again[key] = c->transform().Position();
    // The comparison is exact. Positions return bit for bit because a vertex draws from a seed of
    // its own, not from wherever the generator stands when the spawner is enabled again.
    EXPECT_EQ(again, first);
}

TEST_F(Spawner, ARewriteOfTheTerrainKeepsPlacedObjectsWhereTheyStood) {
    VyxTerrainSpawner* s = Load(R"(, "SpawnProbability": 0.5)");
    w.Step();
    auto placed = Placed(*s);
    std::map<const VyxTerrainObject*, Vector3> where;
    for (auto& [key, c] : placed) where[c] = c->transform().Position();
    // New heights everywhere: the levels are rewritten, the handled vertices are not drawn again.
    Find("Planet")->GetComponent<VyxTerrain>()->Radius = 12;
    Find("Planet")->GetComponent<VyxTerrain>()->DirtyMeshes();
    w.Step();
    auto now = Placed(*s);
    // Equal maps mean equal keys and equal pointers, so nothing was removed, added or replaced by
    // a copy.
    EXPECT_EQ(now, placed);
    for (auto& [key, c] : now) EXPECT_EQ(c->transform().Position(), where[c]);
}

TEST_F(Spawner, TheGlobalDrawAfterALevelWriteIsTheDrawWithoutIt) {
    Load(R"(, "SpawnProbability": 0.5)");
    Random::InitState(77);
    RandomState start = Random::GetState();
    w.Step();  // every level written, each vertex drawn in its own seeded run
    float with = Random::Value();
    // Going back to the state saved before the step gives the draw that would have come without
    // any spawning. If one vertex left its seeded run open, the two draws would differ.
    Random::SetState(start);
    EXPECT_EQ(with, Random::Value());
    EXPECT_EQ(VyxHelper::SavedSeedCount(), 0);
}

TEST_F(Spawner, PooledClonesGoBackToTheirOwnTemplateOnly) {
    // Probability 0 keeps the spawner from placing anything itself, so the pool changes only
    // through the direct calls below.
    VyxTerrainSpawner* s = Load(R"(, "SpawnProbability": 0, "Prefabs": [{"ref": 5}, {"ref": 6}])");
    w.Step();
    VyxTerrainObject* rock = s->Prefabs[0].Get();
    VyxTerrainObject* tree = s->Prefabs[1].Get();
    rock->Pool = true;
    VyxTerrainObject* r1 = VyxTerrainSpawner::Spawn(*rock);
    VyxTerrainObject* t1 = VyxTerrainSpawner::Spawn(*tree);
    // These clones come from direct calls, so the test records their templates itself. That link
    // is what ties a returned clone to its own template.
    r1->Prefab = rock;
    t1->Prefab = tree;
    int despawned = 0;
    t1->OnDespawn.AddListener([&despawned] { ++despawned; });
    EXPECT_EQ(VyxTerrainSpawner::Despawn(t1), nullptr);
    EXPECT_FALSE(t1->entity().ActiveSelf());
    EXPECT_EQ(despawned, 1) << "a pooled clone says it goes like any other";
    // Only a tree waits in the pool: a rock is a new copy.
    VyxTerrainObject* r2 = VyxTerrainSpawner::Spawn(*rock);
    EXPECT_NE(r2, t1);
    EXPECT_NE(r2, r1);
    VyxTerrainSpawner::Despawn(r1);
    // Both kinds are now waiting in the pool, and each request must get the clone of its own
    // template back.
    EXPECT_EQ(VyxTerrainSpawner::Spawn(*tree), t1);
    EXPECT_EQ(VyxTerrainSpawner::Spawn(*rock), r1);
    // A template without Pool: despawning destroys the copy.
    rock->Pool = false;
    // This copy was made while its template had pooling on, so the flag is cleared on both.
    r2->Pool = false;
    // The raw pointer dangles once the step has destroyed the copy, so the last check goes through
    // a handle.
    Ref<VyxTerrainObject> r2Ref(r2);
    VyxTerrainSpawner::Despawn(r2);
    w.Step();
    EXPECT_FALSE(r2Ref);
}

TEST_F(Spawner, ASpawnerWithoutATerrainIsOneLine) {
    // Capturing starts before the load, so errors from loading count too. Disabling and enabling
    // again must not repeat the message.
    LogCapture log;
    w.Scenes().LoadJsonNow(R"({"objects": [{"name": "Lonely", "components": [{"type": "VyxTerrainSpawner"}]}]})",
                           "Lonely");
    w.Step();
    Find("Lonely")->GetComponent<VyxTerrainSpawner>()->SetEnabled(false);
    Find("Lonely")->GetComponent<VyxTerrainSpawner>()->SetEnabled(true);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(log.Count("there is no VyxTerrain on its object"), 1);
}

TEST(VyxTerrainObjectPlacement, OnATurnedAndScaledPlanetEveryObjectStandsOnTheRadial) {
    World w;
    w.Scenes().LoadFileNow(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/terrain/rotated_planet.json");
    w.Step();
    auto* s = Find("Planet")->GetComponent<VyxTerrainSpawner>();
    // Heights and directions are measured from the planet's own position, so the check does not
    // depend on it being at the origin.
    Vector3 centre = Find("Planet")->transform().Position();
    ASSERT_GT(s->CloneCount(), 10);
    for (const auto& f : s->faces)
        for (const auto& c : f->Clones) {
            Vector3 radial = (c->transform().Position() - centre).Normalized();
            // Both vectors have length 1, so a dot product above 0.9999 means the object leans
            // less than about 0.8 degrees from the radial.
            EXPECT_GT(Vector3::Dot(c->transform().Up(), radial), 0.9999f) << c->X << ", " << c->Y;
        }
}

// The first object placed calls back into the spawner and disables it in the middle of its own
// pass. The clones and face records are emptied while the loop over them is still running, so the
// pass must stop at once. It must also close the vertex's seeded run, or a saved seed would
// remain. The second step gives destroyed objects time to go.
TEST(VyxTerrainSpawnerListeners, ASpawnListenerThatDisablesTheSpawnerEndsThePassAndLeavesNothing) {
    World w;
    w.Scenes().LoadJsonNow(R"({"objects": [
        {"id": 2, "name": "Target", "position": [0, 10.5, 0]},
        {"id": 3, "name": "Planet", "components": [
            {"type": "VyxTerrain", "Target": {"ref": 2}, "Radius": 10},
            {"type": "VyxTerrainSpawner", "SpawnProbability": 1, "HeightMin": 0, "HeightMax": 100, "Prefabs": [{"ref": 5}]}]},
        {"name": "Rock", "active": false, "components": [{"type": "VyxTerrainObject", "id": 5,
            "OnSpawn": [{"target": {"ref": 3}, "op": "SetEnabled", "arg": false, "component": "VyxTerrainSpawner"}]}]}]})",
                           "Planet");
    LogCapture log;
    w.Step();
    w.Step();
    auto* s = Find("Planet")->GetComponent<VyxTerrainSpawner>();
    EXPECT_FALSE(s->Enabled());
    EXPECT_EQ(s->CloneCount(), 0);
    EXPECT_TRUE(s->faces.empty());
    EXPECT_EQ(FindObjectsOfType<VyxTerrainObject>().size(), 0u);
    EXPECT_EQ(VyxHelper::SavedSeedCount(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

// The same planet is loaded twice, after 0 and after 37 filler objects, and must give identical
// positions. A seed taken from an object id or an address would change with what was loaded
// earlier.
TEST_F(Spawner, ThePatternDependsOnThePlanetNotOnWhatWasLoadedBefore) {
    auto pattern = [this](int before) {
        std::string many = R"({"objects": [)";
        for (int i = 0; i < before; ++i) many += std::string(i ? "," : "") + R"({"name": "Filler"})";
        w.Scenes().LoadJsonNow(many + "]}", "Before");
        w.Step();
        VyxTerrainSpawner* s = Load(R"(, "SpawnProbability": 0.3, "Seed": 5)");
        w.Step();
        std::map<std::tuple<int, int, int64_t, int64_t>, Vector3> out;
        // The second load builds new levels, so level pointers can't serve as keys here. Side and
        // level index name the same place in both runs.
        for (const auto& f : s->faces)
            for (const auto& c : f->Clones)
                out[std::make_tuple(int(f->Level->Face->Side), f->Level->Index, c->X, c->Y)] = c->transform().Position();
        return out;
    };
    auto first = pattern(0);
    // Without this, two empty patterns would also compare equal and the test would prove nothing.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(pattern(37), first);
}
