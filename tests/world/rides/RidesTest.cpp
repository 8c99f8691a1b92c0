/*
 * Builds small JSON scenes for the park rides, loads them into a test world and checks what the
 * controllers did to animations, transforms and child entities. String helpers assemble the
 * scenes, so one test differs from another by a field or a component left out. Timing checks count
 * frames: loading already runs the first frame, and the stepped frames come on top of it. The
 * coaster's failure cases sit in a table that holds the logged text beside the returned text,
 * because the two differ.
 */
#include "world/rides/Rides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "support/ContentWorld.h"

using namespace engine;
using namespace park;

namespace {

// The frame length in seconds behind every time sum here; an expected value is a rate times a
// number of frames times this.
constexpr float kFrame = 1.0f / 60;

// Gives the suite its name and lets CoasterChecks further down combine the same fixture with a
// parameter interface.
class Rides : public testsupport::ContentWorldTest {};

// One cart as a JSON object. The id is what a trainPrefab "ref" points at, so it must be unique in
// the scene. Clearing delay or anim drops that component, which is how the faulty prefab cases are
// made.
std::string Cart(int id, const std::string& name, bool delay = true, bool anim = true) {
    std::string c = R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(","components":[)";
    if (anim) c += R"({"type":"Animation","clip":"rides/coaster_cart1.anim.json"})";
    // The comma belongs between two components, so it is written only when both are there;
    // otherwise the JSON would not parse.
    if (anim && delay) c += ",";
    if (delay) c += R"({"type":"AnimationDelay","delay":0})";
    return c + "]}";
}

// Splices fields directly behind the "type" string, so a non-empty value must begin with a comma.
// The carts become children of the coaster, which makes the child count a measure of how many
// copies were made.
std::string Coaster(const std::string& fields, const std::string& carts) {
    return R"({"objects":[{"name":"Coaster","components":[{"type":"CoasterControllerQMBVT")" + fields +
           R"(}],"children":[)" + carts + "]}]}";
}

// The copies' delays, in the order they were made (after the first train's carts).
std::vector<float> CopyDelays(Entity& coaster, int firstTrain) {
    // firstTrain is the number of original carts: copies are appended behind them, so the child at
    // that index is the first copy. Every child from there on needs an AnimationDelay, since the
    // pointer is used unchecked.
    std::vector<float> out;
    Transform& t = coaster.transform();
    for (int i = firstTrain; i < t.ChildCount(); ++i)
        out.push_back(t.GetChild(i).entity().GetComponent<AnimationDelay>()->delay);
    return out;
}

TEST_F(Rides, OneTrainMakesNoCopies) {
    Load(Coaster(R"(,"trains":1,"trainPrefab":[{"ref":1},{"ref":2}])", Cart(1, "A") + "," + Cart(2, "B")));
    EXPECT_EQ(Find("Coaster")->transform().ChildCount(), 2);
    // The controller switches itself off after its setup even when there was nothing to copy.
    EXPECT_FALSE(Find("Coaster")->GetComponent<CoasterControllerQMBVT>()->Enabled()) << "it runs once";
}

TEST_F(Rides, ThreeTrainsOfTwoCartsMakeFourCopiesSpaced24AndAQuarterSeconds) {
    Load(Coaster(R"(,"trains":3,"animationSpeed":2,"trainPrefab":[{"ref":1},{"ref":2}])",
                 Cart(1, "A") + "," + Cart(2, "B")));
    Entity& coaster = *Find("Coaster");
    // Two original carts plus two further trains of two carts each: 2 + 2 x 2 = 6 children.
    ASSERT_EQ(coaster.transform().ChildCount(), 6);
    // Both carts of a train share one delay, and each later train waits one more spacing: 1 x
    // 24.25, then 2 x 24.25 = 48.5.
    std::vector<float> want{24.25f, 24.25f, 48.5f, 48.5f};
    EXPECT_EQ(CopyDelays(coaster, 2), want);
    // Each copy starts its clip that far in, and every clip runs at animationSpeed.
    w->Step();
    for (int i = 0; i < 6; ++i) {
        Entity& cart = coaster.transform().GetChild(i).entity();
        AnimationState* s = (*cart.GetComponent<Animation>())["coaster_cart1"];
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->speed, 2);
        // Children 0 and 1 are the original train and start at 0; child 2 is the first copy, so
        // its delay is want[0].
        float start = i < 2 ? 0 : want[i - 2];
        // Two frames at speed 2 advance the clip by 2 x 2 / 60, about 0.067 s. The tolerance of
        // one frame's advance allows for the frame in which the clip starts.
        EXPECT_NEAR(s->time, start + 2 * 2 * kFrame, 2 * kFrame + 1e-3) << cart.name << " " << i;
        EXPECT_TRUE(cart.ActiveSelf());
    }
}

TEST_F(Rides, ADelayThatRanBeforeTheCopyIsRunAgainOnTheCopy) {
    // The first train's delay switches itself off in its first frame; copies made later still start late.
    Load(R"({"objects":[{"id":1,"name":"Cart","components":[{"type":"Animation","clip":"rides/coaster_cart1.anim.json"},
        {"type":"AnimationDelay","delay":5}]}]})");
    EXPECT_FALSE(Find("Cart")->GetComponent<AnimationDelay>()->Enabled());
    Entity* copy = Instantiate(*Find("Cart"));
    // The source's delay is already off by now, so the copy's is switched on by hand; without that
    // the next step would not have to apply the 5 seconds again.
    copy->GetComponent<AnimationDelay>()->SetEnabled(true);
    w->Step();
    // The delay sets the clip to 5 s, and the one frame stepped adds 1/60 s at normal speed.
    EXPECT_NEAR((*copy->GetComponent<Animation>())["coaster_cart1"]->time, 5 + kFrame, 1e-3);
}

// One unusable coaster and the two texts it must produce. They are kept apart because
// Check(message) does not always return what is logged.
struct CheckCase {
    const char* name;
    std::string scene;
    std::string logged;   // what Check() logs
    std::string message;  // what Check(out message) hands back
};

// The logged form always starts with this prefix. Of the returned messages only NoPrefabs carries
// it too, and EmptySlot also differs in its first letter, so the texts can't be derived from one
// another.
const std::string kUnable = "Unable to execute.\n ";
// The upper train limit follows the length of startDelay: with [0,10] it is 2, so 3 trains fail,
// while the default list allows 4. Cart numbers in the messages count from 0, so the null in the
// second slot is cart 1.
const CheckCase kChecks[] = {
    {"NoPrefabs", Coaster(R"(,"trains":2)", ""),
     kUnable + "Train prefabs are missing. Try to reload prefab, reassign script or assign train prefabs manually.",
     kUnable + "Train prefabs are missing. Try to reload prefab, reassign script or assign train prefabs manually."},
    {"EmptySlot", Coaster(R"(,"trains":2,"trainPrefab":[{"ref":1},null])", Cart(1, "A")),
     kUnable + "Train prefab cart nr: 1 is missing. please assign a prefab.",
     "train prefab cart nr: 1 is missing. please assign a prefab."},
    {"CartOneWithoutItsDelay", Coaster(R"(,"trains":2,"trainPrefab":[{"ref":1},{"ref":2}])",
                                       Cart(1, "A") + "," + Cart(2, "B", false)),
     kUnable + "Animation or animation delay component is missing on prefab cart 1. A prefab cart must use these components.",
     "Animation or animation delay component is missing on prefab cart 1. A prefab cart must use these components."},
    {"CartZeroWithoutItsAnimation", Coaster(R"(,"trains":2,"trainPrefab":[{"ref":1}])", Cart(1, "A", true, false)),
     kUnable + "Animation or animation delay component is missing on prefab cart 0. A prefab cart must use these components.",
     "Animation or animation delay component is missing on prefab cart 0. A prefab cart must use these components."},
    {"NoTrains", Coaster(R"(,"trains":0,"trainPrefab":[{"ref":1}])", Cart(1, "A")),
     kUnable + "Number of trains must be between 1 and 4.", "Number of trains must be between 1 and 4."},
    {"MoreTrainsThanSpacings", Coaster(R"(,"trains":3,"startDelay":[0,10],"trainPrefab":[{"ref":1}])", Cart(1, "A")),
     kUnable + "Number of trains must be between 1 and 2.", "Number of trains must be between 1 and 2."},
};

// Inherits the loading helpers from Rides and receives one CheckCase per run.
class CoasterChecks : public Rides, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CoasterChecks, AFailedCheckLogsItsMessageAndCopiesNothing) {
    const CheckCase& k = GetParam();
    LogCapture log;
    Load(k.scene);
    Entity& coaster = *Find("Coaster");
    // Taken after loading, when the first frame has run; the comparison below therefore covers the
    // later frames.
    int carts = coaster.transform().ChildCount();
    EXPECT_EQ(log.Count(k.logged, LogLevel::Error), 1);
    // Counting the shared prefix instead of the whole message would also catch a second, different
    // fault being logged.
    EXPECT_EQ(log.Count("Unable to execute."), 1) << "one line, the first fault's";
    Steps(2);
    EXPECT_EQ(coaster.transform().ChildCount(), carts);
    auto& c = *coaster.GetComponent<CoasterControllerQMBVT>();
    // A non-empty start value proves that Check() overwrites the string instead of leaving or
    // appending to it.
    std::string message = "stale";
    LogCapture quiet;
    EXPECT_FALSE(c.Check(message));
    EXPECT_EQ(message, k.message);
    EXPECT_EQ(quiet.Lines().size(), 0u) << "the out form logs nothing";
}

// Uses the case's name as the test name, so names in kChecks must be unique and contain only
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, CoasterChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Rides, AUsableCoasterChecksWithAnEmptyMessage) {
    Load(Coaster(R"(,"trains":4,"trainPrefab":[{"ref":1}])", Cart(1, "A")));
    std::string message = "stale";
    EXPECT_TRUE(Find("Coaster")->GetComponent<CoasterControllerQMBVT>()->Check(message));
    EXPECT_EQ(message, "");
    // The spacing depends on the train count: four trains are 17.25 s apart, giving 17.25, 34.5
    // and 51.75, where three trains are 24.25 s apart.
    EXPECT_EQ(CopyDelays(*Find("Coaster"), 1), (std::vector<float>{17.25f, 34.5f, 51.75f}));
}

constexpr const char* kTopspin = R"({"objects":[{"name":"Topspin","components":[{"type":"RideTopspin"}],"children":[
    {"name":"rotationsarm_achse","children":[{"name":"gondel"}]}]}]})";

TEST_F(Rides, TopspinFirstSwingGoesDownAtOnceThenRestsAndSwingsBack) {
    // A fixed seed makes the random swing and rest times repeat from run to run; the checks below
    // still accept the whole range.
    Random::InitState(3);
    Load(kTopspin);
    auto& t = *Find("Topspin")->GetComponent<RideTopspin>();
    EXPECT_EQ(t.arm_mode, 1) << "the timer starts at 0: the start's own update begins the swing";
    EXPECT_FALSE(t.arm_direction);
    // A swing lasts 16 to 32 s. The lower bound gives way by two frames because the timer has
    // already been counted down during loading.
    EXPECT_GE(t.arm_timer, 16 - 2 * kFrame);
    EXPECT_LE(t.arm_timer, 32);
    float swing = t.arm_timer;
    Steps(30);
    // The first frame ran the start's update and its own: 31 frames of swinging down.
    EXPECT_LT(t.arm_rot, 0);
    EXPECT_NEAR(t.arm_rot, -60 * 31 * kFrame, 0.05f);
    // Euler angles read back between 0 and 360, so an arm at -31 degrees shows up as 329.
    EXPECT_NEAR(Find("rotationsarm_achse")->transform().LocalEulerAngles().x, 360 + t.arm_rot, 1e-2);
    // The gondola rocks against the arm: 45 sin(phase) - arm angle.
    float want = 45 * std::sin(t.gondel_sin - 5 * kFrame) - t.arm_rot;
    Vector3 g = Find("gondel")->transform().LocalEulerAngles();
    // Brings the pitch back to a signed value, for example 350 to -10, before the flip is undone:
    // a real angle of 100 reads as pitch 80 with y at 180, and 180 - 80 gives 100.
    float gx = g.x > 180 ? g.x - 360 : g.x;
    if (g.y > 90) gx = 180 - gx;  // an angle past 90 reads back as a flipped pitch
    EXPECT_NEAR(gx, want, 0.05f);
    // Past the swing: a rest of 2 to 5 s with the arm where it stopped.
    int frames = 30;
    // The cap of 2400 frames is 40 s, longer than the longest swing of 32 s, so it is reached only
    // if the swing never ends.
    while (t.arm_mode == 1 && frames < 40 * 60) {
        w->Step();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, swing, 2 * kFrame);
    EXPECT_EQ(t.arm_mode, 0);
    EXPECT_GE(t.arm_timer, 2 - kFrame);
    EXPECT_LE(t.arm_timer, 5);
    float stopped = t.arm_rot;
    // One second is shorter than the shortest rest of 2 s, so the arm has to be still throughout.
    Steps(60);
    EXPECT_FLOAT_EQ(t.arm_rot, stopped);
    // With the 60 frames above this makes about 6 s: past the longest rest of 5 s, but at most
    // about 4 s into a swing of at least 16 s, so the mode must be 1.
    Steps(int(5 / kFrame));
    EXPECT_EQ(t.arm_mode, 1);
    EXPECT_TRUE(t.arm_direction) << "the next swing goes the other way";
}

// Five boats numbered 1 to 6 without 3. Boats 2, 4 and 5 have a lead-in and the loop, boat 6 has
// just the loop, and the caller picks boat 1's clips. playAutomatically is off, so any playing
// clip was started by the ride.
std::string Boats(const std::string& boat1Clips) {
    std::string s = R"({"objects":[{"name":"Ride","components":[{"type":"RideWasserbahn"}],"children":[)";
    for (int n = 1; n <= 6; ++n) {
        if (n == 3) continue;  // boat 3 is missing
        std::string clips = n == 1 ? boat1Clips
                            : n < 6 ? R"("rides/init)" + std::to_string(n) + R"(.anim.json","rides/fahren.anim.json")"
                                    : R"("rides/fahren.anim.json")";
        s += std::string(n > 1 ? "," : "") + R"({"name":"wasserbahn_boot)" + std::to_string(n) +
             R"(","components":[{"type":"Animation","playAutomatically":false,"clips":[)" + clips + "]}]}";
    }
    return s + "]}]}";
}

TEST_F(Rides, AVehicleLoopsAfterItsLeadInAndAMissingOneIsOneLine) {
    LogCapture log;
    Load(Boats(R"("rides/init1.anim.json","rides/fahren.anim.json")"));
    EXPECT_EQ(log.Count("wasserbahn_boot3"), 1);
    auto anim = [&](int n) { return Find("wasserbahn_boot" + std::to_string(n))->GetComponent<Animation>(); };
    EXPECT_TRUE(anim(1)->IsPlaying("init1"));
    EXPECT_FALSE(anim(1)->IsPlaying("fahren"));
    EXPECT_TRUE(anim(6)->IsPlaying("fahren")) << "boat 6 has no lead-in";
    // init1 holds the boat for 2.5 s; the frame after it ends, the loop starts.
    Steps(int(2.5f / kFrame) + 2);
    EXPECT_FALSE(anim(1)->IsPlaying("init1"));
    EXPECT_TRUE(anim(1)->IsPlaying("fahren"));
    EXPECT_TRUE(anim(5)->IsPlaying("fahren"));
    Steps(int(6 / kFrame));
    EXPECT_TRUE(anim(1)->IsPlaying("fahren")) << "the loop repeats";
    // The line about boat 3 is therefore logged below error level.
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Rides, AVehicleWithoutItsLoopClipLogsOnceAndWaits) {
    LogCapture log;
    Load(Boats(R"("rides/init1.anim.json")"));
    // 3 s is longer than the 2.5 s lead-in, so boat 1 has already asked for its loop clip and
    // failed to get it.
    Steps(int(3 / kFrame));
    int lines = log.Count("fahren");
    EXPECT_EQ(lines, 1);
    Steps(30);
    EXPECT_EQ(log.Count("fahren"), lines) << "it waits rather than asking every frame";
    EXPECT_TRUE(Find("wasserbahn_boot2")->GetComponent<Animation>()->IsPlaying("fahren")) << "the others run";
}

TEST_F(Rides, WildeMausLeadsEverySevenCarsIn) {
    std::string s = R"({"objects":[{"name":"Ride","components":[{"type":"RideWildeMaus"}],"children":[)";
    for (int n = 1; n <= 7; ++n)
        s += std::string(n > 1 ? "," : "") + R"({"name":"wilde_maus_wagen)" + std::to_string(n) +
             R"(","components":[{"type":"Animation","playAutomatically":false,"clips":["rides/fahren_init)" +
             std::to_string(n) + R"(.anim.json","rides/fahren_loop.anim.json"]}]})";
    Load(s + "]}]}");
    for (int n = 1; n <= 7; ++n)
        EXPECT_TRUE(Find("wilde_maus_wagen" + std::to_string(n))->GetComponent<Animation>()->IsPlaying(
            "fahren_init" + std::to_string(n)));
    // Lead-ins differ in length: after about 0.43 s car 7 is already looping while car 1 is still
    // on its way in.
    Steps(int(0.4f / kFrame) + 2);
    EXPECT_TRUE(Find("wilde_maus_wagen7")->GetComponent<Animation>()->IsPlaying("fahren_loop"));
    EXPECT_TRUE(Find("wilde_maus_wagen1")->GetComponent<Animation>()->IsPlaying("fahren_init1"));
}

TEST_F(Rides, BlimpSwapsItsPropellersWithTheEngine) {
    Load(R"({"objects":[{"name":"Blimp","components":[{"type":"Blimp","prop1":{"ref":1},"prop2":{"ref":2},
        "prop1Blured":{"ref":3},"prop2Blured":{"ref":4},"engenOn":false}],"children":[
        {"id":1,"name":"P1"},{"id":2,"name":"P2"},{"id":3,"name":"B1"},{"id":4,"name":"B2"}]}]})");
    // Looks the child up through its parent's transform, since half of the propellers are inactive
    // at any time and must still be found.
    auto active = [&](const char* n) { return Find("Blimp")->transform().Find(n)->entity().ActiveSelf(); };
    EXPECT_TRUE(active("P1"));
    EXPECT_TRUE(active("P2"));
    EXPECT_FALSE(active("B1"));
    EXPECT_FALSE(active("B2"));
    Find("Blimp")->GetComponent<Blimp>()->engenOn = true;
    Steps(3);
    EXPECT_FALSE(active("P1"));
    EXPECT_FALSE(active("P2"));
    EXPECT_TRUE(active("B1"));
    EXPECT_TRUE(active("B2"));
    // 1000 degrees a second about local x: 50 degrees in 3 frames, as a quaternion's angle.
    Quaternion q = Find("Blimp")->transform().Find("B1")->LocalRotation();
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), 1000 * 3 * kFrame, 0.05f);
    Find("Blimp")->GetComponent<Blimp>()->engenOn = false;
    Steps(1);
    EXPECT_TRUE(active("P1"));
    EXPECT_FALSE(active("B2"));
}

}  // namespace
