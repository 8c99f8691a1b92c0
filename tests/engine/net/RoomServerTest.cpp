/*
 * Runs a room server in the test process and checks it from both ends: what its clients receive
 * and what it writes to the log. Many tests start from two joined clients, made by OpenTwo, and
 * then let a raw peer send packets that a proper client would not. The harness drives the traffic
 * from within PumpUntil, so a test sends first and then pumps until the effect shows or the wait
 * runs out. Log lines are matched by part of their text, so rewording a server message can break a
 * test here. One test does without the harness and runs the server on a thread of its own.
 */
#include "engine/net/RoomServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <random>

#include "engine/core/Log.h"
#include "tests/engine/net/NetTestSupport.h"

namespace engine::net::test {
namespace {

// Two of these values carry tests below: "Dragon" is missing from the templates, so creating one
// is refused, and the limit of 4 objects lets a fifth create trip it.
RoomServerOptions ParkOptions() {
    RoomServerOptions o;
    o.acceptTemplate = AcceptTemplates({"Ball", "QAV"});
    o.limits.maxObjectsPerPlayer = 4;
    return o;
}

// A room on `o` with two good clients, A (master) with a ball that B has seen, and B.
void OpenTwo(const RoomServerOptions& o, std::unique_ptr<EnetHarness>& h, Peer*& a, Peer*& b, NetId& ball) {
    h = std::make_unique<EnetHarness>(o);
    // A failed ASSERT returns only from the function it stands in, and that function has to return
    // void. So the results go back through references, and callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop there too.
    ASSERT_TRUE(h->Started());
    a = &h->Join("Anna");
    b = &h->Join("Bert");
    ASSERT_EQ(b->client->State(), ClientState::Joined);
    ball = a->client->CreateObject("Ball", {}, {});
    ASSERT_TRUE(h->PumpUntil([&] { return b->rec.Created(ball); }));
}

// The two good clients of OpenTwo; a raw peer plays the misbehaving client.
class RoomServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenTwo(ParkOptions(), h_, a_, b_, aObj_)); }
    // A raw peer that has joined "Park"; its player id comes back in `self`.
    bool JoinRaw(RawPeer& raw, PlayerId& self) {
        // If the connection fails, `self` is left as the caller set it; after the wait it is
        // written even when the join did not come through, so check the return value first.
        if (!raw.Connect(h_->Server().Port(), *h_)) return false;
        raw.Send(EncodeRequest(JoinRequest{"Park", "raw"}));
        bool ok = h_->PumpUntil([&] {
            // The raw peer is serviced inside the condition, so its own end of the connection
            // moves on at each check.
            raw.Service();
            return JoinedSelf(raw.received) != kNoPlayer;
        });
        self = JoinedSelf(raw.received);
        return ok;
    }
    // The good clients still see each other's new objects and moves.
    void ExpectStillServing() {
        NetId probe = b_->client->CreateObject("QAV", {}, {});
        ASSERT_NE(probe, kNoObject);
        // Each call sends a new x (1, then 2, and so on), so a transform recorded by an earlier
        // call cannot satisfy the wait. Small whole numbers are exact in a float, which makes the
        // == comparison sound.
        b_->client->SendTransform(probe, {float(++probes_), 0, 0}, {});
        ASSERT_TRUE(h_->PumpUntil([&] {
            return a_->rec.Created(probe) && !a_->rec.transforms.empty() && a_->rec.transforms.back().id == probe &&
                   a_->rec.transforms.back().position.x == float(probes_);
        }));
        // The probe has to go again: Bert may own 4 objects at most and this runs once per refused
        // case, and those cases also expect the ball to be the room's only object.
        b_->client->DestroyObject(probe);
        ASSERT_TRUE(h_->PumpUntil([&] { return a_->rec.Destroyed(probe); }));
        EXPECT_EQ(a_->client->State(), ClientState::Joined);
        EXPECT_EQ(b_->client->State(), ClientState::Joined);
    }

    // Declared before h_, so it is built first and destroyed last, and captures the server's lines
    // from start to shutdown.
    LogCapture log_;
    std::unique_ptr<EnetHarness> h_;
    // Both point at peers held by h_; after h_->Remove the pointer to that peer must not be used
    // again.
    Peer* a_ = nullptr;
    Peer* b_ = nullptr;
    NetId aObj_ = kNoObject;
    int probes_ = 0;
};

// Ids follow the order of joining in OpenTwo: Anna is 1 and Bert is 2.
TEST_F(RoomServerTest, JoinAndLeaveLinesNameRoomPlayerAndName) {
    EXPECT_EQ(log_.Count("join room=Park player=1 name=Anna", LogLevel::Info), 1);
    EXPECT_EQ(log_.Count("join room=Park player=2 name=Bert", LogLevel::Info), 1);
    h_->Remove(*b_);
    ASSERT_TRUE(h_->PumpUntil([&] { return log_.Contains("leave room=Park player=2"); }));
}

// One bad packet and the log text it must cause. The packet is a function because the player id
// and the ball's id are known only once the clients have joined.
struct RawCase {
    const char* name;
    // The bytes the raw peer (player `self`, not master) sends once joined.
    std::function<std::vector<uint8_t>(PlayerId self, NetId masterObject)> packet;
    // Part of the expected message, which must occur exactly once at error level.
    const char* line;
};

// The room and its two good clients live through all the cases, while each case brings a new raw
// peer, as the one before has been dropped. Damage left by one case would therefore show in the
// next.
TEST_F(RoomServerTest, RefusedRequestDropsOnlyThatPeerWithOneErrorLine) {
    const RawCase cases[] = {
        {"unknown template",
         [](PlayerId self, NetId) { return EncodeRequest(CreateRequest{MakeNetId(self, 1), "Dragon", {}, {}, 0}); },
         "unknown template \"Dragon\""},
        {"destroy by non-owner non-master", [](PlayerId, NetId obj) { return EncodeRequest(DestroyRequest{obj}); },
         "neither owner nor master"},
        {"move by non-owner non-master",
         [](PlayerId, NetId obj) { return EncodeRequest(MoveRequest{obj, {5, 5, 5}, {}}); }, "neither owner nor master"},
        {"remote call on another player's object",
         [](PlayerId, NetId obj) { return EncodeRequest(RpcRequest{obj, "Quit", {}, RpcTarget::Others}); },
         "is not the owner"},
        {"oversized template name",
         [](PlayerId self, NetId) {
             // 300 bytes break the limit of 64 for the name but keep the packet well below 4096,
             // so it is the name check that answers.
             return EncodeRequest(CreateRequest{MakeNetId(self, 1), std::string(300, 'T'), {}, {}, 0});
         },
         "longer than 64"},
        {"oversized op name",
         [](PlayerId, NetId) { return EncodeRequest(RpcRequest{kNoObject, std::string(65, 'o'), {}, RpcTarget::All}); },
         "operation name of 65 bytes"},
        {"oversized rpc string",
         [](PlayerId, NetId) {
             // 2000 bytes still fit in a packet of 4096, so this reaches the check on the string
             // argument; the 5000 bytes of the next case are stopped by the packet size instead.
             return EncodeRequest(RpcRequest{kNoObject, "Say", std::string(2000, 's'), RpcTarget::All});
         },
         "string argument of 2000 bytes"},
        {"packet over 4 KiB",
         [](PlayerId, NetId) {
             return EncodeRequest(RpcRequest{kNoObject, "Say", std::string(5000, 's'), RpcTarget::All});
         },
         "larger than 4096"},
        {"object of another player",
         [](PlayerId, NetId obj) { return EncodeRequest(CreateRequest{obj + 1, "Ball", {}, {}, 0}); },
         "outside the range"},
        {"malformed", [](PlayerId, NetId) { return std::vector<uint8_t>{uint8_t(MessageType::Create), 1, 2, 3}; },
         "malformed message: truncated Create"},
        {"second hello", [](PlayerId, NetId) { return EncodeRequest(JoinRequest{"Prison", "again"}); },
         "already in room"},
    };
    for (const RawCase& k : cases) {
        SCOPED_TRACE(k.name);
        RawPeer raw;
        PlayerId self = kNoPlayer;
        ASSERT_TRUE(JoinRaw(raw, self));
        // Cleared after the join, so the counts below cover only what this packet causes.
        log_.Clear();
        raw.Send(k.packet(self, aObj_));
        ASSERT_TRUE(raw.WaitDropped(*h_));
        EXPECT_EQ(raw.DropCode(), int(DropReason::Violation));
        EXPECT_EQ(log_.Count(k.line, LogLevel::Error), 1);
        EXPECT_EQ(log_.Count("peer=127.0.0.1:", LogLevel::Error), 1) << "one line, naming the peer";
        EXPECT_EQ(log_.Count(fmt::format("leave room=Park player={}", self)), 1);
        // The ball is still there, so the refused destroy had no effect; the count of one on the
        // next line shows that no refused create left an object behind.
        EXPECT_NE(a_->client->FindObject(aObj_), nullptr);
        EXPECT_EQ(h_->Server().Core().ObjectsIn("Park").size(), 1u);
        ExpectStillServing();
        // Checked after the probe's round trip, which gives a call passed on by mistake time to
        // arrive.
        EXPECT_FALSE(a_->rec.GotCall("Quit") || b_->rec.GotCall("Quit")) << "a refused call reaches nobody";
    }
}

TEST_F(RoomServerTest, TooManyObjectsDropsThePeerAndTakesItsObjectsAway) {
    RawPeer raw;
    PlayerId self = kNoPlayer;
    ASSERT_TRUE(JoinRaw(raw, self));
    // Creates 1 to 4 fill the limit and the fifth breaks it.
    for (uint32_t i = 1; i <= 5; ++i) raw.Send(EncodeRequest(CreateRequest{MakeNetId(self, i), "Ball", {}, {}, 0}));
    ASSERT_TRUE(raw.WaitDropped(*h_));
    EXPECT_EQ(log_.Count("already owns 4 objects", LogLevel::Error), 1);
    // Dropping the peer removes the four objects it had been granted, and the others are told of
    // each.
    ASSERT_TRUE(h_->PumpUntil([&] { return a_->rec.destroyed.size() == 4; }));
    // Anna's own ball is not recorded here, so four means that the fifth create never reached her.
    // This has to come before ExpectStillServing, whose probe adds another entry.
    EXPECT_EQ(a_->rec.created.size(), 4u);
    ExpectStillServing();
}

TEST_F(RoomServerTest, OtherProtocolVersionIsRefusedWithAReason) {
    RawPeer raw;
    ASSERT_TRUE(raw.Connect(h_->Server().Port(), *h_));
    // Written out by hand to claim version 99. The peer learns the reason from a JoinFailedEvent
    // before it is dropped, and the drop code is JoinRefused, not Violation.
    raw.Send({uint8_t(MessageType::Hello), 99, 0, 0, 0, 0});
    ASSERT_TRUE(raw.WaitDropped(*h_));
    EXPECT_EQ(raw.DropCode(), int(DropReason::JoinRefused));
    ASSERT_FALSE(raw.received.empty());
    auto* failed = std::get_if<JoinFailedEvent>(&raw.received[0]);
    ASSERT_NE(failed, nullptr);
    EXPECT_NE(failed->reason.find("protocol version 99"), std::string::npos);
    EXPECT_EQ(log_.Count("protocol version 99", LogLevel::Error), 1);
}

TEST(RoomServerHello, PeerThatNeverJoinsIsDroppedAfterTheHelloTimeout) {
    LogCapture log;
    RoomServerOptions o = ParkOptions();
    o.helloTimeoutMs = 200;
    EnetHarness h(o);
    ASSERT_TRUE(h.Started());
    RawPeer raw;
    ASSERT_TRUE(raw.Connect(h.Server().Port(), h));
    // A connection counts from the moment it is made, before any join request, so a silent peer
    // holds a place until the timeout frees it.
    EXPECT_TRUE(h.PumpUntil([&] { return h.Server().ConnectionCount() == 1; }));
    // The wait is ten times the timeout, which leaves room for a slow machine.
    ASSERT_TRUE(raw.WaitDropped(h, 2000));
    EXPECT_EQ(raw.DropCode(), int(DropReason::HelloTimeout));
    EXPECT_EQ(log.Count("no join request within 200 ms", LogLevel::Error), 1);
    EXPECT_EQ(h.Server().ConnectionCount(), 0u);
}

// Random bytes, truncated and bit-flipped good messages on both channels, from peers that
// join, misbehave, get dropped and come back. The server must neither crash nor stop
// serving the good clients.
TEST_F(RoomServerTest, FuzzedPacketsFromRawPeersNeverStopTheRoom) {
    // A fixed seed gives the same sequence of random numbers on every run; only the number of
    // rounds can differ, through the deadline.
    std::mt19937 rng(99);
    // The messages about aObj_ are refused even when intact, since a raw peer is neither its owner
    // nor the master. The join request is a violation from a joined peer but a valid join from one
    // that has only connected.
    std::vector<std::vector<uint8_t>> seeds = {
        EncodeRequest(CreateRequest{MakeNetId(3, 1), "Ball", {1, 2, 3}, {}, 0}),
        EncodeRequest(DestroyRequest{aObj_}),
        EncodeRequest(MoveRequest{aObj_, {1, 1, 1}, {}}),
        EncodeRequest(RpcRequest{aObj_, "Hit", std::string("x"), RpcTarget::All}),
        EncodeRequest(JoinRequest{"Park", "again"}),
    };
    int drops = 0, sent = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int round = 0; round < 40 && std::chrono::steady_clock::now() < deadline; ++round) {
        RawPeer raw;
        PlayerId self = kNoPlayer;
        // Rounds 0, 3, 6 and so on only connect, so the noise also meets the server's state before
        // a join.
        bool joined = round % 3 != 0 ? JoinRaw(raw, self) : raw.Connect(h_->Server().Port(), *h_);
        ASSERT_TRUE(joined) << "round " << round;
        // A burst, so the server also meets packets from a peer it has already dropped.
        int burst = 1 + int(rng() % 20);
        for (int i = 0; i < burst; ++i) {
            std::vector<uint8_t> b;
            switch (rng() % 3) {
            case 0:
                // Zero to 79 random bytes, so empty packets occur as well.
                b.resize(rng() % 80);
                for (auto& x : b) x = uint8_t(rng());
                break;
            case 1:
                b = seeds[rng() % seeds.size()];
                // The new length runs from 0 to the full size, both included: a message of 10
                // bytes is cut to rng() % 11, so now and then it stays whole.
                b.resize(rng() % (b.size() + 1));
                break;
            default:
                b = seeds[rng() % seeds.size()];
                // Replaces one byte of a good message, which leaves the length right and gets past
                // checks that look at size alone.
                b[rng() % b.size()] = uint8_t(rng());
                break;
            }
            bool reliable = rng() % 2;
            raw.Send(b, reliable ? kReliableChannel : kTransformChannel, reliable);
            ++sent;
        }
        // Noise that happened to be valid is followed by a sure violation.
        raw.Send({0x7f});
        ASSERT_TRUE(raw.WaitDropped(*h_)) << "round " << round;
        ++drops;
        if (round % 4 == 0) ExpectStillServing();
    }
    ExpectStillServing();
    // The loop may end at the deadline before its 40 rounds; fewer than 20 drops then fails the
    // test, so a server that became very slow does not pass unnoticed.
    EXPECT_GE(drops, 20);
    EXPECT_GT(sent, 100);
    EXPECT_EQ(h_->Server().Core().PlayersIn("Park").size(), 2u) << "only the good clients remain";
}

TEST(RoomServerAddressCap, ConnectionsBeyondThePerAddressCapAreRefusedAtOnce) {
    LogCapture log;
    RoomServerOptions o = ParkOptions();
    // All the harness clients come from the same loopback address, so the third one is over the
    // cap.
    o.maxPeersPerAddress = 2;
    EnetHarness h(o);
    ASSERT_TRUE(h.Started());
    Peer& a = h.Join("Anna");
    Peer& b = h.Join("Bert");
    ASSERT_EQ(b.client->State(), ClientState::Joined);
    Peer& c = h.Join("Cleo");
    EXPECT_EQ(c.client->State(), ClientState::Failed);
    ASSERT_EQ(c.rec.failures.size(), 1u);
    EXPECT_NE(c.rec.failures[0].find("from this address"), std::string::npos) << c.rec.failures[0];
    EXPECT_EQ(log.Count("refused: this address already holds 2 connections", LogLevel::Error), 1);
    EXPECT_EQ(h.Server().Core().PlayersIn("Park").size(), 2u);
    EXPECT_EQ(a.client->State(), ClientState::Joined);

    // A slot freed by a leaving user is free for the next.
    h.Remove(b);
    // The server has to notice that Bert left before Dora tries, or she would still be over the
    // cap.
    ASSERT_TRUE(h.PumpUntil([&] { return h.Server().ConnectionCount() == 1; }));
    Peer& d = h.Join("Dora");
    EXPECT_EQ(d.client->State(), ClientState::Joined);
}

// Datagrams larger than ENet's buffer, sent without any handshake: each one used to write an
// error line. A few lines, then one summary; the room serves on meanwhile.
TEST(RoomServerLogFlood, UnreadableDatagramsWriteAFewLinesThenOneSummary) {
    LogCapture log;
    RoomServerOptions o = ParkOptions();
    // At most 5 lines per interval of 300 ms; what comes beyond that is only counted, for the
    // summary.
    o.logLinesPerInterval = 5;
    o.logIntervalMs = 300;
    std::unique_ptr<EnetHarness> h;
    Peer *a = nullptr, *b = nullptr;
    NetId ball = kNoObject;
    ASSERT_NO_FATAL_FAILURE(OpenTwo(o, h, a, b, ball));

    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(h->Server().Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<uint8_t> junk(5000, 0xAB);
    // 4 bursts of 10 make 40 datagrams: 5 get a line each and the other 35 go into the summary.
    // Changing either number changes the 35 expected below.
    constexpr int kBursts = 4, kPerBurst = 10;
    for (int burst = 0; burst < kBursts; ++burst) {
        for (int i = 0; i < kPerBurst; ++i)
            ASSERT_EQ(sendto(sock, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                      ssize_t(junk.size()));
        a->client->SendTransform(ball, {float(burst + 1), 0, 0}, {});
        ASSERT_TRUE(h->PumpUntil([&] {
            return !b->rec.transforms.empty() && b->rec.transforms.back().position.x == float(burst + 1);
        })) << "moves still arrive between the junk";
    }
    close(sock);
    EXPECT_EQ(log.Count("a datagram could not be read", LogLevel::Error), 5);
    // The summary comes only when the interval is over, so keep pumping until then.
    ASSERT_TRUE(h->PumpUntil([&] { return log.Contains("more unreadable datagrams"); }, 2000));
    EXPECT_EQ(log.Count("room server: 35 more unreadable datagrams in 300 ms", LogLevel::Warning), 1);
    EXPECT_EQ(a->client->State(), ClientState::Joined);
    EXPECT_EQ(b->client->State(), ClientState::Joined);
}

// Over the datagram budget a batch waits for company, but never longer than the hold: with a
// budget of one datagram a second, a move right after another would otherwise wait a second.
TEST(RoomServerBatching, BatchOverBudgetLeavesOnceItsFirstMoveHasWaitedTheHold) {
    RoomServerOptions o = ParkOptions();
    o.transformDatagramsPerSecond = 1;
    o.transformHoldMs = 20;
    std::unique_ptr<EnetHarness> h;
    Peer *a = nullptr, *b = nullptr;
    NetId ball = kNoObject;
    ASSERT_NO_FATAL_FAILURE(OpenTwo(o, h, a, b, ball));
    // The first move may use up the budget, so the next ones are over it. The limit of 500 ms lies
    // between the hold of 20 ms and the second that the budget alone would impose, so only the
    // hold lets them pass in time.
    for (int move = 1; move <= 3; ++move) {
        a->client->SendTransform(ball, {float(move), 0, 0}, {});
        ASSERT_TRUE(h->PumpUntil(
            [&] { return !b->rec.transforms.empty() && b->rec.transforms.back().position.x == float(move); }, 500))
            << "move " << move;
    }
}

TEST(RoomServerThread, RunsInAThreadUntilStopped) {
    RoomServer server;
    // Port 0 lets the system pick a free port, which Port() then reports, so test runs do not
    // collide.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    // From here to the join use only EXPECT: a failed ASSERT would return with the thread still
    // joinable, and the destructor of std::thread would then end the whole process.
    std::thread thread([&] { server.Run(); });
    EnetRoomClient a, b;
    Recorder ra, rb;
    a.SetListener(&ra);
    b.SetListener(&rb);
    std::string address = "127.0.0.1:" + std::to_string(server.Port());
    a.Connect(address, "Park", "A");
    b.Connect(address, "Park", "B");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    NetId obj = kNoObject;
    while (std::chrono::steady_clock::now() < deadline && !rb.Created(obj)) {
        a.Poll();
        b.Poll();
        // Created once only, and not before both have joined; the loop then goes on polling until
        // B has been told of it.
        if (obj == kNoObject && a.State() == ClientState::Joined && b.State() == ClientState::Joined)
            obj = a.CreateObject("Ball", {}, {});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(rb.Created(obj));
    auto stopStart = std::chrono::steady_clock::now();
    server.Stop();  // from another thread than the one running it
    thread.join();
    // Run must notice the stop soon, even with no traffic to wake it.
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, std::chrono::milliseconds(500));
    EXPECT_FALSE(server.Started());
}

TEST(RoomServerStart, UnusableAddressesFailWithALogLine) {
    LogCapture log;
    RoomServer first;
    ASSERT_TRUE(first.Start("127.0.0.1", 0));
    RoomServer second;
    // `first` is still listening, so its port is taken; the third server fails earlier, on the
    // address text itself.
    EXPECT_FALSE(second.Start("127.0.0.1", first.Port()));
    EXPECT_EQ(log.Count("cannot listen on 127.0.0.1:"), 1);
    RoomServer third;
    EXPECT_FALSE(third.Start("not an address", 0));
    EXPECT_EQ(log.Count("not an IPv4 address"), 1);
    EXPECT_EQ(third.Service(0), 0) << "servicing an unstarted server is harmless";
}

}  // namespace
}  // namespace engine::net::test
