#pragma once
#include <string>

#include "engine/net/LoopbackHub.h"
#include "engine/net/RoomClient.h"

namespace engine::net {

// A room client inside the process, for offline runs and tests. Addresses:
//   "" or "loopback"   join the hub's room;
//   "loopback:refuse"  always fails to connect (OnConnectionFailed on the next Poll), as does
//                      any address while the hub's SetAcceptConnections(false) is in force.
class LoopbackRoomClient : public RoomClient {
public:
    explicit LoopbackRoomClient(LoopbackHub& hub = LoopbackHub::Instance(), RoomLimits limits = {});
    ~LoopbackRoomClient() override;

    static bool IsLoopbackAddress(const std::string& address);

    void Connect(const std::string& address, const std::string& room, const std::string& playerName) override;
    void Poll() override;
    void Disconnect() override;

private:
    void SendRequest(const RoomRequest& request) override;
    void SendMoves(std::span<const MoveRequest> moves) override;
    void Close();

    LoopbackHub& hub_;
    ConnectionId connection_ = 0;
};

}  // namespace engine::net
