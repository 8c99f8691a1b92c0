#pragma once
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// On the player template: at its start, this user's copy switches its camera, walking and
// position saving on, and every other user's copy switches them off.
class PlayerControllerPhoton : public Behaviour {
public:
    Ref<Entity> player;  // the body: walker, money marker, position saver, character controller
    Ref<Entity> skin;
    Ref<Entity> playerCamera;
    Ref<Entity> rotatex;  // carries gvrHeadRotationX
    bool isControllable = false;  // the template must hold false

    void Start();
    REFLECT(PlayerControllerPhoton) {
        c.FIELD(player).FIELD(skin).FIELD(playerCamera).FIELD(rotatex).FIELD(isControllable);
    }

    // Layer of this user's own body model, which this user's cameras leave out.
    static constexpr int kLocalPlayerLayer = 29;

private:
    void TakeControl();
    void LeaveToOwner();
};

// For a player placed in a scene by hand: marks it as this user's before its start. A template
// instance lists its added components after the template's, so the mark is made on creation too:
// the PlayerControllerPhoton beside it must see it whatever the component order.
class StartOffline : public Behaviour {
public:
    void Awake();
    void Start();
    REFLECT(StartOffline) {}
};

// Marks a player just created as this user's; a copy without PlayerControllerPhoton is logged.
void MarkControllable(Entity* player, const char* who);

}  // namespace park
