/*
 * Moves the game through its states and tells its listeners by an event. Start resets the score
 * and enters Prepare, which goes straight on to play when a restart asked for it. The player's
 * death event ends the game, and RestartGame loads the scene again. The automatic start flag and
 * the game count are static, because the manager itself does not outlive a reload. Each difficulty
 * change overwrites tuning fields here, and the player reads its share of them on every physics
 * step.
 */
#include "games/template/GameManager.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/services/Application.h"
#include "engine/ui/Selectable.h"
#include "games/template/CameraController.h"
#include "games/template/CasualServices.h"
#include "games/template/Difficulty.h"
#include "games/template/PlayerController.h"
#include "games/template/UIManager.h"

namespace park {

REGISTER(GameManager);

// The argument only picks the overload by its type; its value is not used. The table is built once
// and kept, so the reference stays valid, as do the text pointers GameStateName takes from it.
const std::vector<std::pair<std::string, GameState>>& EnumNames(GameState) {
    static const std::vector<std::pair<std::string, GameState>> v{{"Prepare", GameState::Prepare},
                                                                  {"Playing", GameState::Playing},
                                                                  {"Paused", GameState::Paused},
                                                                  {"PreGameOver", GameState::PreGameOver},
                                                                  {"GameOver", GameState::GameOver}};
    return v;
}

const char* GameStateName(GameState s) {
    for (auto& [name, value] : EnumNames(s))
        if (value == s) return name.c_str();
    return "?";
}

void GameManager::Reflect(ClassBuilder<GameManager>& c) {
    c.FIELD(targetFrameRate)
        .FIELD(coinFrequency)
        .FIELD(powerUpFrequency)
        .FIELD(playerMovementRadius)
        .FIELD(playerMovementSpeed)
        .FIELD(playerMaxFallingSpeed)
        .FIELD(controlSensitive)
        .FIELD(spawnDelay)
        .FIELD(spawnMinInterval)
        .FIELD(spawnMaxInterval)
        .FIELD(spawnMinDistance)
        .FIELD(spawnMaxDistance)
        .FIELD(distanceBetweenCheckpoint)
        .FIELD(checkpointSafeArea)
        .FIELD(addingScoreInterval)
        .FIELD(playerController)
        .FIELD(cameraController)
        .FIELD(uiManager)
        .FIELD(tapToPlay)
        .Property("GameState", &GameManager::gameState, &GameManager::SetGameState)
        .OP(PrepareGame)
        .OP(StartGame)
        .OP(GameOver)
        .OP(RestartGame)
        .OP(OnDifficultyChanged);
}

void GameManager::SetGameState(GameState s) {
    if (s == _gameState) return;
    GameState before = _gameState;
    // Stored before the event, so a listener that asks gameState() already gets the new state.
    _gameState = s;
    GameStateChanged.Raise(s, before);
}

void GameManager::PrepareGame() {
    SetGameState(GameState::Prepare);
    if (!isAutoStart) return;
    StartGame();
    // Used up by one start: a later load stays in Prepare unless SetAutoStart is called again.
    isAutoStart = false;
}

// Without the sound service only the music is skipped; the state change and the screen setting
// still happen.
void GameManager::StartGame() {
    SetGameState(GameState::Playing);
    if (CasualSounds* s = CasualServices::NeedSounds(*this, "the music"); s && s->HasSound(CasualSound::background))
        s->PlayMusic(CasualSound::background, true);
    Screen::SetSleepTimeout(Screen::kNeverSleep);
}

void GameManager::GameOver() {
    if (CasualSounds* s = CasualServices::NeedSounds(*this, "the music")) {
        if (s->HasSound(CasualSound::background)) s->StopMusic();
        s->PlaySound(CasualSound::gameOver, true, 1);
    }
    SetGameState(GameState::GameOver);
    // Counted after the event: during the first game's GameOver event, listeners still read 0 from
    // GameCount.
    ++_gameCount;
    Screen::SetSleepTimeout(Screen::kSystemSetting);
}

void GameManager::RestartGame(float delay) {
    SetAutoStart();
    StartRoutine(ReloadAfter(delay), "RestartGame");
}

Routine GameManager::ReloadAfter(float delay) {
    co_await Wait{delay};
    World::Current().Scenes().ReloadActiveScene();
}

// The level passed in is ignored; the record comes from the Difficulty instance. With no instance
// or no record, all six values keep their previous tuning.
void GameManager::OnDifficultyChanged(int) {
    Difficulty* difficulty = Difficulty::instance.Get();
    if (!difficulty) {
        Log::Warningf("GameManager on '{}': there is no difficulty, the tuning stays", entity().Path());
        return;
    }
    const DifficultyInfo* info = difficulty->GetDifficultyInfo();
    if (!info) return;
    coinFrequency = info->coinFrequency;
    powerUpFrequency = info->powerUpFrequency;
    playerMaxFallingSpeed = info->maxFallingSpeed;
    distanceBetweenCheckpoint = info->checkpointDistance;
    spawnMinInterval = info->spawnMinInterval;
    spawnMaxInterval = info->spawnMaxInterval;
}

// The newest manager wins and the older one's entity is destroyed at once. An older one on the
// same entity is spared, since destroying that entity would take this manager too.
void GameManager::Awake() {
    if (GameManager* old = Instance.Get(); old && old != this && &old->entity() != &entity())
        DestroyImmediate(&old->entity());
    Instance = this;
}

// Both events are static and outlive the manager, so OnDisable has to take back exactly these two
// subscriptions.
void GameManager::OnEnable() {
    PlayerController::PlayerDied.Add(this, &GameManager::GameOver);
    Difficulty::onChanged.Add(this, &GameManager::OnDifficultyChanged);
}

void GameManager::OnDisable() {
    PlayerController::PlayerDied.Remove(this, &GameManager::GameOver);
    Difficulty::onChanged.Remove(this, &GameManager::OnDifficultyChanged);
}

void GameManager::Start() {
    Application::targetFrameRate = targetFrameRate;
    // The reset comes before PrepareGame, which may start play within the same call.
    if (CasualScore* score = CasualServices::NeedScore(*this, "the score reset")) score->Reset();
    PrepareGame();
}

void GameManager::OnDestroy() {
    // A replaced manager must not clear the reference to its successor.
    if (Instance == this) Instance.Reset();
}

}  // namespace park
