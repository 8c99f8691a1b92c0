/*
 * Keeps one client's view of its room and checks requests before a transport sends them. Calls
 * from the game change the local view first and then go to the virtual SendRequest, except
 * transforms, which wait in a queue until FlushTransforms hands them to SendMoves in batches.
 * Incoming events take the other way: Apply updates the same view and then tells the listener. The
 * state gates both directions, so outside a joined room requests are turned away and only the
 * outcome of a join is accepted. ResetRoom is the common way out of a room, and clears view and
 * queue together.
 */
#include "engine/net/RoomClient.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/EnetRoomClient.h"
#include "engine/net/LoopbackRoomClient.h"
#include "engine/net/Protocol.h"

namespace engine::net {

namespace {
// Merges the call operators of several lambdas into one visitor. std::visit needs a match for each
// alternative, so a new event type without a handler in Apply stops the build.
template <class... F> struct Overload : F... {
    using F::operator()...;
};
template <class... F> Overload(F...) -> Overload<F...>;

bool Finite(const NetVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const NetQuat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// The id is widened before the shift so its top bits survive; the part takes the low eight bits.
// Id 0x01000002 with part 3 gives 0x0100000203. Keys stay distinct only while a part fits in eight
// bits.
uint64_t PendingKey(NetId id, PartIndex part) { return (uint64_t(id) << 8) | part; }

// Keeps the latest pose of a part in the object's view.
void StorePart(NetObject& object, PartIndex part, const NetVec3& position, const NetQuat& rotation) {
    if (part == kRootPart) {
        object.position = position;
        object.rotation = rotation;
        return;
    }
    auto it = std::find_if(object.parts.begin(), object.parts.end(), [&](const NetPart& p) { return p.part == part; });
    // insert may reallocate the vector, so the iterator it returns replaces the old one before the
    // pose is written.
    if (it == object.parts.end()) it = object.parts.insert(object.parts.end(), NetPart{part});
    it->position = position;
    it->rotation = rotation;
}
}  // namespace

bool RoomClient::NameOk(const char* call, const char* what, const std::string& name, size_t max,
                        bool allowEmpty) const {
    if (name.empty() && !allowEmpty) {
        Log::Errorf("room client: {}: empty {}", call, what);
        return false;
    }
    if (name.size() > max) {
        Log::Errorf("room client: {}: {} of {} bytes is longer than {}", call, what, name.size(), max);
        return false;
    }
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there, compare
    // below 0x20 and be taken for a control character.
    if (std::any_of(name.begin(), name.end(), [](char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7f; })) {
        Log::Errorf("room client: {}: {} holds control characters", call, what);
        return false;
    }
    return true;
}

// Hands out serials in a circle from 1 to kNetIdSerialMask, skipping ids still in the view, and
// never uses serial 0. The loop tries each serial once, so kNoObject means that all are taken. An
// id can come back after a full circle once its object is gone.
NetId RoomClient::AllocateId() {
    for (uint32_t tries = 0; tries < kNetIdSerialMask; ++tries) {
        uint32_t serial = nextSerial_;
        nextSerial_ = serial >= kNetIdSerialMask ? 1 : serial + 1;
        NetId id = MakeNetId(self_, serial);
        if (!objects_.count(id)) return id;
    }
    return kNoObject;
}

NetId RoomClient::CreateObject(const std::string& templateName, NetVec3 position, NetQuat rotation, int group) {
    if (state_ != ClientState::Joined) {
        Log::Errorf("room client: CreateObject({:?}) while not in a room", templateName);
        return kNoObject;
    }
    if (!NameOk("CreateObject", "template name", templateName, limits_.maxNameLength, false)) return kNoObject;
    if (!Finite(position) || !Finite(rotation)) {
        Log::Errorf("room client: CreateObject({:?}): position or rotation is not finite", templateName);
        return kNoObject;
    }
    if (ownObjects_ >= limits_.maxObjectsPerPlayer) {
        Log::Errorf("room client: CreateObject({:?}): this player already owns {} objects", templateName,
                    limits_.maxObjectsPerPlayer);
        return kNoObject;
    }
    NetId id = AllocateId();
    if (id == kNoObject) {
        Log::Errorf("room client: CreateObject({:?}): no free object id", templateName);
        return kNoObject;
    }
    NetObject object{id, self_, templateName, position, rotation, group};
    // The local copy is complete before the request goes out. Apply ignores a creation event for
    // an own object, so this is the only place where own objects enter the view.
    objects_.emplace(id, Known{object, nextOrder_++});
    ++ownObjects_;
    SendRequest(CreateRequest{id, templateName, position, rotation, group});
    return id;
}

void RoomClient::DestroyObject(NetId id) {
    if (state_ != ClientState::Joined) {
        Log::Errorf("room client: DestroyObject(0x{:08x}) while not in a room", id);
        return;
    }
    auto it = objects_.find(id);
    if (it == objects_.end()) {
        Log::Warningf("room client: DestroyObject(0x{:08x}): no such object in the room", id);
        return;
    }
    if (it->second.object.owner != self_ && !IsMasterClient()) {
        Log::Errorf("room client: DestroyObject(0x{:08x}): the object belongs to player {} and this client is not the master",
                    id, it->second.object.owner);
        return;
    }
    // Must come before the erase, which invalidates the iterator. A master removing another
    // player's object leaves its own count alone.
    if (it->second.object.owner == self_) --ownObjects_;
    objects_.erase(it);
    // A move still queued would otherwise be sent after the destroy request, for an object that is
    // gone.
    DropPendingMoves(id);
    SendRequest(DestroyRequest{id});
}

void RoomClient::DropPendingMoves(NetId id) {
    for (MoveRequest& m : pendingMoves_) {
        // With moves queued for A, B and A's part 2, dropping A blanks entries 0 and 2 while B
        // keeps index 1, which pendingIndex_ still refers to. The key has to be erased before the
        // id is overwritten, since it is built from that id.
        if (m.id != id) continue;
        // Leave a hole the flush skips, so the other indices stay valid.
        pendingIndex_.erase(PendingKey(m.id, m.part));
        m.id = kNoObject;
    }
}

void RoomClient::SendTransform(NetId id, NetVec3 position, NetQuat rotation, PartIndex part) {
    // Sent every frame by movers: a client that is not (yet) in a room or an object the master
    // just removed is no error worth a line per frame.
    if (state_ != ClientState::Joined) return;
    auto it = objects_.find(id);
    if (it == objects_.end()) return;
    if (it->second.object.owner != self_ && !IsMasterClient()) {
        Log::Errorf("room client: SendTransform(0x{:08x}): the object belongs to player {} and this client is not the master",
                    id, it->second.object.owner);
        return;
    }
    if (!Finite(position) || !Finite(rotation)) {
        Log::Errorf("room client: SendTransform(0x{:08x}): position or rotation is not finite", id);
        return;
    }
    // The limit itself is allowed because part 0 is the root: with a limit of 4, parts 0 to 4
    // pass.
    if (part > limits_.maxPartsPerObject) {
        Log::Errorf("room client: SendTransform(0x{:08x}): part {} is beyond the {} parts an object has", id, part,
                    limits_.maxPartsPerObject);
        return;
    }
    // The local view shows the new pose at once, although the room hears of it only at the next
    // flush.
    StorePart(it->second.object, part, position, rotation);
    // The index offered is the size before the push, which is where a new entry lands. If the key
    // is already queued, try_emplace leaves its index alone and the newer pose overwrites that
    // entry in place.
    auto [slot, added] = pendingIndex_.try_emplace(PendingKey(id, part), pendingMoves_.size());
    if (added)
        pendingMoves_.push_back(MoveRequest{id, position, rotation, part});
    else
        pendingMoves_[slot->second] = MoveRequest{id, position, rotation, part};
}

void RoomClient::SendRpc(NetId target, const std::string& op, const RpcArg& arg, RpcTarget to) {
    if (state_ != ClientState::Joined) {
        Log::Errorf("room client: SendRpc({:?}) while not in a room", op);
        return;
    }
    if (!NameOk("SendRpc", "operation name", op, limits_.maxOpLength, false)) return;
    if (auto* s = std::get_if<std::string>(&arg); s && s->size() > limits_.maxRpcStringLength) {
        Log::Errorf("room client: SendRpc({:?}): string argument of {} bytes is longer than {}", op, s->size(),
                    limits_.maxRpcStringLength);
        return;
    }
    if (target != kNoObject) {
        auto it = objects_.find(target);
        if (it == objects_.end()) {
            Log::Warningf("room client: SendRpc({:?}): no object 0x{:08x} in the room", op, target);
            return;
        }
        // Stricter than DestroyObject and SendTransform: being master gives no right to call
        // another player's object.
        if (it->second.object.owner != self_) {
            Log::Errorf("room client: SendRpc({:?}): object 0x{:08x} belongs to player {}; only its owner calls it", op,
                        target, it->second.object.owner);
            return;
        }
    }
    // Goes out now, so it overtakes a transform queued earlier in the same frame.
    SendRequest(RpcRequest{target, op, arg, to});
}

std::vector<NetObject> RoomClient::Objects() const {
    std::vector<const Known*> known;
    known.reserve(objects_.size());
    for (const auto& [id, k] : objects_) known.push_back(&k);
    // The map has no useful order, so the counter stored with each object restores it. Sorting
    // pointers avoids moving whole objects about.
    std::sort(known.begin(), known.end(), [](const Known* a, const Known* b) { return a->order < b->order; });
    std::vector<NetObject> v;
    v.reserve(known.size());
    for (const Known* k : known) v.push_back(k->object);
    return v;
}

// The pointer survives later insertions, as unordered_map keeps its elements in place, but dies
// when the object is destroyed or the room is reset.
const NetObject* RoomClient::FindObject(NetId id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : &it->second.object;
}

void RoomClient::FlushTransforms() {
    if (pendingMoves_.empty()) return;
    std::vector<MoveRequest> moves;
    // Taking the queue out and clearing the index together keeps them in step; an index left
    // behind would point into the emptied vector.
    moves.swap(pendingMoves_);
    pendingIndex_.clear();
    moves.erase(std::remove_if(moves.begin(), moves.end(), [](const MoveRequest& m) { return m.id == kNoObject; }),
                moves.end());
    if (state_ != ClientState::Joined) return;
    // If a packet held 10 moves, 25 would go out as 10, 10 and 5.
    for (size_t i = 0; i < moves.size(); i += kMaxTransformsPerPacket)
        SendMoves(std::span(moves).subspan(i, std::min(kMaxTransformsPerPacket, moves.size() - i)));
}

void RoomClient::BeginConnecting(const std::string& room) {
    ResetRoom(ClientState::Connecting);
    // Set after the reset, which clears the name.
    roomName_ = room;
}

void RoomClient::Fail(const std::string& reason) {
    // The reset comes before the callback, so the listener already sees the final state and may
    // call Connect from it without having that undone here.
    ResetRoom(ClientState::Failed);
    Log::Warningf("room client: connection failed: {}", reason);
    if (listener_) listener_->OnConnectionFailed(reason);
}

void RoomClient::Lose(const std::string& reason) {
    ResetRoom(ClientState::Disconnected);
    Log::Warningf("room client: disconnected: {}", reason);
    if (listener_) listener_->OnDisconnected(reason);
}

// The listener, the limits and nextOrder_ survive. The order counter may run on across rooms
// because only comparisons between its values matter.
void RoomClient::ResetRoom(ClientState state) {
    state_ = state;
    roomName_.clear();
    self_ = master_ = kNoPlayer;
    players_.clear();
    objects_.clear();
    ownObjects_ = 0;
    nextSerial_ = 1;
    pendingMoves_.clear();
    pendingIndex_.clear();
}

void RoomClient::Apply(const RoomEvent& event) {
    if (state_ == ClientState::Connecting) {
        if (auto* j = std::get_if<JoinedEvent>(&event)) {
            state_ = ClientState::Joined;
            roomName_ = j->room;
            self_ = j->self;
            master_ = j->master;
            players_ = j->players;
            // Called last, when the view is filled in, because the listener may query it or leave
            // the room from inside the callback.
            if (listener_) listener_->OnJoinedRoom(self_, master_);
        } else if (auto* f = std::get_if<JoinFailedEvent>(&event)) {
            Fail(f->reason);
        }
        return;
    }
    // Checked for each event, so if a callback disconnects, events applied afterwards are ignored.
    if (state_ != ClientState::Joined) return;

    std::visit(Overload{
                   [&](const JoinedEvent&) {},
                   [&](const JoinFailedEvent&) {},
                   [&](const PlayerJoinedEvent& e) {
                       auto same = [&](const PlayerInfo& p) { return p.id == e.player.id; };
                       if (std::none_of(players_.begin(), players_.end(), same)) players_.push_back(e.player);
                       if (listener_) listener_->OnPlayerJoined(e.player);
                   },
                   [&](const PlayerLeftEvent& e) {
                       // Only the player list changes here; the player's objects leave the view
                       // through their own ObjectDestroyedEvent.
                       players_.erase(std::remove_if(players_.begin(), players_.end(),
                                                     [&](const PlayerInfo& p) { return p.id == e.player; }),
                                      players_.end());
                       if (listener_) listener_->OnPlayerLeft(e.player);
                   },
                   [&](const MasterChangedEvent& e) {
                       master_ = e.master;
                       if (listener_) listener_->OnMasterChanged(e.master);
                   },
                   [&](const ObjectCreatedEvent& e) {
                       // Own objects were stored by CreateObject, and an id already known is kept
                       // as it is; neither case reaches the listener.
                       if (e.object.owner == self_ || objects_.count(e.object.id)) return;
                       objects_.emplace(e.object.id, Known{e.object, nextOrder_++});
                       // Passes the event's object, not the map entry, which the listener could
                       // erase during the call.
                       if (listener_) listener_->OnObjectCreated(e.object);
                   },
                   [&](const ObjectDestroyedEvent& e) {
                       auto it = objects_.find(e.id);
                       if (it == objects_.end()) return;
                       // Reached when one of our own objects is destroyed by the room; lowering
                       // the count lets CreateObject use that place again.
                       if (it->second.object.owner == self_) --ownObjects_;
                       objects_.erase(it);
                       DropPendingMoves(e.id);
                       if (listener_) listener_->OnObjectDestroyed(e.id);
                   },
                   [&](const TransformEvent& e) {
                       auto it = objects_.find(e.id);
                       if (it == objects_.end()) return;
                       StorePart(it->second.object, e.part, e.position, e.rotation);
                       if (!listener_) return;
                       if (e.part == kRootPart)
                           listener_->OnTransform(e.id, e.position, e.rotation);
                       else
                           listener_->OnPartTransform(e.id, e.part, e.position, e.rotation);
                   },
                   [&](const RpcEvent& e) {
                       // The target is passed on without a lookup, so it may be kNoObject or an id
                       // missing from the view.
                       if (listener_) listener_->OnRpc(e.target, e.op, e.arg, e.sender);
                   },
               },
               event);
}

std::unique_ptr<RoomClient> MakeRoomClient(const std::string& address) {
    // The address only selects the class here and is not kept; the caller gives it again to
    // Connect.
    if (LoopbackRoomClient::IsLoopbackAddress(address)) return std::make_unique<LoopbackRoomClient>();
    return std::make_unique<EnetRoomClient>();
}

}  // namespace engine::net
