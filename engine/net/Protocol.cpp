/*
 * Turns room requests and events into byte packets and back. An encoder writes a type byte and
 * then the fields through ByteWriter; the matching decoder reads them through ByteReader in the
 * same order. Nothing in a packet names its fields, so the order of the calls is the format and
 * both sides have to change together. A failed read is remembered by the reader, which lets most
 * decoders read a whole message unchecked and ask Finish once before appending the result. Moves
 * and Transforms go another way: their entries have a fixed size, so BatchCount checks the whole
 * length before the first entry is read.
 */
#include "engine/net/Protocol.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace engine::net {

namespace {
// These numbers go over the wire ahead of an argument's value, so renumbering one breaks peers
// that use the old numbers. TagNone has no payload after it.
enum ArgTag : uint8_t { TagNone = 0, TagBool = 1, TagInt = 2, TagFloat = 3, TagString = 4 };

// Merges several lambdas into one callable for std::visit, which picks the one matching the
// variant's current alternative. An alternative that no lambda accepts is a compile error, so a
// new message type can't be forgotten in the encoders.
template <class... F> struct Overload : F... {
    using F::operator()...;
};
// Lets Overload{...} take its template arguments from the lambdas, whose types can't be written
// out.
template <class... F> Overload(F...) -> Overload<F...>;

// Takes the raw byte because it serves error texts about received packets. MessageType has a fixed
// underlying type, so casting an unlisted byte is well defined; it matches no case and ends at
// "unknown".
const char* TypeName(uint8_t type) {
    switch (MessageType(type)) {
    case MessageType::Hello: return "Hello";
    case MessageType::Create: return "Create";
    case MessageType::Destroy: return "Destroy";
    case MessageType::Moves: return "Moves";
    case MessageType::Rpc: return "Rpc";
    case MessageType::Joined: return "Joined";
    case MessageType::JoinFailed: return "JoinFailed";
    case MessageType::PlayerJoined: return "PlayerJoined";
    case MessageType::PlayerLeft: return "PlayerLeft";
    case MessageType::MasterChanged: return "MasterChanged";
    case MessageType::ObjectCreated: return "ObjectCreated";
    case MessageType::ObjectDestroyed: return "ObjectDestroyed";
    case MessageType::Transforms: return "Transforms";
    case MessageType::RpcCall: return "RpcCall";
    }
    return "unknown";
}

// The common ending of every decoder: the reader must have stayed inside the packet and used
// all of it.
bool Finish(ByteReader& r, uint8_t type, std::string& error) {
    // Has to come before the Remaining() test: a failed reader reports 0 bytes remaining, so a
    // truncated message would otherwise pass as complete.
    if (!r.Ok()) {
        error = fmt::format("truncated {} message", TypeName(type));
        return false;
    }
    if (r.Remaining() != 0) {
        error = fmt::format("{} trailing bytes after {} message", r.Remaining(), TypeName(type));
        return false;
    }
    return true;
}

// Reads the count byte of a batch and checks that exactly that many entries follow.
bool BatchCount(ByteReader& r, uint8_t type, size_t& count, std::string& error) {
    // Held as size_t, so the product below can't overflow.
    count = r.U8();
    if (!r.Ok()) {
        error = fmt::format("truncated {} message", TypeName(type));
        return false;
    }
    // An empty batch is refused too. With 33 bytes per entry, a count of 2 needs exactly 66 bytes
    // after the count byte; 65 or 67 fail. Once this passes, the callers' entry reads can't run
    // short.
    if (count == 0 || count * kTransformEntrySize != r.Remaining()) {
        error = fmt::format("{} message announces {} entries but holds {} bytes", TypeName(type), count, r.Remaining());
        return false;
    }
    return true;
}
}  // namespace

const char* DropReasonText(uint32_t code) {
    // The code may be any 32-bit number, for instance from a peer with more reasons. One that
    // isn't listed falls through to the text at the end.
    switch (DropReason(code)) {
    case DropReason::None: return "disconnected";
    case DropReason::Violation: return "dropped by the server for a malformed or refused message";
    case DropReason::JoinRefused: return "the server refused the join";
    case DropReason::ServerStopping: return "the server is shutting down";
    case DropReason::HelloTimeout: return "no join request in time";
    case DropReason::AddressFull: return "the server holds as many connections from this address as it takes";
    }
    return "disconnected for an unknown reason";
}

// ---- ByteWriter

namespace {
// Shifting instead of copying memory gives the same bytes on any host: 0x12345678 becomes 78 56 34
// 12.
void Put32(uint8_t* out, uint32_t v) {
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
}
void PutF32(uint8_t* out, float f) {
    uint32_t bits;
    // Copies the bit pattern, not the numeric value; memcpy is the well-defined way to do that,
    // where a pointer cast would break the aliasing rules.
    std::memcpy(&bits, &f, sizeof bits);
    Put32(out, bits);
}
}  // namespace

// The offsets are running sums: id at 0, part at 4, position at 5, rotation at 17, end at 33,
// which is kTransformEntrySize. The Moves and Transforms decoders read the same sequence field by
// field, so a changed field touches this function, the size constant and both decoders.
void PutTransformEntry(uint8_t* out, NetId id, PartIndex part, const NetVec3& p, const NetQuat& q) {
    Put32(out, id);
    out[4] = part;
    PutF32(out + 5, p.x);
    PutF32(out + 9, p.y);
    PutF32(out + 13, p.z);
    PutF32(out + 17, q.x);
    PutF32(out + 21, q.y);
    PutF32(out + 25, q.z);
    PutF32(out + 29, q.w);
}

void ByteWriter::U16(uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    bytes_.insert(bytes_.end(), b, b + 2);
}
void ByteWriter::U32(uint32_t v) {
    uint8_t b[4];
    Put32(b, v);
    bytes_.insert(bytes_.end(), b, b + 4);
}
void ByteWriter::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}
void ByteWriter::Vec3(const NetVec3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
}
void ByteWriter::Quat(const NetQuat& q) {
    F32(q.x);
    F32(q.y);
    F32(q.z);
    F32(q.w);
}
void ByteWriter::Str(std::string_view s) {
    // Without the limit the cast to 16 bits would wrap: a string of 70000 bytes would announce
    // 4464 and the reader would take the rest for the next fields. The cut counts bytes, so it may
    // fall inside a multi-byte character.
    size_t n = std::min<size_t>(s.size(), 0xFFFF);
    U16(uint16_t(n));
    bytes_.insert(bytes_.end(), s.begin(), s.begin() + n);
}
void ByteWriter::Arg(const RpcArg& a) {
    // The tag goes first because the reader needs it to know which payload follows. Each lambda
    // takes its exact type, which keeps a bool from being sent as an integer.
    std::visit(Overload{
                   [&](std::monostate) { U8(TagNone); },
                   [&](bool b) {
                       U8(TagBool);
                       U8(b ? 1 : 0);
                   },
                   [&](int32_t i) {
                       U8(TagInt);
                       I32(i);
                   },
                   [&](float f) {
                       U8(TagFloat);
                       F32(f);
                   },
                   [&](const std::string& s) {
                       U8(TagString);
                       Str(s);
                   },
               },
               a);
}

// ---- ByteReader

bool ByteReader::Need(size_t n) {
    // Written as a subtraction because pos_ never exceeds the size, whereas pos_ + n could
    // overflow. Failure is permanent: with 3 bytes left a U32 fails, and a U8 after it fails as
    // well instead of picking up a byte from the middle of a field.
    if (!ok_ || data_.size() - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}
uint8_t ByteReader::U8() {
    if (!Need(1)) return 0;
    return data_[pos_++];
}
uint16_t ByteReader::U16() {
    if (!Need(2)) return 0;
    // Low byte first, as U16 writes it: 34 12 gives 0x1234.
    uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}
uint32_t ByteReader::U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    // The cast precedes the shift because a uint8_t would be promoted to signed int, where a high
    // byte shifted by 24 can reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= uint32_t(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}
float ByteReader::F32() {
    uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
NetVec3 ByteReader::Vec3() {
    NetVec3 v;
    // Separate statements fix the order of the reads; as arguments of one function call they could
    // be evaluated in any order.
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
}
NetQuat ByteReader::Quat() {
    NetQuat q;
    q.x = F32();
    q.y = F32();
    q.z = F32();
    q.w = F32();
    return q;
}
std::string ByteReader::Str() {
    uint16_t n = U16();
    // If the length itself couldn't be read, n is 0 but the reader has already failed, so this
    // returns as well. An empty result can thus mean a real empty string or a failure; only Ok()
    // tells them apart.
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
}
bool ByteReader::Arg(RpcArg& out) {
    // On a short packet this yields 0, which is TagNone, and the method returns true. The result
    // therefore says nothing about truncation; the callers learn of that from Finish.
    uint8_t tag = U8();
    switch (tag) {
    case TagNone: out = std::monostate{}; return true;
    case TagBool: {
        uint8_t b = U8();
        // A byte of 2 stores false and also returns false, so `out` is meaningful only when the
        // method succeeds.
        out = b == 1;
        return b <= 1;
    }
    case TagInt: out = I32(); return true;
    case TagFloat: out = F32(); return true;
    case TagString: out = Str(); return true;
    default: return false;
    }
}

// ---- requests

std::vector<uint8_t> EncodeMoves(std::span<const MoveRequest> moves) {
    ByteWriter w;
    w.U8(uint8_t(MessageType::Moves));
    // Entries past the limit are not sent, and the count byte gives the number actually written.
    size_t n = std::min(moves.size(), kMaxTransformsPerPacket);
    w.U8(uint8_t(n));
    // Makes room behind the two header bytes so that entries can be written by offset: the first
    // at 2, the second at 35. A full batch is 2 + 32 * 33 = 1058 bytes.
    w.Bytes().resize(2 + n * kTransformEntrySize);
    for (size_t i = 0; i < n; ++i)
        PutTransformEntry(w.Bytes().data() + 2 + i * kTransformEntrySize, moves[i].id, moves[i].part,
                          moves[i].position, moves[i].rotation);
    return w.Take();
}

std::vector<uint8_t> EncodeRequest(const RoomRequest& request) {
    // A single move travels as a batch of one, so the decoder knows just one layout for moves. The
    // empty MoveRequest lambda below is never reached from here, but std::visit needs it to
    // compile.
    if (auto* m = std::get_if<MoveRequest>(&request)) return EncodeMoves(std::span(m, 1));
    ByteWriter w;
    std::visit(Overload{
                   [&](const JoinRequest& j) {
                       w.U8(uint8_t(MessageType::Hello));
                       w.U8(j.version);
                       w.Str(j.room);
                       w.Str(j.playerName);
                   },
                   [&](const CreateRequest& c) {
                       w.U8(uint8_t(MessageType::Create));
                       w.U32(c.id);
                       w.Str(c.templateName);
                       w.Vec3(c.position);
                       w.Quat(c.rotation);
                       w.I32(c.group);
                   },
                   [&](const DestroyRequest& d) {
                       w.U8(uint8_t(MessageType::Destroy));
                       w.U32(d.id);
                   },
                   [&](const MoveRequest&) {},
                   [&](const RpcRequest& r) {
                       w.U8(uint8_t(MessageType::Rpc));
                       w.U32(r.target);
                       w.U8(uint8_t(r.to));
                       w.Str(r.op);
                       w.Arg(r.arg);
                   },
               },
               request);
    return w.Take();
}

// Most cases fill a local request and append it only after Finish agrees, which is what keeps
// `out` unchanged on failure. A new case should follow the same order.
bool DecodeRequests(std::span<const uint8_t> packet, std::vector<RoomRequest>& out, std::string& error) {
    if (packet.empty()) {
        error = "empty message";
        return false;
    }
    ByteReader r(packet);
    uint8_t type = r.U8();
    switch (MessageType(type)) {
    case MessageType::Hello: {
        JoinRequest j;
        j.version = r.U8();
        // Another version may lay the rest out differently; the server answers it by version alone.
        if (r.Ok() && j.version != kProtocolVersion) {
            // Only `version` is filled in. Finish is skipped on purpose, since the unread rest
            // would count as trailing bytes. For this to work between versions, the type and
            // version bytes must stay the first two of a Hello.
            out.push_back(std::move(j));
            return true;
        }
        j.room = r.Str();
        j.playerName = r.Str();
        if (!Finish(r, type, error)) return false;
        out.push_back(std::move(j));
        return true;
    }
    case MessageType::Create: {
        CreateRequest c;
        c.id = r.U32();
        c.templateName = r.Str();
        c.position = r.Vec3();
        c.rotation = r.Quat();
        c.group = r.I32();
        if (!Finish(r, type, error)) return false;
        out.push_back(std::move(c));
        return true;
    }
    case MessageType::Destroy: {
        DestroyRequest d;
        d.id = r.U32();
        if (!Finish(r, type, error)) return false;
        out.push_back(d);
        return true;
    }
    case MessageType::Moves: {
        size_t count;
        if (!BatchCount(r, type, count, error)) return false;
        out.reserve(out.size() + count);
        // Appends straight to `out` with no Finish at the end: BatchCount has already matched the
        // length to the count, so no read here can fail and nothing is left over.
        for (size_t i = 0; i < count; ++i) {
            MoveRequest m;
            m.id = r.U32();
            m.part = r.U8();
            m.position = r.Vec3();
            m.rotation = r.Quat();
            out.push_back(m);
        }
        return true;
    }
    case MessageType::Rpc: {
        RpcRequest q;
        q.target = r.U32();
        // Kept as a plain byte until the range check below has passed, and only then turned into
        // an RpcTarget.
        uint8_t to = r.U8();
        q.op = r.Str();
        if (!r.Arg(q.arg) && r.Ok()) {
            error = "Rpc message has a malformed argument";
            return false;
        }
        // The Ok() test leaves a short packet to Finish, which reports it as truncated. The
        // comparison accepts each value up to MasterClient, so an enumerator added above that one
        // is refused until this line changes.
        if (r.Ok() && to > uint8_t(RpcTarget::MasterClient)) {
            error = fmt::format("Rpc message has unknown target {}", to);
            return false;
        }
        if (!Finish(r, type, error)) return false;
        q.to = RpcTarget(to);
        out.push_back(std::move(q));
        return true;
    }
    // Event types such as Joined (0x81) end here too, so a packet meant for the other direction is
    // refused.
    default: error = fmt::format("unknown request type 0x{:02x}", type); return false;
    }
}

// ---- events

std::vector<uint8_t> EncodeTransforms(std::span<const TransformEvent> transforms) {
    ByteWriter w;
    w.U8(uint8_t(MessageType::Transforms));
    size_t n = std::min(transforms.size(), kMaxTransformsPerPacket);
    w.U8(uint8_t(n));
    // Same layout as in EncodeMoves: two header bytes, then entries of fixed size at computed
    // offsets.
    w.Bytes().resize(2 + n * kTransformEntrySize);
    for (size_t i = 0; i < n; ++i)
        PutTransformEntry(w.Bytes().data() + 2 + i * kTransformEntrySize, transforms[i].id, transforms[i].part,
                          transforms[i].position, transforms[i].rotation);
    return w.Take();
}

std::vector<uint8_t> EncodeEvent(const RoomEvent& event) {
    // As with moves, a single transform is sent as a batch of one, and its lambda below exists
    // only to satisfy std::visit.
    if (auto* t = std::get_if<TransformEvent>(&event)) return EncodeTransforms(std::span(t, 1));
    ByteWriter w;
    std::visit(Overload{
                   [&](const JoinedEvent& j) {
                       w.U8(uint8_t(MessageType::Joined));
                       w.U32(j.self);
                       w.U32(j.master);
                       w.Str(j.room);
                       w.U16(uint16_t(j.players.size()));
                       for (const PlayerInfo& p : j.players) {
                           w.U32(p.id);
                           w.Str(p.name);
                       }
                   },
                   [&](const JoinFailedEvent& f) {
                       w.U8(uint8_t(MessageType::JoinFailed));
                       w.Str(f.reason);
                   },
                   [&](const PlayerJoinedEvent& p) {
                       w.U8(uint8_t(MessageType::PlayerJoined));
                       w.U32(p.player.id);
                       w.Str(p.player.name);
                   },
                   [&](const PlayerLeftEvent& p) {
                       w.U8(uint8_t(MessageType::PlayerLeft));
                       w.U32(p.player);
                   },
                   [&](const MasterChangedEvent& m) {
                       w.U8(uint8_t(MessageType::MasterChanged));
                       w.U32(m.master);
                   },
                   [&](const ObjectCreatedEvent& c) {
                       w.U8(uint8_t(MessageType::ObjectCreated));
                       w.U32(c.object.id);
                       w.U32(c.object.owner);
                       w.Str(c.object.templateName);
                       w.Vec3(c.object.position);
                       w.Quat(c.object.rotation);
                       w.I32(c.object.group);
                       // The count byte and the loop use the same limit, so they agree: with 300
                       // parts the byte says 255 and the first 255 are written.
                       w.U8(uint8_t(std::min<size_t>(c.object.parts.size(), kMaxPartsInSnapshot)));
                       for (size_t i = 0; i < std::min<size_t>(c.object.parts.size(), kMaxPartsInSnapshot); ++i) {
                           w.U8(c.object.parts[i].part);
                           w.Vec3(c.object.parts[i].position);
                           w.Quat(c.object.parts[i].rotation);
                       }
                   },
                   [&](const ObjectDestroyedEvent& d) {
                       w.U8(uint8_t(MessageType::ObjectDestroyed));
                       w.U32(d.id);
                   },
                   [&](const TransformEvent&) {},
                   [&](const RpcEvent& r) {
                       w.U8(uint8_t(MessageType::RpcCall));
                       w.U32(r.target);
                       w.U32(r.sender);
                       w.Str(r.op);
                       w.Arg(r.arg);
                   },
               },
               event);
    return w.Take();
}

bool DecodeEvents(std::span<const uint8_t> packet, std::vector<RoomEvent>& out, std::string& error) {
    if (packet.empty()) {
        error = "empty message";
        return false;
    }
    ByteReader r(packet);
    uint8_t type = r.U8();
    switch (MessageType(type)) {
    case MessageType::Joined: {
        JoinedEvent j;
        j.self = r.U32();
        j.master = r.U32();
        j.room = r.Str();
        uint16_t n = r.U16();
        // Each entry takes at least 6 bytes, so a lying count cannot make us reserve much.
        if (r.Ok() && size_t(n) * 6 > r.Remaining()) r.Fail();
        // Stops as soon as a read fails, for example when the count fits but a name's length runs
        // past the end. The half-read entry lands only in the local `j`, which is dropped when
        // Finish refuses the message.
        for (uint16_t i = 0; i < n && r.Ok(); ++i) {
            PlayerInfo p;
            p.id = r.U32();
            p.name = r.Str();
            j.players.push_back(std::move(p));
        }
        if (!Finish(r, type, error)) return false;
        out.push_back(std::move(j));
        return true;
    }
    case MessageType::JoinFailed: {
        JoinFailedEvent f;
        f.reason = r.Str();
        if (!Finish(r, type, error)) return false;
        out.push_back(std::move(f));
        return true;
    }
    case MessageType::PlayerJoined: {
        PlayerJoinedEvent p;
        p.player.id = r.U32();
        p.player.name = r.Str();
        if (!Finish(r, type, error)) return false;
        out.push_back(std::move(p));
        return true;
    }
    case MessageType::PlayerLeft: {
        PlayerLeftEvent p;
        p.player = r.U32();
        if (!Finish(r, type, error)) return false;
        out.push_back(p);
        return true;
    }
    case MessageType::MasterChanged: {
        MasterChangedEvent m;
        m.master = r.U32();
        if (!Finish(r, type, error)) return false;
        out.push_back(m);
        return true;
    }
    case MessageType::ObjectCreated: {
        ObjectCreatedEvent c;
        c.object.id = r.U32();
        c.object.owner = r.U32();
        c.object.templateName = r.Str();
        c.object.position = r.Vec3();
        c.object.rotation = r.Quat();
        c.object.group = r.I32();
        size_t parts = r.U8();
        // The Ok() condition ends the loop at the first short read, so a count of 255 in a tiny
        // packet doesn't add 255 zeroed parts.
        for (size_t i = 0; i < parts && r.Ok(); ++i) {
            NetPart p;
            p.part = r.U8();
            p.position = r.Vec3();
            p.rotation = r.Quat();
            // The root's pose is already in the object's own position and rotation, so a part with
            // that index would be a second, conflicting one. Ok() is tested because zeros from a
            // short read say nothing about what was sent; that case goes to Finish.
            if (r.Ok() && p.part == kRootPart) {
                error = "ObjectCreated message lists the root among its parts";
                return false;
            }
            c.object.parts.push_back(p);
        }
        if (!Finish(r, type, error)) return false;
        out.push_back(std::move(c));
        return true;
    }
    case MessageType::ObjectDestroyed: {
        ObjectDestroyedEvent d;
        d.id = r.U32();
        if (!Finish(r, type, error)) return false;
        out.push_back(d);
        return true;
    }
    case MessageType::Transforms: {
        size_t count;
        if (!BatchCount(r, type, count, error)) return false;
        out.reserve(out.size() + count);
        // BatchCount has proved the length here as well, so entries go directly into `out`.
        for (size_t i = 0; i < count; ++i) {
            TransformEvent t;
            t.id = r.U32();
            t.part = r.U8();
            t.position = r.Vec3();
            t.rotation = r.Quat();
            out.push_back(t);
        }
        return true;
    }
    case MessageType::RpcCall: {
        RpcEvent e;
        e.target = r.U32();
        e.sender = r.U32();
        e.op = r.Str();
        // A bad value in a complete packet gets its own error text; a packet that ended early is
        // left to Finish and reported as truncated.
        if (!r.Arg(e.arg) && r.Ok()) {
            error = "RpcCall message has a malformed argument";
            return false;
        }
        if (!Finish(r, type, error)) return false;
        out.push_back(std::move(e));
        return true;
    }
    // The counterpart of the check on requests: a request type such as Hello (0x01) is not
    // accepted as an event.
    default: error = fmt::format("unknown event type 0x{:02x}", type); return false;
    }
}

}  // namespace engine::net
