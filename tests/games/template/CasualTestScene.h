#pragma once
// A small lane of the casual game for tests: camera, player, reference frame, manager,
// difficulty, checkpoint and spawner, on the app's own content (tags, materials, templates).
// The gravity is +z as in the game; the knobs change the fields tests care about.
#include <fmt/format.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Content.h"
#include "engine/scene/Scene.h"
#include "games/template/CameraController.h"
#include "games/template/Difficulty.h"
#include "games/template/GameManager.h"
#include "games/template/PlayerController.h"
#include "games/template/Spawner.h"

namespace casualtest {

using namespace engine;
using namespace park;

struct Knobs {
    std::string frameChild = R"([{"name":"RelativeAccel-DO-NOT-RENAME"}])";
    float xFactor = 0.5f, yFactor = 0.5f;
    float spawnDelay = 100;  // no spawns unless a test wants them
    int preInstantiate = 2;
    std::string obstacles = R"([{"template":"Casual_Pillar"}])";
    std::string themeColors = "[[1,0,0,1],[0,0,1,1]]";
    std::string levels =
        R"([{"coinFrequency":0.2,"powerUpFrequency":0.3,"maxFallingSpeed":10,"checkpointDistance":40,"spawnMinInterval":1,"spawnMaxInterval":1},
            {"coinFrequency":0.4,"powerUpFrequency":0.5,"maxFallingSpeed":12,"checkpointDistance":60,"spawnMinInterval":0.5,"spawnMaxInterval":0.5}])";
    int maxLevel = 1;
    std::string extra;  // more objects, each followed by a comma
};

inline std::string LaneScene(const Knobs& k = {}) {
    return fmt::format(R"({{"physics":{{"gravity":[0,0,9.81]}},"objects":[{}
  {{"id":1,"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[
     {{"type":"Camera","backgroundColor":[0,0,0,1]}},
     {{"type":"CameraController","playerTransform":{{"ref":2}},"xFactor":{},"yFactor":{},"zOffset":-10,
       "shakeDuration":0.2,"rotationVariation":{{"keys":[[0,10,0,0],[1,10,0,0]]}}}}],
   "children":[{{"name":"Second","components":[{{"type":"Camera","backgroundColor":[0,1,0,1]}}]}}]}},
  {{"id":2,"name":"Player","tag":"Player","components":[{{"type":"SphereCollider","radius":0.5}},
     {{"type":"Rigidbody","useGravity":false}},{{"type":"MeshFilter","mesh":"primitive:Sphere"}},
     {{"type":"MeshRenderer","materials":["casual/materials/Player.mat.json"]}},
     {{"type":"PlayerController","destructionModeDuration":1,"destructionModeEffect":{{"ref":5}}}}],
   "children":[{{"id":5,"name":"Aura","active":false}}]}},
  {{"name":"Frame","components":[{{"type":"ReferenceCoordinate","epsilon":0.05}}],"children":{}}},
  {{"id":3,"name":"GM","components":[{{"type":"GameManager","playerMovementRadius":5,"playerMovementSpeed":4,
     "playerMaxFallingSpeed":10,"controlSensitive":3,"spawnDelay":{},"spawnMinInterval":1,"spawnMaxInterval":1,
     "spawnMinDistance":30,"spawnMaxDistance":30,"distanceBetweenCheckpoint":40,"checkpointSafeArea":4,
     "addingScoreInterval":1,"playerController":{{"ref":2}},"cameraController":{{"ref":1}}}}]}},
  {{"name":"Difficulty","components":[{{"type":"Difficulty","initLevel":0,"minLevel":0,"maxLevel":{},"levelInfo":{}}}]}},
  {{"id":4,"name":"Checkpoint","position":[0,0,40],"components":[{{"type":"BoxCollider","isTrigger":true,"size":[12,12,1]}},
     {{"type":"MeshFilter","mesh":"primitive:Cube"}},
     {{"type":"MeshRenderer","materials":["casual/materials/Checkpoint.mat.json"]}},{{"type":"Checkpoint"}}]}},
  {{"name":"Spawner","components":[{{"type":"Spawner","checkPoint":{{"ref":4}},"powerUp":{{"template":"Casual_PowerUp"}},
     "coin":{{"template":"Casual_Coin"}},"preInstantiate":{},"obstaclePrefabs":{},"themeColor":{}}}]}}
]}})",
                       k.extra, k.xFactor, k.yFactor, k.frameChild, k.spawnDelay, k.maxLevel, k.levels,
                       k.preInstantiate, k.obstacles, k.themeColors);
}

// Each test starts from a process as new: the class-level state of the game survives worlds.
class Lane {
public:
    // The scene is a file of its own, so that a restart can reload it by name; one folder per
    // process, as tests run in parallel.
    explicit Lane(const Knobs& k = {}) {
        Content::Open(VRPARK_SOURCE_DIR "/content");
        std::string dir = std::string(VRPARK_BINARY_DIR "/tests/casual-lane-") + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/Lane.json") << LaneScene(k);
        Content::AddSceneFolder(dir);
        GameManager::SetGameCount(0);
        Random::InitState(7);
        scene = w.Scenes().LoadNow("Lane");
    }
    ~Lane() { Content::Close(); }

    GameManager& gm() { return *GameManager::Instance; }
    PlayerController& player() { return *Find("Player")->GetComponent<PlayerController>(); }
    Rigidbody& body() { return *Find("Player")->GetComponent<Rigidbody>(); }
    Spawner& spawner() { return *Spawner::Instance; }
    CameraController& camera() { return *Find("Cam")->GetComponent<CameraController>(); }
    InputSystem& input() { return w.Get<InputSystem>(); }
    void Seconds(float s) {
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) w.Step();
    }

    World w;
    Scene* scene = nullptr;
};

}  // namespace casualtest
