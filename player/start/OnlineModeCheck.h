#pragma once
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// The park's start: online it wakes the room controller, offline it makes the local player.
class OnlineModeCheck : public Behaviour {
public:
    Ref<Entity> PhotonController;  // inactive in the scene data
    Ref<Transform> SpawnOffline;
    Ref<Entity> currentPlayer;
    float x = 0, y = 0, z = 0;

    void Awake();
    REFLECT(OnlineModeCheck) {
        c.FIELD(PhotonController).FIELD(SpawnOffline).FIELD(currentPlayer).FIELD(x).FIELD(y).FIELD(z);
    }
};

}  // namespace park
