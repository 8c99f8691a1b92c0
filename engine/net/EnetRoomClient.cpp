/*
 * Drives a room client over one ENet host that has a single peer. Connect opens the socket and
 * starts the handshake; after that Poll does the work, turning ENet events into a join request,
 * room events handed to Apply, or the end of the connection. host_ and peer_ are shared by these
 * steps and cleared together by CloseHost. Failures wait in pendingFailure_ or pass through End,
 * both reached from Poll, so a caller that stops polling hears of neither success nor failure.
 */
#include "engine/net/EnetRoomClient.h"

#include <enet/enet.h>

#include "engine/core/Log.h"
#include "engine/net/EnetSupport.h"
#include "engine/net/Protocol.h"

namespace engine::net {

EnetRoomClient::EnetRoomClient(EnetClientOptions options, RoomLimits limits) : RoomClient(limits), options_(options) {}

EnetRoomClient::~EnetRoomClient() { CloseHost(); }

void EnetRoomClient::Connect(const std::string& address, const std::string& room, const std::string& playerName) {
    // Must come before anything else: host_ and peer_ are overwritten below, and a host from an
    // earlier Connect would leak with its socket.
    CloseHost();
    BeginConnecting(room);
    address_ = address;
    room_ = room;
    playerName_ = playerName;
    pendingFailure_.clear();

    // Failures found here are reported from the next Poll, like every other callback.
    if (!NameOk("Connect", "room name", room, Limits().maxNameLength, false) ||
        !NameOk("Connect", "player name", playerName, Limits().maxNameLength, true)) {
        pendingFailure_ = "invalid room or player name";
        return;
    }
    std::string error;
    auto hp = ParseHostPort(address, error);
    if (!hp) {
        pendingFailure_ = error;
        return;
    }
    if (!EnsureEnet()) {
        pendingFailure_ = "ENet is not available";
        return;
    }
    ENetAddress target{};
    if (enet_address_set_host(&target, hp->host.c_str()) != 0) {
        pendingFailure_ = "unknown host \"" + hp->host + "\"";
        return;
    }
    target.port = hp->port;
    // A null address makes a host that accepts no incoming connections. One peer slot is enough
    // for one server, and the two zeros leave bandwidth unlimited.
    host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!host_) {
        pendingFailure_ = "could not open a network socket";
        return;
    }
    // kProtocolVersion travels as the connect data, so the other side has it before the first
    // packet.
    peer_ = enet_host_connect(host_, &target, kChannelCount, kProtocolVersion);
    if (!peer_) {
        CloseHost();
        pendingFailure_ = "could not start connecting";
        return;
    }
    // ENet reads a zero timeout as "use the default", hence the floor of 1 ms. With minimum and
    // maximum equal, an unacknowledged reliable packet drops the peer after that time, however
    // often it was resent.
    auto lost = enet_uint32(std::max(options_.lostTimeoutMs, 1));
    enet_peer_timeout(peer_, 0, lost, lost);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.connectTimeoutMs);
    // enet_host_connect only queues the handshake; without the flush it would wait for the first
    // Poll.
    enet_host_flush(host_);
}

void EnetRoomClient::Poll() {
    if (!pendingFailure_.empty()) {
        // The reason is moved out before Fail, because a failure callback may call Connect again
        // and leave a new pendingFailure_ that must survive for the next Poll.
        std::string reason = std::move(pendingFailure_);
        pendingFailure_.clear();
        Fail(reason);
        return;
    }
    if (!host_) return;
    FlushTransforms();

    ENetEvent event;
    int r = enet_host_service(host_, &event, 0);
    while (r > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            connected_ = true;
            // The server batches, which stretches round trips; ENet would read that as
            // congestion and start dropping our transforms.
            enet_peer_throttle_configure(peer_, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
            Send(kReliableChannel, EncodeRequest(JoinRequest{room_, playerName_}), true);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            std::vector<RoomEvent> events;
            std::string error;
            // The span borrows the packet's memory, so the packet may be destroyed only after
            // decoding.
            bool ok = DecodeEvents(std::span<const uint8_t>(event.packet->data, event.packet->dataLength), events, error);
            enet_packet_destroy(event.packet);
            if (!ok) {
                Log::Errorf("room client: malformed message from {}: {}", address_, error);
                End("malformed message from the server");
                return;
            }
            ENetHost* host = host_;
            for (const RoomEvent& e : events) {
                Apply(e);
                // A callback may have disconnected or reconnected; the rest belongs to the old room.
                if (host_ != host || State() == ClientState::Disconnected) return;
                // A join the server turned down ends in Failed with the socket still open, so it
                // is closed here.
                if (State() == ClientState::Failed) {
                    CloseHost();
                    return;
                }
            }
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            // ENet has already reset this peer; with peer_ cleared, CloseHost does not try to
            // disconnect it again.
            peer_ = nullptr;
            std::string reason = DropReasonText(event.data);
            // The server always says why it drops a client; no reason means the link died.
            if (event.data == 0)
                reason = connected_ ? "connection to " + address_ + " lost" : "no answer from " + address_;
            End(reason);
            return;
        }
        case ENET_EVENT_TYPE_NONE: break;
        }
        // Takes only events ENet already holds and reads nothing more from the socket, so a busy
        // server cannot keep this loop going.
        r = enet_host_check_events(host_, &event);
    }
    if (r < 0) {
        End("network error");
        return;
    }
    // The handshake alone does not leave Connecting, so the deadline also covers a server that
    // accepts the peer but never answers the join.
    if (State() == ClientState::Connecting && std::chrono::steady_clock::now() >= deadline_) {
        End("no answer from " + address_ + " within " + std::to_string(options_.connectTimeoutMs) + " ms");
        return;
    }
    enet_host_flush(host_);
}

// The state is read first because it picks the callback. The host is closed before Lose or Fail,
// since a callback that reconnects would otherwise have its new host torn down here.
void EnetRoomClient::End(const std::string& reason) {
    bool wasJoined = State() == ClientState::Joined;
    CloseHost();
    if (wasJoined)
        Lose(reason);
    else
        Fail(reason);
}

void EnetRoomClient::Disconnect() {
    CloseHost();
    ResetRoom(ClientState::Disconnected);
}

void EnetRoomClient::CloseHost() {
    if (peer_) {
        // Tells the server at once instead of leaving it to time the peer out.
        enet_peer_disconnect_now(peer_, 0);
        peer_ = nullptr;
    }
    if (host_) {
        enet_host_destroy(host_);
        host_ = nullptr;
    }
    connected_ = false;
}

void EnetRoomClient::Send(uint8_t channel, const std::vector<uint8_t>& bytes, bool reliable) {
    // Between enet_host_connect and the CONNECT event peer_ is set but not usable yet; bytes sent
    // then are dropped, not queued.
    if (!peer_ || !connected_) return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // A successful send hands the packet to ENet, which frees it; after a failed one it is still
    // ours.
    if (packet && enet_peer_send(peer_, channel, packet) != 0) enet_packet_destroy(packet);
}

void EnetRoomClient::SendRequest(const RoomRequest& request) { Send(kReliableChannel, EncodeRequest(request), true); }

void EnetRoomClient::SendMoves(std::span<const MoveRequest> moves) {
    Send(kTransformChannel, EncodeMoves(moves), false);
}

}  // namespace engine::net
