/*
 * Gives the room tests a common way to run clients and see what they report. A Harness owns Peers,
 * each a client paired with the Recorder that listens to it, and Pump() steps the server and then
 * the clients on the calling thread. The derived harnesses choose the transport, so a scenario
 * written against Harness runs over either one. RawPeer stands outside that list and speaks plain
 * ENet, so its own Service() has to be called while the harness pumps.
 */
#pragma once
// Helpers shared by the room tests: a listener that records everything, and harnesses that
// run the same scenario over the loopback hub or a real RoomServer on 127.0.0.1.
#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/EnetRoomClient.h"
#include "engine/net/EnetSupport.h"
#include "engine/net/LoopbackRoomClient.h"
#include "engine/net/Protocol.h"
#include "engine/net/RoomServer.h"

namespace engine::net::test {

// Keeps a history, not the current state: nothing is removed unless a test clears it. The separate
// vectors hold the details of each kind of callback, and order ties them together when the
// sequence across kinds matters.
struct Recorder : RoomListener {
    struct Joined {
        PlayerId self, master;
    };
    struct Transform {
        NetId id;
        NetVec3 position;
        NetQuat rotation;
    };
    struct Call {
        NetId target;
        std::string op;
        RpcArg arg;
        PlayerId sender;
    };
    std::vector<Joined> joined;
    std::vector<std::string> failures, disconnects;
    std::vector<PlayerInfo> playersJoined;
    std::vector<PlayerId> playersLeft, masters;
    std::vector<NetObject> created;
    std::vector<NetId> destroyed;
    std::vector<Transform> transforms;
    std::vector<Call> calls;
    std::vector<std::string> order;  // kind of every callback, in arrival order

    void OnJoinedRoom(PlayerId self, PlayerId master) override {
        joined.push_back({self, master});
        order.push_back("joined");
    }
    void OnConnectionFailed(std::string reason) override {
        failures.push_back(reason);
        order.push_back("failed");
    }
    void OnDisconnected(std::string reason) override {
        disconnects.push_back(reason);
        order.push_back("disconnected");
    }
    void OnPlayerJoined(const PlayerInfo& p) override {
        playersJoined.push_back(p);
        order.push_back("player-joined");
    }
    void OnPlayerLeft(PlayerId p) override {
        playersLeft.push_back(p);
        order.push_back("player-left");
    }
    void OnMasterChanged(PlayerId m) override {
        masters.push_back(m);
        order.push_back("master");
    }
    void OnObjectCreated(const NetObject& o) override {
        created.push_back(o);
        order.push_back("created");
    }
    void OnObjectDestroyed(NetId id) override {
        destroyed.push_back(id);
        order.push_back("destroyed");
    }
    void OnTransform(NetId id, NetVec3 p, NetQuat r) override {
        transforms.push_back({id, p, r});
        order.push_back("transform");
    }
    void OnRpc(NetId target, const std::string& op, const RpcArg& arg, PlayerId sender) override {
        calls.push_back({target, op, arg, sender});
        order.push_back("rpc");
    }

    bool GotCall(const std::string& op) const {
        for (const Call& c : calls)
            if (c.op == op) return true;
        return false;
    }
    int CallCount(const std::string& op) const {
        int n = 0;
        // The comparison adds 0 or 1, so the recorded ops "Go", "Hit", "Go" give 2 for "Go".
        for (const Call& c : calls) n += c.op == op;
        return n;
    }
    // Stays true after the object has been destroyed, since created is never trimmed; ask
    // Destroyed() as well to know whether it is still there.
    bool Created(NetId id) const {
        for (const NetObject& o : created)
            if (o.id == id) return true;
        return false;
    }
    bool Destroyed(NetId id) const {
        for (NetId d : destroyed)
            if (d == id) return true;
        return false;
    }
};

struct Peer {
    std::unique_ptr<RoomClient> client;
    Recorder rec;
};

// Owns the clients of one test and steps them (and the server, if any) frame by frame.
class Harness {
public:
    virtual ~Harness() = default;
    virtual std::string Address() const = 0;
    virtual std::unique_ptr<RoomClient> NewClient() = 0;
    virtual void ServiceServer() {}
    virtual bool Network() const = 0;

    // One frame: the server, then every client in turn.
    void Pump() {
        ServiceServer();
        // Remove() leaves empty slots in the list, so they are skipped here.
        for (auto& p : peers_)
            if (p) p->client->Poll();
        // Over sockets a short pause lets datagrams arrive and keeps the loop from spinning.
        if (Network()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Tests done() before each frame, so a condition that already holds costs none. A loopback
    // harness gives up after 100 frames: the 101st failed check returns false without pumping.
    // Over the network only the deadline ends the wait.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int frames = 0;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The loopback needs no time, only frames.
            if (!Network() && ++frames > 100) return false;
            Pump();
        }
        return true;
    }
    // A few frames more, for checks that something did not happen.
    void Settle(int frames = 20) {
        for (int i = 0; i < frames; ++i) Pump();
    }

    Peer& Add() {
        // Peers are held by pointer so that growing the vector does not move them. The references
        // returned by Add and Join, and the Recorder address given to the client, rely on this.
        peers_.push_back(std::make_unique<Peer>());
        Peer& p = *peers_.back();
        p.client = NewClient();
        p.client->SetListener(&p.rec);
        return p;
    }
    // A client that has joined `room` (the test fails otherwise).
    Peer& Join(const std::string& name, const std::string& room = "Park") {
        Peer& p = Add();
        p.client->Connect(Address(), room, name);
        // Failed ends the wait as well as Joined, and the result of PumpUntil is not passed on.
        // Callers therefore check State() themselves; the tests of full rooms count on getting a
        // failed peer back.
        PumpUntil([&] { return p.client->State() != ClientState::Connecting; });
        return p;
    }
    // Derived harnesses call this first: their hub or server outlives the clients.
    void Clear() { peers_.clear(); }
    // Destroys the client and its Recorder but keeps the slot. The caller's reference to the peer
    // must not be used afterwards.
    void Remove(Peer& peer) {
        for (auto& p : peers_)
            if (p.get() == &peer) p.reset();
    }

private:
    std::vector<std::unique_ptr<Peer>> peers_;
};

class LoopbackHarness : public Harness {
public:
    explicit LoopbackHarness(RoomLimits limits = {}) : hub_(limits) {}
    // hub_ is destroyed before the base class's peers_, so without Clear() the clients would
    // outlive the hub they were built on.
    ~LoopbackHarness() override { Clear(); }
    std::string Address() const override { return "loopback"; }
    std::unique_ptr<RoomClient> NewClient() override { return std::make_unique<LoopbackRoomClient>(hub_); }
    bool Network() const override { return false; }
    LoopbackHub& Hub() { return hub_; }

private:
    LoopbackHub hub_;
};

class EnetHarness : public Harness {
public:
    explicit EnetHarness(RoomServerOptions options = {}) : server_(std::move(options)) {
        // A gtest ASSERT cannot be used in a constructor, so the result is kept and tests begin
        // with ASSERT_TRUE(h.Started()). Port 0 picks a free port, which Address() then asks the
        // server for.
        started_ = server_.Start("127.0.0.1", 0);
    }
    ~EnetHarness() override {
        // The clients go first, while the server still runs; the base class would destroy them
        // only after server_.
        Clear();
        server_.Stop();
    }
    bool Started() const { return started_; }
    std::string Address() const override { return "127.0.0.1:" + std::to_string(server_.Port()); }
    std::unique_ptr<RoomClient> NewClient() override { return std::make_unique<EnetRoomClient>(options_); }
    void ServiceServer() override { server_.Service(0); }
    bool Network() const override { return true; }
    RoomServer& Server() { return server_; }
    // Read when NewClient() runs, so a test has to change these before it calls Add or Join.
    EnetClientOptions options_;

private:
    RoomServer server_;
    bool started_ = false;
};

// A bare ENet peer that sends whatever bytes a test gives it: the misbehaving client.
class RawPeer {
public:
    RawPeer() {
        EnsureEnet();
        // A null address makes a host that accepts no incoming connections, and the one peer slot
        // allows a single connection at a time.
        host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    }
    ~RawPeer() {
        // enet_peer_reset drops the connection without telling the server. It comes first because
        // the peer lives in the host's memory.
        if (peer_) enet_peer_reset(peer_);
        if (host_) enet_host_destroy(host_);
    }
    bool Connect(uint16_t port, Harness& h) {
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        // Clears what an earlier connection left behind, so DropCode() is -1 until this one is
        // dropped.
        connected_ = false;
        dropCode_ = -1;
        // Only starts the handshake, or returns null when the peer slot is taken. The connection
        // stands once Service() sees the CONNECT event, and since the harness does not know this
        // peer, the wait below calls Service() itself.
        peer_ = enet_host_connect(host_, &a, kChannelCount, 0);
        return peer_ && h.PumpUntil([&] {
                   Service();
                   return connected_;
               });
    }
    void Send(const std::vector<uint8_t>& bytes, uint8_t channel = kReliableChannel, bool reliable = true) {
        if (!peer_) return;
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet takes over the packet only when the send succeeds; after a failure it is still ours
        // to free.
        if (enet_peer_send(peer_, channel, p) != 0) enet_packet_destroy(p);
        enet_host_flush(host_);
    }
    void Service() {
        ENetEvent e;
        while (host_ && enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                connected_ = false;
                // e.data is the number the other side passed when it disconnected. ENet resets the
                // peer with this event, so the pointer is cleared and later Sends do nothing.
                dropCode_ = int(e.data);
                peer_ = nullptr;
            }
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                std::string error;
                // The result and the error text are not kept; tests look at what ended up in
                // received.
                DecodeEvents(std::span<const uint8_t>(e.packet->data, e.packet->dataLength), received, error);
                enet_packet_destroy(e.packet);
            }
        }
    }
    // Returns true straight away for a peer that was never connected, so it proves something only
    // after Connect() has succeeded.
    bool WaitDropped(Harness& h, int timeoutMs = 2000) {
        return h.PumpUntil(
            [&] {
                Service();
                return !connected_;
            },
            timeoutMs);
    }
    bool Connected() const { return connected_; }
    int DropCode() const { return dropCode_; }
    std::vector<RoomEvent> received;

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    int dropCode_ = -1;
};

// The id from the first Joined event in the list, or kNoPlayer when there is none.
inline PlayerId JoinedSelf(const std::vector<RoomEvent>& events) {
    for (const RoomEvent& e : events)
        if (auto* j = std::get_if<JoinedEvent>(&e)) return j->self;
    return kNoPlayer;
}

}  // namespace engine::net::test
