/*
 * Checks the game's state machine and what hangs on it: state events, the game count, restarts,
 * the tuning copied from the difficulty table, and the optional sound, score and character
 * services. Tests drive a Lane through its manager and watch from outside, with a Recorder for
 * events, FakeSounds for audio calls and LogCapture for log lines. Events, game count, auto-start
 * flag and registered services are held at class level, so they outlast a scene reload. Lane
 * resets the count, while listeners and fakes are taken back by the test code.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "games/template/CasualServices.h"
#include "tests/games/template/CasualTestScene.h"

using namespace casualtest;

namespace {

using Change = std::pair<GameState, GameState>;

// Listens from construction to destruction. The lambda holds this, so a Recorder must stay where
// it was built and not be copied.
struct Recorder {
    std::vector<Change> changes;
    uint64_t id = GameManager::GameStateChanged.Add([this](GameState n, GameState o) { changes.push_back({n, o}); });
    ~Recorder() { GameManager::GameStateChanged.Remove(id); }
};

struct FakeSounds : CasualSounds {
    bool background = true;
    std::vector<std::string> calls;
    // Only the background track can be missing; for other sounds the answer is yes.
    bool HasSound(CasualSound s) const override { return s != CasualSound::background || background; }
    void PlayMusic(CasualSound, bool loop) override { calls.push_back(loop ? "music loop" : "music"); }
    void StopMusic() override { calls.push_back("stop music"); }
    void PlaySound(CasualSound s, bool autoScale, float max) override {
        calls.push_back(std::string(s == CasualSound::gameOver ? "gameOver" : "other") +
                        (autoScale && max == 1 ? " scaled to 1" : " unscaled"));
    }
};

TEST(GameManager, StateWritesAnnounceOnlyChangesNewStateFirst) {
    Lane lane;
    Recorder rec;
    lane.w.Step();
    EXPECT_EQ(lane.gm().gameState(), GameState::Prepare);
    EXPECT_TRUE(rec.changes.empty()) << "a fresh scene waits in Prepare without an event";
    lane.gm().SetGameState(GameState::Prepare);
    EXPECT_TRUE(rec.changes.empty());
    lane.gm().StartGame();
    // The game is already Playing here, so this second start adds no event and the list below has
    // two entries, not three.
    lane.gm().StartGame();
    lane.gm().SetGameState(GameState::Paused);
    ASSERT_EQ(rec.changes.size(), 2u);
    EXPECT_EQ(rec.changes[0], Change(GameState::Playing, GameState::Prepare));
    EXPECT_EQ(rec.changes[1], Change(GameState::Paused, GameState::Playing));
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kNeverSleep);
}

TEST(GameManager, GameOverCountsEveryCallButAnnouncesOnce) {
    Lane lane;
    lane.w.Step();
    Recorder rec;
    lane.gm().StartGame();
    lane.gm().GameOver();
    // The state does not change again, so the events stay at two (Playing, then GameOver), but the
    // count goes from 1 to 2.
    lane.gm().GameOver();
    EXPECT_EQ(GameManager::GameCount(), 2);
    EXPECT_EQ(rec.changes.size(), 2u);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kSystemSetting);
    // The player's death ends the game through the event.
    lane.gm().StartGame();
    lane.player().Die();
    EXPECT_EQ(lane.gm().gameState(), GameState::GameOver);
    EXPECT_EQ(GameManager::GameCount(), 3);
}

TEST(GameManager, RestartReloadsAndPlaysAtOnceThenAManualReloadWaits) {
    Lane lane;
    lane.w.Step();
    lane.gm().StartGame();
    lane.gm().GameOver();
    lane.gm().RestartGame(0.2f);
    EXPECT_TRUE(GameManager::IsAutoStart());
    lane.Seconds(0.1f);
    EXPECT_EQ(lane.gm().gameState(), GameState::GameOver) << "not before the delay";
    lane.Seconds(0.15f);
    // gm() looks up the current instance on each call. That matters here, as the reload has
    // replaced the manager and a reference kept from before would dangle.
    EXPECT_EQ(lane.gm().gameState(), GameState::Playing);
    EXPECT_FALSE(GameManager::IsAutoStart());
    EXPECT_EQ(GameManager::GameCount(), 1) << "the count survives the reload";
    // The auto-start flag was used up by the restart, so a plain load of the same scene stays in
    // Prepare.
    lane.w.Scenes().LoadScene("Lane");
    lane.w.Step();
    lane.w.Step();
    EXPECT_EQ(lane.gm().gameState(), GameState::Prepare);
}

TEST(GameManager, ASecondManagerTakesOverAndRemovesTheFirstObject) {
    Lane lane;
    // Kept for its address only; after the load below the object is gone and the pointer must not
    // be followed.
    GameManager* first = &lane.gm();
    // Additive leaves the lane loaded, so it is the new manager and not the load that removes GM.
    lane.w.Scenes().LoadJsonNow(R"({"objects":[{"name":"GM2","components":[{"type":"GameManager"}]}]})", "More",
                                LoadMode::Additive);
    EXPECT_NE(GameManager::Instance.Get(), first);
    EXPECT_EQ(&GameManager::Instance->entity(), Find("GM2"));
    EXPECT_EQ(Find("GM"), nullptr) << "removed at once, not at the end of the frame";
}

TEST(GameManager, ADifficultyChangeCopiesSixValuesOnly) {
    Lane lane;
    lane.w.Step();
    GameManager& gm = lane.gm();
    EXPECT_FLOAT_EQ(gm.playerMaxFallingSpeed, 10) << "level 0, heard when the difficulty was created";
    Difficulty::instance->Up();
    EXPECT_FLOAT_EQ(gm.coinFrequency, 0.4f);
    EXPECT_FLOAT_EQ(gm.powerUpFrequency, 0.5f);
    EXPECT_FLOAT_EQ(gm.playerMaxFallingSpeed, 12);
    EXPECT_FLOAT_EQ(gm.distanceBetweenCheckpoint, 60);
    EXPECT_FLOAT_EQ(gm.spawnMinInterval, 0.5f);
    EXPECT_FLOAT_EQ(gm.spawnMaxInterval, 0.5f);
    // From here on the values are the ones written in the lane scene, which the level table does
    // not carry.
    EXPECT_FLOAT_EQ(gm.playerMovementRadius, 5);
    EXPECT_FLOAT_EQ(gm.spawnMinDistance, 30);
    EXPECT_FLOAT_EQ(gm.checkpointSafeArea, 4);
    EXPECT_FLOAT_EQ(gm.addingScoreInterval, 1);
}

TEST(GameManager, ALevelMissingFromTheTableKeepsTheTuningWithOneLine) {
    // The table has an entry for level 0 only while maxLevel stays 1, so Up reaches a level
    // without tuning: the level moves on and the values of level 0 remain.
    Knobs k;
    k.levels = R"([{"coinFrequency":0.2,"powerUpFrequency":0.3,"maxFallingSpeed":10,"checkpointDistance":40,
                   "spawnMinInterval":1,"spawnMaxInterval":1}])";
    Lane lane(k);
    lane.w.Step();
    LogCapture log;
    Difficulty::instance->Up();
    EXPECT_EQ(Difficulty::instance->currentLevel(), 1);
    EXPECT_FLOAT_EQ(lane.gm().playerMaxFallingSpeed, 10);
    EXPECT_EQ(log.Count("no levelInfo for level 1"), 1);
}

TEST(GameManager, TheSoundManagerPlaysMusicAndTheEndSound) {
    struct Case {
        const char* name;
        bool background;
        std::vector<std::string> calls;
    } cases[] = {
        {"with background music", true, {"music loop", "stop music", "gameOver scaled to 1"}},
        {"without", false, {"gameOver scaled to 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lane lane;
        FakeSounds sounds;
        sounds.background = c.background;
        // Registered before the first step, so the fake is in place when the manager starts to
        // run.
        CasualServices::SetSounds(&lane.gm(), &sounds);
        lane.w.Step();
        lane.gm().StartGame();
        lane.gm().GameOver();
        EXPECT_EQ(sounds.calls, c.calls);
        // The registry would otherwise keep a pointer to the local fake after this pass of the
        // loop.
        CasualServices::SetSounds(nullptr, nullptr);
    }
}

TEST(GameManager, MissingManagersAreSkippedWithOneLineEachAndTheGameStillEnds) {
    Lane lane;
    LogCapture log;
    lane.w.Step();
    lane.gm().StartGame();
    lane.gm().GameOver();
    // The reload creates a second manager, which reports the missing services again; hence the
    // counts of 2 below.
    lane.gm().RestartGame(0);
    lane.w.Step();
    lane.w.Step();
    lane.gm().GameOver();
    EXPECT_EQ(lane.gm().gameState(), GameState::GameOver);
    EXPECT_EQ(log.Count("there is no score manager"), 2) << "one per manager object";
    EXPECT_EQ(log.Count("there is no sound manager"), 2);
    EXPECT_EQ(log.Count("there is no character manager"), 2);
    EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
