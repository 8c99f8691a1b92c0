#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/net/RoomMessages.h"

// The wire format between EnetRoomClient and RoomServer: one message per packet, a type
// byte, then fixed-width little-endian fields; strings are a u16 length and the bytes.
// Decoding never reads past the end and refuses trailing bytes, unknown types and tags.
namespace engine::net {

enum class MessageType : uint8_t {
    Hello = 0x01,
    Create = 0x02,
    Destroy = 0x03,
    Moves = 0x04,
    Rpc = 0x05,

    Joined = 0x81,
    JoinFailed = 0x82,
    PlayerJoined = 0x83,
    PlayerLeft = 0x84,
    MasterChanged = 0x85,
    ObjectCreated = 0x86,
    ObjectDestroyed = 0x87,
    Transforms = 0x88,
    RpcCall = 0x89,
};

// Transforms travel in batches so one datagram carries many; a batch stays under a typical
// MTU so the unreliable channel never has to fragment.
inline constexpr size_t kTransformEntrySize = 4 + 1 + 12 + 16;
inline constexpr size_t kMaxTransformsPerPacket = 32;
// Parts an object's snapshot carries at most (a count byte).
inline constexpr size_t kMaxPartsInSnapshot = 255;

// Writes one transform entry (id, part, position, rotation) as the batches carry it, at `out`,
// which must have kTransformEntrySize bytes.
void PutTransformEntry(uint8_t* out, NetId id, PartIndex part, const NetVec3& position, const NetQuat& rotation);

// ENet disconnect codes the server sends, so the client can say why it was dropped.
enum class DropReason : uint32_t {
    None = 0,
    Violation = 1,
    JoinRefused = 2,
    ServerStopping = 3,
    HelloTimeout = 4,
    AddressFull = 5,
};
const char* DropReasonText(uint32_t code);

class ByteWriter {
public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float v);
    void Vec3(const NetVec3& v);
    void Quat(const NetQuat& q);
    // Longer strings are cut at 65535 bytes; limits far below that are checked before sending.
    void Str(std::string_view s);
    void Arg(const RpcArg& a);

    std::vector<uint8_t>& Bytes() { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// Once a read runs past the end every later read yields zero and Ok() stays false.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return int32_t(U32()); }
    float F32();
    NetVec3 Vec3();
    NetQuat Quat();
    std::string Str();
    // False for an unknown tag or a bool other than 0 or 1 (the reader itself stays usable,
    // so the caller can tell a bad value from a short packet).
    bool Arg(RpcArg& out);

    bool Ok() const { return ok_; }
    size_t Remaining() const { return ok_ ? data_.size() - pos_ : 0; }
    void Fail() { ok_ = false; }

private:
    bool Need(size_t n);
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

std::vector<uint8_t> EncodeRequest(const RoomRequest& request);
// At most kMaxTransformsPerPacket entries; callers split longer lists.
std::vector<uint8_t> EncodeMoves(std::span<const MoveRequest> moves);
// Appends what the packet holds (a batch of moves yields one MoveRequest each). On failure
// `out` is left as it was and `error` says what was wrong.
bool DecodeRequests(std::span<const uint8_t> packet, std::vector<RoomRequest>& out, std::string& error);

std::vector<uint8_t> EncodeEvent(const RoomEvent& event);
std::vector<uint8_t> EncodeTransforms(std::span<const TransformEvent> transforms);
bool DecodeEvents(std::span<const uint8_t> packet, std::vector<RoomEvent>& out, std::string& error);

}  // namespace engine::net
