/*
 * Checks how PlayerControllerPhoton switches the parts of a player copy at its start, depending on
 * whether the copy belongs to this user. ExpectControllable and ExpectOthers hold the two complete
 * sets of expectations, and the tests reach those states through a network room, a hand-placed
 * scene object and templates instantiated directly. The checks need at least one step after
 * creation, because the switching happens at the start and not on instantiation. The last two
 * tests use templates with a missing or inactive part.
 */
#include "player/start/OnJoinedInstantiateQAV.h"
#include "player/start/PlayerControllerPhoton.h"
#include "player/start/PosSave.h"
#include "tests/player/start/StartTestSupport.h"

using namespace engine;
using namespace park;
using starttest::App;
using starttest::BoolField;
using starttest::Part;

namespace {

class PlayerCopies : public ::testing::Test {
protected:
    void SetUp() override { starttest::OpenFixtures(); }
};

// Looks below the given root and also reaches inactive objects, which the checks on a switched-off
// CameraRig depend on. A wrong path throws with both names in the message, so callers can use the
// reference without a null check.
Entity& Child(Entity& root, const char* path) {
    Transform* t = root.transform().Find(path);
    if (!t) throw std::runtime_error(std::string("no ") + path + " under " + root.Path());
    return t->entity();
}

// This user's copy after its start: camera on, own model on the local layer, saving on.
void ExpectControllable(Entity& player) {
    SCOPED_TRACE(player.Path());
    Entity& body = Child(player, "Body");
    EXPECT_TRUE(Child(player, "CameraRig").ActiveSelf());
    // The layer change goes down through all active descendants, so the skin, the arm and the hand
    // are checked at three depths.
    EXPECT_EQ(Child(player, "Body/Skin").Layer(), 29);
    EXPECT_EQ(Child(player, "Body/Skin/Arm").Layer(), 29);
    EXPECT_EQ(Child(player, "Body/Skin/Arm/Hand").Layer(), 29);
    EXPECT_EQ(Child(player, "Body/Skin/Hat").Layer(), 0) << "inactive parts keep their layer";
    EXPECT_EQ(Child(player, "Body/Skin/Hat/Feather").Layer(), 0);
    EXPECT_TRUE(body.GetComponent<PosSave>()->Enabled());
    EXPECT_TRUE(Part(body, "VRAutowalk2")->Enabled());
    // The walker and the character controller go together: both are on for this user's copy and
    // both off for another's.
    EXPECT_TRUE(Part(body, "CharacterController")->Enabled());
    EXPECT_TRUE(BoolField(body, "PlayerControllerMoney", "isControllable"));
    EXPECT_TRUE(Part(Child(player, "CameraRig/Main Camera/RotateX"), "gvrHeadRotationX")->Enabled());
}

// Another user's copy after its start: nothing of it follows this user's input or settings.
void ExpectOthers(Entity& player) {
    SCOPED_TRACE(player.Path());
    Entity& body = Child(player, "Body");
    EXPECT_FALSE(player.GetComponent<PlayerControllerPhoton>()->isControllable);
    EXPECT_FALSE(Child(player, "CameraRig").ActiveSelf());
    EXPECT_EQ(Child(player, "Body/Skin").Layer(), 0);
    EXPECT_FALSE(body.GetComponent<PosSave>()->Enabled());
    EXPECT_FALSE(Part(body, "VRAutowalk2")->Enabled());
    EXPECT_FALSE(Part(body, "CharacterController")->Enabled());
    EXPECT_FALSE(BoolField(body, "PlayerControllerMoney", "isControllable"));
    EXPECT_FALSE(Part(Child(player, "CameraRig/Main Camera/RotateX"), "gvrHeadRotationX")->Enabled());
}

}  // namespace

TEST_F(PlayerCopies, TwoClientsInOneRoomEachControlOnlyTheirOwnCopy) {
    Settings::SetInt("OnlineMode", 1);
    Settings::SetString("PlayerName", "QAV");
    App a, b;
    a.Load("ParcPrincipal");
    // The first client must have joined, created its player and saved a position before the second
    // loads, because the second's spawn depends on those keys.
    a.Step(3);
    ASSERT_TRUE(a.Net().IsConnected());
    b.Load("ParcPrincipal");
    // Both clients have to be stepped, since each must create its remote copy of the other's
    // player and let it start.
    starttest::StepAll({&a, &b}, 4);
    ASSERT_TRUE(b.Net().IsConnected());
    ASSERT_EQ(a.Net().PlayerCount(), 2);

    for (App* app : {&a, &b}) {
        auto own = app->All("QAV");
        auto others = app->All("QAV (remote)");
        ASSERT_EQ(own.size(), 1u);
        ASSERT_EQ(others.size(), 1u);
        // The checks run on entities of this client, so its world is made current first.
        app->w.MakeCurrent();
        ExpectControllable(*own[0]);
        ExpectOthers(*others[0]);
        EXPECT_TRUE(own[0]->GetComponent<NetworkView>()->IsMine());
        EXPECT_FALSE(others[0]->GetComponent<NetworkView>()->IsMine());
    }
    // b's player joined a room whose first player had already stored a position
    a.w.MakeCurrent();
    // Both clients live in one process and share one Settings store, so the second spawns at the
    // position the first one saved, not at a random point on the circle.
    Vector3 aPos = a.All("QAV")[0]->transform().Position();
    b.w.MakeCurrent();
    EXPECT_LT((b.All("QAV")[0]->transform().Position() - aPos).Magnitude(), 1e-4f);
}

TEST_F(PlayerCopies, HandPlacedPlayerWithStartOfflineIsControllableWhateverTheComponentOrder) {
    App a;
    a.Load("HandPlaced");
    Entity* player = Find("QAV");
    ASSERT_NE(player, nullptr);
    // the instance's StartOffline comes after the template's PlayerControllerPhoton
    const auto& parts = player->Components();
    // Gives the position in the component list, or -1 if the type is absent.
    auto index = [&](const char* type) {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i]->Type().name == type) return int(i);
        return -1;
    };
    // A precondition, not the result: if the components were in the other order, the case would no
    // longer test what its name says.
    ASSERT_LT(index("PlayerControllerPhoton"), index("StartOffline"));
    a.Step();
    ExpectControllable(*player);
}

// The copy is never marked as controllable, so it starts as another user's. The missing walker
// must cost one log line and must not end the switching early, because the parts after it would
// then keep reacting to this user.
TEST_F(PlayerCopies, OthersCopyMissingItsWalkerStillSwitchesEverythingElseOff) {
    LogCapture log;
    App a;
    a.w.Scenes().LoadJsonNow(R"({"objects":[]})", "Empty");
    Entity* copy = Templates::Instantiate("QAV_NoWalker", {}, Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    a.Step();
    EXPECT_EQ(log.Count("there is no VRAutowalk2", LogLevel::Error), 1);
    Entity& body = Child(*copy, "Body");
    EXPECT_FALSE(Child(*copy, "CameraRig").ActiveSelf());
    EXPECT_FALSE(Part(body, "CharacterController")->Enabled());
    EXPECT_FALSE(BoolField(body, "PlayerControllerMoney", "isControllable"));
    EXPECT_FALSE(Part(Child(*copy, "CameraRig/RotateX"), "gvrHeadRotationX")->Enabled());
    EXPECT_FALSE(body.GetComponent<PosSave>()->Enabled()) << "another user's copy must never save its position here";
}

TEST_F(PlayerCopies, InactiveSkinLeavesItsPartsAndTheSaverAsTheTemplateHasThem) {
    App a;
    // The references are resolved by the ids inside this JSON, and the camera and rotation fields
    // both point at object 3. The saver is disabled in the template so that a later "enabled"
    // could only come from the start code.
    a.w.Get<TemplateStore>().AddFromJson("HiddenSkin", R"({"name":"HiddenSkin","components":[
        {"type":"PlayerControllerPhoton","player":{"ref":1},"skin":{"ref":2},"playerCamera":{"ref":3},"rotatex":{"ref":3}}],
      "children":[{"id":1,"name":"Body","components":[{"type":"PosSave","enabled":false}],
        "children":[{"id":2,"name":"Skin","active":false,"children":[{"name":"Arm"}]}]},
        {"id":3,"name":"CameraRig","active":false}]})");
    a.w.Scenes().LoadJsonNow(R"({"objects":[]})", "Empty");
    Entity* copy = Templates::Instantiate("HiddenSkin", {}, Quaternion::Identity());
    MarkControllable(copy, "test");
    a.Step();
    EXPECT_TRUE(Child(*copy, "CameraRig").ActiveSelf());
    // The skin object itself gets the local layer even though it is inactive, but its arm stays on
    // 0, and the saver is not switched on although the copy is marked.
    EXPECT_EQ(Child(*copy, "Body/Skin").Layer(), 29);
    EXPECT_EQ(Child(*copy, "Body/Skin/Arm").Layer(), 0);
    EXPECT_FALSE(Child(*copy, "Body").GetComponent<PosSave>()->Enabled());
}
