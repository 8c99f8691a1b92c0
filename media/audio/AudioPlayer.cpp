/*
 * Plays a list of clips through one audio source and keeps a label and a slider in step with it.
 * Start takes the source and loads the current song; loading puts the clip on the source and
 * raises the static OnSongChange, from which the label takes the name and the slider its maximum.
 * In the other direction, the slider reads the playback time each frame and sends a seek back
 * while the user holds it.
 */
#include "media/audio/AudioPlayer.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace park {

REGISTER(AudioPlayer);
REGISTER(SongLabel);
REGISTER(SeekBar);

// --- the player ------------------------------------------------------------------------------

const std::shared_ptr<AudioClip>& AudioPlayer::Song(int k) const {
    // Tested before the cast to size_t, which would turn -1 into a huge index. With 3 songs, 0 to
    // 2 pass.
    if (k < 0 || k >= playlist.Count())
        throw MissingReferenceError(
            fmt::format("song {} is out of range of a playlist of {}", k, playlist.Count()));
    const std::shared_ptr<AudioClip>& clip = playlist[size_t(k)];
    if (!clip) detail::ThrowMissing(typeid(AudioClip));
    return clip;
}

void AudioPlayer::LoadSong(int k) {
    const std::shared_ptr<AudioClip>& clip = Song(k);
    audioPlayer->clip = clip;
    OnSongChange.Raise(clip->name, clip->length());
}

void AudioPlayer::MoveTo(int k) {
    Song(k);  // a bad slot ends the move before anything changes
    AudioSource& source = *audioPlayer;
    currentSong = k;
    source.Stop();
    LoadSong(k);
    source.Play();
}

void AudioPlayer::Start() {
    audioPlayer = GetComponent<AudioSource>();
    LoadSong(currentSong);
}

void AudioPlayer::Play() {
    AudioSource& source = *audioPlayer;
    if (source.isPlaying()) return;
    source.Play();
    if (!source.isPlaying()) return;  // no clip loaded: nothing to advance from
    CancelInvoke("NextSong");
    Invoke("NextSong", source.clip->length());
}

void AudioPlayer::Pause() { audioPlayer->Pause(); }

void AudioPlayer::Stop() { audioPlayer->Stop(); }

void AudioPlayer::Seek(float value) {
    AudioSource& source = *audioPlayer;
    // Pausing first leaves the source not playing, so a later Play gets past its early return.
    source.Pause();
    source.SetTime(value);
}

void AudioPlayer::Next() {
    CancelInvoke("NextSong");
    NextSong();
}

void AudioPlayer::NextSong() {
    // With 3 songs, index 2 is the last: 2 < 2 fails and nothing changes.
    if (currentSong < playlist.Count() - 1) MoveTo(currentSong + 1);
}

void AudioPlayer::PrevSong() {
    if (currentSong > 0) MoveTo(currentSong - 1);
}

float AudioPlayer::GetTime() { return audioPlayer->time(); }

// --- the label -------------------------------------------------------------------------------

void SongLabel::Awake() { AudioPlayer::OnSongChange.Add(this, &SongLabel::SongChanged); }

// The event is static and outlives this object, so the subscription must be taken back here.
void SongLabel::OnDestroy() { AudioPlayer::OnSongChange.Remove(this, &SongLabel::SongChanged); }

void SongLabel::SongChanged(std::string songName, float) { txt->text = std::move(songName); }

// --- the seek bar ----------------------------------------------------------------------------

void SeekBar::Awake() {
    seekbar = GetComponent<Slider>();
    AudioPlayer::OnSongChange.Add(this, &SeekBar::SongChanged);
}

void SeekBar::Start() { seekbar = GetComponent<Slider>(); }

void SeekBar::OnDestroy() { AudioPlayer::OnSongChange.Remove(this, &SeekBar::SongChanged); }

void SeekBar::Update() {
    // Notifying: the value change hears it, and seeks only while the user holds the bar.
    seekbar->SetValue(audioPlayer->GetTime());
}

void SeekBar::SongChanged(std::string, float length) { seekbar->maxValue = length; }

void SeekBar::onValueChanged(float value) {
    // Update's own SetValue arrives here too. Without the flag it would call Seek, which pauses
    // the source, and playback would stall.
    if (potentialSeek) audioPlayer->Seek(value);
}

void SeekBar::OnPointerDown() { potentialSeek = true; }

void SeekBar::OnPointerUp() { potentialSeek = false; }

}  // namespace park
