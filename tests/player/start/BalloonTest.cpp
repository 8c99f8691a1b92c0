/*
 * Runs several App instances in one process, joined through the loopback hub, and checks which
 * client makes balloons, how often, and what is left on its timer. Each App has its own world, and
 * the global searches look in the current one, so a world must be made current before it is
 * searched; LoadBalloonRoom and Mover do that themselves. The hub is shared by the whole process,
 * which is why cases use different room names.
 */
#include <fstream>
#include <sstream>

#include "engine/net/LoopbackHub.h"
#include "player/start/OnJoinedInstantiateQAV.h"
#include "tests/player/start/StartTestSupport.h"

using namespace engine;
using namespace park;
using starttest::App;

namespace {

// A file that cannot be opened gives an empty string, not an error here. LoadBalloonRoom then
// fails to find its room name and the replace throws std::out_of_range.
std::string FixtureText(const std::string& rel) {
    std::ifstream in(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/start/" + rel);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The balloon room under a room name of its own, so cases do not meet.
void LoadBalloonRoom(App& a, const std::string& room, const std::string& replaceFrom = {},
                     const std::string& replaceTo = {}) {
    std::string text = FixtureText("scenes/BalloonRoom.json");
    // 11 is the length of "BalloonTest", and the first occurrence alone is replaced. The optional
    // second replacement also throws if its text is absent, so a changed fixture cannot quietly
    // load unmodified.
    text.replace(text.find("BalloonTest"), 11, room);
    if (!replaceFrom.empty()) text.replace(text.find(replaceFrom), replaceFrom.size(), replaceTo);
    a.w.MakeCurrent();
    a.w.Scenes().LoadJsonNow(text, "BalloonRoom");
}

// Leaves the world of the given App current, and dereferences the search result unchecked, so the
// scene must hold the component.
OnJoinedInstantiateQAVBalloon& Mover(App& a) {
    a.w.MakeCurrent();
    return *FindObjectOfType<OnJoinedInstantiateQAVBalloon>();
}

// Counts on the hub, so the result does not depend on which world is current.
int BalloonsIn(const std::string& room) {
    int n = 0;
    for (auto& o : net::LoopbackHub::Instance().ObjectsIn(room))
        if (o.templateName == "Balloon") ++n;
    return n;
}

class Balloon : public ::testing::Test {
protected:
    void SetUp() override {
        starttest::OpenFixtures();
        Settings::SetInt("OnlineMode", 1);
        Settings::SetString("PlayerName", "QAV");
    }
};

}  // namespace

TEST_F(Balloon, OnlyTheMasterOfARoomOfTwoOrMoreMovesItAndTheRemainderCarriesOver) {
    // Expected values follow from frames times frame time. Three players: 540 / 60 = 9 s with a
    // period of 4 s gives two moves and 1 s left over.
    struct Case {
        const char* name;
        int players;
        float repeatTime;
        int frames;  // counted once everyone has joined
        float frameTime;
        int balloons;
        float masterElapsed;
        int moves;  // balloons the master has made in all
    } cases[] = {
        {"alone: the timer does not run", 1, 10, 660, 1 / 60.f, 0, 0, 0},
        {"two players, one period", 2, 10, 630, 1 / 60.f, 1, 0.5f, 1},
        {"three players, short period", 3, 4, 540, 1 / 60.f, 1, 1, 2},
        {"two players, just short of a period", 2, 10, 590, 1 / 60.f, 0, 590 / 60.f, 0},
        // 0.3, 0.6 (move, 0.1 left), 0.4, 0.7 (move, 0.2 left): long frames keep their remainder
        {"long frames carry the remainder over", 2, 0.5f, 4, 0.3f, 1, 0.2f, 2},
    };
    int caseNo = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string room = "Balloons" + std::to_string(++caseNo);
        std::vector<std::unique_ptr<App>> apps;
        for (int i = 0; i < c.players; ++i) {
            apps.push_back(std::make_unique<App>());
            LoadBalloonRoom(*apps.back(), room);
            // Three rounds of steps let each client join before the next is created, so the first
            // one stays the master, as asserted below.
            for (int f = 0; f < 3; ++f)
                for (auto& a : apps) a->Step();
        }
        for (auto& a : apps) {
            ASSERT_TRUE(a->Net().IsConnected());
            Mover(*a).repeatTime = c.repeatTime;
            // The timers may already have run while later clients were joining, so they restart
            // here, once the room is full.
            Mover(*a).elapsedTime = 0;
        }
        ASSERT_TRUE(apps[0]->Net().IsMasterClient());
        int made = 0;
        for (int f = 0; f < c.frames; ++f)
            for (auto& a : apps) {
                // A move shows as a different entity in the mover's reference, not as a changed
                // position. The sum covers all clients, so a move made by a client other than the
                // master would break the count too.
                Ref<Entity> before = Mover(*a).balloon;
                a->Step(1, c.frameTime);
                if (Mover(*a).balloon && Mover(*a).balloon != before) ++made;
            }
        EXPECT_EQ(BalloonsIn(room), c.balloons);
        EXPECT_EQ(made, c.moves);
        EXPECT_NEAR(Mover(*apps[0]).elapsedTime, c.masterElapsed, 0.05f);
        for (size_t i = 1; i < apps.size(); ++i) EXPECT_EQ(Mover(*apps[i]).elapsedTime, 0) << "not the master";
        if (c.moves > 0) {
            apps[0]->w.MakeCurrent();
            EXPECT_NE(Find("Secret/Chest/Gold"), nullptr) << "everything under a secretfound object comes back";
            // Either of two places is accepted, since the test does not fix which one is picked.
            Vector3 p = Mover(*apps[0]).balloon->transform().Position();
            EXPECT_TRUE((p - Vector3(10, 3, 0)).Magnitude() < 1e-5f || (p - Vector3(-10, 3, 0)).Magnitude() < 1e-5f);
            apps[1]->w.MakeCurrent();
            EXPECT_EQ(int(apps[1]->All("Balloon (remote)").size()), c.balloons) << "every client sees the balloon";
        }
    }
}

TEST_F(Balloon, EmptySpawnListLogsOncePerPeriodAndMovesNothing) {
    LogCapture log;
    App a, b;
    // Must match the fixture's text exactly, spaces included, because it is searched for
    // literally.
    const std::string list = R"("SpawnBalloon": [ { "ref": 3 }, { "ref": 4 } ])";
    LoadBalloonRoom(a, "NoPlaces", list, R"("SpawnBalloon": [])");
    a.Step(3);
    LoadBalloonRoom(b, "NoPlaces", list, R"("SpawnBalloon": [])");
    starttest::StepAll({&a, &b}, 3);
    Mover(a).repeatTime = 1;
    Mover(a).elapsedTime = 0;
    starttest::StepAll({&a, &b}, 150);  // two and a half periods
    EXPECT_EQ(log.Count("SpawnBalloon holds no place", LogLevel::Error), 2);
    EXPECT_EQ(BalloonsIn("NoPlaces"), 0);
    // The timer gives up a full period even when there is no place to use: 2.5 s less two periods
    // of 1 s leaves 0.5 s.
    EXPECT_NEAR(Mover(a).elapsedTime, 0.5f, 0.05f);
}

TEST_F(Balloon, EachFrameLogsThePlayerCount) {
    LogCapture log;
    App a;
    LoadBalloonRoom(a, "Counting");
    a.Step(3);
    // Drops what was logged while joining, so five more frames must give exactly five lines
    // reading "1".
    log.Clear();
    a.Step(5);
    int ones = 0;
    for (auto& l : log.Lines())
        if (l.level == LogLevel::Info && l.text == "1") ++ones;
    EXPECT_EQ(ones, 5);
}
