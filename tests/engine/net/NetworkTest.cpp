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
        w.Get<TemplateStore>().AddFromJson("Avatar", kAvatar);
        w.Scenes().LoadJsonNow(std::string(R"({"objects":[{"name":"Watcher","components":[{"type":"RoomWatcher"}]},
            {"name":"Controller","active":false,"components":[{"type":"NetworkController","roomName":")") + room +
                                   R"("}]}]})",
                               "Park");
        watcher = Find("Watcher")->GetComponent<RoomWatcher>();
        controller = w.Scenes().ActiveScene()->Roots()[1];  // inactive: not found by name
    }
    void Go() {
        w.MakeCurrent();
        controller->SetActive(true);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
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
    EXPECT_EQ(mine->GetComponent<RoomWatcher>()->calls, 1);

    Ref<Entity> copyRef = copy;
    a.w.MakeCurrent();
    a.Net().Destroy(mine);
    StepBoth(a, b, 2);
    EXPECT_FALSE(copyRef);
}

TEST(Network, LateJoinerGetsExistingObjectsAndMasterPassesOn) {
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
    a.controller->GetComponent<NetworkController>()->serverAddress = "loopback:refuse";
    a.Go();
    a.Step(3);
    EXPECT_EQ(a.watcher->failed, 1);
    EXPECT_FALSE(a.Net().IsConnected());
    EXPECT_EQ(a.Net().Instantiate("Avatar", {}, Quaternion::Identity()), nullptr);
}
