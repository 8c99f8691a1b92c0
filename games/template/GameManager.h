#pragma once
// The hub of the casual game: the game state with its change event, the tuning the other
// pieces read, the count of finished games and the restart by reloading with an automatic start.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {
class Button;
}

namespace park {
using namespace engine;

class PlayerController;
class CameraController;
class UIManager;

enum class GameState : int32_t { Prepare = 0, Playing = 1, Paused = 2, PreGameOver = 3, GameOver = 4 };
const std::vector<std::pair<std::string, GameState>>& EnumNames(GameState);
const char* GameStateName(GameState s);

class GameManager : public Behaviour {
public:
    static inline Ref<GameManager> Instance;
    // (new state, old state), on every change.
    static inline Event<GameState, GameState> GameStateChanged;

    int targetFrameRate = 30;
    float coinFrequency = 0.1f;
    float powerUpFrequency = 0.1f;
    float playerMovementRadius = 0;
    float playerMovementSpeed = 0;
    float playerMaxFallingSpeed = 0;
    float controlSensitive = 3;
    float spawnDelay = 0;
    float spawnMinInterval = 0;
    float spawnMaxInterval = 0;
    float spawnMinDistance = 0;
    float spawnMaxDistance = 0;
    float distanceBetweenCheckpoint = 0;
    float checkpointSafeArea = 0;
    float addingScoreInterval = 0;
    Ref<PlayerController> playerController;
    Ref<CameraController> cameraController;
    Ref<UIManager> uiManager;  // the screens follow the state by its event; no operation here reads it
    Ref<Button> tapToPlay;     // likewise

    GameState gameState() const { return _gameState; }
    // A write of the current value does nothing; a new one is stored, then announced.
    void SetGameState(GameState s);
    // Games that reached GameOver since the process started; scene reloads keep it.
    static int GameCount() { return _gameCount; }
    static void SetGameCount(int n) { _gameCount = n; }
    static void SetAutoStart() { isAutoStart = true; }
    static bool IsAutoStart() { return isAutoStart; }

    void PrepareGame();
    void StartGame();
    void GameOver();
    // Reloads the active scene after `delay` seconds of game time; the new scene starts at once.
    void RestartGame(float delay);
    void OnDifficultyChanged(int level);

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void OnDestroy();

    REFLECT(GameManager);

private:
    Routine ReloadAfter(float delay);

    GameState _gameState = GameState::Prepare;
    static inline int _gameCount = 0;
    static inline bool isAutoStart = false;
};

}  // namespace park
