/*
 * Follows a player from the first scene's choice of mode to the player object in the park.
 * Offline, OnlineModeCheck creates the object while the park loads; online, OnJoinedInstantiateQAV
 * creates it after the room is joined, a few steps later. Both paths read the process-wide
 * Settings for mode, template name and stored position, so most cases set or clear those keys
 * before loading a scene. Missing templates and references, and a refused connection, are covered
 * as well.
 */
#include <cmath>
#include <optional>

#include "player/start/OnJoinedInstantiateQAV.h"
#include "player/start/OnlineManager.h"
#include "player/start/OnlineModeCheck.h"
#include "player/start/PlayerControllerPhoton.h"
#include "tests/player/start/StartTestSupport.h"

using namespace engine;
using namespace park;
using starttest::App;

namespace {

class OnlineStart : public ::testing::Test {
protected:
    void SetUp() override { starttest::OpenFixtures(); }
};

// Reports the offline start's player alone; one made on joining a room is held by
// OnJoinedInstantiateQAV instead. Null means either that the scene has no OnlineModeCheck or that
// it made nothing. The world of the given App stays current afterwards, which later Find calls
// rely on.
Entity* CreatedPlayer(App& a) {
    a.w.MakeCurrent();
    auto* check = FindObjectOfType<OnlineModeCheck>();
    return check ? check->currentPlayer.Get() : nullptr;
}

}  // namespace

TEST_F(OnlineStart, OnlineManager_FirstSceneIsOfflineUntilAButtonChooses) {
    struct Case {
        const char* button;
        int mode;
    } cases[] = {{"OnlineMode", 1}, {"OfflineMode", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Settings::SetInt("OnlineMode", 1);  // left over from an earlier run
        Settings::SetString("PlayerName", "QAV");
        App a;
        a.Load("Accueil");
        // The default of -1 keeps a missing key apart from a stored 0.
        EXPECT_EQ(Settings::GetInt("OnlineMode", -1), 0);
        Entity* manager = Find("OnlineManager");
        ASSERT_NE(manager, nullptr);
        // The button's method is called by name. For "OfflineMode" the key is 0 already, so the
        // scene switch after the step is what shows that the message arrived.
        manager->SendMessage(c.button);
        EXPECT_EQ(Settings::GetInt("OnlineMode", -1), c.mode);
        EXPECT_EQ(a.w.Scenes().ActiveScene()->Name(), "Accueil");  // the switch comes after the frame
        a.Step();
        EXPECT_EQ(a.w.Scenes().ActiveScene()->Name(), "ParcPrincipal");
        // offline: the player is there at once; online: only once the room is joined
        EXPECT_EQ(CreatedPlayer(a) != nullptr, c.mode == 0);
    }
}

TEST_F(OnlineStart, FirstStartOnEmptySettingsPutsThePlayerAtTheOfflineSpawn) {
    App a;
    a.Load("Accueil");
    a.Step();  // the selector manager gives "PlayerName" its default at its start
    EXPECT_EQ(Settings::GetString("PlayerName"), "QAV");
    Find("OnlineManager")->SendMessage("OfflineMode");
    a.Step();
    Entity* player = CreatedPlayer(a);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, "QAV");
    // The same place and yaw as the "nothing stored" row of the next test, since no position has
    // been stored yet.
    EXPECT_LT((player->transform().Position() - Vector3(4, 0.5f, -3)).Magnitude(), 1e-5f);
    EXPECT_NEAR(player->transform().EulerAngles().y, 90, 1e-3f);
    EXPECT_TRUE(player->GetComponent<PlayerControllerPhoton>()->isControllable);
}

// A stored position counts only when all three keys exist; a partial set falls back entirely to
// the offline spawn and is not mixed with it. What matters is that the keys are present, not their
// values: three zeros put the player at the origin. A stored position also comes with yaw 0 in
// place of the spawn's 90.
TEST_F(OnlineStart, StoredKeysChooseTheSpawnPlaceAndRotation) {
    struct Case {
        const char* name;
        std::optional<float> x, y, z;
        Vector3 position;
        float yaw;
    } cases[] = {
        {"nothing stored", {}, {}, {}, {4, 0.5f, -3}, 90},
        {"x only", 7.f, {}, {}, {4, 0.5f, -3}, 90},
        {"x and y", 7.f, 8.f, {}, {4, 0.5f, -3}, 90},
        {"y and z", {}, 8.f, 9.f, {4, 0.5f, -3}, 90},
        {"x and z", 7.f, {}, 9.f, {4, 0.5f, -3}, 90},
        {"all three", 7.f, 8.f, 9.f, {7, 8, 9}, 0},
        {"all three at the origin", 0.f, 0.f, 0.f, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's player saved its own position during its step, so without this a
        // partial set would be completed by old keys.
        Settings::DeleteAll();
        Settings::SetString("PlayerName", "QAV");
        if (c.x) Settings::SetFloat("x", *c.x);
        if (c.y) Settings::SetFloat("y", *c.y);
        if (c.z) Settings::SetFloat("z", *c.z);
        App a;
        a.Load("ParcPrincipal");
        // Read before any step, because loading the park already creates the offline player.
        Entity* player = CreatedPlayer(a);
        ASSERT_NE(player, nullptr);
        EXPECT_LT((player->transform().Position() - c.position).Magnitude(), 1e-5f);
        EXPECT_NEAR(player->transform().EulerAngles().y, c.yaw, 1e-3f);
        EXPECT_TRUE(player->GetComponent<PlayerControllerPhoton>()->isControllable);
        // The camera rig is switched on when the copy starts, which takes a frame.
        a.Step();
        EXPECT_TRUE(Find("QAV/CameraRig") != nullptr) << "this user's copy switches its camera on";
    }
}

// Three steps with a count of exactly one show that each failure is reported once and not every
// frame. A template without the controller is the one row that leaves an object behind: it is
// instantiated first and found unsuitable afterwards.
TEST_F(OnlineStart, MissingPlayerTemplatesAndReferencesAreLoggedAndNothingIsMarked) {
    struct Case {
        const char* name;
        int online;
        const char* playerName;
        const char* scene;  // null: the fixture park
        const char* logged;
        bool objectMade;
    } cases[] = {
        {"empty name", 0, "", nullptr, "PlayerName is empty", false},
        {"unknown template", 0, "Nobody", nullptr, "No template named 'Nobody'", false},
        {"template without controller", 0, "NoController", nullptr, "has no PlayerControllerPhoton", true},
        {"online without controller object", 1, "QAV",
         R"({"objects":[{"name":"Start","components":[{"type":"OnlineModeCheck"}]}]})", "PhotonController is not set",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::DeleteAll();
        Settings::SetInt("OnlineMode", c.online);
        Settings::SetString("PlayerName", c.playerName);
        // Listening has to begin before the scene loads, since the offline start runs during the
        // load.
        LogCapture log;
        App a;
        if (c.scene) a.w.Scenes().LoadJsonNow(c.scene, "ParcPrincipal");
        else a.Load("ParcPrincipal");
        a.Step(3);
        EXPECT_EQ(log.Count(c.logged, LogLevel::Error), 1);
        Entity* made = CreatedPlayer(a);
        EXPECT_EQ(made != nullptr, c.objectMade);
        for (auto* pcp : FindObjectsOfType<PlayerControllerPhoton>(true)) EXPECT_FALSE(pcp->isControllable);
    }
}

TEST_F(OnlineStart, OnlineWakesTheControllerAndTheRoomJoinMakesThePlayerOnTheCircle) {
    Settings::SetInt("OnlineMode", 1);
    Settings::SetString("PlayerName", "QAV");
    App a;
    a.Load("ParcPrincipal");
    EXPECT_NE(Find("PhotonController"), nullptr) << "activated at the park's creation";
    EXPECT_EQ(CreatedPlayer(a), nullptr);
    // Connecting and joining take several frames; the assertion that follows stops the test if
    // three were not enough.
    a.Step(3);
    ASSERT_TRUE(a.Net().IsConnected());
    auto* joined = FindObjectOfType<OnJoinedInstantiateQAV>();
    ASSERT_TRUE(joined->currentPlayer);
    Entity& player = *joined->currentPlayer;
    Vector3 p = player.transform().Position();
    EXPECT_NEAR(p.y, 1, 1e-5f);
    // The angle on the circle is random, so only the horizontal distance from the origin can be
    // checked.
    EXPECT_NEAR(std::hypot(p.x, p.z), 2, 1e-4f);
    // A dot product of 1 between unit quaternions means equal rotations.
    EXPECT_NEAR(Quaternion::Dot(player.transform().Rotation(), Quaternion::Identity()), 1, 1e-6f);
    EXPECT_TRUE(player.GetComponent<NetworkView>()->IsMine());
    EXPECT_TRUE(player.GetComponent<PlayerControllerPhoton>()->isControllable);
    EXPECT_EQ(CreatedPlayer(a), nullptr) << "the offline start made nothing";
}

TEST_F(OnlineStart, SpawnCircleIsHorizontalAroundTheSpawnPositionOrTheOriginAtHeightOne) {
    struct Case {
        const char* name;
        bool withSpawn;
        Vector3 spawn;
        float radius;
        Vector3 centre;
    } cases[] = {
        {"no spawn position", false, {}, 2, {0, 1, 0}},
        {"spawn position", true, {5, 0.25f, -5}, 3, {5, 0.25f, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored x, y and z take precedence over the circle, so the keys written at the end of the
        // previous row must go first.
        Settings::DeleteAll();
        App a;
        a.w.Scenes().LoadJsonNow(R"({"objects":[{"id":1,"name":"Spawn"},{"name":"Joiner","components":[
            {"type":"OnJoinedInstantiateQAV"}]}]})",
                                 "Circle");
        auto* joiner = FindObjectOfType<OnJoinedInstantiateQAV>();
        Entity* spawn = Find("Spawn");
        spawn->transform().SetPosition(c.spawn);
        // Left null in the first row, where the circle is then centred on the origin at height 1.
        if (c.withSpawn) joiner->SpawnPosition = &spawn->transform();
        joiner->PositionOffset = c.radius;
        bool quadrants[4] = {};
        // With a uniform angle, the chance that 400 draws all miss a given quadrant is 0.75^400,
        // about 1e-50, so the check below does not fail by bad luck.
        for (int i = 0; i < 400; ++i) {
            Vector3 p = joiner->SpawnPoint();
            Vector3 d = p - c.centre;
            ASSERT_NEAR(d.y, 0, 1e-6f);
            ASSERT_NEAR(std::hypot(d.x, d.z), c.radius, 1e-4f);
            // The signs of x and z form an index from 0 to 3: an offset with x positive and z
            // negative gives 1, both positive gives 3.
            quadrants[(d.x >= 0 ? 1 : 0) + (d.z >= 0 ? 2 : 0)] = true;
        }
        for (bool q : quadrants) EXPECT_TRUE(q) << "the direction is random around the whole circle";
        // With all three keys present, the same call returns the stored point and copies it into
        // the component's own fields.
        Settings::SetFloat("x", 1);
        Settings::SetFloat("y", 2);
        Settings::SetFloat("z", 3);
        EXPECT_LT((joiner->SpawnPoint() - Vector3(1, 2, 3)).Magnitude(), 1e-6f);
        EXPECT_EQ(joiner->x, 1);
        EXPECT_EQ(joiner->z, 3);
    }
}

// Four steps cover both the refusal and the scene switch that follows it, and no player may exist
// at the end.
TEST_F(OnlineStart, RefusedConnectionLoadsConnecFail) {
    Settings::SetInt("OnlineMode", 1);
    Settings::SetString("PlayerName", "QAV");
    LogCapture log;
    App a;
    a.Load("ParcRefused");
    a.Step(4);
    EXPECT_EQ(a.w.Scenes().ActiveScene()->Name(), "ConnecFail");
    EXPECT_TRUE(a.All("QAV").empty());
}
