#pragma once
// The casual game's run-wide services: its named sounds with a cap on overlapping copies and its
// music track, the score with the best score, the app's links, and settings records kept for the
// scene data. Each service lives once: a later copy removes its own object at creation.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "games/template/CasualServices.h"
#include "games/template/GameManager.h"

namespace engine {
class AudioSource;
}

namespace park {
using namespace engine;

enum class PlayingState : int32_t { Playing = 0, Paused = 1, Stopped = 2 };
const std::vector<std::pair<std::string, PlayingState>>& EnumNames(PlayingState);

class SoundManager : public Behaviour, public CasualSounds {
public:
    struct Sound {
        std::shared_ptr<AudioClip> clip;
        int simultaneousPlayCount = 0;  // copies of this sound playing now
        RECORD(Sound) { c.FIELD(clip).FIELD(simultaneousPlayCount); }
    };

    static inline Ref<SoundManager> Instance;
    // The new muted state / whether music is now on.
    static inline Event<bool> MuteStatusChanged;
    static inline Event<bool> MusicStatusChanged;
    static constexpr const char* kMuteKey = "MutePreference";
    static constexpr const char* kMusicKey = "MusicPreference";

    int maxSimultaneousSounds = 7;
    Sound background;
    Sound button;
    Sound coin;
    Sound gameOver;
    Sound tick;
    Sound rewarded;
    Sound unlock;
    Sound powerUp;
    Sound obstacleHit;
    PlayingState musicState = PlayingState::Stopped;

    // The record is one of this manager's own, so the count it keeps is the manager's.
    void PlaySound(Sound& sound, bool autoScaleVolume = true, float maxVolumeScale = 1);
    void PlayMusic(Sound& music, bool loop = true);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic() override;
    bool IsMuted() const;
    bool IsMusicOff() const;
    void SetMute(bool isMuted);
    void ToggleMute();
    void ToggleMusic();

    bool HasSound(CasualSound sound) const override;
    void PlayMusic(CasualSound sound, bool loop) override;
    void PlaySound(CasualSound sound, bool autoScaleVolume, float maxVolumeScale) override;

    void Awake();
    void Start();
    void OnDisable();
    void OnDestroy();

    REFLECT(SoundManager);

private:
    Sound* Of(CasualSound sound);
    AudioSource* Source();
    Routine SoundRoutine(Sound& sound, bool autoScaleVolume, float maxVolumeScale);
    std::vector<const Sound*> toldNoClip_;
    bool toldNoSource_ = false;
};

class ScoreManager : public Behaviour, public CasualScore {
public:
    static inline Ref<ScoreManager> Instance;
    static inline Event<int> ScoreUpdated;
    static inline Event<int> HighscoreUpdated;
    static constexpr const char* kHighScoreKey = "HIGHSCORE";

    int Score = 0;
    int HighScore = 0;
    bool HasNewHighScore = false;  // whether the last addition raised the best score

    void Reset() override;
    void AddScore(int amount);
    void UpdateHighScore(int newHighScore);

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void OnDestroy();

    REFLECT(ScoreManager);

private:
    void OnGameStateChanged(GameState now, GameState before);
    Routine AutoScore();
};

class AppInfo : public Behaviour {
public:
    static inline Ref<AppInfo> Instance;

    std::string APP_NAME = "[YOUR_APP_NAME]";
    std::string APPSTORE_ID = "[YOUR_APPSTORE_ID]";
    std::string BUNDLE_ID = "[YOUR_BUNDLE_ID]";
    std::string APPSTORE_LINK = "https://apps.apple.com/app/id";
    std::string PLAYSTORE_LINK = "https://play.google.com/store/apps/details?id=";
    std::string APPSTORE_SHARE_LINK = "https://apps.apple.com/app/id";
    std::string PLAYSTORE_SHARE_LINK = "https://play.google.com/store/apps/details?id=";
    std::string APPSTORE_HOMEPAGE = "https://apps.apple.com/developer/[YOUR_PUBLISHER]";
    std::string PLAYSTORE_HOMEPAGE = "https://play.google.com/store/apps/developer?id=[YOUR_PUBLISHER]";
    std::string FACEBOOK_ID = "[YOUR_FACEBOOK_ID]";
    std::string TWITTER_NAME = "[YOUR_TWITTER_NAME]";
    std::string SUPPORT_EMAIL = "[YOUR_SUPPORT_EMAIL]";
    std::string FACEBOOK_LINK = "https://www.facebook.com/";
    std::string TWITTER_LINK = "https://twitter.com/";

    void Awake();
    void Start();
    void OnDestroy();

    REFLECT(AppInfo);
};

// The button sound and the app's links, for the screens' buttons.
namespace Utilities {
void ButtonClickSound();
// One of the sound manager's sounds, scaled automatically up to 1; nothing without a manager.
void PlaySound(SoundManager::Sound SoundManager::*which);
// Opens the store page on Android and iOS; elsewhere nothing.
void RateApp();
void OpenFacebookPage();
void OpenTwitterPage();
}  // namespace Utilities

class ScreenshotSharer : public Behaviour {
public:
    std::string shareMessage = "Awesome! I've just scored [score] in [AppName]! [#AppName]";
    std::string screenshotFilename = "screenshot.png";
    REFLECT(ScreenshotSharer) { c.FIELD(shareMessage).FIELD(screenshotFilename); }
};

class AchievementUnlocker : public Behaviour {
public:
    struct AchievementInfo {
        std::string achievementName;
        int scoreToUnlock = 0;
        RECORD(AchievementInfo) { c.FIELD(achievementName).FIELD(scoreToUnlock); }
    };
    bool disable = false;
    List<AchievementInfo> achievements;
    REFLECT(AchievementUnlocker) { c.FIELD(disable).FIELD(achievements); }
};

class AdDisplayer : public Behaviour {
public:
    REFLECT(AdDisplayer) {}
};

enum class RatingRequestMode : int32_t { GameBased = 0, TimeBased = 1 };
const std::vector<std::pair<std::string, RatingRequestMode>>& EnumNames(RatingRequestMode);

class RatingRequester : public Behaviour {
public:
    RatingRequestMode requestMode = RatingRequestMode::GameBased;
    int gamesPlayedAfterInstall = 2;
    int gamesPlayedBetweenRequests = 10;
    int daysAfterInstall = 14;
    int daysBetweenRequests = 14;
    REFLECT(RatingRequester) {
        c.FIELD(requestMode)
            .FIELD(gamesPlayedAfterInstall)
            .FIELD(gamesPlayedBetweenRequests)
            .FIELD(daysAfterInstall)
            .FIELD(daysBetweenRequests);
    }
};

// The singleton rule of the casual services: true when `self` is the one instance. A later copy
// removes its own object at once, so the first instance keeps its state and subscribers.
template <class T>
bool ClaimInstance(Ref<T>& instance, T* self) {
    if (T* old = instance.Get(); old && old != self) {
        DestroyImmediate(&self->entity());
        return false;
    }
    instance = self;
    DontDestroyOnLoad(&self->entity());
    return true;
}

}  // namespace park
