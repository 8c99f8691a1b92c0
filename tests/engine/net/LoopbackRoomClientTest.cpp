/*
 * Checks the in-process room client: connecting, refusals, full rooms, requests the hub rejects,
 * and the order of delivery. Requests reach a LoopbackHub directly during the client's call, while
 * the answers wait until the receiving client is polled. Most tests therefore act, check that
 * nothing has been delivered, poll, and check again. They use a hub of their own, except the one
 * on LoopbackHub::Instance(), which is shared by the whole process.
 */
#include "engine/net/LoopbackRoomClient.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/net/NetTestSupport.h"

namespace engine::net::test {
namespace {

TEST(LoopbackRoomClient, RefusedConnectionFailsOnTheNextPollNotBefore) {
    struct Case {
        const char* name;
        const char* address;
        bool hubAccepts;
        const char* reason;
    };
    // The first case is refused by the hub's switch although the address is good; in the other two
    // the hub accepts and the address alone causes the failure.
    const Case cases[] = {
        {"refusing hub", "loopback", false, "refuses connections"},
        {"refuse address", "loopback:refuse", true, "refuses connections"},
        {"unknown loopback address", "loopback:moon", true, "unknown loopback address"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LogCapture log;
        LoopbackHub hub;
        hub.SetAcceptConnections(k.hubAccepts);
        LoopbackRoomClient client(hub);
        Recorder rec;
        client.SetListener(&rec);
        client.Connect(k.address, "Park", "QAV");
        EXPECT_EQ(client.State(), ClientState::Connecting);
        EXPECT_TRUE(rec.failures.empty()) << "callbacks come only from Poll";
        client.Poll();
        EXPECT_EQ(client.State(), ClientState::Failed);
        ASSERT_EQ(rec.failures.size(), 1u);
        EXPECT_NE(rec.failures[0].find(k.reason), std::string::npos) << rec.failures[0];
        EXPECT_TRUE(rec.joined.empty());
        // A refused connect must not leave an empty room behind in the hub.
        EXPECT_EQ(hub.RoomCount(), 0u);
        client.Poll();
        EXPECT_EQ(rec.failures.size(), 1u) << "reported once";
    }
}

TEST(LoopbackRoomClient, AcceptingAgainLetsTheNextConnectJoin) {
    LoopbackHub hub;
    hub.SetAcceptConnections(false);
    LoopbackRoomClient client(hub);
    Recorder rec;
    client.SetListener(&rec);
    // The empty address counts as loopback too. Failed is not a final state: the same client
    // object may call Connect again.
    client.Connect("", "Park", "QAV");
    client.Poll();
    ASSERT_EQ(client.State(), ClientState::Failed);
    hub.SetAcceptConnections(true);
    client.Connect("", "Park", "QAV");
    client.Poll();
    EXPECT_EQ(client.State(), ClientState::Joined);
    EXPECT_EQ(rec.joined.size(), 1u);
}

TEST(LoopbackRoomClient, FullRoomFailsTheJoinWithTheRoomsReason) {
    RoomLimits limits;
    limits.maxPlayersPerRoom = 1;
    LoopbackHarness h(limits);
    // Starts capturing before either join, so the count of one below covers both Anna's success
    // and Bert's refusal.
    LogCapture log;
    Peer& a = h.Join("Anna");
    Peer& b = h.Join("Bert");
    EXPECT_EQ(a.client->State(), ClientState::Joined);
    EXPECT_EQ(b.client->State(), ClientState::Failed);
    ASSERT_EQ(b.rec.failures.size(), 1u);
    EXPECT_NE(b.rec.failures[0].find("is full"), std::string::npos);
    EXPECT_EQ(log.Count("join refused"), 1);
}

TEST(LoopbackRoomClient, ViolationThatSlipsPastTheClientIsLoggedOnceAndTheRoomGoesOn) {
    // The hub checks again what the client already checks: a template the client cannot
    // know about, and a request sent straight to the hub.
    LoopbackHarness h;
    h.Hub().SetTemplateValidator(AcceptTemplates({"Ball"}));
    LogCapture log;
    Peer& a = h.Join("Anna");
    Peer& b = h.Join("Bert");
    // The client hands out the id before it knows the hub's verdict, so an id other than kNoObject
    // does not prove that the object exists in the room.
    NetId dragon = a.client->CreateObject("Dragon", {}, {});
    EXPECT_NE(dragon, kNoObject) << "the client cannot know the template set";
    // There is no poll since CreateObject, so the hub has already judged and logged the request
    // within that call.
    EXPECT_EQ(log.Count("unknown template \"Dragon\"", LogLevel::Error), 1);
    EXPECT_TRUE(h.Hub().ObjectsIn("Park").empty());

    NetId ball = a.client->CreateObject("Ball", {}, {});
    // Events arrive in order, so once B has the ball, a dragon passed on by mistake would have
    // arrived before it. That makes the negative check below meaningful.
    ASSERT_TRUE(h.PumpUntil([&] { return b.rec.Created(ball); }));
    EXPECT_FALSE(b.rec.Created(dragon));
    EXPECT_EQ(a.client->State(), ClientState::Joined) << "the loopback never drops its own client";
}

TEST(LoopbackRoomClient, ClientsOfTheProcessHubMeetAndTheRoomGoesAwayWithThem) {
    ASSERT_TRUE(LoopbackRoomClient::IsLoopbackAddress(""));
    ASSERT_FALSE(LoopbackRoomClient::IsLoopbackAddress("127.0.0.1:5000"));
    // MakeRoomClient picks the implementation from the address: loopback addresses give a
    // LoopbackRoomClient, host:port gives an EnetRoomClient.
    auto a = MakeRoomClient("");
    auto b = MakeRoomClient("loopback");
    ASSERT_NE(dynamic_cast<LoopbackRoomClient*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<EnetRoomClient*>(MakeRoomClient("localhost:7777").get()), nullptr);
    // The hub outlives this test, so the room has a name the other tests here do not use.
    a->Connect("", "HubTestRoom", "A");
    b->Connect("", "HubTestRoom", "B");
    a->Poll();
    b->Poll();
    ASSERT_EQ(b->Players().size(), 2u);
    EXPECT_EQ(LoopbackHub::Instance().PlayersIn("HubTestRoom").size(), 2u);
    a.reset();
    b.reset();
    EXPECT_TRUE(LoopbackHub::Instance().PlayersIn("HubTestRoom").empty()) << "destroying a client leaves the room";
}

TEST(LoopbackRoomClient, EventsWaitForTheReceiversPollInOrder) {
    LoopbackHarness h;
    Peer& a = h.Join("Anna");
    Peer& b = h.Join("Bert");
    // Drops what Join recorded, so the comparison below sees only the three events that follow.
    b.rec.order.clear();
    NetId ball = a.client->CreateObject("Ball", {}, {});
    a.client->SendRpc(ball, "Bounce", int32_t(1), RpcTarget::Others);
    // The object is already gone from the room when B polls for the first time. B must still see
    // its whole life, because events are queued one by one and not merged into the final state.
    a.client->DestroyObject(ball);
    EXPECT_TRUE(b.rec.created.empty()) << "nothing before B polls";
    // One Poll delivers the whole queue, not one event per call.
    b.client->Poll();
    EXPECT_EQ(b.rec.order, (std::vector<std::string>{"created", "rpc", "destroyed"}));
}

}  // namespace
}  // namespace engine::net::test
