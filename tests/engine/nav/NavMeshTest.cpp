/*
 * Checks agents walking on a navigation mesh baked from scene geometry. Most tests build a Ground,
 * which loads a small JSON scene into its own World, then give the agent a destination and advance
 * the world with Step. The path and its remaining distance are ready as soon as SetDestination
 * returns, but the agent moves only while the world steps. Positions are compared loosely where
 * the baked surface may differ a little from the exact geometry.
 */
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A 20 x 20 floor with a 4 x 4 block in its middle, a separate 4 x 4 island beyond a gap, and
// an agent west of the block.
const char* kScene = R"({"objects":[
  {"name":"Floor","scale":[2,1,2],"components":[{"type":"MeshFilter","mesh":"primitive:Plane"},{"type":"NavMeshSource"}]},
  {"name":"Block","position":[0,1,0],"scale":[4,2,4],"components":[{"type":"MeshFilter","mesh":"primitive:Cube"},
    {"type":"NavMeshSource","walkable":false}]},
  {"name":"Island","position":[30,0,0],"scale":[0.4,1,0.4],"components":[{"type":"MeshFilter","mesh":"primitive:Plane"},
    {"type":"NavMeshSource"}]},
  {"name":"Agent","position":[-6,0,0],"components":[{"type":"NavMeshAgent","speed":4}]}]})";

// Gives each test a fresh world with the agent at (-6, 0, 0). The scene has to be loaded before
// Find can see the agent. The agent pointer is borrowed from the world, so it must not be used
// after w is gone.
struct Ground {
    World w;
    NavMeshAgent* agent;
    Ground() {
        w.Scenes().LoadJsonNow(kScene, "Nav");
        agent = Find("Agent")->GetComponent<NavMeshAgent>();
    }
    Vector3 At() const { return agent->transform().Position(); }
};

TEST(NavMeshAgent, WalksRoundTheBlockAndArrives) {
    Ground g;
    ASSERT_TRUE(g.agent->SetDestination(Vector3(6, 0, 0)));
    EXPECT_EQ(g.agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // The corners include the start and the goal, so a straight path has exactly two and a detour
    // has more.
    EXPECT_GT(g.agent->pathCorners().size(), 2u) << "the straight line crosses the block";
    // Valid at once, and longer than the straight 12 units.
    EXPECT_GT(g.agent->remainingDistance(), 12.5f);
    bool insideBlock = false;
    // The step limit keeps the test from hanging if the agent never arrives.
    for (int i = 0; i < 600 && g.agent->remainingDistance() > 0; ++i) {
        g.w.Step();
        const Vector3 p = g.At();
        // The block reaches 2 units from the origin along x and z. Both must be under 2 to be
        // inside; one alone is just passing beside it.
        if (std::abs(p.x) < 2 && std::abs(p.z) < 2) insideBlock = true;
    }
    EXPECT_FALSE(insideBlock);
    EXPECT_NEAR(Vector3::Distance(g.At(), Vector3(6, 0, 0)), 0, 0.15f);
    EXPECT_FLOAT_EQ(g.agent->remainingDistance(), 0);
}

TEST(NavMeshAgent, SpeedAndStoppingDistanceBoundTheWalk) {
    Ground g;
    g.agent->stoppingDistance = 2;
    // This way runs along x = -6, clear of the block, so the path is a straight 8 units.
    ASSERT_TRUE(g.agent->SetDestination(Vector3(-6, 0, 8)));
    const float start = g.agent->remainingDistance();
    EXPECT_NEAR(start, 8, 0.2f);
    g.w.Step();
    // The very first step already covers speed times deltaTime, so there is no gradual
    // acceleration.
    EXPECT_NEAR(start - g.agent->remainingDistance(), 4 * g.w.time.deltaTime, 1e-3f);
    for (int i = 0; i < 300; ++i) g.w.Step();
    // The agent halts 2 short of the goal, at z = 8 - 2 = 6, and the remaining distance stays at 2
    // instead of reaching 0.
    EXPECT_NEAR(g.agent->remainingDistance(), 2, 1e-3f);
    EXPECT_NEAR(g.At().z, 6, 0.2f);
}

TEST(NavMeshAgent, WarpPutsItOnTheGroundAtOnceAndDropsThePath) {
    Ground g;
    g.agent->SetDestination(Vector3(6, 0, 0));
    // The point is 1.5 above the island, and the agent is put down on its surface.
    ASSERT_TRUE(g.agent->Warp(Vector3(30, 1.5f, 1)));
    EXPECT_NEAR(Vector3::Distance(g.At(), Vector3(30, 0, 1)), 0, 0.15f);
    EXPECT_FALSE(g.agent->hasPath());
    // Another step shows that the old destination no longer pulls the agent away.
    g.w.Step();
    EXPECT_NEAR(Vector3::Distance(g.At(), Vector3(30, 0, 1)), 0, 0.15f);
    // Nowhere near any ground: refused, the object stays.
    EXPECT_FALSE(g.agent->Warp(Vector3(100, 0, 100)));
    EXPECT_NEAR(g.At().x, 30, 0.15f);
}

TEST(NavMeshAgent, UnreachableGoalGivesAPartialPathToTheNearestPoint) {
    Ground g;
    // The island lies beyond a gap: the agent goes to the floor's east edge and stops there.
    ASSERT_TRUE(g.agent->SetDestination(Vector3(30, 0, 0)));
    // SetDestination returned true although the goal cannot be reached; only the status tells a
    // partial path from a complete one.
    EXPECT_EQ(g.agent->pathStatus(), NavMeshPathStatus::PathPartial);
    for (int i = 0; i < 600; ++i) g.w.Step();
    // The floor ends at x = 10 and the island starts at x = 28.
    EXPECT_GT(g.At().x, 9);
    EXPECT_LT(g.At().x, 10.01f);
    // The distance is measured to the end of the partial path, not to the requested goal, so it
    // reaches 0 here while the goal is still some 20 units away.
    EXPECT_FLOAT_EQ(g.agent->remainingDistance(), 0);
    // A goal off every ground: no path, and the agent stays where it is.
    const Vector3 before = g.At();
    EXPECT_FALSE(g.agent->SetDestination(Vector3(0, 0, 80)));
    EXPECT_EQ(g.agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    g.w.Step();
    EXPECT_EQ(g.At(), before);
}

TEST(NavMeshSystem, BakesOnceUntilItsSourcesChange) {
    Ground g;
    auto& nav = g.w.Get<NavMeshSystem>();
    g.agent->SetDestination(Vector3(6, 0, 0));
    g.agent->SetDestination(Vector3(6, 0, 5));
    // Two requests over unchanged sources share one bake.
    EXPECT_EQ(nav.BuildCount(), 1);
    EXPECT_GT(nav.PolygonCount(), 0);
    // Without the block the way is straight.
    Find("Block")->SetActive(false);
    g.agent->SetDestination(Vector3(6, 0, 0));
    EXPECT_EQ(nav.BuildCount(), 2);
    EXPECT_EQ(g.agent->pathCorners().size(), 2u);
    EXPECT_NEAR(g.agent->remainingDistance(), 12, 0.05f);
}

TEST(NavMeshAgent, WithoutGroundItLogsNothingAndFindsNoPath) {
    // Created before the world so that messages logged during loading are captured too.
    LogCapture log;
    World w;
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Agent","components":[{"type":"NavMeshAgent"}]}]})", "Empty");
    auto* agent = Find("Agent")->GetComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->SetDestination(Vector3(3, 0, 0)));
    EXPECT_FALSE(agent->isOnNavMesh());
    w.Step();
    EXPECT_EQ(agent->transform().Position(), Vector3());
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(log.Count("rror"), 0);
}

// The agent works its path out itself: scene data that sets it is told so, field by field.
TEST(NavMeshAgent, LoadingAReadOnlyFieldLogsItAndLeavesThePathAlone) {
    struct Case {
        const char* field;
        const char* value;
    };
    const Case cases[] = {{"remainingDistance", "5"}, {"hasPath", "true"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new capture and world for each case keep the counts below from including the previous
        // case's messages.
        LogCapture log;
        World w;
        // Doubled braces are literal ones in a fmt string, so only the two single pairs are
        // filled, giving for example "remainingDistance":5.
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[{{"name":"Agent","components":[{{"type":"NavMeshAgent","{}":{}}}]}}]}})",
                                           c.field, c.value),
                               "ReadOnly");
        auto* agent = Find("Agent")->GetComponent<NavMeshAgent>();
        EXPECT_EQ(log.Count("the field is read-only"), 1);
        EXPECT_EQ(log.Count(std::string("field '") + c.field + "'"), 1);
        // The 5 from the scene data must not have been stored.
        EXPECT_EQ(agent->remainingDistance(), 0);
        EXPECT_FALSE(agent->hasPath());
    }
}

}  // namespace
