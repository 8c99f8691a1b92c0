#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/net/RoomMessages.h"

namespace engine::net {

// A transport's handle for one client; never reused while the transport lives.
using ConnectionId = uint64_t;

// Where the room logic sends its events. Reliable and in order per recipient, except
// TransformEvent, which a transport may coalesce or lose (the latest one wins anyway).
class RoomSink {
public:
    virtual ~RoomSink() = default;
    virtual void Send(std::span<const ConnectionId> to, const RoomEvent& event) = 0;
};

// Decides whether a template name may be created. Names are only ever compared, never
// turned into paths.
using TemplateValidator = std::function<bool(std::string_view)>;
TemplateValidator AcceptTemplates(std::set<std::string, std::less<>> names);

struct RequestResult {
    enum class Kind {
        Ok,         // done, or quietly dropped as a harmless race (the object is already gone)
        Refused,    // a join the room cannot take; the client has been told why
        Violation,  // a request no well-behaved client sends
    };
    Kind kind = Kind::Ok;
    std::string reason;

    bool ok() const { return kind == Kind::Ok; }
    static RequestResult Ok() { return {}; }
    static RequestResult Refuse(std::string why) { return {Kind::Refused, std::move(why)}; }
    static RequestResult Violate(std::string why) { return {Kind::Violation, std::move(why)}; }
};

// Rooms by name, their players, objects with owners and the master client, and the checks on
// every request. The loopback hub runs it in-process and the network server behind ENet, so
// both behave alike. It does not log: the transport writes one line per refusal and decides
// what happens to the connection.
class RoomServerCore {
public:
    explicit RoomServerCore(RoomSink& sink, RoomLimits limits = {}, TemplateValidator acceptTemplate = {});
    RoomServerCore(const RoomServerCore&) = delete;
    RoomServerCore& operator=(const RoomServerCore&) = delete;

    RequestResult Handle(ConnectionId from, const RoomRequest& request);
    RequestResult Join(ConnectionId from, const JoinRequest& request);
    RequestResult Create(ConnectionId from, const CreateRequest& request);
    RequestResult Destroy(ConnectionId from, const DestroyRequest& request);
    RequestResult Move(ConnectionId from, const MoveRequest& request);
    RequestResult Rpc(ConnectionId from, const RpcRequest& request);
    // The connection is gone: its objects are destroyed everywhere, then the others hear that
    // it left and, if it was the master, who is master now. Unknown connections are ignored.
    void Leave(ConnectionId from);

    void SetTemplateValidator(TemplateValidator acceptTemplate) { acceptTemplate_ = std::move(acceptTemplate); }
    const RoomLimits& Limits() const { return limits_; }

    struct Seat {
        std::string room;
        PlayerId player = kNoPlayer;
    };
    std::optional<Seat> SeatOf(ConnectionId connection) const;
    size_t RoomCount() const { return rooms_.size(); }
    size_t ConnectionCount() const { return seats_.size(); }
    std::vector<PlayerInfo> PlayersIn(std::string_view room) const;  // join order
    PlayerId MasterOf(std::string_view room) const;
    std::vector<NetObject> ObjectsIn(std::string_view room) const;  // creation order

private:
    struct Player {
        PlayerId id;
        std::string name;
        ConnectionId connection;
        size_t objects = 0;
    };
    struct Entry {
        NetObject object;
        uint64_t order;
    };
    struct Room {
        std::string name;
        std::vector<Player> players;  // join order: the front is the longest present
        PlayerId master = kNoPlayer;
        std::unordered_map<NetId, Entry> objects;
        uint64_t nextOrder = 1;
        PlayerId nextPlayer = 1;

        Player* Find(PlayerId id);
        std::vector<const Entry*> Ordered() const;
    };
    struct SeatRef {
        Room* room;
        PlayerId player;
    };

    const SeatRef* Seated(ConnectionId from) const;
    const Room* FindRoom(std::string_view name) const;
    std::optional<std::string> CheckName(std::string_view what, std::string_view name, size_t max, bool allowEmpty) const;
    // Everyone in the room, or everyone but `except`, into scratch_.
    std::span<const ConnectionId> Recipients(const Room& room, PlayerId except);

    RoomSink& sink_;
    RoomLimits limits_;
    TemplateValidator acceptTemplate_;
    std::map<std::string, std::unique_ptr<Room>, std::less<>> rooms_;
    std::unordered_map<ConnectionId, SeatRef> seats_;
    std::vector<ConnectionId> scratch_;
};

}  // namespace engine::net
