#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Plain value types of the room layer. Nothing here knows about engine objects: the object
// model maps these onto its own types.
namespace engine::net {

struct NetVec3 {
    float x = 0, y = 0, z = 0;
};

struct NetQuat {
    float x = 0, y = 0, z = 0, w = 1;
};

using PlayerId = uint32_t;
using NetId = uint32_t;

inline constexpr PlayerId kNoPlayer = 0;
inline constexpr NetId kNoObject = 0;

// A NetId carries its owner in the high bits, so a client can allocate ids without a round
// trip and the server can tell at once whether the id range belongs to the sender.
inline constexpr int kNetIdSerialBits = 20;
inline constexpr uint32_t kNetIdSerialMask = (1u << kNetIdSerialBits) - 1;
inline constexpr PlayerId kMaxPlayerId = (1u << (32 - kNetIdSerialBits)) - 1;

constexpr NetId MakeNetId(PlayerId owner, uint32_t serial) {
    return (owner << kNetIdSerialBits) | (serial & kNetIdSerialMask);
}
constexpr PlayerId NetIdOwner(NetId id) { return id >> kNetIdSerialBits; }
constexpr uint32_t NetIdSerial(NetId id) { return id & kNetIdSerialMask; }

// A moving part of a networked object (a player's body, its head): its pose relative to its
// parent. Part 0 is the object's root, which travels in world space; parts 1 and up are the
// transforms the object's NetworkView lists, in that order.
using PartIndex = uint8_t;
inline constexpr PartIndex kRootPart = 0;

struct NetPart {
    PartIndex part = 1;
    NetVec3 position;
    NetQuat rotation;
};

struct PlayerInfo {
    PlayerId id = kNoPlayer;
    std::string name;
};

struct NetObject {
    NetId id = kNoObject;
    PlayerId owner = kNoPlayer;
    std::string templateName;
    NetVec3 position;
    NetQuat rotation;
    int group = 0;
    // The latest pose of each part that has moved, so a late joiner sees it as the others do.
    std::vector<NetPart> parts;
};

using RpcArg = std::variant<std::monostate, bool, int32_t, float, std::string>;

// All includes the sender; its own call comes back through the room, so every client sees
// the calls of a room in one order.
enum class RpcTarget { All, Others, MasterClient };

enum class ClientState { Disconnected, Connecting, Joined, Failed };

const char* ClientStateName(ClientState state);
const char* RpcTargetName(RpcTarget target);

// What a room accepts. The server enforces these; clients check them before sending so a
// well-behaved caller gets a log line instead of being dropped by the server.
struct RoomLimits {
    size_t maxNameLength = 64;  // room, player and template names
    size_t maxOpLength = 64;
    size_t maxRpcStringLength = 1024;
    size_t maxObjectsPerPlayer = 256;
    size_t maxPlayersPerRoom = 64;
    size_t maxRooms = 256;
    size_t maxPacketSize = 4096;
    size_t maxPartsPerObject = 16;  // moving parts besides the root
};

}  // namespace engine::net
