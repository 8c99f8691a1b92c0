/*
 * Tests networking as a scene sees it, from the NetworkController to the callbacks on behaviours
 * and the remote copies of objects. Each App is a complete World with its own templates and scene;
 * no object is passed between two of them, they meet by using the same room name. A test builds
 * its apps, calls Go() to activate the controller, then steps them in turn so that messages can
 * cross. World-wide lookups such as Find() need the right app made current first.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/Network.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Templates.h"

using namespace engine;

namespace {
// Counts the room's notifications as the behaviours of a scene receive them.
struct RoomWatcher : Behaviour {
    int joined = 0, failed = 0, others = 0, calls = 0;
    std::string lastCall;
    void OnJoinedRoom() { ++joined; }
    void OnFailedToConnect(std::string) { ++failed; }
    void OnPlayerConnected(int) { ++others; }
    void Wave(std::string who) {
        ++calls;
        lastCall = who;
    }
    // Scene JSON names the type, and notifications and RPCs name the methods, so a method missing
    // from this list would not be reachable by its name.
    REFLECT(RoomWatcher) { c.OP(OnJoinedRoom).OP(OnFailedToConnect).OP(OnPlayerConnected).OP(Wave); }
};
REGISTER(RoomWatcher);

const char* kAvatar = R"({"name":"Avatar","components":[{"type":"RoomWatcher"}]})";

// One app: a world with a watcher, the avatar template and the controller object.
struct App {
    World w;
    RoomWatcher* watcher;
    Entity* controller;
    explicit App(const char* room = "Park") {
        // Each app has its own store, so every app that is to show an object needs its template,
        // not just the one that creates it.
        w.Get<TemplateStore>().AddFromJson("Avatar", kAvatar);
        w.Scenes().LoadJsonNow(std::string(R"({"objects":[{"name":"Watcher","components":[{"type":"RoomWatcher"}]},
            {"name":"Controller","active":false,"components":[{"type":"NetworkController","roomName":")") + room +
                                   R"("}]}]})",
                               "Park");
        watcher = Find("Watcher")->GetComponent<RoomWatcher>();
        // Relies on the order in the JSON above, where the controller is the second root. It
        // starts inactive so that a test can still change its settings before Go().
        controller = w.Scenes().ActiveScene()->Roots()[1];  // inactive: not found by name
    }
    void Go() {
        w.MakeCurrent();
        controller->SetActive(true);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Done on every step, because with several apps in one process the other one may have
            // been made current in between.
            w.MakeCurrent();
            w.Step();
        }
    }
    Network& Net() { return w.Get<Network>(); }
};

void StepBoth(App& a, App& b, int n) {
    for (int i = 0; i < n; ++i) {
        a.Step();
        b.Step();
    }
}
}  // namespace

TEST(Network, TwoLoopbackClientsSeeEachOthersObjectsMoveAndGo) {
    App a, b;
    a.Go();
    a.Step(2);
    ASSERT_TRUE(a.Net().IsConnected());
    EXPECT_EQ(a.watcher->joined, 1);
    EXPECT_TRUE(a.Net().IsMasterClient());
    b.Go();
    // Both apps have to step: one to send, the other to receive. A single step might not be
    // enough, since the app stepped first sees the other's messages one round later.
    StepBoth(a, b, 2);
    ASSERT_TRUE(b.Net().IsConnected());
    EXPECT_FALSE(b.Net().IsMasterClient());
    EXPECT_EQ(a.Net().PlayerCount(), 2);
    EXPECT_EQ(a.watcher->others, 1);

    a.w.MakeCurrent();
    Entity* mine = a.Net().Instantiate("Avatar", {1, 0, 0}, Quaternion::Identity());
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->GetComponent<NetworkView>()->IsMine());
    StepBoth(a, b, 2);
    b.w.MakeCurrent();
    // The owner's object keeps its plain name and the copy gets the suffix, so this finds only an
    // object that came over the network.
    Entity* copy = Find("Avatar (remote)");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->GetComponent<NetworkView>()->IsMine());
    EXPECT_NEAR(copy->transform().Position().x, 1, 1e-5f);

    // the owner moves: the copy follows within a fraction of a second
    a.w.MakeCurrent();
    mine->transform().SetPosition({4, 0, 2});
    StepBoth(a, b, 30);
    b.w.MakeCurrent();
    EXPECT_NEAR((copy->transform().Position() - Vector3(4, 0, 2)).Magnitude(), 0, 0.01f);

    // a remote call reaches the object everywhere
    a.w.MakeCurrent();
    mine->GetComponent<NetworkView>()->RPC("Wave", net::RpcTarget::All, std::string("hello"));
    StepBoth(a, b, 2);
    EXPECT_EQ(copy->GetComponent<RoomWatcher>()->lastCall, "hello");
    // RpcTarget::All includes the sender, and the count shows that its own object ran the call
    // once, not a second time through the room.
    EXPECT_EQ(mine->GetComponent<RoomWatcher>()->calls, 1);

    // The entity is about to be destroyed, which would leave the raw pointer dangling; a Ref turns
    // false instead.
    Ref<Entity> copyRef = copy;
    a.w.MakeCurrent();
    a.Net().Destroy(mine);
    StepBoth(a, b, 2);
    EXPECT_FALSE(copyRef);
}

TEST(Network, LateJoinerGetsExistingObjectsAndMasterPassesOn) {
    // Held by pointer so that the whole app can be destroyed in mid-test while b lives on.
    auto a = std::make_unique<App>("Late");
    a->Go();
    a->Step(2);
    a->w.MakeCurrent();
    ASSERT_NE(a->Net().Instantiate("Avatar", {0, 2, 0}, Quaternion::Identity()), nullptr);
    App b("Late");
    b.Go();
    StepBoth(*a, b, 3);
    b.w.MakeCurrent();
    EXPECT_NE(Find("Avatar (remote)"), nullptr);
    EXPECT_FALSE(b.Net().IsMasterClient());
    a.reset();  // the master leaves: its objects go, the other client becomes master
    b.Step(3);
    b.w.MakeCurrent();
    EXPECT_EQ(Find("Avatar (remote)"), nullptr);
    EXPECT_TRUE(b.Net().IsMasterClient());
}

TEST(Network, RefusedConnectionIsReportedToTheScene) {
    LogCapture log;
    App a("Refused");
    a.w.MakeCurrent();
    // Has to be set before Go(), which activates the controller.
    a.controller->GetComponent<NetworkController>()->serverAddress = "loopback:refuse";
    a.Go();
    a.Step(3);
    // Three steps were run and the count is still one, so the failure is not reported again on
    // later steps.
    EXPECT_EQ(a.watcher->failed, 1);
    EXPECT_FALSE(a.Net().IsConnected());
    // Outside a room no object is made at all, not even a local one.
    EXPECT_EQ(a.Net().Instantiate("Avatar", {}, Quaternion::Identity()), nullptr);
}

// A player whose walking moves a child, not the root: the listed parts travel with the root's
// pose, relative to their parents; what is not listed stays where the template put it.
const char* kWalker = R"({"name":"Walker","components":[{"type":"NetworkView","parts":[{"ref":1},{"ref":2}]}],
    "children":[{"id":1,"name":"Body","children":[{"id":2,"name":"Head","position":[0,1.7,0]},
                                                 {"name":"Arm","position":[0.3,1.2,0]}]}]})";

// In kWalker the refs 1 and 2 point at Body and Head by their ids. Arm has no id and is not
// listed, so it shows what happens to a child that is not sent.
TEST(Network, MovingPartsOfANetworkedObjectReachTheOthersAndLateJoiners) {
    App a("Walkers"), b("Walkers");
    for (App* app : {&a, &b}) app->w.Get<TemplateStore>().AddFromJson("Walker", kWalker);
    a.Go();
    a.Step(2);
    b.Go();
    StepBoth(a, b, 2);
    ASSERT_TRUE(b.Net().IsConnected());

    a.w.MakeCurrent();
    Entity* mine = a.Net().Instantiate("Walker", {0, 0, -8}, Quaternion::Identity());
    ASSERT_NE(mine, nullptr);
    StepBoth(a, b, 2);
    a.w.MakeCurrent();
    Transform* body = Find("Walker/Body") ? &Find("Walker/Body")->transform() : nullptr;
    ASSERT_NE(body, nullptr);
    body->SetLocalPosition({3, 0, 0});
    body->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    body->Find("Head")->SetLocalRotation(Quaternion::Euler(20, 30, 0));
    // Moves the unlisted child far away in the owner's world only; the copy's arm must still be at
    // the template's 0.3 later on.
    body->Find("Arm")->SetLocalPosition({9, 9, 9});
    StepBoth(a, b, 30);

    b.w.MakeCurrent();
    Entity* copy = Find("Walker (remote)");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR((copy->transform().Position() - Vector3(0, 0, -8)).Magnitude(), 0, 1e-4f) << "the root stayed";
    Transform& copyBody = *copy->transform().Find("Body");
    // A world position: the unrotated root at (0,0,-8) plus the body's local (3,0,0) gives
    // (3,0,-8).
    EXPECT_NEAR((copyBody.Position() - Vector3(3, 0, -8)).Magnitude(), 0, 0.01f) << "the body walked 3 m";
    EXPECT_GT(Quaternion::Dot(copyBody.LocalRotation(), Quaternion::Euler(0, 90, 0)), 0.9999f) << "and turned";
    // A quaternion and its negative describe the same rotation, so the sign is dropped. A dot
    // product of 0.9999 corresponds to an angle of about 1.6 degrees.
    EXPECT_GT(std::abs(Quaternion::Dot(copyBody.Find("Head")->LocalRotation(), Quaternion::Euler(20, 30, 0))),
              0.9999f)
        << "the head turned";
    EXPECT_NEAR(copyBody.Find("Arm")->LocalPosition().x, 0.3f, 1e-5f) << "an unlisted child is not sent";

    // A user who joins now sees the body where it is, before it moves again.
    App c("Walkers");
    c.w.Get<TemplateStore>().AddFromJson("Walker", kWalker);
    c.Go();
    // The owner and the newcomer step together, and the owner moves nothing meanwhile.
    for (int i = 0; i < 3; ++i) {
        a.Step();
        c.Step();
    }
    c.w.MakeCurrent();
    Entity* late = Find("Walker (remote)");
    ASSERT_NE(late, nullptr);
    // Far tighter than the 0.01 allowed after 30 steps above: the newcomer's copy has to be in
    // place almost at once, not still on its way there.
    EXPECT_NEAR((late->transform().Find("Body")->Position() - Vector3(3, 0, -8)).Magnitude(), 0, 1e-4f);
}
