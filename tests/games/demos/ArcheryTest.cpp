// The archery range over a small scene: the viewer's presses, the quiver, the glide, the release,
// hits on the target and the walls, the walk, and the runes.
#include "games/demos/Archery.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "tests/games/demos/DemoTestSupport.h"
#include "world/decoration/LineRendString.h"

using namespace engine;
using namespace park;
using namespace demotest;

namespace {

// Arrow i stands at x = 1 + 0.5 * i, so A0 is at 1 and A1 at 1.5. The Tail must stay the first
// child, since the tests compare the string's end with GetChild(0); it sits 0.4 behind the centre,
// half the box's length of 0.8.
std::string Arrow(int i) {
    return fmt::format(R"({{"name":"A{}","position":[{},1,1],"components":[{{"type":"Rigidbody","useGravity":false}},
        {{"type":"BoxCollider","size":[0.05,0.05,0.8]}},{{"type":"ArrowMovement"}}],
        "children":[{{"name":"Tail","position":[0,0,-0.4]}}]}})",
                       i, 1 + 0.5 * i);
}

// The rig stands at the origin, the head 1.6 up; the bow hangs in front of the head, turned so
// that an arrow glided onto it looks where the head does. The target's face is 10 ahead.
std::string RangeScene(int arrows, bool manager = true) {
    std::string quiver;
    for (int i = 0; i < arrows; ++i) quiver += (i ? "," : "") + Arrow(i);
    // Doubled braces are fmt's escape for literal ones, which leaves two placeholders: the
    // quiver's children and the target's tag. The ids tie the bow, string, quiver, label and score
    // together, so changing one means changing each ref to it.
    return fmt::format(R"({{"objects":[
      {{"id":1,"name":"Rig","components":[{{"type":"HeadsetViewer"}}],"children":[
        {{"name":"Head","position":[0,1.6,0],"children":[
          {{"id":2,"name":"Bow","position":[0,-0.2,0.5],"rotation":[0,90,0],"components":[
            {{"type":"BowAndArrow","CardB":{{"ref":1}},"arrowStart":{{"ref":3}},"stringScript":{{"ref":4}},"arrowSpeed":10}},
            {{"id":4,"type":"LineRendString","str1":{{"ref":5}},"str2":{{"ref":6}},"refT":{{"ref":7}},"followArrow":false}}],
           "children":[
            {{"id":3,"name":"ArrowStart"}},
            {{"id":5,"name":"Top","position":[0,0.5,0],"components":[{{"type":"LineRenderer","positions":[[0,0,0],[0,0,0]]}}]}},
            {{"id":6,"name":"Bottom","position":[0,-0.5,0],"components":[{{"type":"LineRenderer","positions":[[0,0,0],[0,0,0]]}}]}},
            {{"id":7,"name":"Nock"}}]}}]}}]}},
      {{"id":8,"name":"Label","components":[{{"type":"Canvas"}}],"children":[{{"name":"Text","components":[{{"type":"Text","text":"Prendre"}}]}}]}},
      {{"name":"Quiver","position":[0,0,0],"components":[{{"type":"PickArrow","cv":{{"ref":8}},"BowScript":{{"ref":2}},"lineString":{{"ref":4}}}}],
       "children":[{}]}},
      {{"name":"Target","tag":"{}","components":[{{"type":"ScoreManager_ARR","scoreText":{{"ref":9}},"r":[0.15,0.3,0.45]}}],"children":[
        {{"name":"Face","tag":"bullseye","position":[0,1.6,10],"components":[{{"type":"BoxCollider","size":[2,2,1]}}]}}]}},
      {{"name":"Wall","tag":"cube","position":[6,1.6,10],"rotation":[0,30,0],"components":[{{"type":"BoxCollider","size":[2,2,1]}}]}},
      {{"id":9,"name":"Score","components":[{{"type":"Text","text":""}}]}}]}})",
                       quiver, manager ? "manager" : "Untagged");
}

class ArcheryTest : public ::testing::Test {
protected:
    // Tests call this once per row, so the component pointers are fetched again after each load.
    // The clock is fixed at 1/60 s a frame, which lets the tests count time in frames: the 30 at
    // the end are half a second.
    void Load(int arrows = 3, bool manager = true) {
        w.SetClock(ClockMode::Virtual, 1.0f / 60);
        LoadAndStart(w, RangeScene(arrows, manager));
        bow = On<BowAndArrow>("Bow");
        quiver = On<PickArrow>("Quiver");
        string = On<LineRendString>("Bow");
        // Past the first press gap of the run.
        Frames(30);
    }
    void Frames(int n) { testsupport::Frames(w, n); }
    // The trigger goes down and up before the next step, so the press has to be noticed although
    // the trigger is already up when the frame runs.
    void Press() {
        in.SetTrigger(true);
        in.SetTrigger(false);
    }
    // Steps until the next frame runs (or, with `step` false, runs no) physics step.
    void ToFrameWithStep(bool step) {
        // Predicts whether the coming frame reaches a physics step. With a fixed step of 0.02 s,
        // for example, an empty accumulator plus 0.0167 runs none, and the frame after it runs
        // one. Frames must be shorter than the fixed step, or the wait for a frame without one
        // would not end.
        const float dt = w.VirtualFrameTime();
        while ((w.time.fixedAccumulator + dt >= w.time.fixedDeltaTime) != step) w.Step();
    }
    Rigidbody* Body(const char* path) { return On<Rigidbody>(path); }

    World w;
    LogCapture log;
    // Bound to the World declared above; members are initialised in declaration order, so it must
    // stay below w.
    InputSystem& in = w.Get<InputSystem>();
    BowAndArrow* bow = nullptr;
    PickArrow* quiver = nullptr;
    LineRendString* string = nullptr;
};

}  // namespace

TEST_F(ArcheryTest, PressesCloserThanTheGapCountOnceAndNoneIsLostInAFrameWithoutAStep) {
    struct Case {
        const char* what;
        bool stepInFrame;  // the press's frame runs a physics step
        int secondAfter;   // frames to a second press, 0 for none
        int state;
        bool stopped = false;  // time stands still in the press's frame
    } cases[] = {
        {"a press in a frame with a step", true, 0, 1},
        {"a press in a frame without one is kept for the next step", false, 0, 1},
        {"two presses 0.2 s apart", true, 12, 1},
        {"two presses 0.35 s apart", true, 21, 2},
        {"time stopped: no step comes, the press is dropped", false, 0, 0, true},
    };
    for (const Case& c : cases) {
        Load(0);
        ToFrameWithStep(c.stepInFrame);
        // The step count is kept to prove that the press fell into the kind of frame the row asks
        // for.
        int64_t steps = w.time.fixedStepCount;
        // Time stands still for the press's frame alone. The frames that follow do run steps, so a
        // state of 0 means the press was dropped rather than delayed.
        if (c.stopped) w.time.timeScale = 0;
        Press();
        w.Step();
        w.time.timeScale = 1;
        EXPECT_EQ(w.time.fixedStepCount != steps, c.stepInFrame) << c.what;
        if (c.secondAfter) {
            // The first press's frame has already run, so one frame fewer is waited: 12 frames are
            // 0.2 s, inside the gap, and 21 are 0.35 s, outside it.
            Frames(c.secondAfter - 1);
            Press();
        }
        Frames(3);
        EXPECT_EQ(bow->state, c.state) << c.what;
    }
}

TEST_F(ArcheryTest, PickingGlidesTheArrowOntoTheBowAndTheLastOneLabelsTheQuiver) {
    Load(2);
    Entity* first = Find("Quiver/A0");
    quiver->pickArrow();
    EXPECT_EQ(bow->arrowT.Get(), &first->transform());
    EXPECT_EQ(first->transform().Parent(), &Find("Bow")->transform());
    EXPECT_TRUE(string->followArrow);
    EXPECT_EQ(string->arrowEndT.Get(), &first->transform().GetChild(0));
    // One arrow is still in the quiver, so the label does not change yet.
    EXPECT_EQ(On<Text>("Label/Text")->text, "Prendre");

    // 10 % of the way each step: after 1.5 s it sits on the bow, looking where the head looks.
    Vector3 start = first->transform().Position();
    Vector3 target = Find("Bow")->transform().Position();
    int64_t steps = w.time.fixedStepCount;
    Frames(10);
    // How many physics steps fall into ten frames depends on where the accumulator stood, so they
    // are counted. Eight steps would leave 0.9^8, about 0.43 of the distance.
    float left = std::pow(0.9f, float(w.time.fixedStepCount - steps));
    EXPECT_NEAR(Vector3::Distance(first->transform().Position(), target), Vector3::Distance(start, target) * left, 1e-4);
    // With the ten frames before, 95 have passed, about 1.58 s, just beyond the end of the glide.
    Frames(85);
    EXPECT_FALSE(quiver->lerpMot) << "stopLerp ran 1.5 s after the pick";
    EXPECT_NEAR(Vector3::Distance(first->transform().Position(), target), 0, 1e-3);
    EXPECT_NEAR(Vector3::Angle(first->transform().Forward(), Vector3::Forward()), 0, 0.5f);

    // A pick while an arrow is on the bow does nothing.
    quiver->pickArrow();
    // A0 hangs on the bow and A1 is still in the quiver, so the refused pick took nothing.
    EXPECT_EQ(Find("Quiver")->transform().ChildCount(), 1);
    bow->throwArrow();
    quiver->pickArrow();
    // Taking the last arrow changes the label, but the restart waits for a further pick on the
    // empty quiver.
    EXPECT_EQ(On<Text>("Label/Text")->text, "RestartGame");
    EXPECT_FALSE(quiver->callRestart);
}

TEST_F(ArcheryTest, ReleaseSpeedFollowsTheSwing) {
    struct Case {
        float t;  // physics time at the release
        // The rows fit arrowSpeed * (1 - sin t) with an arrowSpeed of 10: the sine is -1, 0 and 1,
        // which gives 20, 10 and 0.
        float speed;
    } cases[] = {{1.5f * Mathf::PI, 20}, {Mathf::PI, 10}, {0.5f * Mathf::PI, 0}};
    for (const Case& c : cases) {
        Load(1);
        quiver->pickArrow();
        Frames(5);
        Entity* arrow = Find("A0");
        // Physics time and state are set by hand, so the release meets the chosen point of the
        // swing without any presses.
        w.time.fixedTime = c.t;
        bow->state = 2;
        bow->throwArrow();
        Rigidbody* rb = arrow->GetComponent<Rigidbody>();
        EXPECT_NEAR(rb->velocity().Magnitude(), c.speed, 1e-3) << c.t;
        // A velocity of zero has no direction to compare.
        if (c.speed > 0) EXPECT_NEAR(Vector3::Angle(rb->velocity(), arrow->transform().Forward()), 0, 0.01f);
        EXPECT_TRUE(rb->useGravity);
        EXPECT_EQ(arrow->transform().Parent(), nullptr);
        EXPECT_FALSE(bow->arrowT);
        EXPECT_EQ(bow->state, 0);
        EXPECT_TRUE(string->followArrow);
        // Seven frames are about 0.117 s, just past the delay; until then the string still
        // follows.
        Frames(7);
        EXPECT_FALSE(string->followArrow) << "freed 0.1 s after the release";
    }
}

// The release leaves a delayed call that frees the string. A new arrow taken before it is due must
// not lose its string to it.
TEST_F(ArcheryTest, AnArrowTakenRightAfterALooseKeepsItsString) {
    Load(2);
    quiver->pickArrow();
    Frames(5);
    bow->throwArrow();
    Frames(2);
    quiver->pickArrow();  // within the loose's 0.1 s
    // Fourteen frames after the loose, about 0.23 s, the delayed call would long have come due.
    Frames(12);
    EXPECT_TRUE(string->followArrow);
    EXPECT_EQ(string->arrowEndT.Get(), &Find("A1")->transform().GetChild(0));
    EXPECT_NEAR(Vector3::Distance(Find("Nock")->transform().Position(), Find("A1")->transform().GetChild(0).Position()), 0, 0.1f)
        << "a step behind the gliding tail at most";
}

TEST_F(ArcheryTest, ALooseDuringTheGlideFliesOnInsteadOfBeingPulledBack) {
    Load(1);
    // The tap that takes the arrow, in a frame without a step, is kept by the viewer for the
    // next one; it does not draw the arrow.
    ToFrameWithStep(false);
    // This tap comes before the pick but waits for a physics step. If it were applied to the arrow
    // picked after it, the bow would be at state 1 below.
    Press();
    w.Step();
    quiver->pickArrow();
    Frames(3);
    EXPECT_EQ(bow->state, 0);
    // Lets the press gap pass, so that the next tap counts as a new press, while most of the glide
    // is still to come.
    Frames(20);
    Press();  // draw, well within the glide's 1.5 s
    Frames(2);
    EXPECT_EQ(bow->state, 1);
    EXPECT_FALSE(quiver->lerpMot) << "the draw ends the glide";
    Frames(20);
    Press();  // loose
    Frames(2);
    EXPECT_EQ(bow->state, 0);
    Entity* arrow = Find("A0");
    Rigidbody* rb = arrow->GetComponent<Rigidbody>();
    Vector3 v = rb->velocity();
    Vector3 p = arrow->transform().Position();
    Frames(6);
    // Gravity is on after a release and changes y, so the z speed is what shows a pull from the
    // glide.
    EXPECT_NEAR(rb->velocity().z, v.z, 1e-3) << "nothing pulls it back";
    EXPECT_GT(Vector3::Distance(arrow->transform().Position(), Find("Bow")->transform().Position()),
              Vector3::Distance(p, Find("Bow")->transform().Position()));
}

// The radii are 0.15, 0.3 and 0.45, worth 10, 9 and 8 points. A distance equal to a radius belongs
// to the next ring out: 0.15 gives 9, and 0.45 gives 0.
TEST_F(ArcheryTest, RingsScoreFromTheFirstRadiusAboveTheDistance) {
    Load(0);
    auto* sm = On<ScoreManager_ARR>("Target");
    struct Case {
        float d;
        int points;
    } cases[] = {{0, 10}, {0.1499f, 10}, {0.15f, 9}, {0.2999f, 9}, {0.44f, 8}, {0.45f, 0}, {3, 0}};
    for (const Case& c : cases) EXPECT_EQ(sm->PointsAt(c.d), c.points) << c.d;
}

TEST_F(ArcheryTest, ArrowsStickInTheTargetAndWallsAndOnlyTheTargetScores) {
    struct Case {
        const char* what;
        Vector3 from;  // the arrow flies along +z from here
        bool manager;
        const char* text;
        float stuckZ;  // -1: not on the target
    } cases[] = {
        {"just inside the first ring", {0.1f, 1.6f, 7}, true, "Score = 10", 9.2f},
        {"beyond the last ring still refreshes the text", {0.7f, 1.6f, 7}, true, "Score = 0", 9.2f},
        {"a wall tagged cube: stuck, unscored", {6, 1.6f, 7}, true, "", -1},
        {"no manager: stuck, unscored, one line", {0.1f, 1.6f, 7}, false, "", 9.2f},
    };
    for (const Case& c : cases) {
        Load(1, c.manager);
        Entity* arrow = Find("A0");
        // Leaving the quiver first makes the pose a free one in the world. The arrow then flies
        // without the bow, and as the scene turns its gravity off it keeps its height of 1.6.
        arrow->transform().SetParent(nullptr);
        arrow->transform().SetPositionAndRotation(c.from, Quaternion::Identity());
        Rigidbody* rb = arrow->GetComponent<Rigidbody>();
        rb->SetVelocity({0, 0, 10});
        // Half a second at speed 10 covers 5 units, ample to reach the faces about 2.5 ahead.
        Frames(30);
        EXPECT_EQ(On<Text>("Score")->text, c.text) << c.what;
        EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeAll) << c.what;
        EXPECT_NEAR(rb->velocity().Magnitude(), 0, 1e-4) << c.what;
        if (c.stuckZ > 0) {
            // The arrow must stop at the same depth with or without a manager and whatever the
            // score, so sticking does not depend on scoring.
            EXPECT_NEAR(arrow->transform().Position().z, c.stuckZ, 1e-4) << c.what;
            EXPECT_NEAR(arrow->transform().Position().x, c.from.x, 0.02f) << c.what;
        } else {
            // The wall is turned 30 degrees while the arrow flew unrotated, so the match can only
            // come from the hit.
            EXPECT_NEAR(Quaternion::Angle(arrow->transform().Rotation(), Find("Wall")->transform().Rotation()), 0, 0.01f)
                << "it takes the rotation of what it hit";
        }
        // Nothing in this loop clears the log. The row without a manager is last, so its line
        // cannot be counted in a row that expects none.
        EXPECT_EQ(log.Count("no object tagged \"manager\""), c.manager ? 0 : 1) << c.what;
    }
}

TEST_F(ArcheryTest, AnExtraPickOnTheEmptyQuiverWalksTheRigToSixteen) {
    Load(0);
    quiver->pickArrow();
    EXPECT_TRUE(quiver->callRestart);
    EXPECT_TRUE(bow->walk);
    EXPECT_TRUE(quiver->IsInvoking("restartLevel"));
    // A second extra pick must not schedule another reload; the single log line at the end
    // confirms it.
    quiver->pickArrow();  // scheduled once
    float lastZ = -1;
    for (int i = 0; i < 600; ++i) {
        w.Step();
        lastZ = Find("Bow")->transform().Position().z;
    }
    // The bow hangs 0.5 ahead of the rig and it is the bow's z that is measured. It may pass 16 by
    // less than 0.05, so the walk has to stop promptly.
    EXPECT_GE(lastZ, 16);
    EXPECT_LT(lastZ, 16.05f);
    EXPECT_NEAR(Find("Rig")->transform().Position().x, 0, 1e-5);
    // 12 s after the pick the range reloads; this one is not in the build list, so by name.
    Frames(200);
    EXPECT_EQ(log.Count("is not in the build list; the range is reloaded by name"), 1);
}

TEST(ArcheryRunes, TheFifthRuneRevealsTheObjectAndTheSixthLeavesItShown) {
    World w;
    LogCapture log;
    // The counter is static and outlives the World, so it is cleared here and again at the end for
    // whichever test runs next.
    RuneManager::Counter = 0;
    std::string runes;
    // Each rune brings its own leading comma, as the list is appended after the Runes object.
    for (int i = 0; i < 6; ++i) runes += fmt::format(R"(,{{"name":"Rune{}","active":false,"components":[{{"type":"RuneActivator"}}]}})", i);
    LoadAndStart(w, R"({"objects":[{"id":1,"name":"Door","active":false},
      {"name":"Runes","components":[{"type":"RuneManager","ActivateObject":{"ref":1}}]})" + runes + "]}");
    for (int i = 0; i < 6; ++i) {
        Any(fmt::format("Rune{}", i))->SetActive(true);
        w.Step();
        EXPECT_EQ(RuneManager::Counter, float(i + 1));
        // i counts from 0, so i = 4 is the fifth rune; at i = 5 the door must still be shown.
        EXPECT_EQ(Any("Door")->ActiveSelf(), i >= 4) << "after rune " << i + 1;
    }
    // Lit again after a pause, a rune counts again.
    Any("Rune0")->SetActive(false);
    Any("Rune0")->SetActive(true);
    // The count rises as the rune is made active, with no step needed, and the six before it are
    // kept.
    EXPECT_EQ(RuneManager::Counter, 7);
    RuneManager::Counter = 0;
}

TEST(ArcherySecret, WithoutAnActiveMarkerNothingHappensButOneLine) {
    World w;
    LogCapture log;
    // The marker exists and carries the tag but is inactive, so the search by tag must pass over
    // it.
    LoadAndStart(w, R"({"objects":[{"name":"Hidden","tag":"secretfound","active":false},
      {"name":"Door","components":[{"type":"Secret_Found"}]}]})");
    EXPECT_FALSE(Any("Hidden")->ActiveSelf());
    EXPECT_EQ(log.Count("no active object tagged \"secretfound\""), 1);
}
