#pragma once
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/RoomServerCore.h"

namespace engine::net {

// The in-process room server: every LoopbackRoomClient of the process meets the others here,
// through the same room logic as the network server. Events wait in a queue per client until
// that client polls, so tests can step clients frame by frame.
class LoopbackHub : private RoomSink {
public:
    explicit LoopbackHub(RoomLimits limits = {}, TemplateValidator acceptTemplate = {});

    // The hub of the process, used by default.
    static LoopbackHub& Instance();

    // While false, every new connection fails (the offline path of a refused connection);
    // connections already made stay.
    void SetAcceptConnections(bool accept);
    bool AcceptConnections() const;
    // Empty (the default) accepts any template name within the limits.
    void SetTemplateValidator(TemplateValidator acceptTemplate);

    // Used by LoopbackRoomClient.
    ConnectionId Open();
    void Close(ConnectionId connection);
    // Queues a failed join for the connection; `reason` reaches OnConnectionFailed.
    void Refuse(ConnectionId connection, const std::string& reason);
    // Refusals and violations are logged (one line each) and the room goes on.
    RequestResult Submit(ConnectionId connection, const RoomRequest& request);
    std::vector<RoomEvent> TakeEvents(ConnectionId connection);

    size_t RoomCount() const;
    std::vector<PlayerInfo> PlayersIn(std::string_view room) const;
    std::vector<NetObject> ObjectsIn(std::string_view room) const;

private:
    void Send(std::span<const ConnectionId> to, const RoomEvent& event) override;

    mutable std::mutex mutex_;
    RoomServerCore core_;
    std::unordered_map<ConnectionId, std::vector<RoomEvent>> queues_;
    ConnectionId next_ = 1;
    bool accept_ = true;
};

}  // namespace engine::net
