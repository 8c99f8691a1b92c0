/*
 * Creates this user's networked player when the room is joined and marks it controllable, or loads
 * another scene when the connection fails. The balloon variant inherits that and adds a timer in
 * Update, by which the master client replaces the shared balloon and activates the entities tagged
 * "secretfound".
 */
#include "player/start/OnJoinedInstantiateQAV.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/net/Network.h"
#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "player/start/PlayerControllerPhoton.h"
#include "player/start/StartKeys.h"

namespace park {

REGISTER(OnJoinedInstantiateQAV);
REGISTER(OnJoinedInstantiateQAVBalloon);

Vector3 OnJoinedInstantiateQAV::SpawnPoint() {
    if (ReadStoredPosition(x, y, z)) return {x, y, z};
    Vector3 centre = SpawnPosition ? SpawnPosition->Position() : Vector3(0, 1, 0);
    Vector3 dir = Random::InsideUnitSphere();
    // Flattened before normalising, so the point lies on the rim at the centre's height: (0.3,
    // 0.5, 0.4) becomes (0.6, 0, 0.8), and offset 2 around (0, 1, 0) gives (1.2, 1, 1.6).
    dir.y = 0;
    return centre + dir.Normalized() * PositionOffset;
}

void OnJoinedInstantiateQAV::OnJoinedRoom() {
    Vector3 at = SpawnPoint();
    std::string name = Settings::GetString(kPlayerNameKey);
    if (name.empty()) {
        Log::Errorf("{} on '{}': the stored PlayerName is empty, no player is created", Type().name, entity().Path());
        return;
    }
    Entity* player = Net::Instantiate(name, at, Quaternion::Identity(), 0);  // logs its own failures
    currentPlayer = player;
    if (!player) return;
    // Has to happen before the player's Start, which reads the mark to choose between taking
    // control and switching its parts off.
    MarkControllable(player, Type().name.c_str());
}

void OnJoinedInstantiateQAV::OnFailedToConnect(std::string reason) {
    World::Current().Scenes().LoadScene("ConnecFail");
}

void OnJoinedInstantiateQAVBalloon::Update() {
    int players = Net::PlayerCount();
    Log::Info(std::to_string(players));
    // The timer stands still, without being reset, while fewer than two players are present or
    // another client is master.
    if (players < 2 || !Net::IsMasterClient()) return;
    elapsedTime += Time::DeltaTime();
    if (elapsedTime < repeatTime) return;
    MoveBalloon();
    for (Entity* found : FindEntitiesWithTag("secretfound")) {
        auto activate = [](auto& self, Entity& e) -> void {
            e.SetActive(true);
            // Walks a copy of the child list, so hierarchy changes during activation can't upset
            // the loop.
            for (Transform* child : std::vector<Transform*>(e.transform().Children())) self(self, child->entity());
        };
        activate(activate, *found);
    }
    // Subtracting keeps the overshoot: 10.02 s leaves 0.02 s towards the next move.
    elapsedTime -= repeatTime;
}

void OnJoinedInstantiateQAVBalloon::MoveBalloon() {
    if (SpawnBalloon.empty()) {
        Log::Errorf("OnJoinedInstantiateQAVBalloon on '{}': SpawnBalloon holds no place, the balloon is not moved",
                    entity().Path());
        return;
    }
    int index = Random::Range(0, int(SpawnBalloon.size()));
    Vector3 at = SpawnBalloon[index]->Position();  // an unset place ends the move before anything is destroyed
    if (balloon) Net::Destroy(balloon.Get());
    balloon = Net::Instantiate(BallonPrefabName, at, Quaternion::Identity(), 0);
}

}  // namespace park
