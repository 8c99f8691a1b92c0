/*
 * Validates requests from connected clients, applies them to in-memory rooms and passes the
 * resulting events to a RoomSink. Handle picks the handler for a request; Join gives the
 * connection a seat in seats_, and the other handlers start from that seat to find their room and
 * the sender's player id. Checks come before changes, and changes before the events that report
 * them, so a rejected request leaves the room as it was. A room exists only while it has players:
 * Join makes it on demand and Leave removes it with its last player. The code takes no locks, and
 * the handlers share scratch_, so calls must not overlap.
 */
#include "engine/net/RoomServerCore.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine::net {

namespace {
// Merges several lambdas into one callable whose overloads std::visit picks from by the type the
// variant holds.
template <class... F> struct Overload : F... {
    using F::operator()...;
};
// Deduces F from the lambdas in the braces, whose types cannot be written out by hand.
template <class... F> Overload(F...) -> Overload<F...>;

// NaN and infinities must not get in: a stored one would be forwarded to the other players and
// handed to later joiners too.
bool Finite(const NetVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const NetQuat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Names end up in log lines and on other clients' screens: no control characters.
bool HasControl(std::string_view s) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, compare
    // below 0x20 and get every non-ASCII name rejected.
    return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7f; });
}

// Untrusted text quoted for a log line, cut short so a refusal never floods the log.
std::string Quote(std::string_view s) {
    // Counted in bytes: a 41-byte name shows its first 40 and then "...". The {:?} format adds
    // quotes and escapes line breaks, so the text cannot start a log line of its own.
    constexpr size_t kShown = 40;
    if (s.size() > kShown) return fmt::format("{:?}...", s.substr(0, kShown));
    return fmt::format("{:?}", s);
}

// Padded to eight hex digits, so id 255 reads 0x000000ff.
std::string Id(NetId id) { return fmt::format("0x{:08x}", id); }
}  // namespace

// The returned validator owns the set. An empty set accepts no template at all, unlike an empty
// TemplateValidator, which makes Create skip the check. std::less<> allows the lookup by
// string_view without building a string.
TemplateValidator AcceptTemplates(std::set<std::string, std::less<>> names) {
    return [names = std::move(names)](std::string_view name) { return names.find(name) != names.end(); };
}

// The sink is held by reference and must outlive this object. Limits are copied, so Limits() may
// report a smaller maxPlayersPerRoom than the caller passed.
RoomServerCore::RoomServerCore(RoomSink& sink, RoomLimits limits, TemplateValidator acceptTemplate)
    : sink_(sink), limits_(limits), acceptTemplate_(std::move(acceptTemplate)) {
    // Player ids must stay allocatable inside a room.
    limits_.maxPlayersPerRoom = std::min<size_t>(limits_.maxPlayersPerRoom, kMaxPlayerId - 1);
}

// A linear search bounded by maxPlayersPerRoom. The pointer goes into the players vector, so a
// join or leave in this room invalidates it.
RoomServerCore::Player* RoomServerCore::Room::Find(PlayerId id) {
    for (Player& p : players)
        if (p.id == id) return &p;
    return nullptr;
}

// The objects map has no useful order, so entries are sorted by the counter value they got at
// creation. The pointers stay good until their entry is erased; adding other objects does not move
// them.
std::vector<const RoomServerCore::Entry*> RoomServerCore::Room::Ordered() const {
    std::vector<const Entry*> v;
    v.reserve(objects.size());
    for (const auto& [id, e] : objects) v.push_back(&e);
    std::sort(v.begin(), v.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    return v;
}

// Null means the connection is in no room. The pointer refers into seats_ and holds until that
// seat is erased.
const RoomServerCore::SeatRef* RoomServerCore::Seated(ConnectionId from) const {
    auto it = seats_.find(from);
    return it == seats_.end() ? nullptr : &it->second;
}

const RoomServerCore::Room* RoomServerCore::FindRoom(std::string_view name) const {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// Returns the complaint, or nullopt when the name is fine; callers put their own context in front
// of it. Length is in bytes, and a name of exactly max bytes passes.
std::optional<std::string> RoomServerCore::CheckName(std::string_view what, std::string_view name, size_t max,
                                                     bool allowEmpty) const {
    if (name.empty() && !allowEmpty) return fmt::format("empty {}", what);
    if (name.size() > max) return fmt::format("{} of {} bytes is longer than {}", what, name.size(), max);
    if (HasControl(name)) return fmt::format("{} {} holds control characters", what, Quote(name));
    return std::nullopt;
}

// The span looks into scratch_, so it is valid only until the next call: use it at once and do not
// keep two. It is empty when `except` is alone in the room.
std::span<const ConnectionId> RoomServerCore::Recipients(const Room& room, PlayerId except) {
    scratch_.clear();
    for (const Player& p : room.players)
        if (p.id != except) scratch_.push_back(p.connection);
    return scratch_;
}

// A request type added to the variant without a lambda here fails to compile instead of being
// ignored.
RequestResult RoomServerCore::Handle(ConnectionId from, const RoomRequest& request) {
    return std::visit(Overload{
                          [&](const JoinRequest& r) { return Join(from, r); },
                          [&](const CreateRequest& r) { return Create(from, r); },
                          [&](const DestroyRequest& r) { return Destroy(from, r); },
                          [&](const MoveRequest& r) { return Move(from, r); },
                          [&](const RpcRequest& r) { return Rpc(from, r); },
                      },
                      request);
}

// A connection holds at most one seat, so a second join is a violation even for the same room. A
// full room or server is merely refused, since an honest client can run into that.
RequestResult RoomServerCore::Join(ConnectionId from, const JoinRequest& request) {
    if (const SeatRef* seat = Seated(from))
        return RequestResult::Violate(fmt::format("join while already in room {}", Quote(seat->room->name)));
    if (auto bad = CheckName("room name", request.room, limits_.maxNameLength, false))
        return RequestResult::Violate("join: " + *bad);
    if (auto bad = CheckName("player name", request.playerName, limits_.maxNameLength, true))
        return RequestResult::Violate("join: " + *bad);

    // The event copies the text before it is moved into the result, so client and caller get the
    // same reason. No seat has been made at this point, and the connection may ask again.
    auto refuse = [&](std::string why) {
        ConnectionId to[] = {from};
        sink_.Send(to, JoinFailedEvent{why});
        return RequestResult::Refuse(std::move(why));
    };

    auto it = rooms_.find(request.room);
    Room* room = it == rooms_.end() ? nullptr : it->second.get();
    if (!room) {
        // The limit applies only to making a room; existing ones can still be joined when it is
        // reached.
        if (rooms_.size() >= limits_.maxRooms)
            return refuse(fmt::format("the server already holds {} rooms", limits_.maxRooms));
        auto created = std::make_unique<Room>();
        created->name = request.room;
        room = created.get();
        // The map owns the room through a unique_ptr, so the Room pointers kept in seats_ stay
        // valid as other rooms come and go.
        rooms_.emplace(request.room, std::move(created));
    } else if (room->players.size() >= limits_.maxPlayersPerRoom) {
        return refuse(fmt::format("room {} is full ({} players)", Quote(room->name), limits_.maxPlayersPerRoom));
    }

    // Ids grow so that a late message about a player who left never lands on a newcomer;
    // they wrap only after kMaxPlayerId joins, skipping ids still present.
    PlayerId id = room->nextPlayer;
    while (room->Find(id)) id = id >= kMaxPlayerId ? 1 : id + 1;
    // If players 1 and 2 have joined and 2 leaves, the next joiner gets 3, not 2. The search above
    // ends because the capped room size always leaves an id free.
    room->nextPlayer = id >= kMaxPlayerId ? 1 : id + 1;

    room->players.push_back(Player{id, request.playerName, from, 0});
    // True only for the first player of a new room; after that Leave hands the role on.
    if (room->master == kNoPlayer) room->master = id;
    seats_[from] = SeatRef{room, id};

    // The newcomer gets the player list, itself included, before the objects, so every owner is
    // known when its objects arrive. Object events carry the current position and moved parts, not
    // the state at creation.
    JoinedEvent joined;
    joined.self = id;
    joined.master = room->master;
    joined.room = room->name;
    for (const Player& p : room->players) joined.players.push_back(PlayerInfo{p.id, p.name});
    ConnectionId self[] = {from};
    sink_.Send(self, joined);
    for (const Entry* e : room->Ordered()) sink_.Send(self, ObjectCreatedEvent{e->object});

    sink_.Send(Recipients(*room, id), PlayerJoinedEvent{PlayerInfo{id, request.playerName}});
    return RequestResult::Ok();
}

RequestResult RoomServerCore::Create(ConnectionId from, const CreateRequest& request) {
    const SeatRef* seat = Seated(from);
    if (!seat) return RequestResult::Violate("create before joining a room");
    Room& room = *seat->room;
    std::string what = fmt::format("create of object {}", Id(request.id));
    // The client picks the id itself, and the id encodes its owner. Players therefore cannot
    // collide with each other; only a sender reusing one of its own live ids reaches the next
    // check.
    if (NetIdOwner(request.id) != seat->player || NetIdSerial(request.id) == 0)
        return RequestResult::Violate(fmt::format("{}: the id is outside the range of player {}", what, seat->player));
    if (room.objects.count(request.id)) return RequestResult::Violate(what + ": the id is already in use");
    if (auto bad = CheckName("template name", request.templateName, limits_.maxNameLength, false))
        return RequestResult::Violate(what + ": " + *bad);
    if (acceptTemplate_ && !acceptTemplate_(request.templateName))
        return RequestResult::Violate(fmt::format("{}: unknown template {}", what, Quote(request.templateName)));
    if (!Finite(request.position) || !Finite(request.rotation))
        return RequestResult::Violate(what + ": position or rotation is not finite");
    // Not checked for null: Join adds the seat and the player together, and Leave removes both.
    Player* owner = room.Find(seat->player);
    if (owner->objects >= limits_.maxObjectsPerPlayer)
        return RequestResult::Violate(
            fmt::format("{}: player {} already owns {} objects", what, seat->player, limits_.maxObjectsPerPlayer));

    NetObject object{request.id, seat->player, request.templateName, request.position, request.rotation,
                     request.group};
    // The map keeps a copy, since the original is moved into the event below.
    room.objects.emplace(request.id, Entry{object, room.nextOrder++});
    ++owner->objects;
    sink_.Send(Recipients(room, seat->player), ObjectCreatedEvent{std::move(object)});
    return RequestResult::Ok();
}

// The sender is not told, as it is left out of the recipients; when the master destroys another
// player's object, the owner is.
RequestResult RoomServerCore::Destroy(ConnectionId from, const DestroyRequest& request) {
    const SeatRef* seat = Seated(from);
    if (!seat) return RequestResult::Violate("destroy before joining a room");
    Room& room = *seat->room;
    auto it = room.objects.find(request.id);
    // Already gone: the master or its owner's leaving got there first.
    if (it == room.objects.end()) return RequestResult::Ok();
    // Copied out because the erase below frees the entry.
    PlayerId ownerId = it->second.object.owner;
    if (ownerId != seat->player && room.master != seat->player)
        return RequestResult::Violate(fmt::format("destroy of object {} of player {}: player {} is neither owner nor master",
                                                  Id(request.id), ownerId, seat->player));
    room.objects.erase(it);
    // The count drops for the owner, not the sender: if master 1 destroys an object of player 2,
    // player 2 regains room under maxObjectsPerPlayer.
    if (Player* owner = room.Find(ownerId)) --owner->objects;
    sink_.Send(Recipients(room, seat->player), ObjectDestroyedEvent{request.id});
    return RequestResult::Ok();
}

// The new pose is stored as well as forwarded, so that someone who joins later sees objects where
// they are now. Bad numbers and part indexes are violations even if the object is already gone.
RequestResult RoomServerCore::Move(ConnectionId from, const MoveRequest& request) {
    const SeatRef* seat = Seated(from);
    if (!seat) return RequestResult::Violate("transform before joining a room");
    Room& room = *seat->room;
    if (!Finite(request.position) || !Finite(request.rotation))
        return RequestResult::Violate(fmt::format("transform of object {}: not finite", Id(request.id)));
    // The limit itself is allowed: with 16 parts, part 16 passes and 17 does not. This also bounds
    // how far the parts list below can grow.
    if (request.part > limits_.maxPartsPerObject)
        return RequestResult::Violate(fmt::format("transform of object {}: part {} is beyond the {} parts an object has",
                                                  Id(request.id), request.part, limits_.maxPartsPerObject));
    auto it = room.objects.find(request.id);
    // Unknown: destroyed meanwhile, or the transform overtook its create on another channel.
    if (it == room.objects.end()) return RequestResult::Ok();
    NetObject& object = it->second.object;
    if (object.owner != seat->player && room.master != seat->player)
        return RequestResult::Violate(fmt::format("transform of object {} of player {}: player {} is neither owner nor master",
                                                  Id(request.id), object.owner, seat->player));
    if (request.part == kRootPart) {
        object.position = request.position;
        object.rotation = request.rotation;
    } else {
        auto part = std::find_if(object.parts.begin(), object.parts.end(),
                                 [&](const NetPart& p) { return p.part == request.part; });
        // Parts are recorded on their first move, so the list holds only moved parts, in the order
        // they first moved.
        if (part == object.parts.end()) part = object.parts.insert(object.parts.end(), NetPart{request.part});
        part->position = request.position;
        part->rotation = request.rotation;
    }
    sink_.Send(Recipients(room, seat->player),
               TransformEvent{request.id, request.position, request.rotation, request.part});
    return RequestResult::Ok();
}

RequestResult RoomServerCore::Rpc(ConnectionId from, const RpcRequest& request) {
    const SeatRef* seat = Seated(from);
    if (!seat) return RequestResult::Violate("remote call before joining a room");
    Room& room = *seat->room;
    if (auto bad = CheckName("operation name", request.op, limits_.maxOpLength, false))
        return RequestResult::Violate("remote call: " + *bad);
    // Other argument types are not measured here.
    if (auto* s = std::get_if<std::string>(&request.arg); s && s->size() > limits_.maxRpcStringLength)
        return RequestResult::Violate(fmt::format("remote call {}: string argument of {} bytes is longer than {}",
                                                  Quote(request.op), s->size(), limits_.maxRpcStringLength));
    // A call without a target object skips the ownership check, so any member may send one. For a
    // targeted call even the master is turned away, unlike in Move and Destroy.
    if (request.target != kNoObject) {
        auto it = room.objects.find(request.target);
        if (it == room.objects.end()) return RequestResult::Ok();
        // A call runs the named operation on every copy of the object: only its owner may
        // make one, or any member could drive another user's objects.
        if (it->second.object.owner != seat->player)
            return RequestResult::Violate(fmt::format("remote call {} on object {} of player {}: player {} is not the owner",
                                                      Quote(request.op), Id(request.target), it->second.object.owner,
                                                      seat->player));
    }

    RpcEvent event{request.target, request.op, request.arg, seat->player};
    switch (request.to) {
    // kNoPlayer leaves nobody out, so the caller gets its own call back too.
    case RpcTarget::All: sink_.Send(Recipients(room, kNoPlayer), event); break;
    case RpcTarget::Others: sink_.Send(Recipients(room, seat->player), event); break;
    // If the sender is the master, the call returns to it alone.
    case RpcTarget::MasterClient:
        if (Player* master = room.Find(room.master)) {
            ConnectionId to[] = {master->connection};
            sink_.Send(to, event);
        }
        break;
    }
    return RequestResult::Ok();
}

// The seat goes first and the player next, so the events below reach only those who remain.
void RoomServerCore::Leave(ConnectionId from) {
    auto seatIt = seats_.find(from);
    if (seatIt == seats_.end()) return;
    Room& room = *seatIt->second.room;
    PlayerId leaving = seatIt->second.player;
    seats_.erase(seatIt);

    room.players.erase(std::remove_if(room.players.begin(), room.players.end(),
                                      [&](const Player& p) { return p.id == leaving; }),
                       room.players.end());
    if (room.players.empty()) {
        // Destroys the Room along with its remaining objects, so `room` dangles from here on and
        // the function must return. Nobody is left to notify.
        rooms_.erase(room.name);
        return;
    }

    // Ids are collected rather than entries, because each erase frees the entry it names. Removing
    // these objects also means a player id that is reused after wrapping finds none of its
    // predecessor's objects.
    std::vector<NetId> gone;
    for (const Entry* e : room.Ordered())
        if (e->object.owner == leaving) gone.push_back(e->object.id);
    for (NetId id : gone) {
        room.objects.erase(id);
        sink_.Send(Recipients(room, kNoPlayer), ObjectDestroyedEvent{id});
    }
    sink_.Send(Recipients(room, kNoPlayer), PlayerLeftEvent{leaving});
    if (room.master == leaving) {
        // The longest-present player takes over: with 1, 2 and 3 in join order, 2 becomes master
        // when 1 leaves.
        room.master = room.players.front().id;
        sink_.Send(Recipients(room, kNoPlayer), MasterChangedEvent{room.master});
    }
}

// The room name is copied, so the result outlives the room.
std::optional<RoomServerCore::Seat> RoomServerCore::SeatOf(ConnectionId connection) const {
    const SeatRef* seat = Seated(connection);
    if (!seat) return std::nullopt;
    return Seat{seat->room->name, seat->player};
}

// An empty result means there is no such room, since rooms are removed with their last player.
std::vector<PlayerInfo> RoomServerCore::PlayersIn(std::string_view name) const {
    std::vector<PlayerInfo> v;
    if (const Room* room = FindRoom(name))
        for (const Player& p : room->players) v.push_back(PlayerInfo{p.id, p.name});
    return v;
}

PlayerId RoomServerCore::MasterOf(std::string_view name) const {
    const Room* room = FindRoom(name);
    return room ? room->master : kNoPlayer;
}

// Returns copies, which later moves do not alter. An unknown room and a room without objects both
// give an empty list.
std::vector<NetObject> RoomServerCore::ObjectsIn(std::string_view name) const {
    std::vector<NetObject> v;
    if (const Room* room = FindRoom(name))
        for (const Entry* e : room->Ordered()) v.push_back(e->object);
    return v;
}

}  // namespace engine::net
