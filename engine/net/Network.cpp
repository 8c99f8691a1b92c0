/*
 * Ties the room client to the scene. views_ maps net ids to NetworkViews and so links entities
 * with room objects. BeginFrame polls the client, whose callbacks create, destroy and retarget
 * entities, and then eases remote copies towards their targets; AfterLateUpdate sends the poses of
 * this client's own objects. mine_ decides the direction: own views are sent and not moved by the
 * network, the others are moved and not sent.
 */
#include "engine/net/Network.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Templates.h"

namespace engine {

REGISTER(NetworkView);
REGISTER(NetworkController);

namespace {
// A static inside the function is built on first use, so the address can be set even while other
// statics are being initialised.
std::string& DefaultAddressRef() {
    static std::string a;
    return a;
}
net::NetVec3 ToNet(const Vector3& v) { return {v.x, v.y, v.z}; }
net::NetQuat ToNet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromNet(const net::NetVec3& v) { return {v.x, v.y, v.z}; }
Quaternion FromNet(const net::NetQuat& q) { return Quaternion{q.x, q.y, q.z, q.w}; }

net::RpcArg ToRpc(const Value& v) {
    switch (KindOf(v)) {
    case ArgKind::Bool: return std::get<bool>(v);
    case ArgKind::Int: return int32_t(std::get<int>(v));
    case ArgKind::Float: return std::get<float>(v);
    case ArgKind::String: return std::get<std::string>(v);
    // Kinds without a wire form are sent as no argument; the receiver gets an empty Value.
    default: return std::monostate{};
    }
}
Value FromRpc(const net::RpcArg& a) {
    return std::visit(
        [](auto&& x) -> Value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return Value{};
            else if constexpr (std::is_same_v<T, int32_t>) return Value{int(x)};
            else return Value{x};
        },
        a);
}
}  // namespace

void Network::SetDefaultAddress(std::string address) { DefaultAddressRef() = std::move(address); }
const std::string& Network::DefaultAddress() { return DefaultAddressRef(); }

Network::Network() = default;
Network::~Network() = default;

void Network::Shutdown() {
    if (client_) {
        // The listener goes first, so disconnecting cannot call back into a Network that is
        // shutting down.
        client_->SetListener(nullptr);
        client_->Disconnect();
    }
    views_.clear();
}

void Network::Connect(const std::string& room, const std::string& playerName, const std::string& address) {
    std::string where = address.empty() ? DefaultAddress() : address;
    if (client_) {
        // Silences the old client, so nothing from the room being left is reported as news of the
        // new one.
        client_->SetListener(nullptr);
        client_->Disconnect();
    }
    client_ = net::MakeRoomClient(where);
    if (!client_) {
        Log::Errorf("No room client for the address '{}'", where);
        // Reported at once, inside this call, whereas failures of a client that does exist arrive
        // through its callbacks.
        Notify("OnFailedToConnect", std::string("bad address"));
        return;
    }
    client_->SetListener(this);
    Log::Infof("Connecting to room '{}' at {} as '{}'", room, where.empty() ? "loopback" : where, playerName);
    client_->Connect(where, room, playerName);
}

void Network::Disconnect() {
    if (client_) client_->Disconnect();
}

// True only once the room has been joined; a connection still being made does not count, and
// PlayerCount is 0 until then.
bool Network::IsConnected() const { return client_ && client_->State() == net::ClientState::Joined; }
bool Network::IsConnecting() const { return client_ && client_->State() == net::ClientState::Connecting; }
bool Network::IsMasterClient() const { return client_ && client_->IsMasterClient(); }
int Network::PlayerCount() const { return IsConnected() ? int(client_->Players().size()) : 0; }
std::string Network::RoomName() const { return client_ ? client_->RoomName() : std::string(); }

// Binds an entity to a room object, reusing the NetworkView its template brought or adding one.
// Used for own objects and remote copies alike, with mine telling them apart.
NetworkView* Network::Attach(Entity& e, net::NetId id, net::PlayerId owner, bool mine) {
    NetworkView* v = e.GetComponent<NetworkView>();
    if (!v) v = e.AddComponent<NetworkView>();
    if (!v) return nullptr;
    v->id_ = id;
    v->owner_ = owner;
    v->mine_ = mine;
    v->root_ = {};
    // Starting from the current pose means nothing is sent until the object really moves.
    v->root_.sentPosition = e.transform().Position();
    v->root_.sentRotation = e.transform().Rotation();
    size_t maxParts = client_ ? client_->Limits().maxPartsPerObject : 0;
    if (v->parts.size() > maxParts)
        Log::Warningf("'{}' lists {} moving parts; only the first {} are kept in step", e.Path(), v->parts.size(),
                      maxParts);
    // With a limit of 16 and 20 listed parts, parts_ gets 16 entries. Other loops run to
    // parts_.size() and index parts with the same number, so parts must not shrink after this.
    v->parts_.assign(std::min(v->parts.size(), maxParts), {});
    for (size_t i = 0; i < v->parts_.size(); ++i)
        if (Transform* t = v->parts[i].Get()) {
            v->parts_[i].sentPosition = t->LocalPosition();
            v->parts_[i].sentRotation = t->LocalRotation();
        }
    views_[id] = v;
    return v;
}

Entity* Network::Instantiate(const std::string& templateName, const Vector3& position, const Quaternion& rotation,
                             int group) {
    if (!IsConnected()) {
        Log::Errorf("Cannot create '{}' over the network: not in a room", templateName);
        return nullptr;
    }
    // Looked up before CreateObject, so an unknown template is never announced to the room.
    Entity* t = world_->Get<TemplateStore>().Find(templateName);
    if (!t) return nullptr;
    net::NetId id = client_->CreateObject(templateName, ToNet(position), ToNet(rotation), group);
    if (id == net::kNoObject) return nullptr;
    Entity* e = engine::Instantiate(*t, position, rotation);
    if (e) Attach(*e, id, client_->LocalPlayer(), true);
    return e;
}

void Network::Destroy(Entity* e) {
    if (!e) return;
    auto* v = e->GetComponent<NetworkView>();
    if (!v || !client_) {
        world_->Destroy(e);
        return;
    }
    client_->DestroyObject(v->id_);
    // Erased before the entity is destroyed: OnEntityDestroyed then finds no entry and does not
    // send a second DestroyObject.
    views_.erase(v->id_);
    world_->Destroy(e);
}

void Network::OnEntityDestroyed(Entity& e) {
    auto* v = e.GetComponent<NetworkView>();
    if (!v) return;
    auto it = views_.find(v->id_);
    // The entry must point to this very view. A view that was never attached, or whose id belongs
    // to another one, must not take the room object down.
    if (it == views_.end() || it->second.Get() != v) return;
    views_.erase(it);
    // An owned object that goes any other way (a scene load, a plain destroy) goes everywhere.
    if (v->mine_ && IsConnected()) client_->DestroyObject(v->id_);
}

void Network::BeginFrame() {
    if (!client_) return;
    polling_ = true;
    // Polled before the easing below, so poses that arrive now already count in this frame.
    client_->Poll();
    polling_ = false;
    // Remote objects and their parts glide towards the owner's last poses.
    float k = std::min(1.0f, world_->time.unscaledDeltaTime * 15.0f);
    // k is the share of the remaining distance covered this frame: 0.25 at 60 frames per second.
    // From 1/15 s upwards it is capped at 1, so a slow frame lands on the target instead of
    // overshooting.
    for (auto& [id, ref] : views_) {
        NetworkView* v = ref.Get();
        if (!v || v->mine_) continue;
        // False until the first pose arrives; without this check a new copy would glide to the
        // default target at the origin.
        if (v->root_.hasTarget) {
            Transform& t = v->transform();
            t.SetPosition(Vector3::Lerp(t.Position(), v->root_.targetPosition, k));
            t.SetRotation(Quaternion::Slerp(t.Rotation(), v->root_.targetRotation, k));
        }
        for (size_t i = 0; i < v->parts_.size(); ++i) {
            const NetworkView::Synced& s = v->parts_[i];
            Transform* t = s.hasTarget ? v->parts[i].Get() : nullptr;
            if (!t) continue;
            t->SetLocalPosition(Vector3::Lerp(t->LocalPosition(), s.targetPosition, k));
            t->SetLocalRotation(Quaternion::Slerp(t->LocalRotation(), s.targetRotation, k));
        }
    }
}

void Network::AfterLateUpdate() {
    if (!IsConnected()) return;
    sinceSend_ += world_->time.unscaledDeltaTime;
    if (sinceSend_ < sendInterval) return;
    // Set to zero rather than reduced by the interval, so one long frame leads to one send and not
    // to a burst of catch-up sends.
    sinceSend_ = 0;
    // Only what moved since it was last sent, the root in world space and parts locally.
    auto send = [&](net::NetId id, net::PartIndex part, NetworkView::Synced& s, const Vector3& p, const Quaternion& q) {
        // Both must hold to skip: moved less than 0.0001 units (squared, 1e-8) and turned less
        // than about 0.16 degrees. The dot product is taken as absolute because q and -q are the
        // same rotation.
        if ((p - s.sentPosition).SqrMagnitude() < 1e-8f && std::abs(Quaternion::Dot(q, s.sentRotation)) > 0.999999f)
            return;
        // Updated only on a send, so slow drift adds up against the last sent pose and gets
        // through in the end.
        s.sentPosition = p;
        s.sentRotation = q;
        client_->SendTransform(id, ToNet(p), ToNet(q), part);
    };
    for (auto& [id, ref] : views_) {
        NetworkView* v = ref.Get();
        if (!v || !v->mine_) continue;
        send(id, net::kRootPart, v->root_, v->transform().Position(), v->transform().Rotation());
        // Index 0 on the wire is the root, so parts[0] travels as 1; the receiving side subtracts
        // the 1 again.
        for (size_t i = 0; i < v->parts_.size(); ++i)
            if (Transform* t = v->parts[i].Get())
                send(id, net::PartIndex(i + 1), v->parts_[i], t->LocalPosition(), t->LocalRotation());
    }
}

void Network::Notify(std::string_view op, const Value& arg) {
    // Inactive entities miss the message, and an entity without a handler for it is no error.
    for (Entity* e : AllEntities())
        if (e->ActiveInHierarchy()) e->SendMessage(op, arg, SendOptions::DontRequireReceiver);
}

void Network::OnJoinedRoom(net::PlayerId self, net::PlayerId master) {
    Log::Infof("Joined room '{}' as player {} ({} players)", client_->RoomName(), self, client_->Players().size());
    Notify("OnJoinedRoom");
}
void Network::OnConnectionFailed(std::string reason) {
    Log::Errorf("Connection to the room failed: {}", reason);
    Notify("OnFailedToConnect", reason);
}
void Network::OnDisconnected(std::string reason) {
    Log::Warningf("Disconnected from the room: {}", reason);
    Notify("OnDisconnected", reason);
}
void Network::OnPlayerJoined(const net::PlayerInfo& player) { Notify("OnPlayerConnected", int(player.id)); }
void Network::OnPlayerLeft(net::PlayerId player) { Notify("OnPlayerDisconnected", int(player)); }
void Network::OnMasterChanged(net::PlayerId newMaster) { Notify("OnMasterClientSwitched", int(newMaster)); }

void Network::OnObjectCreated(const net::NetObject& o) {
    Entity* t = world_->Get<TemplateStore>().Find(o.templateName);
    if (!t) return;  // logged by the store
    Entity* e = engine::Instantiate(*t, FromNet(o.position), FromNet(o.rotation));
    if (!e) return;
    e->name += " (remote)";
    NetworkView* v = Attach(*e, o.id, o.owner, false);
    if (!v) return;
    // Parts that moved before this client joined start where the owner has them.
    for (const net::NetPart& p : o.parts) {
        // For a view with two parts, 1 and 2 are taken and 3 is skipped, which keeps the index
        // p.part - 1 in range.
        if (p.part == net::kRootPart || p.part > v->parts_.size()) continue;
        if (Transform* part = v->parts[p.part - 1].Get()) {
            // Placed directly and without a target, so the part does not glide into place;
            // BeginFrame leaves it alone until OnPartTransform sets one.
            part->SetLocalPosition(FromNet(p.position));
            part->SetLocalRotation(FromNet(p.rotation).Normalized());
        }
    }
}

void Network::OnObjectDestroyed(net::NetId id) {
    auto it = views_.find(id);
    if (it == views_.end()) return;
    if (NetworkView* v = it->second.Get()) world_->Destroy(&v->entity());
    views_.erase(it);
}

// Null for an unknown id, for a view that is gone and for an own object, so incoming poses cannot
// pull on what this client controls.
NetworkView* Network::RemoteView(net::NetId id) {
    auto it = views_.find(id);
    if (it == views_.end()) return nullptr;
    NetworkView* v = it->second.Get();
    return v && !v->mine_ ? v : nullptr;
}

void Network::OnTransform(net::NetId id, net::NetVec3 position, net::NetQuat rotation) {
    NetworkView* v = RemoteView(id);
    if (!v) return;
    v->root_.targetPosition = FromNet(position);
    // Normalised because Slerp in BeginFrame expects unit quaternions, and the received numbers
    // need not form one.
    v->root_.targetRotation = FromNet(rotation).Normalized();
    v->root_.hasTarget = true;
}

void Network::OnPartTransform(net::NetId id, net::PartIndex part, net::NetVec3 position, net::NetQuat rotation) {
    NetworkView* v = RemoteView(id);
    // A part this copy's template does not list is ignored: the owner may run other content.
    if (!v || part == net::kRootPart || part > v->parts_.size()) return;
    NetworkView::Synced& s = v->parts_[part - 1];
    s.targetPosition = FromNet(position);
    s.targetRotation = FromNet(rotation).Normalized();
    s.hasTarget = true;
}

void Network::OnRpc(net::NetId target, const std::string& op, const net::RpcArg& arg, net::PlayerId sender) {
    // Looks in views_ directly instead of using RemoteView, since calls are also meant for own
    // objects, including this client's own calls to All coming back.
    auto it = views_.find(target);
    if (it == views_.end()) return;
    if (NetworkView* v = it->second.Get()) v->entity().SendMessage(op, FromRpc(arg));
}

// In a room nothing runs here at once, not even for All; the call is sent and takes effect when
// OnRpc receives it. Outside a room this client stands in for the master, so All and MasterClient
// run locally and Others does nothing.
void NetworkView::RPC(std::string_view op, net::RpcTarget target, const Value& arg) {
    Network& n = entity().world().Get<Network>();
    if (!n.IsConnected()) {
        // Offline, a call for everyone is a local call.
        if (target != net::RpcTarget::Others) entity().SendMessage(op, arg);
        return;
    }
    n.Client()->SendRpc(id_, std::string(op), ToRpc(arg), target);
}

// Connect drops any current room first, so enabling this component again joins anew. An empty
// serverAddress falls back to the default address.
void NetworkController::OnEnable() {
    entity().world().Get<Network>().Connect(roomName, playerName, serverAddress);
}

namespace Net {
// These shortcuts act on the Network of the current world, looked up anew on each call.
Network& Get() { return World::Current().Get<Network>(); }
bool IsConnected() { return Get().IsConnected(); }
bool IsMasterClient() { return Get().IsMasterClient(); }
int PlayerCount() { return Get().PlayerCount(); }
Entity* Instantiate(const std::string& templateName, const Vector3& position, const Quaternion& rotation, int group) {
    return Get().Instantiate(templateName, position, rotation, group);
}
void Destroy(Entity* e) { Get().Destroy(e); }
}  // namespace Net

}  // namespace engine
