/*
 * Runs tweens on a small world in fixed quarter-second frames and compares positions, scales,
 * rotations and callback counts with values worked out by hand. Tweens are created from named
 * arguments or through typed calls with chained options, and they move only when Advance steps the
 * world. TweenProbe receives the callbacks given by name, while lambdas cover those given as
 * functions. Many checks look halfway through and again after the end, to catch a wrong curve, an
 * inexact finish or a repeated completion.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/services/Tween.h"

using namespace engine;

namespace {

// Counts the completion calls a tween makes by name.
struct TweenProbe : Behaviour {
    int arrived = 0;
    int started = 0;
    // Starts at a value outside the range the test tweens through, so a callback that never ran is
    // noticed.
    float level = -1;
    int lastParam = 0;
    void Arrived() { ++arrived; }
    void Began() { ++started; }
    void SetLevel(float v) { level = v; }
    void TakeParam(int v) { lastParam = v; }
    // Callbacks given as text are found through these registered names; a method missing here
    // can't be reached by one.
    REFLECT(TweenProbe) { c.OP(Arrived).OP(Began).OP(SetLevel).OP(TakeParam); }
};
REGISTER(TweenProbe);

// Frames of 0.25 s add up exactly in floats.
constexpr float kFrame = 0.25f;

// The count is rounded to the nearest whole frame: 1.25 s gives 5 steps, but 0.6 s gives 2, which
// is 0.5 s. Pass multiples of a quarter second.
void Advance(World& w, float seconds) {
    for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) w.Step(kFrame);
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TweenTest : ::testing::Test {
    World w;
    Entity* e = nullptr;
    TweenProbe* probe = nullptr;
    // The world is a member and so exists before this runs, which CreateEntity needs since it
    // isn't told which world to use.
    void SetUp() override {
        e = CreateEntity("Mover");
        probe = e->AddComponent<TweenProbe>();
    }
};

struct EaseCase {
    const char* name;
    float atHalf;  // the fraction of the way at half time, from the easing's definition
};

TEST_F(TweenTest, MoveToEndsOnTheTargetAndCompletesOnceForEachEase) {
    const EaseCase cases[] = {
        {"linear", 0.5f},          {"easeInQuad", 0.25f},      {"easeOutQuad", 0.75f},
        {"easeInOutQuad", 0.5f},   {"easeInCubic", 0.125f},    {"easeOutCubic", 0.875f},
        {"easeInQuint", 0.03125f}, {"easeInSine", 0.292893f},  {"easeOutExpo", 0.96875f},
        {"easeInCirc", 0.133975f}, {"easeInBounce", 0.234375f}, {"easeOutBack", 1.0876975f},
        {"easeInElastic", -0.015625f}, {"spring", 1.051016f},
    };
    const Vector3 from(1, 2, 3), to(4, -2, 8);
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same object serves all rows, so position and counter go back to their start values
        // first.
        e->transform().SetPosition(from);
        probe->arrived = 0;
        LogCapture log;
        TweenHandle h = Tween::MoveTo(*e, {{"position", to}, {"time", 1.0f}, {"easetype", c.name}, {"oncomplete", "Arrived"}});
        ASSERT_TRUE(h);
        Advance(w, 0.5f);
        // Unclamped because some curves leave the range 0 to 1. For easeOutBack x is 1 + 3 *
        // 1.0876975, about 4.26, past the target of 4, and easeInElastic is briefly behind the
        // start.
        ExpectNear(e->transform().Position(), Vector3::LerpUnclamped(from, to, c.atHalf), 1e-3f);
        EXPECT_EQ(probe->arrived, 0);
        // Ends at 1.25 s, one frame past the finish, so a second completion call would be counted.
        Advance(w, 0.75f);
        EXPECT_EQ(e->transform().Position(), to);  // exactly, whatever the easing's rounding
        EXPECT_EQ(probe->arrived, 1);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_EQ(Tween::Count(*e), 0);
        EXPECT_EQ(log.Errors(), 0);
    }
}

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (auto& [name, type] : EnumNames(EaseType{})) {
        SCOPED_TRACE(name);
        // Both ends are compared exactly, since a formula with powers or sines may miss 0 or 1 by
        // a rounding error. The probe just below 1 would show a curve that is merely forced to 1
        // at the very end.
        EXPECT_EQ(Ease(type, 0), 0);
        EXPECT_EQ(Ease(type, 1), 1);
        EXPECT_NEAR(Ease(type, 0.99999f), 1, 0.01f);  // no jump at the end
        EaseType parsed{};
        EXPECT_TRUE(ParseEaseType(std::string(name), parsed));
        EXPECT_EQ(parsed, type);
    }
    EaseType t{};
    EXPECT_TRUE(ParseEaseType("EASEINOUTSINE", t));
    EXPECT_EQ(t, EaseType::EaseInOutSine);
    EXPECT_FALSE(ParseEaseType("punchy", t));
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadAfterIt) {
    Tween::MoveTo(*e, {{"x", 10}, {"time", 1}, {"delay", 0.5}, {"easetype", "linear"}, {"onstart", "Began"}});
    Advance(w, 0.25f);
    EXPECT_EQ(probe->started, 0);
    e->transform().SetPosition({2, 5, 0});  // moved during the delay: the tween starts from here
    // The delay of 0.5 s is used up exactly on this frame, so the tween starts with no time
    // elapsed and the object hasn't moved yet. Half a second later x is 2 + (10 - 2) * 0.5 = 6,
    // which proves the start was read after the delay.
    Advance(w, 0.25f);
    EXPECT_EQ(probe->started, 1);
    ExpectNear(e->transform().Position(), {2, 5, 0});
    Advance(w, 0.5f);
    ExpectNear(e->transform().Position(), {6, 5, 0});  // y and z are not tweened
    Advance(w, 1.f);
    ExpectNear(e->transform().Position(), {10, 5, 0});
    EXPECT_EQ(probe->started, 1);
}

TEST_F(TweenTest, LoopRestartsAndPingPongComesBack) {
    // The object goes from x 0 to 10. After 1.25 s of a 1 s cycle a loop is a quarter into its
    // second run, at 2.5, while pingPong is a quarter of the way back, at 7.5. Each leg of a
    // pingPong counts as one completion. With a 0.6 s cycle, 1 s leaves 0.4 s for the second,
    // giving about 6.67 or 3.33.
    struct Case {
        const char* loop;
        float time;
        float after;
        float x;
        int completions;
    } cases[] = {
        {"loop", 1, 0.75f, 7.5f, 0},     {"loop", 1, 1.25f, 2.5f, 1},     {"loop", 1, 2.5f, 5.f, 2},
        {"pingPong", 1, 1.25f, 7.5f, 1}, {"pingPong", 1, 2.f, 0.f, 2},    {"pingPong", 1, 2.25f, 2.5f, 2},
        {"none", 1, 2.5f, 10.f, 1},
        // a cycle that ends inside a frame: the rest of that frame counts in the next cycle
        {"loop", 0.6f, 1.f, 10 * 0.4f / 0.6f, 1}, {"pingPong", 0.6f, 1.f, 10 * (1 - 0.4f / 0.6f), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop) + " of " + std::to_string(c.time) + " after " + std::to_string(c.after));
        // Looping tweens never end by themselves, so the one from the previous row must be stopped
        // before the object is used again.
        Tween::Stop(*e);
        e->transform().SetPosition({});
        probe->arrived = 0;
        Tween::MoveTo(*e, {{"x", 10}, {"time", c.time}, {"easetype", "linear"}, {"looptype", c.loop}, {"oncomplete", "Arrived"}});
        Advance(w, c.after);
        EXPECT_NEAR(e->transform().Position().x, c.x, 1e-4f);
        EXPECT_EQ(probe->arrived, c.completions);
        EXPECT_EQ(Tween::Count(*e), std::string(c.loop) == "none" ? 0 : 1);
    }
}

TEST_F(TweenTest, TweensOfDestroyedObjectsEndQuietly) {
    int calls = 0;
    Tween::MoveTo(*e, {{"x", 10}, {"time", 1}, {"oncomplete", [&] { ++calls; }}});
    Entity* other = CreateEntity("Other");
    // The tweened object outlives the one that should get the call. The scale must still reach its
    // target, and the lost receiver must not be reported as an error.
    Tween::ScaleTo(*other, {{"scale", Vector3(2, 2, 2)}, {"time", 1}, {"oncomplete", "Arrived"}, {"oncompletetarget", e}});
    LogCapture log;
    Advance(w, 0.25f);
    Destroy(e);
    Advance(w, 2.f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tween::Count(), 0);  // the scale tween finished; its callback target was gone
    EXPECT_EQ(other->transform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(TweenTest, BadArgumentsAreReportedAndTheRestWorks) {
    LogCapture log;
    // Without a target there is nothing to do, so the handle is empty. The same goes for mixed
    // types in 'from' and 'to'.
    EXPECT_FALSE(Tween::MoveTo(*e, {{"time", 1}}));
    EXPECT_EQ(log.Count("Tween.MoveTo on 'Mover' needs 'position'"), 1);
    EXPECT_FALSE(Tween::ValueTo(*e, {{"from", 0}, {"to", Vector3(1, 1, 1)}}));
    EXPECT_EQ(log.Count("'from' and 'to' must be"), 1);
    // Optional arguments are treated more gently: each bad one is logged and replaced by a default
    // or ignored, and the tween still runs. The unknown callback name comes to light only when the
    // tween completes and sends it.
    TweenHandle h = Tween::MoveTo(*e, {{"x", 4}, {"time", "slow"}, {"easetype", "wobbly"}, {"speeed", 3},
                                       {"oncomplete", "NoSuchOp"}});
    ASSERT_TRUE(h);
    EXPECT_EQ(log.Count("'time' must be a number"), 1);
    EXPECT_EQ(log.Count("unknown easetype 'wobbly'"), 1);
    EXPECT_EQ(log.Count("the argument 'speeed' is not used"), 1);
    Advance(w, 1.25f);  // default time: 1 s
    EXPECT_EQ(e->transform().Position().x, 4);
    EXPECT_EQ(log.Count("SendMessage NoSuchOp has no receiver!"), 1);
}

TEST_F(TweenTest, ValueToCallsBackWithTheValueByNameAndByFunction) {
    std::vector<float> seen;
    Tween::ValueTo(*e, {{"from", 2}, {"to", 4}, {"time", 1}, {"easetype", "linear"}, {"onupdate", "SetLevel"}});
    // The first call comes after a frame has passed, so two frames give 0.5 and 1 and never the
    // start value 0. The easing is chained on before any step, so it applies from the first frame.
    // Several value tweens on one object run side by side.
    Tween::ValueTo(*e, 0.f, 1.f, 0.5f, [&](float v) { seen.push_back(v); }).Ease(EaseType::Linear);
    Color last;
    Tween::ValueTo(*e, Color::Black(), Color::White(), 1.f, [&](const Color& c) { last = c; }).Ease(EaseType::Linear);
    Advance(w, 0.5f);
    EXPECT_FLOAT_EQ(probe->level, 3);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.f}));
    EXPECT_FLOAT_EQ(last.g, 0.5f);
    Advance(w, 0.5f);
    EXPECT_FLOAT_EQ(probe->level, 4);
    EXPECT_EQ(last, Color::White());
    EXPECT_EQ(e->transform().Position(), Vector3());  // a value tween moves nothing
}

TEST_F(TweenTest, RotateToTakesTheShortWayAndRotateByCountsTurns) {
    // From 350 to 10 degrees the short way is 20 degrees forward, so halfway is 360, the same as
    // facing forward. The long way would face backward there.
    e->transform().SetEulerAngles({0, 350, 0});
    Tween::RotateTo(*e, {{"rotation", Vector3(0, 10, 0)}, {"time", 1}, {"easetype", "linear"}});
    Advance(w, 0.5f);
    EXPECT_NEAR(Vector3::Angle(e->transform().Forward(), Vector3::Forward()), 0, 1e-2f);
    Advance(w, 0.5f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), e->transform().Forward(), Vector3::Up()), 10, 1e-2f);

    Entity* spinner = CreateEntity("Spinner");
    // The amount is in full turns: 0.5 is 180 degrees, so 90 at half time.
    Tween::RotateBy(*spinner, {{"y", 0.5}, {"time", 1}, {"easetype", "linear"}});
    Advance(w, 0.5f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), spinner->transform().Forward(), Vector3::Up()), 90, 1e-2f);
    Advance(w, 0.5f);
    // Compared with the backward direction because the sign of a 180 degree angle is not well
    // defined.
    EXPECT_NEAR(Vector3::Angle(spinner->transform().Forward(), Vector3::Back()), 0, 1e-2f);
}

TEST_F(TweenTest, MoveByFollowsTheObjectsOwnAxesUnlessWorldIsAsked) {
    e->transform().SetEulerAngles({0, 90, 0});  // forward is +x
    // With the object turned 90 degrees, 2 along its own z lands at world x 2. The other object
    // has the same turn but asks for world space, so it moves along world z.
    Tween::MoveBy(*e, {{"z", 2}, {"time", 0.5}});
    Entity* other = CreateEntity("Other");
    other->transform().SetEulerAngles({0, 90, 0});
    Tween::MoveBy(*other, {{"amount", Vector3(0, 0, 2)}, {"time", 0.5}, {"space", "world"}});
    Advance(w, 0.75f);
    ExpectNear(e->transform().Position(), {2, 0, 0});
    ExpectNear(other->transform().Position(), {0, 0, 2});
}

TEST_F(TweenTest, LocalMoveAndScaleFromTheTypedApi) {
    Entity* parent = CreateEntity("Parent");
    parent->transform().SetPosition({100, 0, 0});
    e->transform().SetParent(&parent->transform(), false);
    int done = 0;
    // The target is relative to the parent at x 100, so the world position ends at (100,1,0). Read
    // as a world position it would end at (0,1,0).
    Tween::MoveTo(*e, Vector3(0, 1, 0), 1.f).Local().Ease(EaseType::EaseInOutSine).OnComplete([&] { ++done; });
    // Half a second each way, so after 1 s the scale is back at 1. The loop goes on, which is why
    // it is stopped by name before the count is checked.
    Tween::ScaleTo(*e, Vector3(3, 3, 3), 0.5f).Ease(EaseType::Linear).Loop(LoopType::PingPong);
    Advance(w, 1.f);
    ExpectNear(e->transform().Position(), {100, 1, 0});
    ExpectNear(e->transform().LocalScale(), {1, 1, 1});  // there and back
    EXPECT_EQ(done, 1);
    Tween::Stop(*e, "scale");
    EXPECT_EQ(Tween::Count(*e), 0);
}

TEST_F(TweenTest, ANewTweenOfTheSamePropertyTakesOverWhenItStarts) {
    Tween::MoveTo(*e, {{"x", 10}, {"time", 2}, {"easetype", "linear"}, {"oncomplete", "Arrived"}});
    // Takes over at its start and not at its creation, so the first tween still runs for 1 s of
    // its 2 and reaches x 5. From then on x stays put, because the new tween changes only y, and
    // the replaced one never calls its completion.
    Tween::MoveTo(*e, {{"y", 4}, {"time", 1}, {"delay", 1}, {"easetype", "linear"}});
    Tween::ScaleTo(*e, {{"scale", Vector3(2, 2, 2)}, {"time", 1}});  // another property: untouched
    Advance(w, 1.f);
    ExpectNear(e->transform().Position(), {5, 0, 0});
    Advance(w, 1.f);
    ExpectNear(e->transform().Position(), {5, 4, 0});
    EXPECT_EQ(probe->arrived, 0);  // the first one was replaced, not completed
    EXPECT_EQ(e->transform().LocalScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, CompletionMayChainTheNextTweenAndStopEndsWithoutCompleting) {
    // The follow-up is created while the finished tween is still being handled. It must be counted
    // at once but first moves in the next frame, so x is exactly 1 here and 3 half a second later.
    Tween::MoveTo(*e, {{"x", 1}, {"time", 0.5}, {"easetype", "linear"},
                       {"oncomplete", [&] { Tween::MoveTo(*e, {{"x", 3}, {"time", 0.5}, {"easetype", "linear"}}); }}});
    Advance(w, 0.5f);
    EXPECT_EQ(e->transform().Position().x, 1);
    EXPECT_EQ(Tween::Count(*e), 1);
    Advance(w, 0.5f);
    EXPECT_EQ(e->transform().Position().x, 3);

    Tween::MoveTo(*e, {{"x", 0}, {"time", 1}, {"oncomplete", "Arrived"}, {"oncompleteparams", 7}});
    Advance(w, 0.25f);
    // Stopping drops the tween where it is. The step after it runs past the original end to show
    // that no late completion arrives.
    Tween::Stop(*e);
    Advance(w, 1.f);
    EXPECT_EQ(probe->arrived, 0);
    EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, TimeScaleZeroPausesUnlessTheTweenIgnoresIt) {
    Entity* other = CreateEntity("Other");
    Tween::MoveTo(*e, {{"x", 1}, {"time", 1}, {"easetype", "linear"}});
    Tween::MoveTo(*other, {{"x", 1}, {"time", 1}, {"easetype", "linear"}, {"ignoretimescale", true}});
    Time::SetTimeScale(0);
    Advance(w, 0.5f);
    // The time scale is shared by the whole process, so it is restored before the checks. At zero
    // the first tween stands still, while the second uses unscaled time and covers half its way in
    // 0.5 s.
    Time::SetTimeScale(1);
    EXPECT_EQ(e->transform().Position().x, 0);
    EXPECT_FLOAT_EQ(other->transform().Position().x, 0.5f);
}

TEST_F(TweenTest, SpeedGivesTheTimeAndParamsReachTheCallback) {
    // The duration is distance over speed: 4 / 8 = 0.5 s, so one frame of 0.25 s reaches the
    // middle, z 2.
    Tween::MoveTo(*e, {{"position", Vector3(0, 0, 4)}, {"speed", 8}, {"easetype", "linear"},
                       {"oncomplete", "TakeParam"}, {"oncompleteparams", 7}});
    Advance(w, 0.25f);
    ExpectNear(e->transform().Position(), {0, 0, 2});
    Advance(w, 0.25f);
    EXPECT_EQ(probe->lastParam, 7);
}

}  // namespace
