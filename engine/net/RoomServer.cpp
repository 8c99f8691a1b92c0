#include "engine/net/RoomServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/EnetSupport.h"
#include "engine/net/Protocol.h"
#include "engine/net/TransformBatch.h"

namespace engine::net {

namespace {
constexpr int kIdleWaitMs = 50;
// Service calls per Service(), each reading up to 256 datagrams (ENet's own limit per call).
constexpr int kMaxServiceCalls = 16;
constexpr auto kHelloCheckPeriod = std::chrono::milliseconds(250);
// ENet reassembles packets up to this size before we see them; our own, smaller limit is
// checked per packet. Outgoing join snapshots may exceed our limit, so this stays larger.
constexpr size_t kEnetPacketLimit = 64 * 1024;
constexpr size_t kEnetWaitingLimit = 256 * 1024;
}  // namespace

RoomServer::RoomServer(RoomServerOptions options)
    : options_(std::move(options)),
      core_(*this, options_.limits, options_.acceptTemplate),
      unreadable_("unreadable datagrams", options_.logLinesPerInterval,
                  std::chrono::milliseconds(options_.logIntervalMs)),
      refusals_("refused connections", options_.logLinesPerInterval, std::chrono::milliseconds(options_.logIntervalMs)),
      drops_("dropped peers", options_.logLinesPerInterval, std::chrono::milliseconds(options_.logIntervalMs)) {
    options_.maxConnections = std::clamp<size_t>(options_.maxConnections, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    options_.maxPeersPerAddress = std::max<size_t>(options_.maxPeersPerAddress, 1);
}

RoomServer::~RoomServer() { Stop(); }

bool RoomServer::Start(const std::string& bindAddress, uint16_t port) {
    if (host_) {
        Log::Error("room server: already started");
        return false;
    }
    if (!EnsureEnet()) return false;
    // An address of this machine, never a name to look up: binding must not wait on DNS.
    ENetAddress address{};
    std::string ip = bindAddress == "localhost" ? "127.0.0.1" : bindAddress;
    if (enet_address_set_host_ip(&address, ip.c_str()) != 0) {
        Log::Errorf("room server: cannot bind to {:?}: not an IPv4 address", bindAddress);
        return false;
    }
    address.port = port;
    host_ = enet_host_create(&address, options_.maxConnections, kChannelCount, 0, 0);
    if (!host_) {
        Log::Errorf("room server: cannot listen on {}:{} (in use, or not an address of this machine)", bindAddress,
                    port);
        return false;
    }
    host_->maximumPacketSize = kEnetPacketLimit;
    host_->maximumWaitingData = kEnetWaitingLimit;
    ENetAddress bound{};
    port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : port;
    slots_.assign(host_->peerCount, Slot{});
    pendingSlots_.clear();
    stopRequested_.store(false);
    lastFlush_ = Clock::time_point{};
    nextHelloCheck_ = Clock::now() + kHelloCheckPeriod;
    return true;
}

size_t RoomServer::ConnectionCount() const {
    return size_t(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.peer && !s.dropped; }));
}

ConnectionId RoomServer::IdOf(size_t index) const { return (ConnectionId(slots_[index].generation) << 16) | index; }

RoomServer::Slot* RoomServer::SlotOf(ConnectionId id) {
    size_t index = size_t(id & 0xFFFF);
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    if (!s.peer || s.dropped || s.generation != uint32_t(id >> 16)) return nullptr;
    return &s;
}

RoomServer::Clock::time_point RoomServer::FlushDue() const {
    using Ms = std::chrono::duration<double, std::milli>;
    auto after = [](Clock::time_point from, double ms) {
        return from + std::chrono::duration_cast<Clock::duration>(Ms(std::max(ms, 0.0)));
    };
    Clock::time_point least = after(lastFlush_, options_.transformBatchMs);
    if (options_.transformDatagramsPerSecond <= 0) return least;
    Clock::time_point budget =
        after(lastFlush_, 1000.0 * double(pendingSlots_.size()) / double(options_.transformDatagramsPerSecond));
    Clock::time_point held = after(firstPendingAt_, options_.transformHoldMs);
    return std::max(least, std::min(budget, held));
}

int RoomServer::Service(int timeoutMs) {
    if (!host_) return 0;
    Clock::time_point now = Clock::now();
    ENetEvent event;
    int r;
    if (!pendingSlots_.empty()) {
        // A batch is on its way: wake for it rather than for every datagram. What arrives
        // meanwhile waits in the socket and is read in one go, which is what keeps a busy
        // room cheap: a wake-up costs more than the datagrams it reads.
        auto wake = std::min(FlushDue(), now + std::chrono::milliseconds(std::max(timeoutMs, 0)));
        if (wake > now) std::this_thread::sleep_until(wake);
        r = enet_host_service(host_, &event, 0);
    } else {
        r = enet_host_service(host_, &event, enet_uint32(std::max(timeoutMs, 0)));
    }
    // Everything that has arrived is handled before anything is sent, so forwarded
    // transforms share datagrams. One service call reads every datagram waiting (up to 256);
    // ENet ends a call early only at a connect or disconnect, or at a datagram it cannot read
    // (larger than its buffer, say), which is gone then: only those call it again, a bounded
    // number of times, so a flood cannot hold back the sending.
    int handled = 0;
    for (int call = 1;; ++call) {
        bool again = r < 0;
        if (r < 0) {
            if (unreadable_.Allow(Clock::now()))
                Log::Error("room server: a datagram could not be read (larger than 4096 bytes, or a socket error)");
        } else {
            while (r > 0) {
                bool early = event.type == ENET_EVENT_TYPE_CONNECT || event.type == ENET_EVENT_TYPE_DISCONNECT;
                again = again || early;
                // ENet ends a call at these before sending what they queued (a connect's answer).
                enetQueued_ = enetQueued_ || early;
                HandleEvent(event);
                ++handled;
                r = enet_host_check_events(host_, &event);
            }
        }
        if (!again || call >= kMaxServiceCalls || !host_) break;
        r = enet_host_service(host_, &event, 0);
    }
    now = Clock::now();
    unreadable_.Tick(now);
    refusals_.Tick(now);
    drops_.Tick(now);
    CheckHelloTimeouts(now);
    // The moves of a batch and everything else go out once, when the batch leaves; between
    // batches only what this call queued (replies, drops) is flushed.
    if (!FlushTransforms(now) && enetQueued_) {
        enet_host_flush(host_);
        enetQueued_ = false;
    }
    return handled;
}

void RoomServer::Run() {
    running_.store(true);
    while (!stopRequested_.load() && host_) Service(kIdleWaitMs);
    running_.store(false);
}

void RoomServer::Stop() {
    stopRequested_.store(true);
    while (running_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!host_) return;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.peer) continue;
        LeaveRoom(i);
        enet_peer_disconnect_now(s.peer, uint32_t(DropReason::ServerStopping));
        s = Slot{};
    }
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
    slots_.clear();
    pendingSlots_.clear();
}

void RoomServer::HandleEvent(const ENetEvent& event) {
    size_t index = size_t(event.peer - host_->peers);
    if (index >= slots_.size()) return;
    Slot& slot = slots_[index];
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: Accept(index, event.peer); break;
    case ENET_EVENT_TYPE_RECEIVE:
        if (slot.peer == event.peer && !slot.dropped) HandlePacket(index, event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (slot.peer == event.peer) {
            LeaveRoom(index);
            uint32_t generation = slot.generation;
            slot = Slot{};
            slot.generation = generation;
        }
        break;
    case ENET_EVENT_TYPE_NONE: break;
    }
}

void RoomServer::Accept(size_t index, ENetPeer* peer) {
    Slot& slot = slots_[index];
    if (slot.peer) LeaveRoom(index);
    uint32_t generation = slot.generation + 1;
    slot = Slot{};
    slot.generation = generation;
    // Peers on their way out still hold an ENet slot, so they count.
    size_t same = size_t(std::count_if(slots_.begin(), slots_.end(),
                                       [&](const Slot& s) { return s.peer && s.host == peer->address.host; }));
    if (same >= options_.maxPeersPerAddress) {
        if (refusals_.Allow(Clock::now()))
            Log::Errorf("peer={} refused: this address already holds {} connections", FormatAddress(peer->address),
                        same);
        enet_peer_disconnect_now(peer, uint32_t(DropReason::AddressFull));
        return;
    }
    slot.peer = peer;
    slot.connectedAt = Clock::now();
    slot.host = peer->address.host;
    slot.address = FormatAddress(peer->address);
    auto timeout = enet_uint32(std::max(options_.peerTimeoutMs, 1));
    enet_peer_timeout(peer, 0, timeout, timeout);
    // ENet drops unreliable packets when round trips grow; a batching server stretches
    // round trips on purpose, and transforms are already rate-bounded here.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

void RoomServer::HandlePacket(size_t index, const uint8_t* data, size_t length) {
    if (length > options_.limits.maxPacketSize) {
        Drop(index, uint32_t(DropReason::Violation),
             fmt::format("packet of {} bytes is larger than {}", length, options_.limits.maxPacketSize));
        return;
    }
    // Kept between packets, so a batch of moves costs no allocation.
    std::vector<RoomRequest>& requests = requests_;
    requests.clear();
    std::string error;
    if (!DecodeRequests(std::span(data, length), requests, error)) {
        Drop(index, uint32_t(DropReason::Violation), "malformed message: " + error);
        return;
    }
    ConnectionId id = IdOf(index);
    for (const RoomRequest& request : requests) {
        if (auto* join = std::get_if<JoinRequest>(&request); join && join->version != kProtocolVersion) {
            std::string why = fmt::format("protocol version {}, this server speaks {}", join->version, kProtocolVersion);
            ConnectionId to[] = {id};
            Send(to, JoinFailedEvent{why});
            Log::Errorf("peer={} {}", slots_[index].address, why);
            slots_[index].dropped = true;
            enet_peer_disconnect_later(slots_[index].peer, uint32_t(DropReason::JoinRefused));
            enetQueued_ = true;
            return;
        }
        RequestResult result = core_.Handle(id, request);
        if (result.kind == RequestResult::Kind::Violation) {
            Drop(index, uint32_t(DropReason::Violation), result.reason);
            return;
        }
        if (result.kind == RequestResult::Kind::Refused) {
            Log::Errorf("peer={} join refused: {}", slots_[index].address, result.reason);
            slots_[index].dropped = true;
            // Later, so the refusal reaches the client first.
            enet_peer_disconnect_later(slots_[index].peer, uint32_t(DropReason::JoinRefused));
            enetQueued_ = true;
            return;
        }
        if (std::holds_alternative<JoinRequest>(request)) {
            Slot& slot = slots_[index];
            slot.joined = true;
            auto seat = core_.SeatOf(id);
            Log::Infof("join room={} player={} name={}", seat->room, seat->player,
                       std::get<JoinRequest>(request).playerName);
        }
    }
}

void RoomServer::LeaveRoom(size_t index) {
    Slot& slot = slots_[index];
    if (!slot.joined) return;
    ConnectionId id = IdOf(index);
    if (auto seat = core_.SeatOf(id)) Log::Infof("leave room={} player={}", seat->room, seat->player);
    slot.joined = false;
    slot.pending.clear();
    core_.Leave(id);
}

void RoomServer::Drop(size_t index, uint32_t reason, const std::string& why) {
    Slot& slot = slots_[index];
    auto seat = core_.SeatOf(IdOf(index));
    if (!drops_.Allow(Clock::now())) {
        // held back; counted in the summary
    } else if (seat) {
        Log::Errorf("peer={} player={} {}", slot.address, seat->player, why);
    } else {
        Log::Errorf("peer={} {}", slot.address, why);
    }
    LeaveRoom(index);
    slot.dropped = true;
    // The slot is freed when ENet reports the disconnect; until then its packets are ignored.
    enet_peer_disconnect(slot.peer, reason);
    enetQueued_ = true;
}

void RoomServer::CheckHelloTimeouts(Clock::time_point now) {
    if (now < nextHelloCheck_) return;
    nextHelloCheck_ = now + kHelloCheckPeriod;
    auto limit = std::chrono::milliseconds(options_.helloTimeoutMs);
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.peer && !s.joined && !s.dropped && now - s.connectedAt > limit)
            Drop(i, uint32_t(DropReason::HelloTimeout),
                 fmt::format("no join request within {} ms", options_.helloTimeoutMs));
    }
}

void RoomServer::Send(std::span<const ConnectionId> to, const RoomEvent& event) {
    if (to.empty()) return;
    if (auto* t = std::get_if<TransformEvent>(&event)) {
        // Encoded once, copied to each recipient's batch.
        uint8_t entry[kTransformEntrySize];
        PutTransformEntry(entry, t->id, t->part, t->position, t->rotation);
        for (ConnectionId c : to) {
            size_t index = size_t(c & 0xFFFF);
            Slot* slot = SlotOf(c);
            if (!slot) continue;
            if (pendingSlots_.empty()) firstPendingAt_ = Clock::now();
            if (slot->pending.empty()) pendingSlots_.push_back(uint32_t(index));
            slot->pending.insert(slot->pending.end(), entry, entry + kTransformEntrySize);
        }
        return;
    }
    std::vector<uint8_t> bytes = EncodeEvent(event);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    for (ConnectionId c : to) {
        size_t index = size_t(c & 0xFFFF);
        if (index >= slots_.size() || !slots_[index].peer || slots_[index].generation != uint32_t(c >> 16)) continue;
        // A dropped peer may still be owed its refusal, which ENet sends before disconnecting.
        enet_peer_send(slots_[index].peer, kReliableChannel, packet);
        enetQueued_ = true;
    }
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

bool RoomServer::FlushTransforms(Clock::time_point now) {
    if (pendingSlots_.empty()) return false;
    if (now < FlushDue()) return false;
    lastFlush_ = now;
    batch_.Clear();
    for (uint32_t index : pendingSlots_) {
        Slot& slot = slots_[index];
        if (!slot.peer || slot.dropped) {
            slot.pending.clear();
            continue;
        }
        size_t entries = slot.pending.size() / kTransformEntrySize;
        for (size_t i = 0; i < entries; i += kMaxTransformsPerPacket) {
            size_t n = std::min(kMaxTransformsPerPacket, entries - i);
            const uint8_t* from = slot.pending.data() + i * kTransformEntrySize;
            if (useBatchSend_ && batch_.Add(*slot.peer, kTransformChannel, from, n)) continue;
            ENetPacket* packet = enet_packet_create(nullptr, 2 + n * kTransformEntrySize, 0);
            if (!packet) break;
            packet->data[0] = uint8_t(MessageType::Transforms);
            packet->data[1] = uint8_t(n);
            std::memcpy(packet->data + 2, from, n * kTransformEntrySize);
            if (enet_peer_send(slot.peer, kTransformChannel, packet) != 0) enet_packet_destroy(packet);
        }
        slot.pending.clear();
    }
    pendingSlots_.clear();
    // What ENet holds goes first: a create must reach a client before the object's moves.
    enet_host_flush(host_);
    enetQueued_ = false;
    if (!batch_.Send(host_->socket)) useBatchSend_ = false;
    return true;
}

}  // namespace engine::net
