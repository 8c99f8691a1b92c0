#pragma once
// The multiplayer room as the behaviours see it: networked objects are entities made from
// templates, the room's notifications are by-name operations, owned transforms are sent to
// the others about 15 times a second and followed smoothly there.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/net/RoomClient.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Network;

// On every networked object: who owns it, and remote calls on it.
class NetworkView : public Behaviour {
public:
    // This client owns the object (it made it): its behaviours drive it.
    bool IsMine() const { return mine_; }
    uint32_t ViewId() const { return id_; }
    uint32_t Owner() const { return owner_; }
    // Calls `op` on this object's behaviours on the chosen clients; only on an object this client owns.
    void RPC(std::string_view op, net::RpcTarget target, const Value& arg = {});

    // Transforms below the root that move on their own (a player's body, its head): their
    // poses relative to their parents travel with the root's, so the others see them move.
    List<Ref<Transform>> parts;
    REFLECT(NetworkView) { c.FIELD(parts); }

private:
    friend class Network;
    // One pose kept in step: the root's (world) or a part's (local).
    struct Synced {
        Vector3 targetPosition;
        Quaternion targetRotation;
        bool hasTarget = false;
        Vector3 sentPosition;
        Quaternion sentRotation;
    };
    uint32_t id_ = 0;
    uint32_t owner_ = 0;
    bool mine_ = true;
    Synced root_;
    std::vector<Synced> parts_;  // one per entry of `parts`
};

// The per-world connection to a room.
class Network : public Subsystem, private net::RoomListener {
public:
    Network();
    ~Network() override;
    void OnAttach(World& w) override { world_ = &w; }
    void BeginFrame() override;
    void AfterLateUpdate() override;
    void OnEntityDestroyed(Entity& e) override;
    void Shutdown() override;

    // The address vrpark was given (--server HOST:PORT); empty is the in-process loopback room.
    static void SetDefaultAddress(std::string address);
    static const std::string& DefaultAddress();

    void Connect(const std::string& room, const std::string& playerName, const std::string& address);
    void Disconnect();
    bool IsConnected() const;  // in a room
    bool IsConnecting() const;
    bool IsMasterClient() const;
    int PlayerCount() const;
    std::string RoomName() const;
    // Creates the object here and on every other client of the room; null (with a log line)
    // when not in a room or the name names no template.
    Entity* Instantiate(const std::string& templateName, const Vector3& position, const Quaternion& rotation,
                        int group = 0);
    // Removes a networked object everywhere (owner or master only).
    void Destroy(Entity* e);
    net::RoomClient* Client() { return client_.get(); }
    // Seconds between two transform updates of an owned object.
    float sendInterval = 1.0f / 15.0f;

private:
    void OnJoinedRoom(net::PlayerId self, net::PlayerId master) override;
    void OnConnectionFailed(std::string reason) override;
    void OnDisconnected(std::string reason) override;
    void OnPlayerJoined(const net::PlayerInfo& player) override;
    void OnPlayerLeft(net::PlayerId player) override;
    void OnMasterChanged(net::PlayerId newMaster) override;
    void OnObjectCreated(const net::NetObject& object) override;
    void OnObjectDestroyed(net::NetId id) override;
    void OnTransform(net::NetId id, net::NetVec3 position, net::NetQuat rotation) override;
    void OnPartTransform(net::NetId id, net::PartIndex part, net::NetVec3 position, net::NetQuat rotation) override;
    NetworkView* RemoteView(net::NetId id);
    void OnRpc(net::NetId target, const std::string& op, const net::RpcArg& arg, net::PlayerId sender) override;
    void Notify(std::string_view op, const Value& arg = {});
    NetworkView* Attach(Entity& e, net::NetId id, net::PlayerId owner, bool mine);

    World* world_ = nullptr;
    std::unique_ptr<net::RoomClient> client_;
    std::unordered_map<net::NetId, Ref<NetworkView>> views_;
    float sinceSend_ = 0;
    bool polling_ = false;
};

// Static shorthands on the current world's network, for behaviours.
namespace Net {
Network& Get();
bool IsConnected();
bool IsMasterClient();
int PlayerCount();
Entity* Instantiate(const std::string& templateName, const Vector3& position, const Quaternion& rotation,
                    int group = 0);
void Destroy(Entity* e);
}  // namespace Net

// The controller object of a scene's online mode: connects when it becomes active. The room's
// notifications reach the behaviours of every active object as by-name operations:
// "OnJoinedRoom", "OnFailedToConnect" (with the reason), "OnDisconnected", "OnPlayerConnected",
// "OnPlayerDisconnected", "OnMasterClientSwitched".
class NetworkController : public Behaviour {
public:
    std::string roomName = "Park";
    std::string playerName = "Player";
    // Empty: the address vrpark was started with (or the loopback room).
    std::string serverAddress;
    void OnEnable();
    REFLECT(NetworkController) { c.FIELD(roomName).FIELD(playerName).FIELD(serverAddress); }
};

}  // namespace engine
