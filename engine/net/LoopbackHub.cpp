/*
 * Stands between the clients of the process and one RoomServerCore. Submit passes requests to the
 * core, the core answers through Send, and Send appends to the queue of each connection until
 * TakeEvents empties it. One mutex guards the core, the queues and the accept flag, so clients may
 * live on different threads.
 */
#include "engine/net/LoopbackHub.h"

#include "engine/core/Log.h"

namespace engine::net {

LoopbackHub::LoopbackHub(RoomLimits limits, TemplateValidator acceptTemplate)
    : core_(*this, limits, std::move(acceptTemplate)) {}

LoopbackHub& LoopbackHub::Instance() {
    static LoopbackHub hub;
    return hub;
}

void LoopbackHub::SetAcceptConnections(bool accept) {
    std::lock_guard lock(mutex_);
    accept_ = accept;
}

bool LoopbackHub::AcceptConnections() const {
    std::lock_guard lock(mutex_);
    return accept_;
}

void LoopbackHub::SetTemplateValidator(TemplateValidator acceptTemplate) {
    std::lock_guard lock(mutex_);
    core_.SetTemplateValidator(std::move(acceptTemplate));
}

ConnectionId LoopbackHub::Open() {
    std::lock_guard lock(mutex_);
    ConnectionId id = next_++;
    // Creates the empty queue. Having one is what makes a connection known here: events for an id
    // without a queue are dropped.
    queues_[id];
    return id;
}

void LoopbackHub::Close(ConnectionId connection) {
    std::lock_guard lock(mutex_);
    // Leave comes first, while the queue still exists; anything it sends to the leaving connection
    // goes away with the queue.
    core_.Leave(connection);
    queues_.erase(connection);
}

void LoopbackHub::Refuse(ConnectionId connection, const std::string& reason) {
    std::lock_guard lock(mutex_);
    if (auto it = queues_.find(connection); it != queues_.end()) it->second.push_back(JoinFailedEvent{reason});
}

RequestResult LoopbackHub::Submit(ConnectionId connection, const RoomRequest& request) {
    std::lock_guard lock(mutex_);
    if (std::holds_alternative<JoinRequest>(request) && !accept_) {
        if (auto it = queues_.find(connection); it != queues_.end())
            it->second.push_back(JoinFailedEvent{"the loopback room refuses connections"});
        return RequestResult::Refuse("the loopback room refuses connections");
    }
    // Looked up before Handle, which may change the seating. The check below needs the earlier
    // state: a bad second join from a seated player must not queue a failed join for a client that
    // is already in a room.
    auto seat = core_.SeatOf(connection);
    RequestResult result = core_.Handle(connection, request);
    if (result.ok()) return result;
    if (result.kind == RequestResult::Kind::Violation) {
        Log::Errorf("loopback room: player {} refused: {}", seat ? seat->player : kNoPlayer, result.reason);
        // A join the core turned down as malformed still has to end the client's connecting.
        if (std::holds_alternative<JoinRequest>(request) && !seat)
            if (auto it = queues_.find(connection); it != queues_.end())
                it->second.push_back(JoinFailedEvent{result.reason});
    } else {
        Log::Warningf("loopback room: join refused: {}", result.reason);
    }
    return result;
}

std::vector<RoomEvent> LoopbackHub::TakeEvents(ConnectionId connection) {
    std::lock_guard lock(mutex_);
    std::vector<RoomEvent> events;
    // The swap leaves an empty queue behind and lets the caller go through its events without the
    // lock, so a callback may submit new requests without a deadlock.
    if (auto it = queues_.find(connection); it != queues_.end()) events.swap(it->second);
    return events;
}

size_t LoopbackHub::RoomCount() const {
    std::lock_guard lock(mutex_);
    return core_.RoomCount();
}

std::vector<PlayerInfo> LoopbackHub::PlayersIn(std::string_view room) const {
    std::lock_guard lock(mutex_);
    return core_.PlayersIn(room);
}

std::vector<NetObject> LoopbackHub::ObjectsIn(std::string_view room) const {
    std::lock_guard lock(mutex_);
    return core_.ObjectsIn(room);
}

// Runs inside calls into core_, with mutex_ already held. Locking here would deadlock, because
// std::mutex is not recursive.
void LoopbackHub::Send(std::span<const ConnectionId> to, const RoomEvent& event) {
    for (ConnectionId c : to)
        if (auto it = queues_.find(c); it != queues_.end()) it->second.push_back(event);
}

}  // namespace engine::net
