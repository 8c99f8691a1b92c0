#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class AudioSystem;

// Plays a clip (the main voice) and any number of overlapping one-shots on the world's
// mixer clock. Positions, the end of the clip and the output samples are real.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;  // negative plays backwards
    bool loop = false;
    bool mute = false;
    // Plays the clip each time the source is enabled (disabling stops it).
    bool playOnAwake = true;
    bool ignoreListenerVolume = false;
    bool ignoreListenerPause = false;
    // 0: 2-D; 1: attenuated by the distance to the listener (min/max distance, 1/d rolloff).
    float spatialBlend = 0;
    float panStereo = 0;  // -1 left .. 1 right
    float minDistance = 1;
    float maxDistance = 500;
    int priority = 128;  // kept for the scene data; every voice is mixed

    // From the start, or from the time set while stopped; a paused clip resumes where it was
    // paused or where SetTime put it since. Warns without a clip or when disabled.
    void Play();
    void PlayDelayed(float delaySeconds);
    // Starts at an absolute time of the mixer clock (AudioSystem::DspTime).
    void PlayScheduled(double dspTime);
    void Pause();
    void UnPause();
    // Stops every voice and rewinds.
    void Stop();
    // True while a voice plays or waits for its delay, and the source is not paused.
    bool isPlaying() const;

    // Playback position of the main voice in the clip.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);

    // Plays `clip` once over whatever else plays, at volume * volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // One-shots still playing or waiting.
    int OneShotCount() const { return int(shots_.size()); }

    // The last n output samples of `channel` (0 left, 1 right) this source played, all voices
    // mixed, after volume and pan; silence where nothing played.
    void GetOutputData(float* samples, int n, int channel) const;
    void GetOutputData(std::vector<float>& samples, int channel) const {
        GetOutputData(samples.data(), int(samples.size()), channel);
    }

    // Plays a clip at a point on a temporary object that destroys itself when the clip ends.
    static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume = 1);

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    REFLECT(AudioSource) {
        c.FIELD(clip).FIELD(volume).FIELD(pitch).FIELD(loop).FIELD(mute).FIELD(playOnAwake)
            .FIELD(ignoreListenerVolume).FIELD(ignoreListenerPause).FIELD(spatialBlend).FIELD(panStereo)
            .FIELD(minDistance).FIELD(maxDistance).FIELD(priority);
        c.OP(Play).OP(Stop).OP(Pause).OP(UnPause).OP(PlayDelayed);
    }

private:
    friend class AudioSystem;

    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double pos = 0;       // in clip frames
        int64_t delay = 0;    // output frames still to wait
        float volumeScale = 1;
        uint64_t segment = 0;  // history segment this voice extends, 0 after a jump
    };
    // A stretch of output during which one voice played with unchanged parameters.
    struct Segment {
        uint64_t id = 0;
        int64_t start = 0;  // first output frame
        int64_t count = 0;
        std::shared_ptr<AudioClip> clip;
        double pos = 0;   // clip position at `start`
        double step = 0;  // clip frames per output frame
        float gain[2] = {0, 0};
        float listenerGain = 1;
        bool loop = false;
    };
    static constexpr int kHistory = 32;

    AudioSystem* System() const;
    void StartMain(int64_t delayFrames);
    void StopAll(bool destroyTemporary);
    // Advances every voice by `frames` output frames from `start`; false when nothing plays any more.
    bool Advance(int64_t start, int64_t frames, float listenerGain);
    bool AdvanceVoice(Voice& v, bool looping, int64_t start, int64_t frames, const float gain[2], float listenerGain);
    void Record(Voice& v, int64_t start, int64_t count, double step, bool looping, const float gain[2],
                float listenerGain);
    // Adds the history overlapping output frames [begin, begin + n) of one channel into out.
    void Reconstruct(float* out, int64_t begin, int n, int channel, bool withListenerGain) const;
    bool HasHistorySince(int64_t frame) const;

    Voice main_;
    bool mainOn_ = false;
    std::vector<Voice> shots_;
    bool paused_ = false;
    bool startPending_ = false;  // a time was set while stopped: the next Play starts there
    double startPos_ = 0;
    std::vector<Segment> history_;  // ring of kHistory, allocated on first play
    uint64_t nextSegment_ = 1;
    int playingIndex_ = -1;
    int sourceIndex_ = -1;
    bool temporary_ = false;  // made by PlayClipAtPoint
};

}  // namespace engine
