#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/LogLimiter.h"
#include "engine/net/TransformBatch.h"
#include "engine/net/RoomServerCore.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace engine::net {

struct RoomServerOptions {
    RoomLimits limits;
    // Empty: any template name within the limits.
    TemplateValidator acceptTemplate;
    size_t maxConnections = 1024;  // ENet allows at most 4095
    // Transforms are forwarded in batches: one datagram per client per batch instead of one
    // per update, all of a batch in one system call. A datagram costs the server about the same
    // whatever it carries, so a busy room is cheap only when a batch waits for company. A batch
    // leaves at once when the last one left long enough ago that the transform datagrams stay
    // under transformDatagramsPerSecond, so a quiet room forwards without delay; otherwise it
    // leaves when its first update has waited transformHoldMs. Batches are always at least
    // transformBatchMs apart. bench/RoomBench.cpp reports the delay and the server's CPU of a
    // full room together.
    int transformBatchMs = 1;
    int transformDatagramsPerSecond = 4000;
    double transformHoldMs = 4.0;
    // A peer that connects but asks to join nothing is dropped after this long.
    int helloTimeoutMs = 5000;
    // A client that stops acknowledging for this long is dropped.
    int peerTimeoutMs = 10000;
    // Connections from one IPv4 address beyond this many are refused at once, so that one host
    // cannot take every slot; a few users behind one router still fit.
    size_t maxPeersPerAddress = 8;
    // Lines that anyone on the network can cause (unreadable datagrams, refused connections,
    // dropped peers): at most this many of each kind per interval, then one summary line.
    size_t logLinesPerInterval = 50;
    int logIntervalMs = 10000;
};

// The network room server: ENet in front of RoomServerCore. Logs one line per join
// ("join room=Park player=2 name=QAV"), per leave ("leave room=Park player=2") and per
// refused request ("peer=127.0.0.1:50123 ..."), and drops the peer that sent a malformed or
// refused message; its room goes on. Lines a stranger can cause are rate-limited.
//
// Single-threaded: Service/Run and the inspection calls belong to one thread. RequestStop()
// may be called from any thread or a signal handler; Stop() from any thread.
class RoomServer : private RoomSink {
public:
    explicit RoomServer(RoomServerOptions options = {});
    ~RoomServer() override;
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // `bindAddress` is an IPv4 address (or "localhost"); port 0 picks a free port, Port()
    // tells which. Logs and returns false on failure.
    bool Start(const std::string& bindAddress, uint16_t port);
    uint16_t Port() const { return port_; }
    bool Started() const { return host_ != nullptr; }

    // Waits up to `timeoutMs` for traffic (or, while a transform batch is pending, until the
    // batch is due), handles everything that has arrived, sends what is due. Returns the
    // number of network events handled.
    int Service(int timeoutMs);
    // Services until RequestStop() or Stop().
    void Run();
    void RequestStop() { stopRequested_.store(true); }
    // Ends a Run() in progress, tells every client the server is going, closes the socket.
    void Stop();

    const RoomServerCore& Core() const { return core_; }
    size_t ConnectionCount() const;

private:
    struct Slot {
        ENetPeer* peer = nullptr;
        uint32_t generation = 0;
        bool joined = false;
        bool dropped = false;
        std::chrono::steady_clock::time_point connectedAt{};
        uint32_t host = 0;  // IPv4 address, as ENet keeps it
        std::string address;
        std::vector<uint8_t> pending;  // encoded transform entries waiting for the next batch
    };
    using Clock = std::chrono::steady_clock;

    void Send(std::span<const ConnectionId> to, const RoomEvent& event) override;
    void HandleEvent(const ENetEvent& event);
    void Accept(size_t index, ENetPeer* peer);
    void HandlePacket(size_t index, const uint8_t* data, size_t length);
    void Drop(size_t index, uint32_t reason, const std::string& why);
    void LeaveRoom(size_t index);
    ConnectionId IdOf(size_t index) const;
    Slot* SlotOf(ConnectionId id);
    // Sends the batch of transforms if it is due, after everything else ENet holds; true when it
    // did (and flushed ENet).
    bool FlushTransforms(Clock::time_point now);
    void CheckHelloTimeouts(Clock::time_point now);
    Clock::time_point FlushDue() const;

    RoomServerOptions options_;
    RoomServerCore core_;
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::vector<Slot> slots_;
    std::vector<uint32_t> pendingSlots_;
    std::vector<RoomRequest> requests_;
    TransformBatch batch_;
    bool useBatchSend_ = true;  // off for good if the system has no sendmmsg
    bool enetQueued_ = false;   // something waits in ENet for the next flush
    Clock::time_point lastFlush_{};
    Clock::time_point firstPendingAt_{};  // when the oldest update of the batch came in
    Clock::time_point nextHelloCheck_{};
    LogLimiter unreadable_;
    LogLimiter refusals_;
    LogLimiter drops_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> running_{false};
};

}  // namespace engine::net
