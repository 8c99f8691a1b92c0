/*
 * Checks what the spawner puts in the player's way and when. The tests build a Lane scene, step it
 * once so that its scripts start, and set the game manager's frequencies, delay and safe area.
 * Some then call Spawn directly for an exact number of spawns, while others start a game and let
 * the timed run do it. Results are read from the names of live entities, from the queue of waiting
 * obstacles and from the shared materials.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "tests/games/template/CasualTestScene.h"

using namespace casualtest;

namespace {

// An entity marked for destruction can still be listed, so it is left out of the count.
int CountNamed(std::string_view name) {
    int n = 0;
    for (Entity* e : AllEntities())
        if (e->name == name && !e->IsDestroying()) ++n;
    return n;
}

// One spawn at a chosen depth, with the given frequencies.
void SpawnOnce(Lane& lane, float powerUp, float coin) {
    // Both frequencies stay set on the manager after the call, so later spawns use them until they
    // are changed.
    lane.gm().powerUpFrequency = powerUp;
    lane.gm().coinFrequency = coin;
    lane.spawner().Spawn();
}

TEST(Spawner, EachSpawnIsAPowerUpACoinOrAnObstacleByTheFrequencies) {
    struct Case {
        const char* name;
        float powerUp, coin;
        int powerUps, coins, handedOut;  // after 20 spawns
    } cases[] = {
        {"power-ups always", 1, 1, 20, 0, 0},
        {"coins when no power-up", 0, 1, 0, 20, 0},
        {"obstacles otherwise", 0, 0, 0, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lane lane;
        lane.w.Step();
        // With no safe area the checkpoint cannot hold back a spawn, wherever it stands.
        lane.gm().checkpointSafeArea = 0;
        for (int i = 0; i < 20; ++i) SpawnOnce(lane, c.powerUp, c.coin);
        EXPECT_EQ(CountNamed("Casual_PowerUp"), c.powerUps);
        EXPECT_EQ(CountNamed("Casual_Coin"), c.coins);
        // No frame runs between the spawns, so no obstacle can return. Twenty obstacles use the
        // two waiting ones and eighteen new ones; in the other cases the two just wait.
        EXPECT_EQ(CountNamed("Casual_Pillar"), std::max(2, c.handedOut)) << "two made ahead, more when none waits";
        Vector3 p = lane.spawner().spawnPos;
        EXPECT_LE(std::abs(p.x), 5);
        EXPECT_LE(std::abs(p.y), 5);
        EXPECT_FLOAT_EQ(p.z, 30) << "spawn distance ahead of the player at the origin";
    }
}

TEST(Spawner, PickupsLiveTenSeconds) {
    Lane lane;
    lane.w.Step();
    lane.gm().checkpointSafeArea = 0;
    SpawnOnce(lane, 1, 0);
    SpawnOnce(lane, 0, 1);
    // Stops just short of the ten seconds; the 0.2 s below goes on to 10.1 s.
    lane.Seconds(9.9f);
    EXPECT_EQ(CountNamed("Casual_PowerUp") + CountNamed("Casual_Coin"), 2);
    lane.Seconds(0.2f);
    EXPECT_EQ(CountNamed("Casual_PowerUp") + CountNamed("Casual_Coin"), 0);
}

TEST(Spawner, NothingComesWithinTheCheckpointsSafeArea) {
    Lane lane;
    lane.w.Step();
    // This is the spawn distance, so each spawn point lies at most about 7 units from the
    // checkpoint, far inside the area of 100.
    lane.spawner().checkPoint->transform().SetPosition({0, 0, 30});
    lane.gm().checkpointSafeArea = 100;
    for (int i = 0; i < 10; ++i) SpawnOnce(lane, 1, 1);
    EXPECT_EQ(CountNamed("Casual_PowerUp") + CountNamed("Casual_Coin"), 0);
    EXPECT_EQ(lane.spawner().obstaclePool.size(), 2u) << "no obstacle handed out either";
}

TEST(Spawner, WithNoneMadeAheadTheFirstObstacleIsMadeAndHandedOutAtOnce) {
    Knobs k;
    k.preInstantiate = 0;
    Lane lane(k);
    lane.w.Step();
    EXPECT_EQ(CountNamed("Casual_Pillar"), 0);
    lane.gm().checkpointSafeArea = 0;
    SpawnOnce(lane, 0, 0);
    ASSERT_EQ(CountNamed("Casual_Pillar"), 1);
    EXPECT_TRUE(lane.spawner().obstaclePool.empty());
    Entity* obstacle = Find("Casual_Pillar");
    EXPECT_TRUE(Vector3::Approximately(obstacle->transform().Position(), lane.spawner().spawnPos));
    // The return to the queue must already be pending, even for an obstacle that did not come from
    // it.
    EXPECT_TRUE(obstacle->GetComponent<RecyclableObject>()->IsInvoking("Collect"));
}

TEST(Spawner, AHandedOutObstacleReturnsAfterItsDelayAndAReHandingCancelsTheEarlierReturn) {
    Knobs k;
    k.preInstantiate = 1;
    Lane lane(k);
    lane.w.Step();
    lane.gm().checkpointSafeArea = 0;
    RecyclableObject* r = lane.spawner().obstaclePool.front().Get();
    // Equal bounds fix the delay at exactly 1 s.
    r->autoCollectMinDelay = r->autoCollectMaxDelay = 1;
    SpawnOnce(lane, 0, 0);
    EXPECT_TRUE(lane.spawner().obstaclePool.empty());
    lane.Seconds(0.5f);
    // The first return was due at 1.0 s and this call moves it to 1.5 s. The queue is therefore
    // still empty at 1.1 s and holds the obstacle at 1.6 s.
    r->TriggerAutoCollect();  // handed out again before it came back
    lane.Seconds(0.6f);
    EXPECT_TRUE(lane.spawner().obstaclePool.empty()) << "the first return was cancelled";
    lane.Seconds(0.5f);
    ASSERT_EQ(lane.spawner().obstaclePool.size(), 1u);
    EXPECT_EQ(lane.spawner().obstaclePool.front().Get(), r);
}

// The queue holds weak handles: a smashed obstacle waiting in it is passed over and the
// spawning goes on, with a new obstacle when no live one waits.
TEST(Spawner, ASmashedObstacleInTheQueueIsSkippedAndSpawningGoesOn) {
    Knobs k;
    k.preInstantiate = 2;
    Lane lane(k);
    lane.w.Step();
    lane.gm().checkpointSafeArea = 0;
    Entity* first = &lane.spawner().obstaclePool.front()->entity();
    Entity* second = &lane.spawner().obstaclePool.back()->entity();
    Destroy(first);
    Destroy(second);
    // Lets the destruction finish, so that both handles in the queue are dead before the first
    // spawn.
    lane.w.Step();
    lane.gm().powerUpFrequency = lane.gm().coinFrequency = 0;
    lane.gm().spawnDelay = 0;
    lane.gm().StartGame();
    // With no delay the run spawns at about 0, 1 and 2 s, which makes three obstacles.
    lane.Seconds(2.5f);
    EXPECT_EQ(CountNamed("Casual_Pillar"), 3) << "one new obstacle a second, as none came back";
}

TEST(Spawner, TheThemeTintsSharedMaterialsAndTheSkyFadesUntilEqual) {
    Lane lane;
    lane.w.Step();
    lane.gm().StartGame();
    Spawner& s = lane.spawner();
    Color theme = s.color;
    EXPECT_TRUE(theme == Color(1, 0, 0, 1) || theme == Color(0, 0, 1, 1));
    // Four fifths of the way to black: a red theme gives a sky of (0.2, 0, 0).
    EXPECT_TRUE(Color::Approximately(s.skyColor, Color::Lerp(theme, Color::Black(), 0.8f)));
    Material& cp = *Find("Checkpoint")->GetComponent<Renderer>()->SharedMaterial();
    EXPECT_EQ(cp.GetColor("_Color"), theme);
    EXPECT_EQ(cp.GetColor("_FogColor"), s.skyColor);
    EXPECT_FLOAT_EQ(Find("Checkpoint")->transform().Position().z, 40) << "placed at the start of a game";
    // Every camera under the main one follows, until the main one is within the tolerance.
    Camera* main = Camera::Main();
    Camera* second = Find("Second")->GetComponent<Camera>();
    int frames = 0;
    // The fade runs as a second routine beside the spawning run, so a count of one means that it
    // has finished. The limit turns an endless fade into a failure instead of a hang.
    while (lane.w.RoutineCount(s) > 1 && frames < 2000) {
        lane.w.Step();
        ++frames;
    }
    EXPECT_GT(frames, 300) << "a step of 0.025 a frame from a distant colour";
    EXPECT_LT(frames, 1000);
    EXPECT_TRUE(Color::Approximately(main->backgroundColor, s.skyColor));
    // The main camera need only come close to the sky colour, but the second must match the main
    // one exactly.
    EXPECT_EQ(second->backgroundColor, main->backgroundColor);
    // An obstacle handed out wears the same colours through the same shared material.
    lane.gm().checkpointSafeArea = 0;
    SpawnOnce(lane, 0, 0);
    Material& ob = *Find("Casual_Pillar")->GetComponentInChildren<Renderer>()->SharedMaterial();
    EXPECT_EQ(ob.GetColor("_Color"), s.color) << "the theme of now: the player passed the checkpoint meanwhile";
    EXPECT_EQ(ob.GetColor("_FogColor"), s.skyColor);
}

TEST(Spawner, NoThemeColoursOrNoObstaclesAreOneLineAndTheRunGoesOn) {
    Knobs k;
    k.themeColors = "[]";
    k.obstacles = "[]";
    k.preInstantiate = 2;
    LogCapture log;
    Lane lane(k);
    lane.w.Step();
    lane.gm().spawnDelay = 0;
    lane.gm().powerUpFrequency = lane.gm().coinFrequency = 0;
    lane.gm().checkpointSafeArea = 0;
    lane.gm().StartGame();
    // Time for three spawns, so a single line of each kind below shows that the message is not
    // repeated.
    lane.Seconds(2.5f);
    EXPECT_EQ(log.Count("has no theme colours"), 1);
    EXPECT_EQ(log.Count("has no obstacle templates"), 1);
    EXPECT_EQ(log.Errors(), 0);
    lane.gm().powerUpFrequency = 1;
    // Runs from 2.5 to 3.5 s, which takes in just the spawn due at about 3 s.
    lane.Seconds(1.0f);
    EXPECT_EQ(CountNamed("Casual_PowerUp"), 1) << "the spawning run went on";
}

TEST(Spawner, AStateChangeRestartsTheRunFromItsDelayAndPreparePausesIt) {
    Lane lane;
    lane.w.Step();
    lane.gm().checkpointSafeArea = 0;
    lane.gm().spawnDelay = 1;
    lane.gm().powerUpFrequency = 1;
    lane.gm().StartGame();
    lane.Seconds(0.9f);
    lane.gm().GameOver();
    // Without a restart a power-up would have come at 1.0 s. The delay now ends at 1.9 s, between
    // this check at 1.8 s and the next at 2.0 s.
    lane.Seconds(0.9f);
    EXPECT_EQ(CountNamed("Casual_PowerUp"), 0) << "the delay started again at the game over";
    lane.Seconds(0.2f);
    EXPECT_EQ(CountNamed("Casual_PowerUp"), 1) << "spawning goes on behind the game-over screen";
    lane.gm().PrepareGame();
    // Long enough for several more spawns if the run went on, and too short for the first pickup
    // to reach its ten seconds and drop out of the count.
    lane.Seconds(3);
    EXPECT_EQ(CountNamed("Casual_PowerUp"), 1);
}

}  // namespace
