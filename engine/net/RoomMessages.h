#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/net/NetTypes.h"

// The requests a client makes of its room and the events the room sends back. The loopback
// hub passes them as values; the network transport encodes them (Protocol.h).
namespace engine::net {

inline constexpr uint8_t kProtocolVersion = 2;

// ---- client to room
struct JoinRequest {
    std::string room;
    std::string playerName;
    uint8_t version = kProtocolVersion;
};
struct CreateRequest {
    NetId id = kNoObject;
    std::string templateName;
    NetVec3 position;
    NetQuat rotation;
    int32_t group = 0;
};
struct DestroyRequest {
    NetId id = kNoObject;
};
struct MoveRequest {
    NetId id = kNoObject;
    NetVec3 position;
    NetQuat rotation;
    PartIndex part = kRootPart;
};
struct RpcRequest {
    NetId target = kNoObject;  // kNoObject: a call on the room rather than on one object
    std::string op;
    RpcArg arg;
    RpcTarget to = RpcTarget::All;
};
using RoomRequest = std::variant<JoinRequest, CreateRequest, DestroyRequest, MoveRequest, RpcRequest>;

// ---- room to client
struct JoinedEvent {
    PlayerId self = kNoPlayer;
    PlayerId master = kNoPlayer;
    std::string room;
    std::vector<PlayerInfo> players;  // in join order, self last
};
struct JoinFailedEvent {
    std::string reason;
};
struct PlayerJoinedEvent {
    PlayerInfo player;
};
struct PlayerLeftEvent {
    PlayerId player = kNoPlayer;
};
struct MasterChangedEvent {
    PlayerId master = kNoPlayer;
};
struct ObjectCreatedEvent {
    NetObject object;
};
struct ObjectDestroyedEvent {
    NetId id = kNoObject;
};
struct TransformEvent {
    NetId id = kNoObject;
    NetVec3 position;
    NetQuat rotation;
    PartIndex part = kRootPart;
};
struct RpcEvent {
    NetId target = kNoObject;
    std::string op;
    RpcArg arg;
    PlayerId sender = kNoPlayer;
};
using RoomEvent = std::variant<JoinedEvent, JoinFailedEvent, PlayerJoinedEvent, PlayerLeftEvent, MasterChangedEvent,
                               ObjectCreatedEvent, ObjectDestroyedEvent, TransformEvent, RpcEvent>;

}  // namespace engine::net
