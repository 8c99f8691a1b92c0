// Money stands, paid entries, the money label and the scatter tool, on the date clock and the
// stored settings.
#include "games/template/MoneyRewards.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>

#include "engine/core/DateClock.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "games/template/PlayerControllerMoney.h"

using namespace engine;
using namespace park;

namespace {

// A fixed start for the date clock, so stored times and countdown texts do not depend on the day
// the tests run.
const int64_t kNoon = DateClock::TicksOf(2026, 6, 1, 12);

// Stored settings and the date clock are shared by the whole process, so both are reset before and
// after each test. The world is a member and therefore new for each test, but a loop inside one
// test has to clear up between its cases itself.
class MoneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::DeleteAll();
        DateClock::SetStart(kNoon);
    }
    void TearDown() override {
        Settings::DeleteAll();
        DateClock::Reset();
    }
    // A stand (ids 1..4) and two bodies: the user's own and another user's copy.
    MoneyReward& Stand(const std::string& extra = "") {
        // The extra text is put right behind the last field of the MoneyReward, so it must begin
        // with a comma. The two bodies stand 50 and 60 units above the stand, so they touch it
        // only through Enter. The step afterwards lets the stand read its stored time and set its
        // parts before a test looks at it.
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[
          {{"name":"Stand","components":[{{"type":"BoxCollider","isTrigger":true}},
            {{"type":"MoneyReward","ItemName":"Stand","ActiveMoney":{{"ref":2}},"InactiveMoney":{{"ref":3}},
              "displayText":{{"ref":4}}{}}}],
            "children":[{{"id":2,"name":"On"}},{{"id":3,"name":"Off"}},
                        {{"id":4,"name":"Label","components":[{{"type":"TextMesh"}}]}}]}},
          {{"name":"Me","position":[0,50,0],"components":[{{"type":"SphereCollider"}},{{"type":"PlayerControllerMoney"}}]}},
          {{"name":"Other","position":[0,60,0],"components":[{{"type":"SphereCollider"}},
            {{"type":"PlayerControllerMoney","isControllable":false}}]}}]}})",
                                           extra),
                               "Money");
        w.Step();
        return *Find("Stand")->GetComponent<MoneyReward>();
    }
    // Calls the trigger handler directly, without physics, so it also reaches a stand whose
    // collider is switched off.
    void Enter(MoneyReward& r, std::string_view who) { r.OnTriggerEnter(*Find(who)->GetComponent<Collider>()); }
    // Below the stand, active or not.
    Entity& Part(std::string_view path) { return Find("Stand")->transform().Find(path)->entity(); }
    std::string Label() { return Part("Label").GetComponent<TextMesh>()->text; }
    // Asks for both halves of the swap: a stand that shows On and Off together does not count as
    // ready.
    bool Ready() { return Part("On").ActiveSelf() && !Part("Off").ActiveSelf(); }
    // Moves the date clock, then steps so that the stand notices. The step itself adds one frame,
    // about 0.017 s, so slightly more than the given time passes. A negative value sets the clock
    // back.
    void After(double seconds) {
        DateClock::Shift(seconds);
        w.Step();
    }
    World w;
};

TEST_F(MoneyTest, StartReadsTheStoredTime) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool firstTime;
        bool readyAtOnce;
    };
    // Stored times are clock ticks written as decimal text. The default wait is 10 s, so an hour
    // ago is long over and one second ago is not.
    const std::string anHourAgo = DateClock::ToDecimal(uint64_t(kNoon - 3600 * DateClock::kTicksPerSecond));
    const std::string aSecondAgo = DateClock::ToDecimal(uint64_t(kNoon - DateClock::kTicksPerSecond));
    const Case cases[] = {
        {"absent", std::nullopt, false, false},
        {"absent, first time rewarded", std::nullopt, true, true},
        {"taken an hour ago", anHourAgo, true, true},
        {"taken a second ago", aSecondAgo, true, false},
        {"not a number", std::string("soon"), false, false},
        {"negative", std::string("-5"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::DeleteAll();
        DateClock::SetStart(kNoon);
        // Must come before the stand is loaded, as the stored time is read when it starts. Text
        // that does not parse, such as "soon" or "-5", is treated like an absent entry.
        if (c.stored) Settings::SetString("Stand", *c.stored);
        MoneyReward& r = Stand(fmt::format(R"(,"FirstTimeRewarded":{})", c.firstTime));
        EXPECT_EQ(r.canGetReward, c.readyAtOnce);
        EXPECT_EQ(Ready(), c.readyAtOnce);
        // The flag is cleared in each case, also where a stored time was found and the flag
        // decided nothing.
        EXPECT_FALSE(r.FirstTimeRewarded);
        // Absent (or unreadable) without the first-time flag: now is stored, the wait starts here.
        if (!c.firstTime && (!c.stored || !DateClock::ParseDecimal(*c.stored))) {
            EXPECT_EQ(DateClock::ParseDecimal(Settings::GetString("Stand")), uint64_t(DateClock::Ticks()));
        }
        // Removes the old stand before the settings and the clock are set for the next case, so it
        // never runs against them.
        w.Scenes().UnloadAll();
        w.Step();
    }
}

TEST_F(MoneyTest, TakenStandCountsDownThenPaysAgain) {
    MoneyReward& r = Stand(R"(,"FirstTimeRewarded":true)");
    EXPECT_EQ(Label(), "Pick Me");
    Enter(r, "Me");
    EXPECT_EQ(Settings::GetInt("MyMoney"), 3);  // a fresh install's first take
    // The payment is made inside the handler, but the parts, the collider and the label follow in
    // the next step.
    w.Step();
    EXPECT_FALSE(Ready());
    EXPECT_FALSE(r.GetComponent<Collider>()->Enabled());
    EXPECT_EQ(Label(), "00h 00m 10s");
    // The collider is off by now, so only a direct call gets here; it shows that the handler
    // itself also refuses while waiting.
    Enter(r, "Me");  // a take while waiting pays nothing
    EXPECT_EQ(Settings::GetInt("MyMoney"), 3);
    // 9.4 s and two frames have passed since the take, so about 0.57 s is left, which rounds to 1.
    // The next 0.7 s goes past the 10 s.
    After(9.4);
    EXPECT_EQ(Label(), "00h 00m 01s");
    EXPECT_FALSE(Ready());
    After(0.7);
    EXPECT_TRUE(Ready());
    EXPECT_EQ(Label(), "Pick Me");
    EXPECT_TRUE(r.GetComponent<Collider>()->Enabled());
    Enter(r, "Me");
    EXPECT_EQ(Settings::GetInt("MyMoney"), 6);
}

// Hours and minutes are cut to whole numbers and only the seconds are rounded. For 3723 s, one
// frame later 3722.98 s is left: 1 hour, 2 minutes and 2.98 s, shown as 03. Hours are not turned
// into days, so 90000 s shows 24h.
TEST_F(MoneyTest, CountdownText) {
    struct Case {
        int wait;
        double passed;
        const char* text;
    };
    const Case cases[] = {
        {7, 0, "00h 00m 07s"},
        {59, 0, "00h 00m 59s"},
        {3723, 0, "01h 02m 03s"},
        {10, 3.4, "00h 00m 07s"},  // 6.6 s left rounds up
        {10, 3.6, "00h 00m 06s"},
        {90000, 0, "24h 59m 60s"},  // a frame gone: 59.98 s left in the minute round to 60
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings::DeleteAll();
        DateClock::SetStart(kNoon);
        MoneyReward& r = Stand(fmt::format(R"(,"secondsToWait":{})", c.wait));
        (void)r;
        After(c.passed);
        EXPECT_EQ(Label(), c.text);
        w.Scenes().UnloadAll();
        w.Step();
    }
}

// In milliseconds this wait is 5,000,000,000, more than the 2,147,483,647 that a 32-bit int holds,
// so the arithmetic has to be wider or in another unit.
TEST_F(MoneyTest, WaitsOfMonthsDoNotOverflow) {
    MoneyReward& r = Stand(R"(,"secondsToWait":5000000)");  // 58 days
    EXPECT_FALSE(r.canGetReward);
    After(4'999'000);
    EXPECT_FALSE(Ready());
    // 5,000,000 less 4,999,000 leaves 1000; the tolerance of 1 takes in the frames that the steps
    // add.
    EXPECT_NEAR(r.secondsLeft, 1000, 1);
    After(2000);
    EXPECT_TRUE(Ready());
}

// The stored time now lies about 60 s in the future. Counted plainly, the wait would grow from 10
// s to about 70 s; the stand becomes ready instead.
TEST_F(MoneyTest, ClockSetBackMakesTheStandReady) {
    MoneyReward& r = Stand();
    EXPECT_FALSE(Ready());
    After(-60);
    EXPECT_TRUE(Ready());
    EXPECT_TRUE(r.canGetReward);
}

TEST_F(MoneyTest, AnotherUsersBodyTakesNothing) {
    MoneyReward& r = Stand(R"(,"FirstTimeRewarded":true)");
    Enter(r, "Other");
    // Looks for the key and not for a balance of 0, so even writing a zero would fail.
    EXPECT_FALSE(Settings::HasKey("MyMoney"));
    EXPECT_TRUE(r.canGetReward);
}

// The price is 3: a balance of 2 is left alone, 3 goes to 0 and 5 goes to 2. Without a stored
// balance no key may appear. Loading the entry and one step is enough to charge; no body has to
// enter.
TEST_F(MoneyTest, EntryChargesOnlyWhatTheBalanceCovers) {
    struct Case {
        std::optional<int> balance;
        std::optional<int> after;
    };
    for (Case c : {Case{2, 2}, Case{3, 0}, Case{5, 2}, Case{std::nullopt, std::nullopt}}) {
        Settings::DeleteAll();
        if (c.balance) Settings::SetInt("MyMoney", *c.balance);
        w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Gate","components":[{"type":"Less_Pieces"}]}]})", "Gate");
        w.Step();
        EXPECT_EQ(Settings::HasKey("MyMoney"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(Settings::GetInt("MyMoney"), *c.after);
        }
    }
}

TEST_F(MoneyTest, PreCountShowsZeroOfFive) {
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Sign","components":[{"type":"TextMesh"},{"type":"MoneyPreCount"}]}]})",
                           "Sign");
    w.Step();
    EXPECT_EQ(Find("Sign")->GetComponent<TextMesh>()->text, "0/5");
}

class SpawnerTest : public ::testing::Test {
protected:
    // The fields text follows the objects list and must begin with a comma. The scale is the size
    // of the box to fill, so [4,1,2] at one point per metre gives 8 cells. The seed is not a child
    // of the bed, so Children() counts placed copies only.
    ObjectSpawner& Spawner(const std::string& fields, const char* scale = "[4,1,2]") {
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[
          {{"id":1,"name":"Seed","position":[0,-100,0]}},
          {{"name":"Bed","position":[0,0,0],"scale":{},"components":[
            {{"type":"ObjectSpawner","objects":[{{"ref":1}}]{}}}]}}]}})",
                                           scale, fields),
                               "Bed");
        w.Step();
        return *Find("Bed")->GetComponent<ObjectSpawner>();
    }
    int Children() { return Find("Bed")->transform().ChildCount(); }
    World w;
};

// The number of random draws must not depend on how many objects are placed, so each cell takes
// one Range and one Value even when it stays empty.
TEST_F(SpawnerTest, DensityZeroPlacesNothingButDrawsTwicePerCell) {
    ObjectSpawner& s = Spawner(R"(,"density":0,"resolutionPerMeter":1)");
    // Seeded after the load and right before Spawn, so that only the draws of Spawn lie between
    // the seed and the comparison.
    Random::InitState(7);
    LogCapture log;
    s.Spawn();
    EXPECT_EQ(log.Count("Spawned 0"), 1);
    EXPECT_EQ(Children(), 0);
    RandomGenerator reference(7);
    for (int cell = 0; cell < 4 * 1 * 2; ++cell) {
        reference.Range(0, 1);
        reference.Value();
    }
    // The reference has made 16 draws from the same seed, two for each of 8 cells. One draw more
    // or less in Spawn would put the two sequences out of step here.
    EXPECT_EQ(Random::Value(), reference.Value());
}

TEST_F(SpawnerTest, FullDensityKeepsPointsInsideTheBox) {
    // A height range of [1,1] pins the height factor to 1, so no point is pulled below the box and
    // skipped.
    ObjectSpawner& s = Spawner(R"(,"density":1,"resolutionPerMeter":1,"heightRange":[1,1])");
    Random::InitState(3);
    LogCapture log;
    s.Spawn();
    int placed = Children();
    EXPECT_GT(placed, 0);
    EXPECT_LE(placed, 8);
    EXPECT_EQ(log.Count(fmt::format("Spawned {}", placed)), 1);
    for (Transform* t : Find("Bed")->transform().Children()) {
        Vector3 p = t->Position();
        EXPECT_GE(p.x, -2.0f);
        EXPECT_LE(p.x, 2.0f);
        EXPECT_GE(p.z, -1.0f);
        EXPECT_LE(p.z, 1.0f);
        EXPECT_GE(p.y, 0.0f);  // raised by half the box's height
        EXPECT_LE(p.y, 1.0f);
    }
}

TEST_F(SpawnerTest, DefaultHeightRangeSkipsPointsBelowTheBox) {
    // A box from y 2 to 4: a height factor below 1 pulls most points under it.
    w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"Seed","active":false},
      {"name":"Bed","position":[0,3,0],"scale":[4,2,4],"components":[
        {"type":"ObjectSpawner","objects":[{"ref":1}],"density":1,"resolutionPerMeter":1}]}]})",
                           "Bed");
    w.Step();
    Random::InitState(11);
    Find("Bed")->GetComponent<ObjectSpawner>()->Spawn();
    // The box has 32 cells at one per metre; fewer children show that points were skipped.
    EXPECT_LT(Children(), 4 * 2 * 4);
}

TEST_F(SpawnerTest, DeleteChildrenSparesTheSpawner) {
    ObjectSpawner& s = Spawner(R"(,"density":1,"resolutionPerMeter":1,"heightRange":[1,1])");
    s.Spawn();
    ASSERT_GT(Children(), 0);
    // The flag is only a request: the children go in the next step, not on this line.
    s.deleteChildren = true;
    w.Step();
    EXPECT_EQ(Children(), 0);
    EXPECT_NE(Find("Bed"), nullptr);
}

TEST_F(SpawnerTest, StepsThatCannotEndAreRefused) {
    struct Case {
        const char* name;
        float step;
        const char* scale;
        const char* position;
    };
    // Zero and negative steps never reach the far side. At 1e7 neighbouring floats are 1 apart, so
    // adding 0.001 changes nothing. A step of 0.01 in a box of 40 by 10 by 40 ends, but only after
    // 16,000,000,000 cells.
    const Case cases[] = {
        {"zero", 0, "[4,1,2]", "[0,0,0]"},
        {"negative", -1, "[4,1,2]", "[0,0,0]"},
        {"too small far away", 0.001f, "[4,1,2]", "[1e7,0,0]"},
        {"too many cells", 0.01f, "[40,10,40]", "[0,0,0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Scenes().UnloadAll();
        w.Scenes().LoadJsonNow(fmt::format(R"({{"objects":[{{"id":1,"name":"Seed","active":false}},
          {{"name":"Bed","position":{},"scale":{},"components":[
            {{"type":"ObjectSpawner","objects":[{{"ref":1}}],"density":1,"resolutionPerMeter":{}}}]}}]}})",
                                           c.position, c.scale, c.step),
                               "Bed");
        w.Step();
        LogCapture log;
        Find("Bed")->GetComponent<ObjectSpawner>()->Spawn();
        EXPECT_EQ(log.Count("Spawned 0"), 1);
        // One line for the refusal, and the usual closing count of 0 is still logged.
        EXPECT_EQ(log.Count("nothing is placed"), 1);
        EXPECT_EQ(Children(), 0);
    }
}

TEST_F(SpawnerTest, EmptyListPlacesNothingWithALine) {
    w.Scenes().LoadJsonNow(R"({"objects":[{"name":"Bed","scale":[2,1,2],"components":[{"type":"ObjectSpawner","density":1}]}]})",
                           "Bed");
    w.Step();
    LogCapture log;
    Find("Bed")->GetComponent<ObjectSpawner>()->Spawn();
    EXPECT_EQ(log.Count("the objects list is empty"), 1);
    EXPECT_EQ(log.Count("Spawned 0"), 1);
}

}  // namespace
