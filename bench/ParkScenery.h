#pragma once
// Copies of the park's scenery for the benchmarks that grow the park by a multiplier.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// The park's one-of-a-kind roots (light, spawns, network, start-up, managers, loaders, and the
// player the start-up has already spawned when the scene is loaded) are not scenery: copies of
// them would be a second player or a second room.
inline bool IsScenery(const Entity& e) {
    static const std::set<std::string> singles = {"Sky Light", "SpawnOffline", "OnlineSpawn", "PhotonController",
                                                  "GameStart", "MoneyDisplay", "Loaders", "QAV"};
    return !singles.count(e.name) && e.tag != "Player";
}

// Copy k (1..) sits on a 4 by 4 grid of 150 m cells whose corner cell holds the walk.
inline Vector3 CopyOffset(int k) { return {150.0f * float(k % 4), 0, 150.0f * float(k / 4)}; }

inline int AddSceneryCopies(Scene& park, int copies) {
    std::vector<Entity*> scenery;
    for (Entity* e : park.Roots())
        if (IsScenery(*e)) scenery.push_back(e);
    int made = 0;
    for (int k = 1; k < copies; ++k)
        for (Entity* e : scenery) {
            Transform& t = e->transform();
            if (Instantiate(*e, t.Position() + CopyOffset(k), t.Rotation())) ++made;
        }
    return made;
}

}  // namespace
