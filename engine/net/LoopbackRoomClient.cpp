/*
 * Acts as a room client without a network: requests go straight into the hub's Submit, and the
 * answers wait there until Poll takes them and passes them to Apply. A connection_ of 0 means none
 * is open, which works because the hub numbers from 1.
 */
#include "engine/net/LoopbackRoomClient.h"

namespace engine::net {

LoopbackRoomClient::LoopbackRoomClient(LoopbackHub& hub, RoomLimits limits) : RoomClient(limits), hub_(hub) {}

LoopbackRoomClient::~LoopbackRoomClient() { Close(); }

bool LoopbackRoomClient::IsLoopbackAddress(const std::string& address) {
    // Any "loopback:" suffix counts as loopback, also one that Connect then refuses, such as
    // "loopback:x".
    return address.empty() || address == "loopback" || address.rfind("loopback:", 0) == 0;
}

void LoopbackRoomClient::Connect(const std::string& address, const std::string& room, const std::string& playerName) {
    Close();
    BeginConnecting(room);
    // Opened even for addresses that are refused below, since the failure needs a queue to wait in
    // until the next Poll.
    connection_ = hub_.Open();
    if (address == "loopback:refuse") {
        hub_.Refuse(connection_, "the loopback room refuses connections");
        return;
    }
    if (!address.empty() && address != "loopback") {
        hub_.Refuse(connection_, "unknown loopback address \"" + address + "\"");
        return;
    }
    hub_.Submit(connection_, JoinRequest{room, playerName});
}

void LoopbackRoomClient::Poll() {
    if (!connection_) return;
    FlushTransforms();
    // Takes the whole batch at once; events that callbacks cause during the loop wait for the next
    // Poll.
    std::vector<RoomEvent> events = hub_.TakeEvents(connection_);
    for (const RoomEvent& e : events) {
        // The hub counts ids upwards, so a callback that reconnects shows as a different id and
        // one that closes shows as 0.
        ConnectionId before = connection_;
        Apply(e);
        // A callback may have left the room, or the join failed: the rest is not ours any more.
        if (connection_ != before || State() == ClientState::Disconnected) return;
        if (State() == ClientState::Failed) {
            Close();
            return;
        }
    }
}

void LoopbackRoomClient::Disconnect() {
    Close();
    ResetRoom(ClientState::Disconnected);
}

void LoopbackRoomClient::Close() {
    if (!connection_) return;
    hub_.Close(connection_);
    connection_ = 0;
}

void LoopbackRoomClient::SendRequest(const RoomRequest& request) {
    if (connection_) hub_.Submit(connection_, request);
}

void LoopbackRoomClient::SendMoves(std::span<const MoveRequest> moves) {
    if (!connection_) return;
    for (const MoveRequest& m : moves) hub_.Submit(connection_, m);
}

}  // namespace engine::net
