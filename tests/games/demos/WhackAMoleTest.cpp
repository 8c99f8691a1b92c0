// Whack-a-mole over small scenes: the moles' states, the waves, the game's clock and texts, the
// hammer's tap and the camera's shake.
#include "games/demos/WhackAMole.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "tests/games/demos/DemoTestSupport.h"

using namespace engine;
using namespace park;
using namespace demotest;

namespace {

using MS = MoleController::State;

// The camera at (0, 2, -3) looks down at mole A (at (0, y, 3)); mole B stands aside.
std::string GameScene(const std::string& curve, const std::string& moles) {
    // The first value is the curve for maxMoles, the second the mole objects. The moles follow the
    // hammer in the list, so their text must begin with a comma or be empty. "Puff" is inactive
    // because it is only the original from which hit effects are copied.
    return fmt::format(R"({{"objects":[
      {{"name":"Main Camera","tag":"MainCamera","position":[0,2,-3],"components":[{{"type":"Camera"}},{{"type":"CameraControllerWack"}}]}},
      {{"name":"Canvas","components":[{{"type":"Animator"}}],"children":[
        {{"name":"RemainingTime","components":[{{"type":"Text"}}]}},
        {{"name":"Score","components":[{{"type":"Text"}},{{"type":"ScoreManagerWack"}}]}}]}},
      {{"name":"GameManagerWack","components":[{{"type":"AudioSource","loop":true}},{{"type":"MoleManager","maxMoles":{}}},
        {{"type":"GameManagerWack"}}]}},
      {{"id":5,"name":"Puff","active":false}},
      {{"name":"Hammer","components":[{{"type":"AudioSource"}},{{"type":"HummerController","particle":{{"ref":5}}}}]}}{}]}})",
                       curve, moles);
}
// Starts with a comma because it is appended to the object list. B is 5 units to the side, so a
// ray aimed at A does not meet it.
const char* kTwoMoles = R"(,
      {"name":"A","tag":"Mole","position":[0,-1.65,3],"components":[{"type":"BoxCollider","size":[0.8,1,0.8]},{"type":"MoleController"}]},
      {"name":"B","tag":"Mole","position":[5,-1.65,3],"components":[{"type":"BoxCollider","size":[0.8,1,0.8]},{"type":"MoleController"}]})";

class WhackTest : public ::testing::Test {
protected:
    void Load(const std::string& curve = R"({"keys":[[0,1],[1,3]]})", const std::string& moles = kTwoMoles) {
        // The time is static and outlives a scene, so it is reset before the new scene starts;
        // otherwise a value from an earlier load could reach it.
        GameManagerWack::time = 0;
        LoadAndStart(w, GameScene(curve, moles));
        manager = On<GameManagerWack>("GameManagerWack");
        waves = On<MoleManager>("GameManagerWack");
        a = On<MoleController>("A");
        hammer = On<HummerController>("Hammer");
        // 800 samples at 8000 a second make a sound of 0.1 s.
        if (hammer) hammer->hitSE = AudioClip::Create("hit", 800, 1, 8000);
        // 80000 samples make 10 s of music, shorter than the 30 s game, so it plays through only
        // because the scene sets loop.
        if (manager) On<AudioSource>("GameManagerWack")->clip = AudioClip::Create("music", 80000, 1, 8000);
    }
    void Frames(int n) { testsupport::Frames(w, n); }
    // A touch: down in the next frame, up in the one after; then no touch.
    void Tap() {
        // A fixed point on the screen. Tests choose what it strikes by turning the camera with
        // LookAt first, not by moving the tap.
        in.Tap({640, 360});
        Frames(3);
    }
    // Looks from the camera at `p`.
    void LookAt(Vector3 p) {
        Transform& cam = Find("Main Camera")->transform();
        cam.SetRotation(Quaternion::LookRotation(p - cam.Position()));
    }
    std::string TimeText() { return On<Text>("Canvas/RemainingTime")->text; }
    // Copies of the hit effect (its original in the scene is not counted).
    int Puffs() {
        // Starts at -1 because the loop also meets the original: original and one copy give 1, the
        // original alone 0.
        int n = -1;
        for (Entity* e : AllEntities())
            if (e->name.starts_with("Puff")) ++n;
        return n;
    }

    World w;
    LogCapture log;
    // A reference into the world, so w has to be declared above it: members are initialised in the
    // order of their declaration.
    InputSystem& in = w.Get<InputSystem>();
    GameManagerWack* manager = nullptr;
    MoleManager* waves = nullptr;
    MoleController* a = nullptr;
    HummerController* hammer = nullptr;
};

}  // namespace

// Runs one full cycle and counts the frames of each state. The loops have an upper limit, so a
// mole that gets stuck fails the count and does not hang the test.
TEST_F(WhackTest, MoleRisesToExactlyTopWaitsAndSinksToExactlyBottom) {
    Load();
    a->Up();
    EXPECT_EQ(a->state, MS::UP);
    int frames = 0;
    while (a->state == MS::UP && frames < 100) {
        w.Step();
        ++frames;
    }
    // 1.55 / 0.1 is 15.5, so the 16th step is the one that arrives.
    EXPECT_EQ(frames, 16) << "0.1 a frame over 1.55";
    // Compared exactly: 16 full steps would travel 1.6, so the last one must be cut to land on
    // TOP.
    EXPECT_EQ(a->transform().Position().y, MoleController::TOP);
    EXPECT_FLOAT_EQ(a->tmpTime, 0);
    a->Up();
    EXPECT_EQ(a->state, MS::ON_GROUND) << "Up leaves a mole that is not at rest alone";

    frames = 0;
    while (a->state == MS::ON_GROUND && frames < 200) {
        w.Step();
        ++frames;
    }
    // After 60 frames the wait is at about 1 s, which is not yet more than waitTime; the next
    // frame is.
    EXPECT_EQ(frames, 61) << "waitTime 1 s is passed, not reached";
    frames = 0;
    while (a->state == MS::DOWN && frames < 100) {
        w.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(a->state, MS::UNDER_GROUND);
    EXPECT_EQ(a->transform().Position().y, MoleController::BOTTOM);
    // The mole moves along y alone.
    EXPECT_EQ(a->transform().Position().x, 0);
}

TEST_F(WhackTest, HitKnocksDownAMoleInAnyStateButRest) {
    struct Case {
        const char* what;
        // Counted from Up, with -1 for a mole that is never raised. The sinking case adds 16
        // frames of rising, 61 of waiting and 5 on the way down; 30 frames are the 16 of rising
        // and 14 of the wait.
        int frames;  // after Up
        MS before;
        bool hit;
    } cases[] = {
        {"at rest", -1, MS::UNDER_GROUND, false},
        {"rising", 5, MS::UP, true},
        {"up", 30, MS::ON_GROUND, true},
        {"sinking", 16 + 61 + 5, MS::DOWN, true},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so a mole knocked down in one does not count as the next
        // one's start.
        Load();
        if (c.frames >= 0) {
            a->Up();
            Frames(c.frames);
        }
        ASSERT_EQ(a->state, c.before) << c.what;
        Vector3 before = a->transform().Position();
        EXPECT_EQ(a->Hit(), c.hit) << c.what;
        // The state is the same whether the hit counted or not, so only the return value tells a
        // caller if there is something to score.
        EXPECT_EQ(a->state, MS::UNDER_GROUND) << c.what;
        Vector3 after = a->transform().Position();
        // A struck mole goes to BOTTOM at once, without sinking; one at rest is not touched.
        EXPECT_EQ(after.y, c.hit ? MoleController::BOTTOM : before.y) << c.what;
        EXPECT_EQ(after.x, before.x) << c.what;
        EXPECT_EQ(after.z, before.z) << c.what;
    }
}

// With a speed of 0 a raised mole would never arrive at the top, so Up refuses. It is called twice
// to show that the line is logged once and not per call.
TEST_F(WhackTest, AMoleThatCannotMoveStaysAtRestWithOneLine) {
    Load();
    a->moveSpeed = 0;
    a->Up();
    a->Up();
    Frames(3);
    EXPECT_EQ(a->state, MS::UNDER_GROUND);
    EXPECT_EQ(log.Count("moveSpeed 0 is not above 0"), 1);
}

// The curve gives how many moles a wave raises, cut to a whole number. The second part shows that
// stopping sets a flag which the running wave reads only at its next check.
TEST_F(WhackTest, WavesRaiseTheCurvesWholeNumberOfMolesAndStopAtTheirNextCheck) {
    struct Case {
        const char* what;
        const char* curve;
        int risen;  // moles out of rest just after the first wave
    } cases[] = {
        {"0 at the start: the first wave raises none", R"({"keys":[[0,0],[1,3]]})", 0},
        {"1.9 is cut to 1", R"({"keys":[[0,1.9],[1,1.9]]})", 1},
    };
    for (const Case& c : cases) {
        // Each case needs moles at rest, since those raised by the case before would be counted as
        // risen.
        Load(c.curve);
        ASSERT_EQ(waves->moles.Count(), 2) << c.what;
        waves->StartGenerate();
        EXPECT_TRUE(waves->generate);
        Frames(61);  // the 1-second wait, then the wave's first pick
        int risen = 0;
        for (auto* m : FindObjectsOfType<MoleController>())
            if (m->state != MS::UNDER_GROUND) ++risen;
        EXPECT_EQ(risen, c.risen) << c.what;
    }

    // A stop during the wait ends nothing at once: the wave under way runs, then no other starts.
    Load(R"({"keys":[[0,1],[1,1]]})", R"(,
      {"name":"A","tag":"Mole","position":[0,-1.65,3],"components":[{"type":"MoleController"}]})");
    // With a single mole the wave has only one to pick, so the test can name the mole that must
    // rise.
    waves->StartGenerate();
    Frames(30);
    waves->StopGenerate();
    // The routine is still alive halfway through its wait: the stop did not end it.
    EXPECT_EQ(w.RoutineCount(*waves), 1);
    // 30 + 31 frames make 61, the same point after the start at which the first wave was checked
    // above.
    Frames(31);
    EXPECT_NE(a->state, MS::UNDER_GROUND) << "the wave after the stop still raised its mole";
    // 20 frames are about 0.33 s, just past the wave's wait of 0.3 s, after which the routine sees
    // the stop and ends.
    Frames(20);  // the wave's 0.3 s wait ends at the check
    EXPECT_EQ(w.RoutineCount(*waves), 0);
}

TEST_F(WhackTest, NoMolesMeansEmptyWavesAndOneLine) {
    Load(R"({"keys":[[0,3],[1,3]]})", "");
    EXPECT_EQ(log.Count("the waves raise none"), 1);
    waves->StartGenerate();
    // More than 3 s, so the first wait passes and the waves ask for 3 moles out of an empty list,
    // which must not be an error.
    Frames(200);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(WhackTest, ATapStartsTheClockWhoseTextCountsDownInTwoDigits) {
    Load();
    Frames(10);
    EXPECT_EQ(manager->state, GameManagerWack::State::START);
    Tap();
    EXPECT_EQ(manager->state, GameManagerWack::State::PLAY);
    EXPECT_TRUE(On<AudioSource>("GameManagerWack")->isPlaying());
    // 2 + 28 frames make 0.5 s. 30 - 0.5 leaves 29.5, and the text cuts it to 29 and does not
    // round up.
    Frames(28);  // with the two frames of the tap after its start
    EXPECT_EQ(TimeText(), "Time: 29") << "0.5 s in";
    // The shared time is a fraction of the 30 s limit, not seconds: 0.5 / 30 is about 0.017.
    EXPECT_NEAR(GameManagerWack::time, 0.5f / 30, 1e-4);
    // Run to 21 s: 9 s are left, written "09".
    while (manager->timer < 21.0f) w.Step();
    EXPECT_EQ(TimeText(), "Time: 08") << "past 21 s, 8.something s are left";
    while (manager->state == GameManagerWack::State::PLAY) w.Step();
    EXPECT_EQ(TimeText(), "Time: 30") << "the frame of the game over shows the full limit once";
    // With loop off, the music plays its present pass to the end and does not begin another.
    EXPECT_FALSE(On<AudioSource>("GameManagerWack")->loop);
    EXPECT_FALSE(waves->generate);
    w.Step();
    EXPECT_EQ(TimeText(), "");
}

TEST_F(WhackTest, TimeTextsAtTheirEdges) {
    struct Case {
        float timer;  // before the frame
        const char* text;
    } cases[] = {{0.5f, "Time: 29"}, {20.5f, "Time: 09"}, {29.99f, "Time: 00"}};
    for (const Case& c : cases) {
        Load();
        Tap();
        // Set one frame short, because the step below adds that frame before the text is written.
        // A timer of 20.5 leaves 9.5, shown as "09", and 29.99 leaves 0.01, shown as "00".
        manager->timer = c.timer - 1.0f / 60;
        w.Step();
        EXPECT_EQ(TimeText(), c.text) << c.timer;
    }
}

// The mole is raised by hand. Up to the strike the test takes 29 frames, fewer than the 60 of the
// waves' first wait, so no wave has raised a mole by then.
TEST_F(WhackTest, ATapOnARisenMoleStrikesItAndScoresTenButOneAtRestScoresNone) {
    Load();
    Tap();  // starts the game
    EXPECT_EQ(ScoreManagerWack::score, 0);
    // At rest: the ray hits the mole deep in its hole, and nothing happens.
    LookAt(a->transform().Position());
    Tap();
    EXPECT_EQ(ScoreManagerWack::score, 0);
    EXPECT_EQ(Puffs(), 0);

    a->Up();
    // 16 frames to rise and 4 of the wait, so the mole is up and stays so during the tap.
    Frames(20);
    ASSERT_EQ(a->state, MS::ON_GROUND);
    LookAt(a->transform().Position());
    Tap();
    EXPECT_EQ(ScoreManagerWack::score, 10);
    EXPECT_EQ(a->state, MS::UNDER_GROUND);
    // The hammer lands at the mole's x and z, but at height 0.
    EXPECT_EQ(Find("Hammer")->transform().Position(), Vector3(0, 0, 3));
    EXPECT_EQ(Puffs(), 1);
    EXPECT_EQ(On<AudioSource>("Hammer")->OneShotCount(), 1);
    // The score itself changes during the tap; its text is read one frame later.
    w.Step();
    EXPECT_EQ(On<Text>("Canvas/Score")->text, "Score: 10");
    // After 0.1 s the hammer goes 1 unit a frame along its forward axis, 6 times.
    Frames(20);
    // From z = 3, six moves of 1 unit end at 9. The 20 frames leave room for the wait of 0.1 s and
    // the moves, and the hammer must not go further.
    EXPECT_NEAR(Find("Hammer")->transform().Position().z, 9, 1e-4);
}

TEST_F(WhackTest, ShakeTakesSevenFramesUpAndDownAndEndsAtRest) {
    Load();
    auto* cam = On<CameraControllerWack>("Main Camera");
    EXPECT_EQ(cam->defaultPos, Vector3(0, 2, -3));
    cam->Shake();
    // The first value is read before a step, so ys holds 9 values for 8 steps and index 0 is the
    // moment of the Shake call.
    std::vector<float> ys{cam->transform().Position().y};
    for (int i = 0; i < 8; ++i) {
        w.Step();
        ys.push_back(cam->transform().Position().y);
    }
    const float s60 = std::sin(60 * Mathf::Deg2Rad) * 0.4f;
    // One full sine wave in steps of 60 degrees, 0.4 high: 0 gives 2, 60 and 120 give about 2.35,
    // 180 gives 2, 240 and 300 give about 1.65, and 360 is back at 2. The last two values show
    // that the camera then stays there.
    const float expected[] = {2, 2 + s60, 2 + s60, 2, 2 - s60, 2 - s60, 2, 2, 2};
    for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], expected[i], 1e-5) << "frame " << i;
    EXPECT_EQ(w.RoutineCount(*cam), 0);
}
