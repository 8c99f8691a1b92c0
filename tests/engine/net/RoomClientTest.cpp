// The room as a client sees it, run the same over the loopback hub and over a real
// RoomServer on 127.0.0.1, so both transports are held to one behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/net/NetTestSupport.h"

namespace engine::net::test {
namespace {

// Fixture that picks the transport from the test parameter and hands it to the tests through the
// Harness interface, so a test body runs unchanged on either one.
class RoomClientTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "enet") {
            auto h = std::make_unique<EnetHarness>();
            // A fatal failure in SetUp keeps the test body from running, so H() is not used on a
            // harness that did not start. The pointer moves into h_ after this check.
            ASSERT_TRUE(h->Started());
            h_ = std::move(h);
        } else {
            h_ = std::make_unique<LoopbackHarness>();
        }
    }
    Harness& H() { return *h_; }

    // Reliable messages arrive in order, so once a marker call sent after `what` reached every
    // peer, whatever `what` produced has arrived too.
    void Sync(Peer& from, std::initializer_list<Peer*> all) {
        // The counter makes each marker new within a test: "sync1", then "sync2". With a reused
        // name, GotCall would find the earlier marker in the recorders and the wait would end at
        // once.
        std::string marker = "sync" + std::to_string(++syncs_);
        // RpcTarget::All includes the sender, so `from` may stand in the list of peers to wait
        // for, even alone.
        from.client->SendRpc(kNoObject, marker, {}, RpcTarget::All);
        ASSERT_TRUE(H().PumpUntil([&] {
            for (Peer* p : all)
                if (!p->rec.GotCall(marker)) return false;
            return true;
        })) << marker;
    }

    // Declared before h_ and therefore destroyed after it, so the capture outlives the harness and
    // its clients.
    LogCapture log_;
    std::unique_ptr<Harness> h_;
    int syncs_ = 0;
};

TEST_P(RoomClientTest, FirstJoinerIsMasterAndSecondSeesBothPlayers) {
    Peer& a = H().Join("Anna");
    ASSERT_EQ(a.client->State(), ClientState::Joined);
    ASSERT_EQ(a.rec.joined.size(), 1u);
    EXPECT_EQ(a.rec.joined[0].self, a.client->LocalPlayer());
    EXPECT_EQ(a.rec.joined[0].master, a.client->LocalPlayer());
    EXPECT_TRUE(a.client->IsMasterClient());
    EXPECT_EQ(a.client->RoomName(), "Park");

    Peer& b = H().Join("Bert");
    ASSERT_EQ(b.client->State(), ClientState::Joined);
    EXPECT_NE(b.client->LocalPlayer(), a.client->LocalPlayer());
    EXPECT_EQ(b.client->MasterClient(), a.client->LocalPlayer());
    EXPECT_FALSE(b.client->IsMasterClient());
    ASSERT_EQ(b.client->Players().size(), 2u);
    EXPECT_EQ(b.client->Players()[0].name, "Anna");
    EXPECT_EQ(b.client->Players()[1].name, "Bert");

    // Bert being joined does not show that Anna has heard of him yet. Her recorder and player list
    // are checked after this wait.
    ASSERT_TRUE(H().PumpUntil([&] { return a.rec.playersJoined.size() == 1; }));
    EXPECT_EQ(a.rec.playersJoined[0].id, b.client->LocalPlayer());
    EXPECT_EQ(a.rec.playersJoined[0].name, "Bert");
    EXPECT_EQ(a.client->Players().size(), 2u);
    EXPECT_TRUE(b.rec.playersJoined.empty()) << "a joiner learns the players from the join, not one by one";
}

TEST_P(RoomClientTest, EachSeesTheOthersObjectWithOwnerTemplateAndPoseButNotItsOwn) {
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    // Three different coordinates make swapped fields show: y must come out as 2. The rotation's
    // 0.5 has an exact float value, so it can be compared with EXPECT_EQ. The last argument, 4, is
    // the group checked below.
    NetId ball = a.client->CreateObject("Ball", {1, 2, 3}, {0, 0.5f, 0, 0.866f}, 4);
    NetId cube = b.client->CreateObject("Cube", {-1, 0, 9}, {}, 0);
    ASSERT_NE(ball, kNoObject);
    ASSERT_NE(cube, kNoObject);
    EXPECT_EQ(NetIdOwner(ball), a.client->LocalPlayer());
    EXPECT_EQ(NetIdOwner(cube), b.client->LocalPlayer());
    EXPECT_NE(a.client->FindObject(ball), nullptr) << "the local copy exists before any round trip";

    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.Created(ball) && a.rec.Created(cube); }));
    // Index 0 is the ball because the wait above proved it arrived, and Bert's own cube is not
    // recorded as a created callback.
    const NetObject& seen = b.rec.created[0];
    EXPECT_EQ(seen.owner, a.client->LocalPlayer());
    EXPECT_EQ(seen.templateName, "Ball");
    EXPECT_EQ(seen.position.y, 2);
    EXPECT_EQ(seen.rotation.y, 0.5f);
    EXPECT_EQ(seen.group, 4);
    // Absence needs a marker. Both creations have passed through the room by now, so an echo to
    // its creator would arrive ahead of this one.
    Sync(a, {&a, &b});
    EXPECT_EQ(a.rec.created.size(), 1u) << "no callback for one's own object";
    EXPECT_EQ(b.rec.created.size(), 1u);
    // Objects() also holds the client's own object, so it counts 2 where the recorder counted 1
    // callback.
    EXPECT_EQ(a.client->Objects().size(), 2u);
    EXPECT_EQ(b.client->Objects().size(), 2u);
}

TEST_P(RoomClientTest, LatestTransformBetweenPollsReachesTheOther) {
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    NetId ball = a.client->CreateObject("Ball", {}, {});
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.Created(ball); }));

    // No pump runs between these three calls, so they fall into one frame and the third pose
    // replaces the first two.
    a.client->SendTransform(ball, {1, 0, 0}, {});
    a.client->SendTransform(ball, {2, 0, 0}, {});
    a.client->SendTransform(ball, {3, 4, 5}, {0, 1, 0, 0});
    ASSERT_TRUE(H().PumpUntil([&] { return !b.rec.transforms.empty(); }));
    // The wait above ends at the first transform. Pumping on gives surplus poses a chance to show
    // up before the count is taken.
    H().Settle();
    ASSERT_EQ(b.rec.transforms.size(), 1u) << "only the latest pose of a frame is sent";
    EXPECT_EQ(b.rec.transforms[0].id, ball);
    // The first two poses have z 0, so a 5 here can come from the third alone.
    EXPECT_EQ(b.rec.transforms[0].position.z, 5);
    EXPECT_EQ(b.rec.transforms[0].rotation.y, 1);
    EXPECT_EQ(b.client->FindObject(ball)->position.x, 3);
    EXPECT_TRUE(a.rec.transforms.empty()) << "the sender does not hear its own transform";
}

TEST_P(RoomClientTest, DestroyRemovesTheObjectOnTheOtherClient) {
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    NetId ball = a.client->CreateObject("Ball", {}, {});
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.Created(ball); }));
    a.client->DestroyObject(ball);
    // Checked without pumping: the caller's own copy is gone as soon as DestroyObject returns.
    EXPECT_EQ(a.client->FindObject(ball), nullptr);
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.Destroyed(ball); }));
    EXPECT_EQ(b.client->FindObject(ball), nullptr);
    EXPECT_TRUE(a.rec.destroyed.empty());
}

TEST_P(RoomClientTest, MasterMayDestroyAndMoveAnotherPlayersObjectOthersMayNot) {
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    Peer& c = H().Join("Cleo");
    NetId bObj = b.client->CreateObject("Ball", {}, {});
    NetId cObj = c.client->CreateObject("Cube", {}, {});
    // Bert must know Cleo's object before he tries to touch it. Otherwise his client would refuse
    // with "no such object" and the ownership check would go untested.
    ASSERT_TRUE(H().PumpUntil([&] { return a.rec.Created(bObj) && a.rec.Created(cObj) && b.rec.Created(cObj); }));

    // A non-master is stopped before anything is sent, so the server never has to drop it.
    log_.Clear();
    b.client->DestroyObject(cObj);
    b.client->SendTransform(cObj, {9, 9, 9}, {});
    // One line for the destroy and one for the move, both written during the calls themselves, as
    // nothing has been pumped since.
    EXPECT_EQ(log_.Count("is not the master"), 2);
    EXPECT_NE(b.client->FindObject(cObj), nullptr);

    // Anna joined first and is the master, so her client lets her move Bert's object. The sender
    // gets no transform back, but the owner and the third player do.
    a.client->SendTransform(bObj, {7, 0, 0}, {});
    ASSERT_TRUE(H().PumpUntil([&] { return !b.rec.transforms.empty() && !c.rec.transforms.empty(); }));
    EXPECT_EQ(b.rec.transforms[0].id, bObj) << "the owner hears the master's move of its object";
    EXPECT_EQ(b.client->FindObject(bObj)->position.x, 7);

    a.client->DestroyObject(bObj);
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.Destroyed(bObj) && c.rec.Destroyed(bObj); }));
    EXPECT_EQ(b.client->FindObject(bObj), nullptr);
    EXPECT_EQ(b.client->State(), ClientState::Joined);
    Sync(c, {&a, &b, &c});
    // The single transform is the master's move of bObj. Had Bert's move to {9, 9, 9} gone out, a
    // second entry with cObj's id would be here.
    EXPECT_TRUE(c.rec.transforms.size() == 1 && c.rec.transforms[0].id == bObj) << "B's refused move never left B";
}

// One row of the delivery table. The name doubles as the operation name, which keeps the counts of
// the rows apart in recorders that are not cleared between them.
struct RpcCase {
    const char* name;
    RpcTarget to;
    int sender;       // 0 is the master, 1 and 2 are not
    int expected[3];  // calls each of the three receives
};

TEST_P(RoomClientTest, RpcReachesExactlyItsTargets) {
    const RpcCase cases[] = {
        {"AllFromOther", RpcTarget::All, 1, {1, 1, 1}},
        {"OthersFromOther", RpcTarget::Others, 1, {1, 0, 1}},
        {"MasterFromOther", RpcTarget::MasterClient, 1, {1, 0, 0}},
        {"MasterFromMaster", RpcTarget::MasterClient, 0, {1, 0, 0}},
        {"OthersFromMaster", RpcTarget::Others, 0, {0, 1, 1}},
    };
    // The join order fixes the indices used by RpcCase: peer 0 comes first and is the master.
    Peer* peers[] = {&H().Join("Anna"), &H().Join("Bert"), &H().Join("Cleo")};
    ASSERT_TRUE(peers[0]->client->IsMasterClient());
    for (const RpcCase& k : cases) {
        SCOPED_TRACE(k.name);
        Peer& sender = *peers[k.sender];
        sender.client->SendRpc(kNoObject, k.name, int32_t(7), k.to);
        // The marker comes from the same sender as the call, so it follows it on the way to each
        // peer. Without it the expected zeros could pass merely because a call was still under
        // way.
        Sync(sender, {peers[0], peers[1], peers[2]});
        // For OthersFromOther, peer 1 sends, so peers 0 and 2 count 1 and peer 1 itself counts 0.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(peers[i]->rec.CallCount(k.name), k.expected[i]) << "peer " << i;
    }
}

TEST_P(RoomClientTest, RpcCarriesEveryArgumentKindTargetAndSender) {
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    NetId ball = a.client->CreateObject("Ball", {}, {});
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.Created(ball); }));
    // One value of each kind: none, bool, int, float and string. The string has 1024 bytes, the
    // longest the room takes; 1025 is refused elsewhere in these tests.
    const RpcArg args[] = {RpcArg{}, RpcArg{true}, RpcArg{int32_t(-42)}, RpcArg{1.5f}, RpcArg{std::string(1024, 'x')}};
    for (const RpcArg& arg : args) a.client->SendRpc(ball, "Hit", arg, RpcTarget::Others);
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.CallCount("Hit") == 5; }));
    for (size_t i = 0; i < 5; ++i) {
        // Calls arrive in the order sent, so the index pairs each received argument with its
        // original.
        EXPECT_EQ(b.rec.calls[i].arg, args[i]) << i;
        EXPECT_EQ(b.rec.calls[i].target, ball);
        EXPECT_EQ(b.rec.calls[i].sender, a.client->LocalPlayer());
    }
}

TEST_P(RoomClientTest, CallOnAnotherMembersObjectIsRefusedBeforeItLeaves) {
    LogCapture log;
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    NetId ball = a.client->CreateObject("Ball", {}, {});
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.Created(ball); }));
    // Bert is not the owner of the ball, so his client has to stop this call. The target All would
    // include Bert, which is why his own recorder is checked for it too.
    b.client->SendRpc(ball, "Quit", {}, RpcTarget::All);
    // Sent after the refused call by the same client. Once Anna has the marker, an earlier "Quit"
    // would have reached her as well.
    b.client->SendRpc(kNoObject, "Marker", {}, RpcTarget::All);
    ASSERT_TRUE(H().PumpUntil([&] { return a.rec.GotCall("Marker"); }));
    EXPECT_FALSE(a.rec.GotCall("Quit"));
    EXPECT_FALSE(b.rec.GotCall("Quit"));
    EXPECT_EQ(log.Count("only its owner calls it", LogLevel::Error), 1);
    EXPECT_EQ(b.client->State(), ClientState::Joined) << "a well-behaved client is not dropped";
}

TEST_P(RoomClientTest, MasterLeavingPassesMasterToLongestPresentAndDestroysItsObjects) {
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    Peer& c = H().Join("Cleo");
    // The ids are copied now because Anna's peer is removed below and must not be used after that.
    PlayerId aId = a.client->LocalPlayer(), bId = b.client->LocalPlayer();
    NetId balloon = a.client->CreateObject("Balloon", {}, {});
    NetId cObj = c.client->CreateObject("Cube", {}, {});
    // Bert must hold Cleo's cube before the handover, since he is expected to keep it and then
    // destroy it as master.
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.Created(balloon) && c.rec.Created(balloon) && b.rec.Created(cObj); }));

    H().Remove(a);
    // The master change is the last of the events a departure causes, after the destroyed objects
    // and the player leaving. Waiting for it therefore covers the checks in the loop.
    ASSERT_TRUE(H().PumpUntil([&] { return !b.rec.masters.empty() && !c.rec.masters.empty(); }));
    for (Peer* p : {&b, &c}) {
        // Comparing whole vectors also catches a repeated announcement. Bert inherits because he
        // joined before Cleo.
        EXPECT_EQ(p->rec.masters, std::vector<PlayerId>{bId});
        EXPECT_EQ(p->rec.playersLeft, std::vector<PlayerId>{aId});
        EXPECT_TRUE(p->rec.Destroyed(balloon));
        EXPECT_EQ(p->client->FindObject(balloon), nullptr);
        EXPECT_EQ(p->client->Players().size(), 2u);
        EXPECT_EQ(p->client->MasterClient(), bId);
    }
    EXPECT_TRUE(b.client->IsMasterClient());
    EXPECT_FALSE(c.client->IsMasterClient());
    EXPECT_NE(b.client->FindObject(cObj), nullptr) << "only the leaver's objects go";

    // The new master's rights are real: it may now remove C's object.
    b.client->DestroyObject(cObj);
    ASSERT_TRUE(H().PumpUntil([&] { return c.rec.Destroyed(cObj); }));
}

TEST_P(RoomClientTest, LateJoinerGetsEveryExistingObjectAfterJoiningInCreationOrder) {
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    NetId first = a.client->CreateObject("Ball", {}, {});
    NetId second = b.client->CreateObject("Cube", {}, {});
    NetId third = a.client->CreateObject("Balloon", {}, {});
    a.client->SendTransform(first, {5, 6, 7}, {});
    // Bert receiving the transform shows that the room has already taken in the new pose, so
    // Cleo's join is sure to come after it.
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.Created(third) && !b.rec.transforms.empty() && a.rec.Created(second); }));

    Peer& c = H().Join("Cleo");
    ASSERT_TRUE(H().PumpUntil([&] { return c.rec.created.size() == 3; }));
    // One join and three creations make four entries. With "joined" at index 0, no object was
    // reported ahead of the join.
    ASSERT_EQ(c.rec.order.size(), 4u);
    EXPECT_EQ(c.rec.order[0], "joined");
    EXPECT_EQ(c.rec.created[0].id, first);
    EXPECT_EQ(c.rec.created[1].id, second);
    EXPECT_EQ(c.rec.created[2].id, third);
    EXPECT_EQ(c.rec.created[0].position.y, 6) << "the latest pose, not the pose at creation";
    // The object keeps its creator as owner when it is passed on to a newcomer.
    EXPECT_EQ(c.rec.created[1].owner, b.client->LocalPlayer());
}

TEST_P(RoomClientTest, LeavingPlayersObjectsAreDestroyedOnEveryClient) {
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    Peer& c = H().Join("Cleo");
    NetId one = b.client->CreateObject("Ball", {}, {});
    NetId two = b.client->CreateObject("Cube", {}, {});
    // `two` was created after `one`, and creations arrive in order, so waiting for the second
    // covers both.
    ASSERT_TRUE(H().PumpUntil([&] { return a.rec.Created(two) && c.rec.Created(two); }));
    PlayerId bId = b.client->LocalPlayer();
    b.client->Disconnect();
    // No pump is needed here: Disconnect() resets the state and drops the objects before it
    // returns. That is also why the player id is read beforehand.
    EXPECT_EQ(b.client->State(), ClientState::Disconnected);
    EXPECT_TRUE(b.client->Objects().empty());
    // The destroyed objects are announced ahead of the player leaving, so this wait covers both.
    ASSERT_TRUE(H().PumpUntil([&] { return !a.rec.playersLeft.empty() && !c.rec.playersLeft.empty(); }));
    for (Peer* p : {&a, &c}) {
        // An exact match: both objects, once each, in creation order.
        EXPECT_EQ(p->rec.destroyed, (std::vector<NetId>{one, two}));
        EXPECT_EQ(p->rec.playersLeft, std::vector<PlayerId>{bId});
        EXPECT_TRUE(p->rec.masters.empty()) << "the master stayed";
        EXPECT_TRUE(p->client->Objects().empty());
    }
    EXPECT_TRUE(b.rec.disconnects.empty()) << "Disconnect() is quiet";
}

TEST_P(RoomClientTest, RoomsWithDifferentNamesDoNotMeet) {
    Peer& a = H().Join("Anna", "Park");
    Peer& b = H().Join("Bert", "Prison");
    // Bert is the first in his own room, so he is its master even though Anna connected earlier.
    EXPECT_TRUE(b.client->IsMasterClient());
    a.client->CreateObject("Ball", {}, {});
    // A marker stays within its room, so each client can sync with itself alone. Anna goes first:
    // her returned marker shows that the ball was handled, and Bert's marker then follows anything
    // that might have leaked to him.
    Sync(a, {&a});
    Sync(b, {&b});
    EXPECT_TRUE(b.rec.created.empty());
    EXPECT_TRUE(a.rec.playersJoined.empty());
    EXPECT_EQ(b.client->Players().size(), 1u);
}

TEST_P(RoomClientTest, ClientRefusesWhatTheRoomWouldRefuseWithALogLine) {
    Peer& a = H().Join("Anna");
    // The call is stored as a function so that it runs inside the loop, after the log has been
    // cleared for its row.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* line;
    };
    // The lengths are one above the limits: 65 against 64 for names, 1025 against 1024 for a
    // string argument. In the last row the id belongs to player 99, who is not in the room.
    const Case cases[] = {
        {"long template", [&] { EXPECT_EQ(a.client->CreateObject(std::string(65, 't'), {}, {}), kNoObject); },
         "longer than 64"},
        {"empty template", [&] { EXPECT_EQ(a.client->CreateObject("", {}, {}), kNoObject); }, "empty template"},
        {"nan position", [&] { EXPECT_EQ(a.client->CreateObject("Ball", {NAN, 0, 0}, {}), kNoObject); }, "not finite"},
        {"long op", [&] { a.client->SendRpc(kNoObject, std::string(65, 'o'), {}, RpcTarget::All); }, "longer than 64"},
        {"long arg", [&] { a.client->SendRpc(kNoObject, "Say", std::string(1025, 's'), RpcTarget::All); },
         "longer than 1024"},
        {"unknown object", [&] { a.client->DestroyObject(MakeNetId(99, 1)); }, "no such object"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Two rows expect "longer than 64", so leftover lines would spoil the count of 1.
        log_.Clear();
        k.call();
        EXPECT_EQ(log_.Count(k.line), 1);
    }
    Sync(a, {&a});
    EXPECT_EQ(a.client->State(), ClientState::Joined);
    // The one call is the marker from Sync, which comes back to its sender.
    EXPECT_EQ(a.rec.calls.size(), 1u) << "none of the refused calls went out";
}

TEST_P(RoomClientTest, ObjectLimitPerPlayerIsKeptByTheClient) {
    Peer& a = H().Join("Anna");
    Peer& b = H().Join("Bert");
    std::vector<NetId> ids;
    // These calls run without a pump, so the limit is counted from the client's own bookkeeping
    // and not from replies.
    for (int i = 0; i < 256; ++i) ids.push_back(a.client->CreateObject("Ball", {float(i), 0, 0}, {}));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kNoObject), 0);
    log_.Clear();
    EXPECT_EQ(a.client->CreateObject("Ball", {}, {}), kNoObject);
    EXPECT_EQ(log_.Count("already owns 256 objects"), 1);
    ASSERT_TRUE(H().PumpUntil([&] { return b.rec.created.size() == 256; }));
    // Freeing one makes room for one more.
    a.client->DestroyObject(ids[0]);
    // Works straight after the destroy, with no round trip: the client counts 255 objects and
    // accepts another.
    EXPECT_NE(a.client->CreateObject("Ball", {}, {}), kNoObject);
    EXPECT_EQ(a.client->State(), ClientState::Joined);
}

TEST_P(RoomClientTest, CallsBeforeJoiningAreRefusedAndReturnNoObject) {
    // Add() gives a peer that has not connected, unlike Join().
    Peer& p = H().Add();
    EXPECT_EQ(p.client->State(), ClientState::Disconnected);
    EXPECT_EQ(p.client->CreateObject("Ball", {}, {}), kNoObject);
    EXPECT_EQ(log_.Count("while not in a room"), 1);
    EXPECT_FALSE(p.client->IsMasterClient());
}

TEST_P(RoomClientTest, ListenerMayCreateInsideOnJoinedRoomAndDisconnectInsideACallback) {
    // The app creates its player from OnJoinedRoom.
    struct Spawner : Recorder {
        RoomClient* client = nullptr;
        NetId spawned = kNoObject;
        void OnJoinedRoom(PlayerId self, PlayerId master) override {
            Recorder::OnJoinedRoom(self, master);
            // Creating from inside the callback works only if the client already counts itself as
            // joined and knows its player id when it calls the listener.
            spawned = client->CreateObject("QAV", {0, 1, 2}, {});
        }
    };
    Peer& a = H().Join("Anna");
    // Add() rather than Join(), because the listener has to be in place before the connection is
    // made.
    Peer& b = H().Add();
    Spawner spawner;
    spawner.client = b.client.get();
    b.client->SetListener(&spawner);
    b.client->Connect(H().Address(), "Park", "Bert");
    ASSERT_TRUE(H().PumpUntil([&] { return spawner.spawned != kNoObject && a.rec.Created(spawner.spawned); }));

    struct Quitter : Recorder {
        RoomClient* client = nullptr;
        void OnRpc(NetId t, const std::string& op, const RpcArg& arg, PlayerId s) override {
            Recorder::OnRpc(t, op, arg, s);
            client->Disconnect();
        }
    } quitter;
    quitter.client = b.client.get();
    // The listener is swapped while the client is in the room. From here on events go to quitter,
    // so its recorder is the one to read.
    b.client->SetListener(&quitter);
    a.client->SendRpc(kNoObject, "Leave", {}, RpcTarget::Others);
    // Sent right behind the first call with no pump between, so it is already under way when
    // "Leave" makes Bert's client disconnect.
    a.client->SendRpc(kNoObject, "Second", {}, RpcTarget::Others);
    ASSERT_TRUE(H().PumpUntil([&] { return !a.rec.playersLeft.empty(); }));
    // The one call is "Leave". A client that went on through its received messages after the
    // callback would add "Second".
    EXPECT_EQ(quitter.calls.size(), 1u) << "nothing is delivered after Disconnect()";
    EXPECT_EQ(b.client->State(), ClientState::Disconnected);
    EXPECT_TRUE(a.rec.Destroyed(spawner.spawned));
}

// Each test runs once per value, and SetUp treats a value other than "enet" as loopback. The value
// also becomes the suffix of the test name, where gtest allows letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Transports, RoomClientTest, ::testing::Values("loopback", "enet"),
                         [](const auto& row) { return row.param; });

}  // namespace
}  // namespace engine::net::test
