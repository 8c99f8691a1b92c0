#pragma once
// A playlist player whose operations scene buttons call, and the two companions that follow
// its process-wide announcement of each song: the song's label and the seek bar.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace park {
using namespace engine;

class AudioPlayer : public Behaviour {
public:
    using ChangeSong = std::function<void(std::string songName, float songLength)>;

    List<std::shared_ptr<AudioClip>> playlist;
    Ref<AudioSource> audioPlayer;  // the source of this object, taken at start
    int currentSong = 0;
    // One for every player of the process; raised with the clip's asset name and length.
    static inline Event<std::string, float> OnSongChange;

    void Start();

    // Starts a source that is not playing, and schedules the advance a clip length from now;
    // an advance still pending from an earlier Play is replaced, so only one is ever due.
    void Play();
    void Pause();
    void Stop();
    // Pauses at `value` seconds; Play resumes there.
    void Seek(float value);
    // Cancels the pending advance, then moves on.
    void Next();
    void NextSong();
    void PrevSong();
    float GetTime();

    REFLECT(AudioPlayer) {
        c.FIELD(playlist)
            .FIELD(audioPlayer)
            .FIELD(currentSong)
            .OP(Play)
            .OP(Pause)
            .OP(Stop)
            .OP(Seek)
            .OP(Next)
            .OP(NextSong)
            .OP(PrevSong);
    }

private:
    // The clip at index k, with the checked access of a list and of an unset slot.
    const std::shared_ptr<AudioClip>& Song(int k) const;
    void LoadSong(int k);
    void MoveTo(int k);
};

class SongLabel : public Behaviour {
public:
    Ref<Text> txt;

    // Subscribed when created, so that the player's announcement at its start is heard.
    void Awake();
    void OnDestroy();
    void SongChanged(std::string songName, float length);

    REFLECT(SongLabel) { c.FIELD(txt); }
};

// On a slider: shows the playback time, and seeks to where the user presses or drags it.
class SeekBar : public Behaviour {
public:
    Ref<Slider> seekbar;  // the slider of this object
    bool potentialSeek = false;  // the user holds the slider
    Ref<AudioPlayer> audioPlayer;

    // Subscribed when created: a player that starts first must not leave the maximum unset.
    void Awake();
    void Start();
    void Update();
    void OnDestroy();

    void SongChanged(std::string name, float length);
    // Bound to the slider's value change: only values the user sets seek.
    void onValueChanged(float value);
    // Bound to the pointer events through a routing component placed before the slider, so
    // that a press holds the bar before the slider takes the pointed value.
    void OnPointerDown();
    void OnPointerUp();
    NOT_A_HOOK(OnPointerDown);
    NOT_A_HOOK(OnPointerUp);

    REFLECT(SeekBar) {
        c.FIELD(seekbar)
            .FIELD(potentialSeek)
            .FIELD(audioPlayer)
            .OP(onValueChanged)
            .OP(OnPointerDown)
            .OP(OnPointerUp);
    }
};

}  // namespace park
