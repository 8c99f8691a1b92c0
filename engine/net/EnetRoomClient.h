#pragma once
#include <chrono>
#include <string>

#include "engine/net/RoomClient.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace engine::net {

struct EnetClientOptions {
    // No answer from the server within this time is OnConnectionFailed.
    int connectTimeoutMs = 3000;
    // A joined server that stops acknowledging for this long is OnDisconnected.
    int lostTimeoutMs = 5000;
};

// A room client against vrpark-room over ENet; the address is "host:port", host an IPv4
// address or a name (looked up during Connect, which then blocks for the lookup).
// Join, create, destroy and calls go on a reliable channel, transforms on an unreliable
// sequenced one.
class EnetRoomClient : public RoomClient {
public:
    explicit EnetRoomClient(EnetClientOptions options = {}, RoomLimits limits = {});
    ~EnetRoomClient() override;

    void Connect(const std::string& address, const std::string& room, const std::string& playerName) override;
    void Poll() override;
    void Disconnect() override;

private:
    void SendRequest(const RoomRequest& request) override;
    void SendMoves(std::span<const MoveRequest> moves) override;
    void Send(uint8_t channel, const std::vector<uint8_t>& bytes, bool reliable);
    void CloseHost();
    // The transport ended: failed while connecting, lost once joined.
    void End(const std::string& reason);

    EnetClientOptions options_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    std::string address_;
    std::string room_;
    std::string playerName_;
    std::string pendingFailure_;
    std::chrono::steady_clock::time_point deadline_{};
    bool connected_ = false;  // ENet handshake done, join request sent
};

}  // namespace engine::net
