#pragma once
#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Makes this user's networked player once the room is joined.
class OnJoinedInstantiateQAV : public Behaviour {
public:
    Ref<Transform> SpawnPosition;  // may be empty: the circle is then around (0, 1, 0)
    float PositionOffset = 2;      // radius of the spawn circle
    Ref<Entity> currentPlayer;
    float x = 0, y = 0, z = 0;

    void OnJoinedRoom();
    void OnFailedToConnect(std::string reason);
    // Where the player appears: the stored position, else a random point on the circle.
    Vector3 SpawnPoint();
    REFLECT(OnJoinedInstantiateQAV) {
        c.FIELD(SpawnPosition).FIELD(PositionOffset).FIELD(currentPlayer).FIELD(x).FIELD(y).FIELD(z);
        c.OP(OnJoinedRoom).OP(OnFailedToConnect);
    }
};

// The same start, plus a shared balloon that the master client moves from place to place.
class OnJoinedInstantiateQAVBalloon : public OnJoinedInstantiateQAV {
public:
    List<Ref<Transform>> SpawnBalloon;
    float elapsedTime = 0;
    float repeatTime = 10;
    std::string BallonPrefabName;
    Ref<Entity> balloon;

    void Update();
    REFLECT(OnJoinedInstantiateQAVBalloon) {
        c.Base<OnJoinedInstantiateQAV>();
        c.FIELD(SpawnBalloon).FIELD(elapsedTime).FIELD(repeatTime).FIELD(BallonPrefabName).FIELD(balloon);
    }

private:
    void MoveBalloon();
};

}  // namespace park
