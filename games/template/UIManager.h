#pragma once
// The casual game's screens: start, in-game and game-over, the settings, store, reward and share
// panels, the live score, best score and coins, the daily-reward button with its countdown, the
// operations the scene's buttons call, and the countdown panel before play.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "games/template/GameManager.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace park {
using namespace engine;

class UIManager : public Behaviour {
public:
    Ref<Entity> header;
    Ref<Entity> title;
    Ref<Text> score;
    Ref<Text> bestScore;
    Ref<Text> coinText;
    Ref<Entity> tapToStart;
    Ref<Entity> restartBtn;
    Ref<Entity> menuButtons;
    Ref<Entity> dailyRewardBtn;
    Ref<Text> dailyRewardBtnText;
    Ref<Entity> rewardUI;
    Ref<Entity> settingsUI;
    Ref<Entity> soundOnBtn;
    Ref<Entity> soundOffBtn;
    Ref<Entity> musicOnBtn;
    Ref<Entity> musicOffBtn;
    Ref<Entity> calibrateBtn;
    Ref<Entity> startGameCountDown;
    Ref<Entity> watchRewardedAdBtn;
    Ref<Entity> leaderboardBtn;
    Ref<Entity> achievementBtn;
    Ref<Entity> shareBtn;
    Ref<Entity> storeUI;
    Ref<Entity> shareUI;
    Ref<Image> sharedImage;  // no operation uses it
    Ref<Animator> dailyRewardAnimator;

    void StartGame();
    void EndGame();
    void RestartGame();
    void ShowSettingsUI();
    void HideSettingsUI();
    void ShowStoreUI();
    void HideStoreUI();
    // Credits the due reward's coins and stores the next time in one save, then shows the count.
    void GrabDailyReward();
    void ShowRewardUI(int reward);
    void HideRewardUI();
    void HideShareUI();
    void ShowCharacterSelectionScene();
    void ToggleSound();
    void ToggleMusic();
    void RateApp();
    void OpenTwitterPage();
    void OpenFacebookPage();
    void ButtonClickSound();
    void ShowCountDown();
    // 0 screen overlay, 1 screen with camera, 2 world space.
    void SetRenderMode(int mode);
    void ShowLeaderboardUI() {}
    void ShowAchievementsUI() {}
    void ShowShareUI() {}
    void ShareScreenshot() {}

    void Reset();
    void ShowStartUI();
    void ShowGameUI();
    void ShowGameOverUI();
    void ShowDailyRewardBtn();
    void UpdateMuteButtons();
    void UpdateMusicButtons();

    void OnEnable();
    void OnDisable();
    void Start();
    void Update();

    REFLECT(UIManager);

private:
    void OnGameStateChanged(GameState now, GameState before);
    bool toldNoDailyReward_ = false;
};

class StartGameCountDown : public Behaviour {
public:
    Ref<Text> text;
    int duration = 3;  // the first number shown
    int remainingTime = 0;

    void OnEnable();
    REFLECT(StartGameCountDown) { c.FIELD(text).FIELD(duration).FIELD(remainingTime); }

private:
    Routine CountDown();
};

}  // namespace park
