#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class AudioSource;
class AudioListener;

// The mixer clock of a world. Each frame (after late update) it advances every playing source
// by the frame's real time (Time::UnscaledDeltaTime: a time scale of 0 does not stop sound)
// times the source's pitch, on a fixed output rate. Output samples are not computed each
// frame: every source keeps a short history of what it played (clip, position, step, gains)
// and GetOutputData rebuilds the last samples from it exactly, so the clock costs O(voices).
class AudioSystem : public Subsystem {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;

    void AfterLateUpdate() override;
    // Advances the clock by `seconds` of output; the frame loop calls it with the real frame time.
    void Advance(float seconds);

    // Seconds of output since the world began (the clock PlayScheduled counts in).
    double DspTime() const { return double(outputFrames_) / kOutputRate; }
    int64_t OutputFrames() const { return outputFrames_; }

    // The listener's volume and pause (AudioListener::SetVolume / SetPause).
    float listenerVolume = 1;
    bool listenerPause = false;

    // The last n output samples of one channel of the mix of every source, after the
    // listener's volume and the distance attenuation of 3-D sources.
    void GetOutputData(float* samples, int n, int channel) const;

    AudioListener* Listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
    const std::vector<AudioSource*>& Playing() const { return playing_; }
    int PlayingCount() const { return int(playing_.size()); }

private:
    friend class AudioSource;
    friend class AudioListener;
    void AddSource(AudioSource& s);
    void RemoveSource(AudioSource& s);
    void StartPlaying(AudioSource& s);
    void StopPlaying(AudioSource& s);
    void AddListener(AudioListener& l);
    void RemoveListener(AudioListener& l);
    float ListenerGain(const AudioSource& s) const;

    double outputSeconds_ = 0;
    int64_t outputFrames_ = 0;
    std::vector<AudioSource*> sources_;  // every awake source, for the listener's mix
    std::vector<AudioSource*> playing_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace engine
