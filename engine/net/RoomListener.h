#pragma once
#include <string>

#include "engine/net/NetTypes.h"

namespace engine::net {

// What a room tells its client, delivered from RoomClient::Poll on the polling thread, in the
// order the room produced it. Every callback does nothing unless overridden.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    virtual void OnJoinedRoom(PlayerId self, PlayerId master) {}
    virtual void OnConnectionFailed(std::string reason) {}
    // The connection ended without Disconnect() being called: server lost or drop by the server.
    virtual void OnDisconnected(std::string reason) {}
    virtual void OnPlayerJoined(const PlayerInfo& player) {}
    virtual void OnPlayerLeft(PlayerId player) {}
    virtual void OnMasterChanged(PlayerId newMaster) {}
    // Objects of other players only, including every object already in the room on joining
    // (those follow OnJoinedRoom, in creation order).
    virtual void OnObjectCreated(const NetObject& object) {}
    // Another player's object went away, or the master destroyed one of ours.
    virtual void OnObjectDestroyed(NetId id) {}
    // The root's new world pose.
    virtual void OnTransform(NetId id, NetVec3 position, NetQuat rotation) {}
    // A moving part's new pose relative to its parent (part 1 and up).
    virtual void OnPartTransform(NetId id, PartIndex part, NetVec3 position, NetQuat rotation) {}
    virtual void OnRpc(NetId target, const std::string& op, const RpcArg& arg, PlayerId sender) {}
};

}  // namespace engine::net
