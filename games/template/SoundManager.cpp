/*
 * Plays the casual game's sounds and music, counts the score and opens the app's links. Sound
 * calls end at the one AudioSource on the manager's object, and a count kept in each sound limits
 * how many copies overlap. Mute, music and best score live in Settings, so they outlast the
 * objects; the managers write there first and then raise their events. The score follows the game
 * state: entering Playing starts a routine that adds points until the next state change. Awake
 * must have claimed the instance before the Utilities functions find a manager or the links.
 */
#include "games/template/SoundManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/services/Application.h"
#include "engine/settings/Settings.h"

namespace park {

REGISTER(SoundManager);
REGISTER(ScoreManager);
REGISTER(AppInfo);
REGISTER(ScreenshotSharer);
REGISTER(AchievementUnlocker);
REGISTER(AdDisplayer);
REGISTER(RatingRequester);

// The parameter only selects the overload; its value is not read. The table is a local static, so
// the returned reference stays valid after the call.
const std::vector<std::pair<std::string, PlayingState>>& EnumNames(PlayingState) {
    static const std::vector<std::pair<std::string, PlayingState>> v{
        {"Playing", PlayingState::Playing}, {"Paused", PlayingState::Paused}, {"Stopped", PlayingState::Stopped}};
    return v;
}

const std::vector<std::pair<std::string, RatingRequestMode>>& EnumNames(RatingRequestMode) {
    static const std::vector<std::pair<std::string, RatingRequestMode>> v{{"GameBased", RatingRequestMode::GameBased},
                                                                         {"TimeBased", RatingRequestMode::TimeBased}};
    return v;
}

void SoundManager::Reflect(ClassBuilder<SoundManager>& c) {
    c.FIELD(maxSimultaneousSounds)
        .FIELD(background)
        .FIELD(button)
        .FIELD(coin)
        .FIELD(gameOver)
        .FIELD(tick)
        .FIELD(rewarded)
        .FIELD(unlock)
        .FIELD(powerUp)
        .FIELD(obstacleHit)
        .FIELD(musicState)
        .OP(PauseMusic)
        .OP(ResumeMusic)
        .OP(StopMusic)
        .OP(SetMute)
        .OP(ToggleMute)
        .OP(ToggleMusic);
}

void SoundManager::Awake() {
    // A later copy gets false here because its object has just been removed, so no member may be
    // touched after a failed claim. The services keep pointing at the first instance.
    if (ClaimInstance(Instance, this)) CasualServices::SetSounds(this, this);
}

// Carries the stored preference over to the source, which knows nothing of the settings.
void SoundManager::Start() { SetMute(IsMuted()); }

void SoundManager::OnDisable() {
    // The routines that would give the copies back stop with the object.
    for (Sound* s : {&background, &button, &coin, &gameOver, &tick, &rewarded, &unlock, &powerUp, &obstacleHit})
        s->simultaneousPlayCount = 0;
}

void SoundManager::OnDestroy() {
    // A rejected copy also comes through here and must not clear the reference to the surviving
    // instance.
    if (Instance == this) Instance.Reset();
}

// Looks the source up anew on each call and returns null when there is none, so callers test the
// result. The flag limits the warning to one per manager.
AudioSource* SoundManager::Source() {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source && !toldNoSource_) {
        toldNoSource_ = true;
        Log::Warningf("SoundManager on '{}' has no AudioSource: nothing is played", entity().Path());
    }
    return source;
}

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    if (!sound.clip) {
        // Skipped before it is counted, so failures cannot fill the cap.
        if (std::find(toldNoClip_.begin(), toldNoClip_.end(), &sound) == toldNoClip_.end()) {
            // The address identifies the sound: the records are members of this manager and do not
            // move. Each sound is reported once.
            toldNoClip_.push_back(&sound);
            Log::Warningf("SoundManager on '{}': a sound has no clip and is skipped", entity().Path());
        }
        return;
    }
    StartRoutine(SoundRoutine(sound, autoScaleVolume, maxVolumeScale), "PlaySound");
}

Routine SoundManager::SoundRoutine(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    // With the default cap of 7, an eighth overlapping copy is dropped, not queued.
    if (sound.simultaneousPlayCount >= maxSimultaneousSounds) co_return;
    ++sound.simultaneousPlayCount;
    // The count already includes this copy, so the divisor is at least 1. With a scale of 1 the
    // first copy plays at 1, the second at 0.5 and the third at about 0.33.
    float volume = autoScaleVolume ? maxVolumeScale / float(sound.simultaneousPlayCount) : maxVolumeScale;
    // This copy of the pointer keeps the clip alive through the wait, even if the record gets
    // another clip.
    std::shared_ptr<AudioClip> clip = sound.clip;
    if (AudioSource* source = Source()) source->PlayOneShot(clip, volume);
    // The slot comes back after 70 percent of the clip: a 2 second sound frees it after 1.4
    // seconds, while its tail may still be heard.
    co_await Wait{0.7f * clip->length()};
    --sound.simultaneousPlayCount;
}

void SoundManager::PlayMusic(Sound& music, bool loop) {
    // With music switched off the request is dropped before musicState changes; it is not
    // remembered for later.
    if (IsMusicOff()) return;
    AudioSource* source = Source();
    if (!source) return;
    source->clip = music.clip;
    source->loop = loop;
    source->Play();
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    // Pausing acts only on playing music and resuming only on paused music, so repeated calls do
    // nothing. StopMusic works from every state.
    if (musicState != PlayingState::Playing) return;
    if (AudioSource* source = Source()) source->Pause();
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    if (musicState != PlayingState::Paused) return;
    if (AudioSource* source = Source()) source->UnPause();
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    if (AudioSource* source = Source()) source->Stop();
    musicState = PlayingState::Stopped;
}

// The two settings have opposite senses: 1 means muted here, but music on in the next one. Their
// defaults leave both sound and music on when nothing was stored.
bool SoundManager::IsMuted() const { return Settings::GetInt(kMuteKey, 0) == 1; }
bool SoundManager::IsMusicOff() const { return Settings::GetInt(kMusicKey, 1) == 0; }

void SoundManager::SetMute(bool isMuted) {
    // Changes the source alone; the stored preference is written by ToggleMute.
    if (AudioSource* source = Source()) source->mute = isMuted;
}

void SoundManager::ToggleMute() {
    bool muted = !IsMuted();
    // Stored before the event, so a listener that asks IsMuted gets the new value.
    Settings::SetInt(kMuteKey, muted ? 1 : 0);
    MuteStatusChanged.Raise(muted);
    SetMute(muted);
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        Settings::SetInt(kMusicKey, 1);
        ResumeMusic();
        MusicStatusChanged.Raise(true);
    } else {
        Settings::SetInt(kMusicKey, 0);
        PauseMusic();
        MusicStatusChanged.Raise(false);
    }
}

// Returns a pointer into this manager. The CasualSound overloads below dereference it unchecked,
// so a new enumerator needs its own case here.
SoundManager::Sound* SoundManager::Of(CasualSound sound) {
    switch (sound) {
    case CasualSound::background: return &background;
    case CasualSound::gameOver: return &gameOver;
    case CasualSound::obstacleHit: return &obstacleHit;
    case CasualSound::powerUp: return &powerUp;
    }
    return nullptr;
}

bool SoundManager::HasSound(CasualSound sound) const {
    return const_cast<SoundManager*>(this)->Of(sound)->clip != nullptr;
}
void SoundManager::PlayMusic(CasualSound sound, bool loop) { PlayMusic(*Of(sound), loop); }
void SoundManager::PlaySound(CasualSound sound, bool autoScaleVolume, float maxVolumeScale) {
    PlaySound(*Of(sound), autoScaleVolume, maxVolumeScale);
}

// --- score ----------------------------------------------------------------------------------

void ScoreManager::Reflect(ClassBuilder<ScoreManager>& c) {
    c.FIELD(Score).FIELD(HighScore).FIELD(HasNewHighScore).OP(Reset).OP(AddScore).OP(UpdateHighScore);
}

void ScoreManager::Awake() {
    if (ClaimInstance(Instance, this)) CasualServices::SetScore(this, this);
}

void ScoreManager::OnEnable() { GameManager::GameStateChanged.Add(this, &ScoreManager::OnGameStateChanged); }
void ScoreManager::OnDisable() { GameManager::GameStateChanged.Remove(this, &ScoreManager::OnGameStateChanged); }
void ScoreManager::Start() { Reset(); }

void ScoreManager::OnDestroy() {
    if (Instance == this) Instance.Reset();
}

void ScoreManager::Reset() {
    Score = 0;
    HighScore = Settings::GetInt(kHighScoreKey, 0);
    HasNewHighScore = false;
}

void ScoreManager::AddScore(int amount) {
    Score += amount;
    // Raised before the best score is compared, so listeners still see the old HighScore and
    // HasNewHighScore.
    ScoreUpdated.Raise(Score);
    // With a best of 10, reaching 10 changes nothing and reaching 11 stores 11. Each later point
    // in that run beats the best again, so the flag stays true.
    if (Score > HighScore) {
        UpdateHighScore(Score);
        HasNewHighScore = true;
    } else {
        HasNewHighScore = false;
    }
}

void ScoreManager::UpdateHighScore(int newHighScore) {
    // The best score only grows; an equal or lower value is neither stored nor announced.
    if (newHighScore <= HighScore) return;
    HighScore = newHighScore;
    Settings::SetInt(kHighScoreKey, HighScore);
    HighscoreUpdated.Raise(HighScore);
}

void ScoreManager::OnGameStateChanged(GameState now, GameState) {
    // Stopping first means that two counting routines never run side by side, whichever states
    // follow each other.
    StopAllRoutines();
    if (now == GameState::Playing) StartRoutine(AutoScore(), "AutoScore");
}

Routine ScoreManager::AutoScore() {
    co_await Wait{1.5f};
    // The loop has no exit of its own; a state change ends it. The manager is looked up every
    // round, so a changed interval applies from the next point.
    for (;;) {
        AddScore(1);
        GameManager* gm = GameManager::Instance.Get();
        // Without a manager the interval is unknown: a point a second keeps the game counting.
        co_await Wait{gm ? gm->addingScoreInterval : 1.0f};
    }
}

// --- app information ------------------------------------------------------------------------

void AppInfo::Reflect(ClassBuilder<AppInfo>& c) {
    c.FIELD(APP_NAME)
        .FIELD(APPSTORE_ID)
        .FIELD(BUNDLE_ID)
        .FIELD(APPSTORE_LINK)
        .FIELD(PLAYSTORE_LINK)
        .FIELD(APPSTORE_SHARE_LINK)
        .FIELD(PLAYSTORE_SHARE_LINK)
        .FIELD(APPSTORE_HOMEPAGE)
        .FIELD(PLAYSTORE_HOMEPAGE)
        .FIELD(FACEBOOK_ID)
        .FIELD(TWITTER_NAME)
        .FIELD(SUPPORT_EMAIL)
        .FIELD(FACEBOOK_LINK)
        .FIELD(TWITTER_LINK);
}

void AppInfo::Awake() { ClaimInstance(Instance, this); }

// Until this has run the links are bare prefixes. Each += extends the field itself, so a second
// run would append the ids twice.
void AppInfo::Start() {
    APPSTORE_LINK += APPSTORE_ID;
    APPSTORE_SHARE_LINK += APPSTORE_ID;
    PLAYSTORE_LINK += BUNDLE_ID;
    PLAYSTORE_SHARE_LINK += BUNDLE_ID;
    FACEBOOK_LINK += FACEBOOK_ID;
    TWITTER_LINK += TWITTER_NAME;
}

void AppInfo::OnDestroy() {
    if (Instance == this) Instance.Reset();
}

namespace Utilities {
namespace {
// The text passed in becomes the subject of the warning, as in "rating the app opens nothing".
AppInfo* Info(const char* what) {
    AppInfo* info = AppInfo::Instance.Get();
    if (!info) Log::Warningf("There is no AppInfo: {} opens nothing", what);
    return info;
}
}  // namespace

// A pointer to member lets callers name a sound without holding a manager; it is resolved only
// once an instance is found.
void PlaySound(SoundManager::Sound SoundManager::*which) {
    if (SoundManager* s = SoundManager::Instance.Get()) s->PlaySound(s->*which, true, 1);
}

void ButtonClickSound() { PlaySound(&SoundManager::button); }

void RateApp() {
    RuntimePlatform p = Application::Platform();
    // Tested before Info, so other platforms do not warn about a missing AppInfo. Past this line,
    // anything but Android is iOS.
    if (p != RuntimePlatform::Android && p != RuntimePlatform::IPhonePlayer) return;
    if (AppInfo* info = Info("rating the app"))
        Application::OpenURL(p == RuntimePlatform::Android ? info->PLAYSTORE_LINK : info->APPSTORE_LINK);
}

void OpenFacebookPage() {
    if (AppInfo* info = Info("the Facebook page")) Application::OpenURL(info->FACEBOOK_LINK);
}

void OpenTwitterPage() {
    if (AppInfo* info = Info("the Twitter page")) Application::OpenURL(info->TWITTER_LINK);
}
}  // namespace Utilities

}  // namespace park
