#include "engine/net/EnetRoomClient.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/net/NetTestSupport.h"

namespace engine::net::test {
namespace {

using Clock = std::chrono::steady_clock;

// A port on 127.0.0.1 where nothing listens: taken from a server that is stopped again.
uint16_t DeadPort() {
    RoomServer s;
    EXPECT_TRUE(s.Start("127.0.0.1", 0));
    // Port 0 lets the system pick a free port, so the number is read back while the server still
    // runs.
    uint16_t port = s.Port();
    s.Stop();
    return port;
}

// Stands in for the server where a test needs it to misbehave: answers the join, then
// does whatever the test asks.
class FakeServer {
public:
    FakeServer() {
        EnsureEnet();
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = 0;
        host_ = enet_host_create(&a, 4, kChannelCount, 0, 0);
        // The host was bound to port 0, so the port the system picked is read from the socket for
        // Address() to hand out.
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
    }
    ~FakeServer() { Vanish(); }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    void Service() {
        ENetEvent e;
        // A timeout of 0 makes enet_host_service return at once, so this drains what has arrived
        // and never blocks the client polled by the same loop. The host_ test keeps Service()
        // callable after Vanish().
        while (host_ && enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) peer_ = e.peer;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                std::vector<RoomRequest> requests;
                std::string error;
                DecodeRequests(std::span<const uint8_t>(e.packet->data, e.packet->dataLength), requests, error);
                enet_packet_destroy(e.packet);
                // A join gets the same answer whatever room and name it asks for: the client
                // becomes player 1 in "Park". The other request kinds are dropped without a reply.
                if (!requests.empty() && std::holds_alternative<JoinRequest>(requests[0]))
                    Send(EncodeEvent(JoinedEvent{1, 1, "Park", {{1, "solo"}}}));
            }
        }
    }
    void Send(const std::vector<uint8_t>& bytes) {
        if (!peer_) return;
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(peer_, kReliableChannel, p);
        // Sends the packet now rather than at the next Service() call.
        enet_host_flush(host_);
    }
    // Gone without a word, like a crashed process.
    void Vanish() {
        // enet_host_destroy sends no disconnect to its peers, so the client can notice only
        // through silence. The peer lives in the host's memory, hence peer_ is cleared too and a
        // later Send() does nothing. Calling this twice is harmless, which the destructor relies
        // on.
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
        peer_ = nullptr;
    }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    uint16_t port_ = 0;
};

// Checks done() before the first poll, so a condition that already holds returns true without a
// step. Pass a null server when nothing is there to answer; the deadline keeps a client that never
// gets there from hanging the test.
bool PollUntil(RoomClient& c, FakeServer* server, const std::function<bool()>& done, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        if (server) server->Service();
        c.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(EnetRoomClient, NoServerOnThePortFailsAfterTheConnectTimeout) {
    LogCapture log;
    uint16_t port = DeadPort();
    EnetRoomClient client({.connectTimeoutMs = 300, .lostTimeoutMs = 1000});
    Recorder rec;
    client.SetListener(&rec);
    auto start = Clock::now();
    client.Connect("127.0.0.1:" + std::to_string(port), "Park", "QAV");
    EXPECT_EQ(client.State(), ClientState::Connecting);
    ASSERT_TRUE(PollUntil(client, nullptr, [&] { return !rec.failures.empty(); }, 3000));
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // The client is set to wait 300 ms. Giving up before 250 would mean it did not wait for an
    // answer, and 2000 leaves room for a slow machine while staying under the 3000 ms of
    // PollUntil.
    EXPECT_GE(took, 250);
    EXPECT_LT(took, 2000);
    EXPECT_EQ(client.State(), ClientState::Failed);
    EXPECT_NE(rec.failures[0].find("no answer from 127.0.0.1:"), std::string::npos) << rec.failures[0];
    EXPECT_TRUE(rec.joined.empty());
}

TEST(EnetRoomClient, MalformedAddressesFailOnTheNextPoll) {
    // Each entry breaks the host:port form in its own way: no colon, empty port, empty host, port
    // above 65535, port zero, and a letter after the digits.
    const char* addresses[] = {"nonsense", "127.0.0.1:", ":5000", "127.0.0.1:99999", "127.0.0.1:0", "127.0.0.1:50x"};
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        LogCapture log;
        EnetRoomClient client;
        Recorder rec;
        client.SetListener(&rec);
        client.Connect(address, "Park", "QAV");
        // Connect itself must not call the listener, even for an address that can be judged on the
        // spot; the failure is delivered by Poll.
        EXPECT_TRUE(rec.failures.empty());
        client.Poll();
        ASSERT_EQ(rec.failures.size(), 1u);
        EXPECT_NE(rec.failures[0].find("address"), std::string::npos) << rec.failures[0];
        EXPECT_EQ(client.State(), ClientState::Failed);
    }
}

TEST(EnetRoomClient, StoppedServerGivesOnDisconnectedWithItsReason) {
    LogCapture log;
    EnetHarness h;
    ASSERT_TRUE(h.Started());
    Peer& a = h.Join("Anna");
    ASSERT_EQ(a.client->State(), ClientState::Joined);
    // Without an object in the room, the Objects() check at the end would hold trivially.
    a.client->CreateObject("Ball", {}, {});
    h.Server().Stop();
    // PumpUntil goes on calling Service() on the stopped server, so that call has to stay valid
    // after Stop().
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.disconnects.empty(); }, 2000));
    EXPECT_NE(a.rec.disconnects[0].find("shutting down"), std::string::npos) << a.rec.disconnects[0];
    EXPECT_EQ(a.client->State(), ClientState::Disconnected);
    EXPECT_TRUE(a.client->Objects().empty());
    EXPECT_TRUE(a.client->Players().empty());
}

TEST(EnetRoomClient, VanishedServerGivesOnDisconnectedAfterTheLostTimeout) {
    LogCapture log;
    FakeServer server;
    EnetRoomClient client({.connectTimeoutMs = 1000, .lostTimeoutMs = 400});
    Recorder rec;
    client.SetListener(&rec);
    client.Connect(server.Address(), "Park", "QAV");
    ASSERT_TRUE(PollUntil(client, &server, [&] { return client.State() == ClientState::Joined; }, 2000));
    server.Vanish();
    auto start = Clock::now();
    // The server is gone, so only the client is polled. The clock started after Vanish(), so the
    // 3000 ms bound below covers the 400 ms lost timeout plus a wide margin.
    ASSERT_TRUE(PollUntil(client, nullptr, [&] { return !rec.disconnects.empty(); }, 4000));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 3000);
    EXPECT_NE(rec.disconnects[0].find("lost"), std::string::npos) << rec.disconnects[0];
    EXPECT_EQ(client.State(), ClientState::Disconnected);
}

TEST(EnetRoomClient, MalformedMessageFromTheServerEndsTheConnectionWithALogLine) {
    LogCapture log;
    FakeServer server;
    EnetRoomClient client;
    Recorder rec;
    client.SetListener(&rec);
    client.Connect(server.Address(), "Park", "QAV");
    ASSERT_TRUE(PollUntil(client, &server, [&] { return client.State() == ClientState::Joined; }, 2000));
    // A type byte and two more: fewer than the four bytes of an object id alone, so the decoder
    // has to refuse it.
    server.Send({uint8_t(MessageType::ObjectCreated), 1, 2});
    ASSERT_TRUE(PollUntil(client, &server, [&] { return !rec.disconnects.empty(); }, 2000));
    EXPECT_EQ(log.Count("malformed message from 127.0.0.1", LogLevel::Error), 1);
    // The listener gets a fixed text, while the log line above also names the server's address.
    EXPECT_EQ(rec.disconnects[0], "malformed message from the server");
    EXPECT_EQ(client.State(), ClientState::Disconnected);
}

TEST(EnetRoomClient, FullRoomFailsTheConnectWithTheServersReasonAndTheServerLogsIt) {
    LogCapture log;
    RoomServerOptions options;
    options.limits.maxPlayersPerRoom = 1;
    EnetHarness h(options);
    ASSERT_TRUE(h.Started());
    Peer& a = h.Join("Anna");
    // Join returns once the client has left Connecting, so a refusal ends the wait just as a
    // success does.
    Peer& b = h.Join("Bert");
    EXPECT_EQ(a.client->State(), ClientState::Joined);
    ASSERT_EQ(b.client->State(), ClientState::Failed);
    ASSERT_EQ(b.rec.failures.size(), 1u);
    EXPECT_NE(b.rec.failures[0].find("is full"), std::string::npos) << b.rec.failures[0];
    EXPECT_EQ(log.Count("join refused: room \"Park\" is full"), 1);

    // The same client may try again once there is room.
    h.Remove(a);
    // The server must have processed Anna's leaving before Bert connects, or the limit of one
    // would refuse him again. The reference a is no longer valid after Remove.
    h.PumpUntil([&] { return h.Server().Core().PlayersIn("Park").empty(); });
    b.client->Connect(h.Address(), "Park", "Bert");
    ASSERT_TRUE(h.PumpUntil([&] { return b.client->State() == ClientState::Joined; }));
}

TEST(EnetRoomClient, DisconnectIsSeenByTheServerAtOnce) {
    LogCapture log;
    EnetHarness h;
    ASSERT_TRUE(h.Started());
    Peer& a = h.Join("Anna");
    Peer& b = h.Join("Bert");
    b.client->Disconnect();
    // Far below any timeout: the server was told.
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.playersLeft.empty(); }, 500));
    // The text stops before the player number, so the check does not depend on which id Bert was
    // given.
    EXPECT_EQ(log.Count("leave room=Park player="), 1);
}

}  // namespace
}  // namespace engine::net::test
