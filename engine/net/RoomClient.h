#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/RoomListener.h"
#include "engine/net/RoomMessages.h"

namespace engine::net {

// A client of one room. The transport (loopback or network) supplies Connect, Poll and
// Disconnect; the room view, id allocation and the checks before sending live here, so both
// transports present the same room.
//
// Poll() is called once per frame and is the only place callbacks happen. Requests made
// between polls go out at once, except transforms: the latest per object is kept and sent on
// the next Poll. Listener callbacks may call any method, including Disconnect(), but must not
// destroy the client.
class RoomClient {
public:
    virtual ~RoomClient() = default;
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // Join-or-create the room `room`. Success is OnJoinedRoom, failure OnConnectionFailed,
    // both from a later Poll. Connecting while connected leaves the current room first.
    virtual void Connect(const std::string& address, const std::string& room, const std::string& playerName) = 0;
    virtual void Poll() = 0;
    // Leaves at once, quietly: no callback follows.
    virtual void Disconnect() = 0;

    ClientState State() const { return state_; }
    void SetListener(RoomListener* listener) { listener_ = listener; }
    RoomListener* Listener() const { return listener_; }
    const RoomLimits& Limits() const { return limits_; }
    void SetLimits(const RoomLimits& limits) { limits_ = limits; }

    PlayerId LocalPlayer() const { return self_; }
    PlayerId MasterClient() const { return master_; }
    bool IsMasterClient() const { return state_ == ClientState::Joined && self_ == master_; }
    const std::string& RoomName() const { return roomName_; }
    // Join order, this client included.
    const std::vector<PlayerInfo>& Players() const { return players_; }

    // Returns the id of the new object, usable at once for the local copy, or kNoObject
    // (with a log line) when not in a room or a limit would be broken. The others hear of it
    // through OnObjectCreated; this client gets no callback for its own objects.
    NetId CreateObject(const std::string& templateName, NetVec3 position, NetQuat rotation, int group = 0);
    // Owner or master only. Removed here at once; the others get OnObjectDestroyed.
    void DestroyObject(NetId id);
    // Owner or master only; unreliable, and only the latest per object and part between polls is
    // sent. Part 0 is the root (world pose); parts 1 and up are poses relative to their parent.
    void SendTransform(NetId id, NetVec3 position, NetQuat rotation, PartIndex part = kRootPart);
    // `target` is an object this client owns, or kNoObject for a call on the room itself; the
    // room drops a member that calls another's object.
    void SendRpc(NetId target, const std::string& op, const RpcArg& arg, RpcTarget to);

    // Every object this client knows (its own and the others'), in creation order.
    std::vector<NetObject> Objects() const;
    const NetObject* FindObject(NetId id) const;
    bool IsMine(NetId id) const { return NetIdOwner(id) == self_ && self_ != kNoPlayer; }

protected:
    explicit RoomClient(RoomLimits limits = {}) : limits_(limits) {}

    virtual void SendRequest(const RoomRequest& request) = 0;
    virtual void SendMoves(std::span<const MoveRequest> moves) = 0;

    // Sends the transforms kept since the last poll; transports call it at the top of Poll.
    void FlushTransforms();
    // Updates the room view from one event and tells the listener.
    void Apply(const RoomEvent& event);
    void BeginConnecting(const std::string& room);
    // Connecting ends in failure: state Failed, then OnConnectionFailed.
    void Fail(const std::string& reason);
    // A joined client loses its room: state Disconnected, then OnDisconnected.
    void Lose(const std::string& reason);
    // Forgets the room without any callback.
    void ResetRoom(ClientState state);

    // Checks a name the room will refuse, logging why; `what` names it in the line.
    bool NameOk(const char* call, const char* what, const std::string& name, size_t max, bool allowEmpty) const;

private:
    struct Known {
        NetObject object;
        uint64_t order;
    };
    NetId AllocateId();
    void DropPendingMoves(NetId id);

    RoomListener* listener_ = nullptr;
    RoomLimits limits_;
    ClientState state_ = ClientState::Disconnected;
    std::string roomName_;
    PlayerId self_ = kNoPlayer;
    PlayerId master_ = kNoPlayer;
    std::vector<PlayerInfo> players_;
    std::unordered_map<NetId, Known> objects_;
    uint64_t nextOrder_ = 1;
    uint32_t nextSerial_ = 1;
    size_t ownObjects_ = 0;
    std::vector<MoveRequest> pendingMoves_;
    // Key: id and part (PendingKey).
    std::unordered_map<uint64_t, size_t> pendingIndex_;
};

// A client for `address`: the loopback room for "", "loopback" or "loopback:..." (see
// LoopbackRoomClient), the network room server for "host:port".
std::unique_ptr<RoomClient> MakeRoomClient(const std::string& address);

}  // namespace engine::net
