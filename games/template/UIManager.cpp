/*
 * Switches the casual game's screens and passes button presses on to the managers. Start hides
 * everything and then shows the start screen; later, game state changes bring up the game and
 * game-over screens. Update polls the score, coin, reward and sound managers every frame, so the
 * texts and setting buttons follow without events of their own. Most scene references may be empty
 * and are then skipped, but starting, ending and restarting need a GameManager. The countdown
 * panel below works alone: enabling it starts the count, and it disables itself at the end.
 */
#include "games/template/UIManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "games/template/Coins.h"
#include "games/template/DailyReward.h"
#include "games/template/SoundManager.h"

namespace park {

REGISTER(UIManager);
REGISTER(StartGameCountDown);

namespace {
// Tolerates an empty reference, so a scene can leave out elements it does not use.
void Show(Ref<Entity>& e, bool on) {
    if (e) e->SetActive(on);
}
}  // namespace

void UIManager::Reflect(ClassBuilder<UIManager>& c) {
    c.FIELD(header)
        .FIELD(title)
        .FIELD(score)
        .FIELD(bestScore)
        .FIELD(coinText)
        .FIELD(tapToStart)
        .FIELD(restartBtn)
        .FIELD(menuButtons)
        .FIELD(dailyRewardBtn)
        .FIELD(dailyRewardBtnText)
        .FIELD(rewardUI)
        .FIELD(settingsUI)
        .FIELD(soundOnBtn)
        .FIELD(soundOffBtn)
        .FIELD(musicOnBtn)
        .FIELD(musicOffBtn)
        .FIELD(calibrateBtn)
        .FIELD(startGameCountDown)
        .FIELD(watchRewardedAdBtn)
        .FIELD(leaderboardBtn)
        .FIELD(achievementBtn)
        .FIELD(shareBtn)
        .FIELD(storeUI)
        .FIELD(shareUI)
        .FIELD(sharedImage)
        .FIELD(dailyRewardAnimator)
        .OP(StartGame)
        .OP(EndGame)
        .OP(RestartGame)
        .OP(ShowSettingsUI)
        .OP(HideSettingsUI)
        .OP(ShowStoreUI)
        .OP(HideStoreUI)
        .OP(GrabDailyReward)
        .OP(ShowRewardUI)
        .OP(HideRewardUI)
        .OP(HideShareUI)
        .OP(ShowCharacterSelectionScene)
        .OP(ToggleSound)
        .OP(ToggleMusic)
        .OP(RateApp)
        .OP(OpenTwitterPage)
        .OP(OpenFacebookPage)
        .OP(ButtonClickSound)
        .OP(ShowCountDown)
        .OP(SetRenderMode)
        .OP(ShowLeaderboardUI)
        .OP(ShowAchievementsUI)
        .OP(ShowShareUI)
        .OP(ShareScreenshot)
        .OP(Reset)
        .OP(ShowStartUI)
        .OP(ShowGameUI)
        .OP(ShowGameOverUI)
        .OP(ShowDailyRewardBtn)
        .OP(UpdateMuteButtons)
        .OP(UpdateMusicButtons);
}

void UIManager::OnEnable() { GameManager::GameStateChanged.Add(this, &UIManager::OnGameStateChanged); }
void UIManager::OnDisable() { GameManager::GameStateChanged.Remove(this, &UIManager::OnGameStateChanged); }

void UIManager::Start() {
    // Replaces whatever the reflected field held; without a reward button the animator is null and
    // Update skips it.
    dailyRewardAnimator = dailyRewardBtn ? dailyRewardBtn->GetComponent<Animator>() : nullptr;
    // Reset gives a known base and must come first: the other way round it would hide the start
    // screen again.
    Reset();
    ShowStartUI();
}

void UIManager::OnGameStateChanged(GameState now, GameState) {
    // The game-over screen comes after a delay of 1. Invoke is given the method's name, which must
    // match the one registered in Reflect. States other than these two leave the screen as it is.
    if (now == GameState::GameOver) Invoke("ShowGameOverUI", 1);
    else if (now == GameState::Playing) ShowGameUI();
}

void UIManager::Update() {
    if (ScoreManager* s = ScoreManager::Instance.Get()) {
        if (score) score->text = std::to_string(s->Score);
        if (bestScore) bestScore->text = std::to_string(s->HighScore);
    }
    if (CoinManager* coins = CoinManager::Instance.Get(); coins && coinText)
        coinText->text = std::to_string(coins->Coins());
    DailyRewardController* daily = DailyRewardController::Instance.Get();
    // A hidden or disabled reward button costs no label or animator work.
    if (daily && !daily->disable && dailyRewardBtn && dailyRewardBtn->ActiveSelf()) {
        bool due = daily->CanRewardNow();
        if (dailyRewardBtnText)
            dailyRewardBtnText->text = due ? "GRAB YOUR REWARD!" : RewardCountdownLabel(daily->TimeUntilReward());
        if (dailyRewardAnimator) dailyRewardAnimator->SetTrigger(due ? "activate" : "deactivate");
    }
    // Refreshed only while the panel is open, so a toggled setting shows on the next update.
    if (settingsUI && settingsUI->ActiveSelf()) {
        UpdateMuteButtons();
        UpdateMusicButtons();
    }
}

void UIManager::Reset() {
    // The list holds pointers because Show takes the members by reference; this also avoids
    // copying them.
    for (Ref<Entity>* e : {&header, &title, &tapToStart, &restartBtn, &menuButtons, &dailyRewardBtn, &calibrateBtn})
        Show(*e, false);
    // score is a text component, so its entity is switched here instead of going through Show.
    if (score) score->entity().SetActive(false);
    for (Ref<Entity>* e : {&leaderboardBtn, &achievementBtn, &shareBtn}) Show(*e, true);
    for (Ref<Entity>* e : {&storeUI, &settingsUI, &shareUI, &watchRewardedAdBtn}) Show(*e, false);
}

void UIManager::ShowStartUI() {
    Show(settingsUI, false);
    for (Ref<Entity>* e : {&header, &title, &tapToStart, &menuButtons}) Show(*e, true);
    // Reset has just turned the share button on; the start screen takes it away until a game is
    // over.
    Show(shareBtn, false);
    Show(restartBtn, false);
    // The start screen offers the reward only while the game count is 0; after that ShowGameOverUI
    // offers it.
    if (GameManager::GameCount() == 0) ShowDailyRewardBtn();
}

void UIManager::ShowGameUI() {
    Show(title, false);
    if (score) score->entity().SetActive(true);
    for (Ref<Entity>* e : {&tapToStart, &dailyRewardBtn, &watchRewardedAdBtn, &menuButtons}) Show(*e, false);
    Show(header, true);
    Show(calibrateBtn, true);
}

void UIManager::ShowGameOverUI() {
    Show(title, false);
    if (score) score->entity().SetActive(true);
    // Settings opened during the one-step delay before this call are closed too.
    for (Ref<Entity>* e : {&tapToStart, &watchRewardedAdBtn, &settingsUI}) Show(*e, false);
    for (Ref<Entity>* e : {&header, &menuButtons, &restartBtn}) Show(*e, true);
    Show(calibrateBtn, false);
    Show(shareBtn, true);
    ShowDailyRewardBtn();
    Show(shareUI, false);
}

void UIManager::ShowDailyRewardBtn() {
    DailyRewardController* daily = DailyRewardController::Instance.Get();
    if (!daily) {
        if (!toldNoDailyReward_)
            Log::Warningf("UIManager on '{}': there is no daily-reward controller, so no reward button", entity().Path());
        toldNoDailyReward_ = true;
        return;
    }
    // Only ever shows the button; a disabled controller leaves it as it was.
    if (!daily->disable) Show(dailyRewardBtn, true);
}

void UIManager::UpdateMuteButtons() {
    SoundManager* s = SoundManager::Instance.Get();
    // Without a sound manager this reads as not muted, so the sound-on button shows. Exactly one
    // button of the pair is requested each time.
    bool muted = s && s->IsMuted();
    Show(soundOnBtn, !muted);
    Show(soundOffBtn, muted);
}

void UIManager::UpdateMusicButtons() {
    SoundManager* s = SoundManager::Instance.Get();
    // The same rule for music: no manager counts as music on.
    bool off = s && s->IsMusicOff();
    Show(musicOffBtn, off);
    Show(musicOnBtn, !off);
}

// This call and the next two use the instance unchecked, so these buttons belong in scenes that
// have a GameManager.
void UIManager::StartGame() { GameManager::Instance->StartGame(); }
void UIManager::EndGame() { GameManager::Instance->GameOver(); }
void UIManager::RestartGame() { GameManager::Instance->RestartGame(0.2f); }
void UIManager::ShowSettingsUI() { Show(settingsUI, true); }
void UIManager::HideSettingsUI() { Show(settingsUI, false); }
void UIManager::ShowStoreUI() { Show(storeUI, true); }
void UIManager::HideStoreUI() { Show(storeUI, false); }

void UIManager::GrabDailyReward() {
    DailyRewardController* daily = DailyRewardController::Instance.Get();
    // Checked again at the press, since the button can also be pressed while the countdown runs.
    if (!daily || !daily->CanRewardNow()) return;
    // Integer division rounds down to a multiple of 5: 47 / 5 * 5 gives 45, and a reward below 5
    // becomes 0.
    int reward = daily->GetRandomReward() / 5 * 5;
    // Paid and marked taken in the same save: nothing can take the reward without its coins.
    if (CoinManager* coins = CoinManager::Instance.Get()) coins->AddCoins(reward);
    else Log::Warningf("UIManager on '{}': there is no coin manager, the reward pays nothing", entity().Path());
    daily->ResetNextRewardTime();
    ShowRewardUI(reward);
}

void UIManager::ShowRewardUI(int reward) {
    // The panel's object is switched on before Reward is called on it. Without the controller
    // component it is shown but gets no amount.
    Show(rewardUI, true);
    if (RewardUIController* panel = rewardUI ? rewardUI->GetComponent<RewardUIController>() : nullptr)
        panel->Reward(reward);
}

// Leaves the hiding to the panel's Close and does not switch the object off itself.
void UIManager::HideRewardUI() {
    if (RewardUIController* panel = rewardUI ? rewardUI->GetComponent<RewardUIController>() : nullptr) panel->Close();
}

void UIManager::HideShareUI() { Show(shareUI, false); }

void UIManager::ShowCharacterSelectionScene() { World::Current().Scenes().LoadScene("CharacterSelection"); }

void UIManager::ToggleSound() {
    // The toggle changes the stored preference; the buttons are not touched here, as Update
    // redraws them from it.
    if (SoundManager* s = SoundManager::Instance.Get()) s->ToggleMute();
}
void UIManager::ToggleMusic() {
    if (SoundManager* s = SoundManager::Instance.Get()) s->ToggleMusic();
}
void UIManager::RateApp() { Utilities::RateApp(); }
void UIManager::OpenTwitterPage() { Utilities::OpenTwitterPage(); }
void UIManager::OpenFacebookPage() { Utilities::OpenFacebookPage(); }
void UIManager::ButtonClickSound() { Utilities::ButtonClickSound(); }
void UIManager::ShowCountDown() { Show(startGameCountDown, true); }

void UIManager::SetRenderMode(int mode) {
    // Checked as a number before the cast, because a cast would also accept values that name no
    // mode. 2 passes, while -1 and 3 are refused.
    if (mode < int(RenderMode::ScreenSpaceOverlay) || mode > int(RenderMode::WorldSpace)) {
        Log::Warningf("UIManager on '{}': {} is no canvas render mode (0 to 2), the canvas stays", entity().Path(),
                      mode);
        return;
    }
    // Changes the one canvas the search returns; without a canvas nothing happens.
    if (Canvas* canvas = FindObjectOfType<Canvas>()) canvas->renderMode = RenderMode(mode);
}

// --- countdown ------------------------------------------------------------------------------

void StartGameCountDown::OnEnable() {
    // Refilled on every activation, so a panel shown again counts the full duration.
    remainingTime = duration;
    StartRoutine(CountDown(), "CountDown");
}

// With a duration of 3 the text shows 3, 2 and 1, one second each, and never 0. A duration of 0 or
// less shows nothing and closes the panel straight away.
Routine StartGameCountDown::CountDown() {
    while (remainingTime > 0) {
        if (text)
            text->text = "PUT ON YOUR CARDBOARD\nGAME STARTS IN " + std::to_string(remainingTime) + " SECOND(S).";
        --remainingTime;
        co_await Wait{1};
    }
    // Comes last, since disabling the object stops its routines. It also lets the next activation
    // run OnEnable again.
    entity().SetActive(false);
}

}  // namespace park
