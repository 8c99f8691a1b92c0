/*
 * Checks countdown timers that show or hide another object once their time has run out. Each scene
 * is built around two targets, id 1 starting hidden and id 2 starting shown, and a timer object
 * whose components the test supplies as JSON text. Frames are then stepped and the targets' active
 * flags read, to find the frame of the action, the effect of pausing, the repetition afterwards
 * and the result of an unset target.
 */
#include "player/locomotion/Timers.h"
#include "tests/player/locomotion/TogglesTestSupport.h"

using namespace engine;
using toggletest::Stage;

namespace {

// A timer object with its two targets: "Shown" starts hidden, "Hidden" starts shown.
std::string TimerScene(const std::string& component, bool timerActive = true) {
    // The component text is pasted into the array as it is, so a caller can pass several
    // components separated by commas.
    return R"({"objects":[
        {"id":1,"name":"Shown","active":false},
        {"id":2,"name":"Hidden"},
        {"name":"Timer","active":)" +
           std::string(timerActive ? "true" : "false") + R"(,"components":[)" + component + R"(]}]})";
}

// The quiet frames are the delay divided by 0.25 s: 5 s gives 20 and 1.5 s gives 6.
struct Case {
    const char* name;
    std::string component;
    int quietFrames;  // frames of 0.25 s that pass before the action
    bool hides, shows;
};

class TimerCases : public ::testing::TestWithParam<Case> {};

}  // namespace

// 0.25 s is exact in binary, so after 20 frames the default 5 s reads exactly 0: the timers act
// only once the count is below 0, on the 21st frame.
TEST_P(TimerCases, ActOnTheFirstFrameTheCountIsBelowZero) {
    const Case& c = GetParam();
    Stage s(TimerScene(c.component));
    // With quietFrames 0 no frame runs, and the two checks below read the state as loaded.
    s.Step(c.quietFrames, 0.25f);
    EXPECT_FALSE(s.Get("Shown").ActiveSelf());
    EXPECT_TRUE(s.Get("Hidden").ActiveSelf());
    s.Step(1, 0.25f);
    EXPECT_EQ(s.Get("Shown").ActiveSelf(), c.shows);
    EXPECT_EQ(s.Get("Hidden").ActiveSelf(), !c.hides);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, TimerCases,
    ::testing::Values(Case{"HideByDefaultAfterFiveSeconds", R"({"type":"HIDE_TIMER","objectToHide":{"ref":2}})", 20,
                           true, false},
                      Case{"ShowByDefaultAfterFiveSeconds", R"({"type":"SHOW_TIMER","objectToShow":{"ref":1}})", 20,
                           false, true},
                      Case{"SwapOnTheFirstFrameByDefault",
                           R"({"type":"ACTION_LOOK_QUON","objectToShow":{"ref":1},"objectToHide":{"ref":2}})", 0,
                           true, true},
                      Case{"ShowAfterTheSceneDataDelay",
                           R"({"type":"SHOW_TIMER","objectToShow":{"ref":1},"timeLeft":1.5})", 6, false, true}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(Timers, CountOnlyWhileTheirObjectIsActive) {
    Stage s(TimerScene(R"({"type":"SHOW_TIMER","objectToShow":{"ref":1}})", /*timerActive*/ false));
    s.Step(40, 0.25f);  // 10 s with the timer's object inactive
    EXPECT_FALSE(s.Get("Shown").ActiveSelf());

    s.Get("Timer").SetActive(true);
    s.Step(12, 0.25f);  // 3 s
    s.Get("Timer").SetActive(false);
    s.Step(40, 0.25f);  // paused
    EXPECT_FALSE(s.Get("Shown").ActiveSelf());
    // The default 5 s less the 3 s spent active; neither inactive stretch of 10 s was counted.
    EXPECT_FLOAT_EQ(s.Part<park::SHOW_TIMER>("Timer").timeLeft, 2.0f);

    s.Get("Timer").SetActive(true);
    s.Step(8, 0.25f);
    EXPECT_FALSE(s.Get("Shown").ActiveSelf()) << "exactly 0 left is not run out";
    s.Step(1, 0.25f);
    EXPECT_TRUE(s.Get("Shown").ActiveSelf());
}

TEST(Timers, RunOutTimerPutsItsObjectBackEveryFrame) {
    Stage s(TimerScene(R"({"type":"HIDE_TIMER","objectToHide":{"ref":2},"timeLeft":0.1},
                          {"type":"SHOW_TIMER","objectToShow":{"ref":1},"timeLeft":0.1})"));
    s.Step(10);
    ASSERT_FALSE(s.Get("Hidden").ActiveSelf());
    ASSERT_TRUE(s.Get("Shown").ActiveSelf());
    // Both timers have already run out, and a single frame has to undo each flip. A timer that
    // acted once and then stopped would fail in the first round.
    for (int i = 0; i < 3; ++i) {
        // something else flips both back between frames
        s.Get("Hidden").SetActive(true);
        s.Get("Shown").SetActive(false);
        s.Step();
        EXPECT_FALSE(s.Get("Hidden").ActiveSelf());
        EXPECT_TRUE(s.Get("Shown").ActiveSelf());
    }
}

TEST(Timers, MissingTargetLogsEachFrameAndLeavesTheRestRunning) {
    LogCapture log;
    // A count of 0 falls below zero in the first frame, so three frames give three log lines. The
    // working timer stands after the failing one on the same object, which shows that the failure
    // does not stop later components.
    Stage s(TimerScene(R"({"type":"HIDE_TIMER","timeLeft":0},
                          {"type":"SHOW_TIMER","objectToShow":{"ref":1},"timeLeft":0})"));
    s.Step(3);
    EXPECT_EQ(log.Count("MissingReferenceException"), 3);
    EXPECT_TRUE(s.Get("Shown").ActiveSelf());
}
