/*
 * Plays short stretches of the casual game's lane to check how the difficulty level, the
 * checkpoint, obstacle heads and the power-up act on one another. Apart from the first test, a
 * test builds a Lane, steps it once and starts the game, then places the player by hand, lets it
 * fall or ends the game. Difficulty::onChanged is static and outlives a lane, so a listener is
 * removed in the test that added it. Find sees active objects only, so a null result means
 * destroyed or switched off.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "tests/games/template/CasualTestScene.h"

using namespace casualtest;

namespace {

// A pillar on the axis 3 units ahead of the player, a checkpoint-tagged gate 6 ahead, a power-up
// 1.5 ahead, and the time bar.
const char* kWay = R"(
  {"name":"Pillar","position":[0,0,3],"components":[{"type":"RecyclableObject"}],"children":[
     {"name":"Head","components":[{"type":"BoxCollider","isTrigger":true,"size":[2,2,0.5]},{"type":"ObstacleHead"}]}]},
  {"name":"Gate","position":[0,0,6],"children":[
     {"name":"Head","tag":"Checkpoint","components":[{"type":"BoxCollider","isTrigger":true,"size":[2,2,0.5]},{"type":"ObstacleHead"}]}]},
  {"name":"Boost","position":[0,0,1.5],"components":[{"type":"SphereCollider","isTrigger":true,"radius":0.3},{"type":"PowerUp"}]},
  {"name":"Bar","components":[{"id":20,"type":"Slider"},
     {"type":"DestructionModeTimeSlider","slider":{"ref":20},"background":{"ref":21},"fill":{"ref":22}}],
   "children":[{"id":21,"name":"Back","active":false},{"id":22,"name":"Fill","active":false}]},)";

// Steps until the body has reached depth z, but for 600 steps (10 s) at most, so a player that
// stops falling fails the checks that follow instead of hanging the run.
void Fall(Lane& lane, float z) {
    for (int i = 0; i < 600 && lane.body().position().z < z; ++i) lane.w.Step();
}

// The lane's maxLevel is 1, so the four calls go to 1, stay at 1, go to 0 and stay at 0, and the
// listener hears the level after each call.
TEST(Difficulty, CreationRaisesTheInitialLevelAndUpDownStopAtTheBounds) {
    Lane lane;
    std::vector<int> heard;
    // Added after the lane has loaded, so the raise at creation is not in the list. The lambda
    // refers to a local vector and must be removed before that goes away.
    uint64_t id = Difficulty::onChanged.Add([&](int l) { heard.push_back(l); });
    Difficulty& d = *Difficulty::instance;
    d.Up();
    d.Up();
    d.Down();
    d.Down();
    EXPECT_EQ(heard, (std::vector<int>{1, 1, 0, 0})) << "raised also at a bound";
    Difficulty::onChanged.Remove(id);
}

TEST(Checkpoint, PassingRaisesTheLevelRetintsAndMovesThreeSecondsLater) {
    struct Case {
        const char* name;
        int startLevel;
        bool dead;
        int level;    // after passing
        float movedZ; // checkpoint depth 3 s later
    } cases[] = {
        {"raises the level, moves by the new level's distance", 0, false, 1, 100},
        {"at the top level it stays there and still moves", 1, false, 1, 100},
        {"a dead player changes nothing", 0, true, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lane lane;
        lane.w.Step();
        lane.gm().StartGame();
        Difficulty::instance->SetCurrentLevel(c.startLevel);
        // Sets the flag alone: Die() would also end the game, and the game over switches the
        // checkpoint off.
        if (c.dead) lane.player().isDie = true;
        int raised = 0;
        uint64_t id = Difficulty::onChanged.Add([&](int) { ++raised; });
        int skyRuns = lane.w.RoutineCount(lane.spawner());
        // The checkpoint's box is 1 deep around z 40, so it spans 39.5 to 40.5 and the player is
        // put right inside it.
        Find("Player")->transform().SetPosition({0, 0, 39.8f});
        lane.w.Step();
        lane.w.Step();
        Difficulty::onChanged.Remove(id);
        EXPECT_EQ(Difficulty::instance->currentLevel(), c.level);
        EXPECT_EQ(raised, c.dead ? 0 : 1);
        EXPECT_EQ(lane.w.RoutineCount(lane.spawner()) > skyRuns, !c.dead) << "a new sky fade for the new theme";
        // With the two steps above this makes about 2.83 s, just short of the 3 s delay; the 0.3 s
        // below passes it. The move adds level 1's checkpointDistance of 60 to 40, which gives
        // 100.
        lane.Seconds(2.8f);
        EXPECT_FLOAT_EQ(Find("Checkpoint")->transform().Position().z, 40) << "not at once";
        lane.Seconds(0.3f);
        EXPECT_FLOAT_EQ(Find("Checkpoint")->transform().Position().z, c.movedZ);
    }
}

TEST(Checkpoint, TheGameOverSwitchesItOff) {
    Lane lane;
    lane.w.Step();
    lane.gm().StartGame();
    lane.gm().GameOver();
    EXPECT_EQ(Find("Checkpoint"), nullptr);
}

TEST(ObstacleHead, KillsOrInDestructionModeIsSmashedUnlessTaggedCheckpoint) {
    struct Case {
        const char* name;
        bool destruction;
        float depth;  // fall to here
        bool dead, pillarGone;
    } cases[] = {
        {"a head kills", false, 3.5f, true, false},
        {"in destruction mode the obstacle is smashed", true, 3.5f, false, true},
        {"a head tagged Checkpoint kills even then", true, 6.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Knobs k;
        k.extra = kWay;
        Lane lane(k);
        lane.w.Step();
        // The power-up lies at 1.5, before the pillar, and would start destruction mode in the
        // case that must run without it.
        Destroy(Find("Boost"));
        lane.gm().StartGame();
        if (c.destruction) {
            // The scene's duration is 1 s; 30 s outlasts the longest Fall, so the mode cannot end
            // on the way.
            lane.player().destructionModeDuration = 30;
            lane.player().EnableDestructionMode();
        }
        Vector3 before = lane.camera().transform().EulerAngles();
        Fall(lane, c.depth);
        EXPECT_EQ(lane.player().isDie, c.dead);
        EXPECT_EQ(lane.gm().gameState(), c.dead ? GameState::GameOver : GameState::Playing);
        EXPECT_EQ(Find("Pillar") == nullptr, c.pillarGone);
        if (c.destruction && !c.dead) {
            Vector3 e = lane.camera().transform().EulerAngles();
            // The scene's rotationVariation curve is 10 at both of its keys, so the roll is 10
            // whenever it is sampled.
            EXPECT_NEAR(e.z, 10, 1e-3f) << "the camera rolls";
            EXPECT_NEAR(e.x, before.x, 1e-3f);
        }
    }
}

TEST(PowerUp, StartsTheModeAndTheTimeBarCountsDownToItsMinimum) {
    Knobs k;
    k.extra = kWay;
    Lane lane(k);
    lane.w.Step();
    Destroy(Find("Pillar"));
    Destroy(Find("Gate"));
    lane.gm().StartGame();
    for (int i = 0; i < 120 && !lane.player().inDestructionMode; ++i) lane.w.Step();
    EXPECT_TRUE(lane.player().inDestructionMode);
    EXPECT_EQ(Find("Boost"), nullptr) << "taken";
    // Both parts are inactive in the scene, so finding them proves that the bar was shown.
    ASSERT_TRUE(Find("Bar/Fill"));
    ASSERT_TRUE(Find("Bar/Back"));
    Slider& bar = *Find("Bar")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(bar.maxValue, 1);
    EXPECT_GT(bar.Value(), 0.9f);
    lane.Seconds(0.5f);
    EXPECT_NEAR(bar.Value(), 0.5f, 0.05f);
    // Past its end the value clamps at the minimum; then the bar hides.
    lane.player().CancelInvoke();
    // With the pending end of the mode cancelled, the mode outlives its 1 s and the bar can be
    // watched running out, here about 1.5 s after the pickup.
    lane.Seconds(1.0f);
    EXPECT_FLOAT_EQ(bar.Value(), 0);
    lane.player().DisableDestructionMode();
    EXPECT_EQ(Find("Bar/Fill"), nullptr);
    EXPECT_EQ(Find("Bar/Back"), nullptr);
    EXPECT_EQ(lane.w.RoutineCount(*Find("Bar")->GetComponent<DestructionModeTimeSlider>()), 0);
}

}  // namespace
